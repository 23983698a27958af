/*
 * Tests FeedUpdateController against a loopback server. Each test installs the probe bundle as
 * version 1.0 build 100, publishes a signed feed and a tar.gz archive made from the probe with a
 * new Info.plist, and drives checks through the Updater that makeUpdater() builds. check() runs an
 * event loop until the controller's checkEnded signal or 20 s; snapshot() hashes every file, so a
 * test can show the bundle unchanged. An accepted update is confirmed through readBundleInfo and
 * by starting the installed program; the FeedUpdateRefusal cases each arrange one bad feed,
 * archive or server and expect both kinds of check to leave bundle, cache and readiness as they
 * were.
 */
#include "update/FeedUpdateController.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTimer>
#include <csignal>
#include <filesystem>
#include <functional>

#include "UpdateTestSupport.h"
#include "platform/Process.h"
#include "platform/TerminationWatch.h"
#include "support/ParamName.h"
#include "support/ReadFile.h"
#include "support/SpinUntil.h"
#include "support/TempFolder.h"
#include "update/Updater.h"

extern char** environ;

namespace harrowfen {
namespace {

namespace fs = std::filesystem;
using testing::ArchiveEntry;
using testing::KeyPair;
using testing::LoopbackServer;
using testing::TempFolder;

// The two fields readBundleInfo reads back as shortVersion and buildVersion.
std::string infoPlist(const std::string& version, std::int64_t build) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
           "<key>CFBundleShortVersionString</key><string>" +
           version + "</string>\n<key>CFBundleVersion</key><string>" + std::to_string(build) +
           "</string>\n</dict></plist>\n";
}

// Every path below `folder` with its kind and content, to see that nothing changed.
std::string snapshot(const std::string& folder) {
    std::vector<std::string> lines;
    // A missing folder gives "(none)", distinct from the empty text of an empty folder.
    if (!fs::exists(folder)) return "(none)";
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        const auto path = item.path();
        std::string line = fs::relative(path, folder).string();
        // Links show their target and are not followed; folders appear by name only, files with
        // their SHA-256.
        if (item.is_symlink()) {
            line += " -> " + fs::read_symlink(path).string();
        } else if (item.is_regular_file()) {
            line += " " + QCryptographicHash::hash(QByteArray::fromStdString(testing::readFile(path.string())),
                                                   QCryptographicHash::Sha256)
                              .toHex()
                              .toStdString();
        }
        lines.push_back(line);
    }
    // Sorted because the order of directory iteration is unspecified.
    std::sort(lines.begin(), lines.end());
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    return all;
}

// Records what a user-started check shows and answers "install".
class RecordingDialogs : public UpdateDialogs {
public:
    explicit RecordingDialogs(std::vector<std::string>& shown) : m_shown(shown) {}
    void showChecking() override { m_shown.push_back("checking"); }
    void showUpToDate(const QString& version) override { m_shown.push_back("up to date " + version.toStdString()); }
    void showFound(const QString& version, const QString& notes, std::function<void(bool)> answer) override {
        m_shown.push_back("found " + version.toStdString() + ": " + notes.toStdString());
        // Says yes at once, so a user's check goes on to download and announce.
        answer(true);
    }
    void showDownloading(std::int64_t received, std::int64_t total) override {
        // Only the final progress report is recorded, so the list does not depend on how the
        // download arrived in chunks.
        if (received == total) m_shown.push_back("downloaded " + std::to_string(total));
    }
    void showError(const QString&) override { m_shown.push_back("error"); }
    void closeDialogs() override { m_shown.push_back("closed"); }

private:
    std::vector<std::string>& m_shown;
};

// The fixture's helpers are public: the table of refusals arranges each case through them.
class FeedUpdate : public ::testing::Test {
public:
    // Build 100 and 1.0 match installedBuild and installedVersion in makeUpdater().
    void SetUp() override {
        apps = temp.makeFolder("Apps with spaces \"quoted\"");
        bundle = apps + "/Harrowfen.app";
        fs::copy(HARROWFEN_PROBE_BUNDLE, bundle, fs::copy_options::recursive);
        temp.writeFile("Apps with spaces \"quoted\"/Harrowfen.app/Info.plist", infoPlist("1.0", 100));
        settingsFile = temp / "settings/Harrowfen.ini";
    }

    // A bundle archive holding the probe program as version `version`, build `build`.
    QByteArray newBundleArchive(const std::string& version, std::int64_t build,
                                const std::function<void(std::vector<ArchiveEntry>&)>& change = {}) {
        // A numbered staging folder per archive, so several archives in one test do not collide.
        const std::string staging = temp / ("new-" + std::to_string(archives++));
        fs::copy(HARROWFEN_PROBE_BUNDLE, staging, fs::copy_options::recursive);
        // writeFile takes a path relative to the temp folder, hence relative().
        temp.writeFile(fs::relative(staging, temp.path()).string() + "/Info.plist", infoPlist(version, build));
        // Entries are named below Harrowfen.app; `change` may add or drop entries before packing.
        auto entries = testing::entriesOfFolder(staging, "Harrowfen.app");
        if (change) change(entries);
        return testing::makeTarGz(entries);
    }

    // Serves `archive` and a feed announcing it; `edit` may change the feed's fields first.
    void publish(const QByteArray& archive, const std::string& version, std::int64_t build,
                 const std::function<void(QJsonObject&)>& edit = {}) {
        // By default the feed matches the archive exactly (its length, SHA-256 and a signature by
        // the test key), so each refusal case can spoil one thing.
        QJsonObject feed{
            {"build", static_cast<double>(build)},
            {"version", QString::fromStdString(version)},
            {"url", "update.tar.gz"},
            {"length", static_cast<double>(archive.size())},
            {"sha256", QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex())},
            {"signature", QString::fromLatin1(keys.sign(archive).toBase64())},
            {"notes", "Faster scans."}};
        if (edit) edit(feed);
        // Several refusal cases serve a path again after publish() to replace what is sent.
        server.serve("/feed.json", {QJsonDocument(feed).toJson()});
        server.serve("/update.tar.gz", {archive});
    }

    std::unique_ptr<Updater> makeUpdater(std::unique_ptr<UpdateDialogs> dialogs = {}) {
        FeedUpdateSetup setup;
        setup.feed = server.url(feedPath);
        setup.publicKey = keys.publicKey();
        setup.bundle = bundle;
        setup.installedVersion = "1.0";
        setup.installedBuild = 100;
        setup.cacheFolder = temp / "cache/updates";
        // Copied when the updater is made, so a case must set freeSpace before makeUpdater().
        setup.freeSpace = freeSpace;
        // Short, so the cases with a server that never answers end their check quickly.
        setup.idleTimeout = std::chrono::milliseconds(300);
        setup.settings = std::make_shared<platform::QtSettingsStore>(
            platform::QtSettingsStore::atFile(QString::fromStdString(settingsFile)));
        // Records the relaunch instead of starting the program and quitting.
        setup.relaunchAndQuit = [this](const std::string& executable) { relaunched = executable; };
        // A lambda holding a unique_ptr could not be copied, so the dialogs travel in a shared
        // holder; only the first controller made receives them.
        auto shared = std::make_shared<std::unique_ptr<UpdateDialogs>>(std::move(dialogs));
        return std::make_unique<Updater>(
            [this, setup, shared](bool start, UpdaterDelegate& delegate) {
                auto made = std::make_unique<FeedUpdateController>(setup, start, delegate, std::move(*shared));
                // Follows the newest controller; valid while the updater that made it lives.
                controller = made.get();
                return made;
            },
            true);
    }

    // Starts a check and waits for its end (at most 20 s).
    bool check(bool byUser) {
        QEventLoop loop;
        bool ended = false;
        // Connected before the check starts, and `ended` covers a check that ends inside the call
        // itself, before the loop would run.
        QObject::connect(controller, &FeedUpdateController::checkEnded, &loop, [&] {
            ended = true;
            loop.quit();
        });
        // The timer quits the loop without setting `ended`, so a hung check returns false.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        byUser ? controller->checkByUser() : controller->checkInBackground();
        if (!ended) loop.exec();
        return ended;
    }

    // Starts the installed bundle's program; its marker line and exit status.
    std::pair<std::string, int> startInstalled() {
        const std::string marker = temp / "marker";
        std::string program = bundle + "/bin/Harrowfen";
        std::string variable = "HARROWFEN_PROBE_MARKER=" + marker;
        char* argv[] = {program.data(), nullptr};
        // The probe's whole environment is the marker variable.
        char* envp[] = {variable.data(), nullptr};
        pid_t pid = -1;
        if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp) != 0) return {"", -1};
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        // -1 when the program did not exit normally.
        return {testing::readFile(marker), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    }

    TempFolder temp;
    KeyPair keys;
    LoopbackServer server;
    std::string apps;
    std::string bundle;
    std::string settingsFile;
    FeedUpdateController* controller = nullptr;
    std::string relaunched;
    FreeSpaceReader freeSpace = freeSpaceIn;
    int archives = 0;
    // The redirect test points the updater at another path.
    QString feedPath = "/feed.json";
};

TEST_F(FeedUpdate, AValidUpdateIsDownloadedAnnouncedAndInstalledOnQuitThenStarts) {
    publish(newBundleArchive("9.9", 999), "9.9", 999);
    auto updater = makeUpdater();
    // A background check downloads only with automatic downloads on.
    controller->setAutomaticDownloads(true);
    const std::string before = snapshot(bundle);
    EXPECT_TRUE(updater->canCheck());

    ASSERT_TRUE(check(false));
    EXPECT_EQ(controller->lastError(), "");
    EXPECT_EQ(updater->readyVersion(), QString("9.9"));
    // The install action is present once an update is ready.
    EXPECT_TRUE(updater->installNow());
    EXPECT_TRUE(updater->lastChecked());
    EXPECT_TRUE(updater->canCheck());
    // Announced, not installed: the installed bundle is as it was.
    EXPECT_EQ(platform::readBundleInfo(bundle).buildVersion, "100");
    EXPECT_EQ(snapshot(bundle), before);
    // The download leaves nothing in the cache folder while the update waits.
    EXPECT_TRUE(fs::is_empty(temp / "cache/updates"));

    // Runs the install that a quit would run.
    ASSERT_TRUE(controller->installWaitingUpdate());
    EXPECT_EQ(platform::readBundleInfo(bundle).buildVersion, "999");
    EXPECT_EQ(platform::readBundleInfo(bundle).shortVersion, "9.9");
    std::vector<std::string> left;
    for (const auto& item : fs::directory_iterator(apps)) left.push_back(item.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"Harrowfen.app"});  // the old bundle is gone
    const auto [marker, status] = startInstalled();
    EXPECT_EQ(marker, bundle + "/bin/Harrowfen\n");
    // One marker line and status 3: the new program started from the bundle's path and stayed.
    EXPECT_EQ(status, 3);
}

// Leftovers named .Harrowfen.app.update-* go when the updater is made; another app's update folder
// and a file whose name only begins with Harrowfen.app.update stay.
TEST_F(FeedUpdate, UpdateFoldersLeftByAnEarlierRunAreRemoved) {
    temp.writeFile("Apps with spaces \"quoted\"/.Harrowfen.app.update-Ab12Cd/Harrowfen.app/Info.plist", "old");
    temp.writeFile("Apps with spaces \"quoted\"/.Other.app.update-Ab12Cd/keep", "");
    temp.writeFile("Apps with spaces \"quoted\"/Harrowfen.app.update-notes", "");
    auto updater = makeUpdater();
    std::vector<std::string> left;
    for (const auto& item : fs::directory_iterator(apps)) left.push_back(item.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left,
              (std::vector<std::string>{".Other.app.update-Ab12Cd", "Harrowfen.app", "Harrowfen.app.update-notes"}));
}

TEST_F(FeedUpdate, TheInstallOperationExchangesAtOnceAndRelaunchesTheBundle) {
    publish(newBundleArchive("9.9", 999), "9.9", 999);
    auto updater = makeUpdater();
    controller->setAutomaticDownloads(true);
    ASSERT_TRUE(check(false));
    ASSERT_TRUE(updater->installNow());
    // The action exchanges the bundles at once and relaunches through relaunchAndQuit.
    updater->installNow()();
    EXPECT_EQ(relaunched, bundle + "/bin/Harrowfen");
    EXPECT_EQ(platform::readBundleInfo(bundle).buildVersion, "999");
    EXPECT_FALSE(controller->installWaitingUpdate());  // nothing waits any more
}

TEST_F(FeedUpdate, AUserStartedCheckShowsItsDialogs) {
    publish(newBundleArchive("9.9", 999), "9.9", 999);
    std::vector<std::string> shown;
    auto updater = makeUpdater(std::make_unique<RecordingDialogs>(shown));
    ASSERT_TRUE(check(true));
    // Only the first two entries and the last are fixed; progress entries in between may vary.
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown[0], "checking");
    EXPECT_EQ(shown[1], "found 9.9: Faster scans.");
    EXPECT_EQ(shown.back(), "closed");
    EXPECT_EQ(updater->readyVersion(), QString("9.9"));

    // The same build again: up to date.
    shown.clear();
    // The same feed again: nothing newer than what is already ready.
    ASSERT_TRUE(check(true));
    EXPECT_EQ(shown, (std::vector<std::string>{"checking", "up to date 9.9"}));
}

TEST_F(FeedUpdate, RedirectsToAllowedAddressesAreFollowed) {
    publish(newBundleArchive("9.9", 999), "9.9", 999);
    // An empty 302 answer whose location is the real feed on the same server.
    server.serve("/moved.json", {{}, 302, -1, false, server.url("/feed.json").toEncoded()});
    feedPath = "/moved.json";
    auto updater = makeUpdater();
    controller->setAutomaticDownloads(true);
    ASSERT_TRUE(check(false));
    EXPECT_EQ(updater->readyVersion(), QString("9.9"));
}

TEST_F(FeedUpdate, DestroyedDuringADownloadItLeavesTheBundleAndTidiesUpAtTheNextStart) {
    publish(newBundleArchive("9.9", 999), "9.9", 999);
    const std::string before = snapshot(bundle);
    auto updater = makeUpdater();
    controller->setAutomaticDownloads(true);
    controller->checkInBackground();
    // Polled every millisecond, so the updater is destroyed as soon as the archive is first asked
    // for.
    testing::spinUntil([&] { return server.requests("/update.tar.gz") > 0; }, std::chrono::seconds(20),
                       std::chrono::milliseconds(1));
    ASSERT_EQ(server.requests("/update.tar.gz"), 1);
    updater.reset();  // mid-download, or while the download is checked and unpacked
    // Destroying mid-download must leave the installed bundle untouched.
    EXPECT_EQ(snapshot(bundle), before);

    // A new updater on the same folders clears what the interrupted one left beside the bundle and
    // has nothing ready.
    auto again = makeUpdater();
    std::vector<std::string> left;
    for (const auto& item : fs::directory_iterator(apps)) left.push_back(item.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"Harrowfen.app"});
    EXPECT_FALSE(again->readyVersion());
}

TEST_F(FeedUpdate, AnUpdateThatWouldNotFitIsNeverDownloaded) {
    struct Case {
        const char* name;
        const char* error;
        std::function<void(FeedUpdate&)> arrange;
    } cases[] = {
        {"announced beyond the size limit", "too large",
         [](FeedUpdate& f) {
             // One byte past kUpdateSizeLimit is announced.
             f.publish(f.newBundleArchive("9.9", 999), "9.9", 999,
                       [](QJsonObject& feed) { feed["length"] = static_cast<double>(kUpdateSizeLimit + 1); });
         }},
        {"more than the cache's file system holds", "not enough free space",
         [](FeedUpdate& f) {
             f.publish(f.newBundleArchive("9.9", 999), "9.9", 999);
             // Free space equal to the margin alone must count as too little for any archive.
             f.freeSpace = [](const std::string&) { return std::optional<std::int64_t>(kUpdateSpaceMargin); };
         }},
    };
    for (const Case& c : cases) {
        c.arrange(*this);
        auto updater = makeUpdater();
        controller->setAutomaticDownloads(true);
        ASSERT_TRUE(check(false)) << c.name;
        EXPECT_TRUE(controller->lastError().contains(QLatin1String(c.error)))
            << c.name << ": " << controller->lastError().toStdString();
        // The archive was never asked for: the refusal came from the feed's figures alone.
        EXPECT_EQ(server.requests("/update.tar.gz"), 0) << c.name;
        EXPECT_FALSE(updater->readyVersion()) << c.name;
        // Restored so the next case's fresh updater sees the real free space.
        freeSpace = freeSpaceIn;
    }
}

TEST_F(FeedUpdate, ATerminatedProgramInstallsTheWaitingUpdateAsOnAnyQuit) {
    publish(newBundleArchive("9.9", 999), "9.9", 999);
    auto updater = makeUpdater();
    controller->setAutomaticDownloads(true);
    ASSERT_TRUE(check(false));
    ASSERT_TRUE(updater->readyVersion());
    // The session ends: SIGTERM to this process, handled as the program handles it.
    platform::TerminationWatch watch;
    ASSERT_TRUE(watch.installed());
    // Raised from inside the event loop, so the quit path runs while exec() is running.
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    QTimer guard;
    guard.setSingleShot(true);
    // After 20 s the guard ends the loop with 1, so a missed signal fails the test instead of
    // hanging it.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(20000);
    EXPECT_EQ(QCoreApplication::exec(), 0);  // ended by the signal, through the quit path
    EXPECT_EQ(platform::readBundleInfo(bundle).buildVersion, "999");
    EXPECT_FALSE(controller->installWaitingUpdate());
}

TEST_F(FeedUpdate, ABackgroundCheckWithoutAutomaticDownloadsOnlyOffers) {
    publish(newBundleArchive("9.9", 999), "9.9", 999);
    auto updater = makeUpdater();
    ASSERT_TRUE(check(false));
    // The feed was read but the archive never asked for.
    EXPECT_EQ(server.requests("/update.tar.gz"), 0);
    EXPECT_FALSE(updater->readyVersion());
}

TEST_F(FeedUpdate, ANotStartedUpdaterNeverChecks) {
    publish(newBundleArchive("9.9", 999), "9.9", 999);
    FeedUpdateSetup setup;
    setup.feed = server.url("/feed.json");
    // A delegate that accepts; no notice is expected from a controller that never started.
    struct NoDelegate : UpdaterDelegate {
        bool updateWillInstallOnQuit(const UpdateDescription&, std::function<void()>) override { return true; }
    } delegate;
    // Made directly with start false, no dialogs and only the feed address set.
    FeedUpdateController idle(setup, false, delegate, nullptr);
    EXPECT_FALSE(idle.canCheck());
    idle.checkInBackground();
    idle.checkByUser();
    QEventLoop loop;
    // 200 ms of event processing give any request time to reach the server.
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(server.requests("/feed.json"), 0);
}

TEST_F(FeedUpdate, AReleaseMadeByTheReleaseScriptIsInstalled) {
    const std::string release = temp / "release/Harrowfen.app";
    fs::create_directories(temp / "release");
    fs::copy(HARROWFEN_PROBE_BUNDLE, release, fs::copy_options::recursive);
    temp.writeFile("release/Harrowfen.app/Info.plist", infoPlist("9.9", 999));
    const std::string key = temp.writeFile("release-key.pem", keys.privateKeyPem());
    // Quotes, a tab and a backslash check that the script escapes the notes into valid JSON;
    // compared below after parsing.
    const std::string notes = temp.writeFile("notes.txt", "Faster \"scans\".\n\tAnd a \\ backslash.\n");
    // The repository's release script builds dist/feed.json and the archive from the staged 9.9
    // bundle, signed with the test key.
    const auto run = platform::runProcess("/bin/bash",
                                          {std::string(HARROWFEN_SOURCE_DIR) + "/scripts/make-release", "--bundle",
                                           release, "--key", key, "--out", temp / "dist", "--notes", notes},
                                          60);
    ASSERT_EQ(run.status, 0) << run.output;
    const QByteArray feed = QByteArray::fromStdString(testing::readFile(temp / "dist/feed.json"));
    server.serve("/feed.json", {feed});
    // The archive the script made for 9.9, served at the path its feed names.
    server.serve("/Harrowfen-9.9.tar.gz",
                 {QByteArray::fromStdString(testing::readFile(temp / "dist/Harrowfen-9.9.tar.gz"))});
    EXPECT_EQ(QJsonDocument::fromJson(feed).object().value("notes").toString(),
              "Faster \"scans\".\n\tAnd a \\ backslash.\n");

    auto updater = makeUpdater();
    controller->setAutomaticDownloads(true);
    ASSERT_TRUE(check(false));
    EXPECT_EQ(controller->lastError(), "");
    EXPECT_EQ(updater->readyVersion(), QString("9.9"));
    ASSERT_TRUE(controller->installWaitingUpdate());
    EXPECT_EQ(platform::readBundleInfo(bundle).buildVersion, "999");
}

struct Refusal {
    const char* name;
    const char* error;  // a part of the reason given; "" for an update that is simply not newer
    std::function<void(FeedUpdate&)> arrange;
};

// gtest prints a parameter through PrintTo; the case name is what a failure should show.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class FeedUpdateRefusal : public FeedUpdate, public ::testing::WithParamInterface<Refusal> {};

TEST_P(FeedUpdateRefusal, LeavesEverythingUnchanged) {
    // Arranged before the updater is made, so a changed freeSpace is copied into it.
    GetParam().arrange(*this);
    std::vector<std::string> shown;
    auto updater = makeUpdater(std::make_unique<RecordingDialogs>(shown));
    controller->setAutomaticDownloads(true);
    // The whole apps folder, so leftovers beside the bundle count as changes too.
    const std::string before = snapshot(apps);
    // A background and a user check must both refuse; the second runs against the same server
    // state.
    for (const bool byUser : {false, true}) {
        ASSERT_TRUE(check(byUser)) << GetParam().name;
        EXPECT_FALSE(updater->readyVersion()) << GetParam().name;
        // Every text contains "", so the not-newer cases pass with any reason or none.
        EXPECT_TRUE(controller->lastError().contains(QLatin1String(GetParam().error)))
            << GetParam().name << ": " << controller->lastError().toStdString();
        EXPECT_EQ(snapshot(apps), before) << GetParam().name;
        // The cache folder may never have been made; if it was, it must be empty.
        EXPECT_TRUE(!fs::exists(temp / "cache/updates") || fs::is_empty(temp / "cache/updates")) << GetParam().name;
        EXPECT_FALSE(controller->installWaitingUpdate());
        EXPECT_TRUE(updater->canCheck());
    }
    // The targets of the ../ and absolute-path cases must never appear.
    EXPECT_FALSE(fs::exists(temp / "escaped"));
    EXPECT_FALSE(fs::exists("/tmp/harrowfen-update-escaped"));
    ASSERT_FALSE(shown.empty());
    // The user check ends on an error dialog or, for an update not newer, on up to date.
    EXPECT_TRUE(shown.back() == "error" || shown.back().starts_with("up to date")) << shown.back();
}

// Publishes version 9.9 whose archive holds `extra` besides the bundle.
void publishWithExtraEntry(FeedUpdate& f, const ArchiveEntry& extra) {
    // The extra entry is appended after the bundle's own entries.
    f.publish(f.newBundleArchive("9.9", 999, [&extra](auto& entries) { entries.push_back(extra); }), "9.9", 999);
}

const Refusal kRefusals[] = {
    {"bad signature", "signature",
     [](FeedUpdate& f) {
         f.publish(f.newBundleArchive("9.9", 999), "9.9", 999, [&](QJsonObject& feed) {
             // A valid signature, but of bytes other than the archive.
             feed["signature"] = QString::fromLatin1(f.keys.sign("other").toBase64());
         });
     }},
    {"wrong hash", "checksum",
     [](FeedUpdate& f) {
         // 64 hex digits, the form of a SHA-256, but not the archive's hash.
         f.publish(f.newBundleArchive("9.9", 999), "9.9", 999,
                   [](QJsonObject& feed) { feed["sha256"] = QString(64, QLatin1Char('0')); });
     }},
    {"body longer than stated", "longer than announced",
     [](FeedUpdate& f) {
         const QByteArray archive = f.newBundleArchive("9.9", 999);
         // The feed describes the archive minus its last 100 bytes, and then the whole archive is
         // served.
         f.publish(archive.left(archive.size() - 100), "9.9", 999);
         f.server.serve("/update.tar.gz", {archive});
     }},
    {"truncated download", "cut short",
     [](FeedUpdate& f) {
         const QByteArray archive = f.newBundleArchive("9.9", 999);
         f.publish(archive, "9.9", 999);
         // Half the archive is sent while the answer states the full size.
         f.server.serve("/update.tar.gz", {archive.left(archive.size() / 2), 200, archive.size()});
     }},
    {"body shorter than stated", "cut short",
     [](FeedUpdate& f) {
         const QByteArray archive = f.newBundleArchive("9.9", 999);
         f.publish(archive, "9.9", 999);
         // The feed announces the whole archive, but only half of it is served.
         f.server.serve("/update.tar.gz", {archive.left(archive.size() / 2)});
     }},
    {"older version", "", [](FeedUpdate& f) { f.publish(f.newBundleArchive("0.9", 99), "0.9", 99); }},
    {"equal version", "", [](FeedUpdate& f) { f.publish(f.newBundleArchive("1.0", 100), "1.0", 100); }},
    {"archive with ../", "outside its bundle",
     [](FeedUpdate& f) {
         // The entry's path climbs two folders above the bundle.
         publishWithExtraEntry(f, {"Harrowfen.app/../../escaped", ArchiveEntry::Type::file, "x"});
     }},
    {"archive with an absolute path", "outside its bundle",
     [](FeedUpdate& f) {
         publishWithExtraEntry(f, {"/tmp/harrowfen-update-escaped", ArchiveEntry::Type::file, "x"});
     }},
    {"archive with a symbolic link out", "link that leads outside",
     [](FeedUpdate& f) {
         // A link inside the bundle that points two folders up.
         publishWithExtraEntry(f, {"Harrowfen.app/out", ArchiveEntry::Type::symlink, "../.."});
     }},
    {"archive without an executable", "no program",
     [](FeedUpdate& f) {
         f.publish(f.newBundleArchive("9.9", 999,
                                      [](auto& entries) {
                                          // Only the program's entry is dropped; the rest of the
                                          // bundle stays.
                                          std::erase_if(entries, [](const ArchiveEntry& e) {
                                              return e.path == "Harrowfen.app/bin/Harrowfen";
                                          });
                                      }),
                   "9.9", 999);
     }},
    {"archive of another version than announced", "version does not match",
     [](FeedUpdate& f) { f.publish(f.newBundleArchive("9.8", 998), "9.9", 999); }},
    {"feed that is not JSON", "not a JSON object",
     [](FeedUpdate& f) { f.server.serve("/feed.json", {"<html>Welcome to our hotel network</html>"}); }},
    {"feed over the cap", "too long",
     [](FeedUpdate& f) { f.server.serve("/feed.json", {"{\"pad\": \"" + QByteArray(70 * 1024, 'x') + "\"}"}); }},
    {"feed redirected to plain http elsewhere", "elsewhere",
     [](FeedUpdate& f) {
         // The redirect leaves the loopback server for another host over plain http.
         f.server.serve("/feed.json", {{}, 302, -1, false, "http://192.0.2.1/feed.json"});
     }},
    {"feed missing", "404", [](FeedUpdate&) {}},
    {"feed redirected to a server that refuses the connection", "refused",
     [](FeedUpdate& f) {
         QTcpServer closed;  // a port nobody listens on once it is closed
         closed.listen(QHostAddress::LocalHost);
         const quint16 port = closed.serverPort();
         // Once closed, nobody listens on the port, so a connection to it is refused.
         closed.close();
         f.server.serve("/feed.json",
                        {{}, 302, -1, false, QStringLiteral("http://127.0.0.1:%1/feed.json").arg(port).toLatin1()});
     }},
    {"archive server announcing an endless body", "longer than announced",
     [](FeedUpdate& f) {
         const QByteArray archive = f.newBundleArchive("9.9", 999);
         f.publish(archive, "9.9", 999);
         // A petabyte announced, a little sent, the connection left open.
         f.server.serve("/update.tar.gz", {archive.left(100), 200, 1LL << 50, false, {}, true});
     }},
    {"server that never answers", "took too long",
     [](FeedUpdate& f) {
         // The feed request is never answered; the short idle timeout ends the check.
         f.server.serve("/feed.json", {{}, 200, -1, true});
     }},
    {"archive server that never answers", "took too long",
     [](FeedUpdate& f) {
         f.publish(f.newBundleArchive("9.9", 999), "9.9", 999);
         // The feed is fine but the archive request is never answered.
         f.server.serve("/update.tar.gz", {{}, 200, -1, true});
     }},
};

// Each refusal becomes its own test, named from its name through paramName.
INSTANTIATE_TEST_SUITE_P(Each, FeedUpdateRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                             return testing::paramName(info.param.name);
                         });

}  // namespace
}  // namespace harrowfen
