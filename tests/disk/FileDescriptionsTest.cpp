#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <string>
#include <vector>

#include "disk/AppNames.h"
#include "disk/ArtifactRules.h"
#include "disk/DiskScanner.h"
#include "disk/FileDescriptions.h"
#include "disk/FileTypes.h"
#include "support/TempFolder.h"

using namespace harrowfen;
using harrowfen::testing::ScopedEnv;
using harrowfen::testing::TempFolder;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

const std::string kDmgLoss =
    "The installer. If the app is already in /Applications you lose nothing \u2014 you can re-download it.";

class FileDescriptions : public ::testing::Test {
protected:
    FileDescriptions()
        : home(tmp.makeFolder("home")),
          scanner(
              {}, [](const std::string&) {}, [](DiskCategory, std::vector<CleanItem>) {},
              platform::SystemContext::forHome(home)) {}

    std::vector<DiskKnowledge::InstalledApp> apps(std::initializer_list<const char*> names) {
        for (const char* name : names) tmp.makeFolder(std::string("Applications/") + name);
        return DiskKnowledge::installedAppKeys({tmp / "Applications"});
    }

    CleanItem describe(const std::string& relative, const std::vector<DiskKnowledge::InstalledApp>& installed = {},
                       DiskCategory category = DiskCategory::installers) {
        const std::string path = tmp.writeFile("home/" + relative, "x");
        return scanner.describeFile(path, 1'234, category, std::nullopt, installed);
    }

    static void setOrigin(const std::string& path, const std::string& url) {
        ASSERT_EQ(::setxattr(path.c_str(), "user.xdg.origin.url", url.data(), url.size(), 0), 0);
    }

    TempFolder tmp;
    std::string home;
    DiskScanner scanner;
};

TEST(FileTypeTable, LooksUpInLowerCaseWithAFallback) {
    struct Case {
        const char* ext;
        const char* kind;
        Safety safety;
        const char* icon;
    };
    const std::vector<Case> cases = {
        {"dmg", "Disk image installer", Safety::safe, "opticaldiscdrive"},
        {"MOV", "Video", Safety::caution, "film"},
        {"mpkg", "Installer package", Safety::safe, "shippingbox"},
        {"iso", "Disc image", Safety::caution, "opticaldisc"},
        {"psd", "Image / design file", Safety::risky, "photo"},
        {"sqlite", "Database", Safety::risky, "cylinder.split.1x2"},
        {"sparsebundle", "Disk image", Safety::risky, "externaldrive"},
        {"bin", "AI model / binary blob", Safety::caution, "brain"},
        {"mp3", "MP3 file", Safety::caution, "doc"},
        {"Mp3", "MP3 file", Safety::caution, "doc"},
        {"", "File", Safety::caution, "doc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ext);
        const DiskKnowledge::FileType type = DiskKnowledge::fileType(c.ext);
        EXPECT_EQ(type.kind, c.kind);
        EXPECT_EQ(type.safety, c.safety);
        EXPECT_EQ(type.icon, c.icon);
    }
    EXPECT_EQ(DiskKnowledge::fileType("xyz").what, "A large data file.");
    EXPECT_EQ(DiskKnowledge::fileType("xyz").loss, "This file's contents unless they're backed up elsewhere.");
    EXPECT_EQ(DiskKnowledge::fileType("dmg").loss, kDmgLoss);
    EXPECT_EQ(DiskKnowledge::fileType("vmdk").what,
              "The hard drive of a virtual machine (UTM, Parallels, VirtualBox, VMware\u2026).");
}

TEST(FileTypeTable, ExtensionListsAndPackages) {
    int archives = 0;
    for (const char* ext :
         {"dmg", "pkg", "mpkg", "zip", "xip", "iso", "tar", "gz", "tgz", "bz2", "xz", "rar", "7z", "ipa", "apk", "aab"})
        archives += DiskKnowledge::isArchiveExtension(ext);
    EXPECT_EQ(archives, 16);
    EXPECT_FALSE(DiskKnowledge::isArchiveExtension("mov"));
    EXPECT_FALSE(DiskKnowledge::isArchiveExtension("ZIP"));  // callers lower the case first
    EXPECT_EQ(fileExtension("archive.tar.gz"), "gz");
    EXPECT_EQ(fileExtension(".profile"), "");
    EXPECT_EQ(fileExtension("README"), "");
    EXPECT_TRUE(DiskKnowledge::isPackageName("Tool.app"));
    EXPECT_TRUE(DiskKnowledge::isPackageName("Old.APP"));
    EXPECT_TRUE(DiskKnowledge::isPackageName("Photos Library.photoslibrary"));
    EXPECT_FALSE(DiskKnowledge::isPackageName("app"));
    EXPECT_FALSE(DiskKnowledge::isPackageName("notes.apps"));
}

TEST(ArtifactRuleTable, HasSixteenRulesWithTheirTexts) {
    const auto& rules = DiskKnowledge::artifactRules();
    ASSERT_EQ(rules.size(), 16u);
    EXPECT_EQ(rules.front().dirName, "node_modules");
    EXPECT_EQ(rules.front().loss, "The project won't run until you run `npm install` (or yarn/pnpm) again.");
    EXPECT_EQ(rules[4].markers.size(), 6u);
    EXPECT_EQ(rules[13].dirName, ".venv");
    EXPECT_TRUE(rules[13].markerInside);
    EXPECT_EQ(rules[13].safety, Safety::caution);
    EXPECT_EQ(rules.back().what, "Downloaded Terraform providers & modules.");
    int inside = 0;
    for (const ArtifactRule& rule : rules) inside += rule.markerInside;
    EXPECT_EQ(inside, 2);
}

TEST(AppNames, NormalizeAndInstallerStem) {
    EXPECT_EQ(DiskKnowledge::normalize("Google Chrome"), "googlechrome");
    EXPECT_EQ(DiskKnowledge::normalize("zoom.us"), "zoomus");
    EXPECT_EQ(DiskKnowledge::normalize("Caf\u00e9 \u00dcber-2"), "caf\u00e9\u00fcber2");
    EXPECT_EQ(DiskKnowledge::installerStem("Xcode_16.2.xip"), "xcode");
    EXPECT_EQ(DiskKnowledge::installerStem("Firefox Setup 120.dmg"), "firefoxsetup");
    EXPECT_EQ(DiskKnowledge::installerStem("GoogleChrome.dmg"), "googlechrome");
    EXPECT_EQ(DiskKnowledge::installerStem("7zip.zip"), "");
    EXPECT_EQ(DiskKnowledge::installerStem("  Docker .dmg"), "docker");
}

TEST(AppNames, InstalledAppKeysListFolderByFolder) {
    TempFolder tmp;
    tmp.makeFolder("a/Docker.app");
    tmp.makeFolder("a/Notes.APP");  // the suffix is exact
    tmp.writeFile("a/readme.txt", "x");
    tmp.makeFolder("b/zoom.us.app");
    const auto apps = DiskKnowledge::installedAppKeys({tmp / "a", tmp / "missing", tmp / "b"});
    EXPECT_THAT(apps, ElementsAre(DiskKnowledge::InstalledApp{"docker", "Docker"},
                                  DiskKnowledge::InstalledApp{"zoomus", "zoom.us"}));
    EXPECT_THAT(DiskKnowledge::applicationFolders("/home/ann"), ElementsAre("/Applications", "/home/ann/Applications"));
}

TEST(DownloadHost, TakesOnlyTheHostOfTheFirstOrigin) {
    EXPECT_EQ(DiskKnowledge::downloadHost({"https://dl.example.com/a.dmg", "https://other.org/"}), "dl.example.com");
    EXPECT_EQ(DiskKnowledge::downloadHost({"https://ann:s3cret@files.example.net:8443/x?token=1"}),
              "files.example.net");
    EXPECT_EQ(DiskKnowledge::downloadHost({}), "");
    EXPECT_EQ(DiskKnowledge::downloadHost({"file:///home/ann/a.dmg"}), "");
    EXPECT_EQ(DiskKnowledge::downloadHost({"not an address"}), "");
    EXPECT_EQ(DiskKnowledge::downloadHost({"https://exa mple.com/"}), "");
}

// A host with a label outside plain ASCII is shown in its ASCII (punycode)
// form: decoded, xn--80ak6aa92e.com reads as a look-alike of a well-known name.
TEST(DownloadHost, HostsWithNonAsciiLabelsAreShownInAsciiForm) {
    struct Case {
        const char* origin;
        const char* host;
    };
    const Case cases[] = {
        {"https://xn--80ak6aa92e.com/", "xn--80ak6aa92e.com"},
        {"https://\xD0\xB0\xD1\x80\xD1\x80\xD3\x8F\xD0\xB5.com/",
         "xn--80ak6aa92e.com"},  // the same, written in Unicode
        {"https://dl.b\xC3\xBC"
         "cher.example/x.zip",
         "dl.xn--bcher-kva.example"},
        {"https://xn--bcher-kva.example.org/", "xn--bcher-kva.example.org"},
        {"https://Downloads.Example.COM/", "downloads.example.com"},
    };
    for (const Case& c : cases) EXPECT_EQ(DiskKnowledge::downloadHost({c.origin}), c.host) << c.origin;
}

TEST_F(FileDescriptions, CreatedByRulesApplyInOrder) {
    const std::string origin = "https://ann:s3cret@dl.example.com/Docker.dmg";
    {
        const std::string path = tmp.writeFile("home/Downloads/Tool.dmg", "x");
        setOrigin(path, origin);
        const CleanItem item = scanner.describeFile(path, 1, DiskCategory::installers, std::nullopt, {});
        EXPECT_EQ(item.createdBy, "Downloaded from dl.example.com.");
        EXPECT_EQ(item.lossIfDeleted, kDmgLoss + " You can re-download it from dl.example.com.");
        EXPECT_THAT(item.createdBy + item.lossIfDeleted + item.whatItIs, Not(HasSubstr("s3cret")));
    }
    {
        const std::string path = tmp.writeFile("home/Downloads/Local.dmg", "x");
        setOrigin(path, "file:///home/ann/Local.dmg");  // no host: the next rule decides
        EXPECT_EQ(scanner.describeFile(path, 1, DiskCategory::installers, std::nullopt, {}).createdBy,
                  "Saved to your Downloads folder (browser, email or chat app).");
    }
    EXPECT_EQ(describe("Desktop/Recording.mov").createdBy,
              "Likely a screen recording / screenshot (Desktop is the default save location).");
    EXPECT_EQ(describe("Desktop/Shot.PNG").createdBy,
              "Likely a screen recording / screenshot (Desktop is the default save location).");
    EXPECT_EQ(describe("Desktop/export.mp4").createdBy, "Saved by you or an app into ~/Desktop.");
    EXPECT_EQ(describe("Movies/film.mov").createdBy, "Saved by you or an app into ~/Movies.");
    EXPECT_EQ(describe("Downloads/Desktop/clip.mov").createdBy,
              "Saved to your Downloads folder (browser, email or chat app).");
}

TEST_F(FileDescriptions, RecognisesTheInstallerOfAnInstalledApplication) {
    const auto installed = apps({"Docker.app", "zoom.us.app", "Firefox.app", "App.app"});

    const CleanItem docker = describe("Downloads/Docker.dmg", installed);
    EXPECT_EQ(docker.createdBy, "Saved to your Downloads folder (browser, email or chat app).");
    EXPECT_THAT(docker.whatItIs, EndsWith(" Looks like the installer for Docker, which is already installed."));
    EXPECT_EQ(docker.lossIfDeleted, "Nothing \u2014 Docker.app is already in Applications. Only the installer goes.");
    EXPECT_EQ(docker.safety, Safety::safe);

    const CleanItem zoom = describe("Zoom.pkg", installed);  // stem "zoom" starts key "zoomus"
    EXPECT_THAT(zoom.whatItIs, HasSubstr("installer for zoom.us,"));

    const CleanItem firefox = describe("Firefox Setup 120.dmg", installed);  // stem starts with "firefox"
    EXPECT_THAT(firefox.whatItIs, HasSubstr("installer for Firefox,"));

    const CleanItem app = describe("App.dmg", installed);  // a three-letter stem never matches
    EXPECT_THAT(app.whatItIs, Not(HasSubstr("Looks like")));
    EXPECT_EQ(app.lossIfDeleted, kDmgLoss);

    const CleanItem iso = describe("Docker.iso", installed);  // not an installer extension
    EXPECT_THAT(iso.whatItIs, Not(HasSubstr("Looks like")));
    EXPECT_EQ(iso.safety, Safety::caution);
}

TEST_F(FileDescriptions, RecognisesAnArchiveAlreadyUnpackedBesideItself) {
    tmp.makeFolder("home/Downloads/project");
    const CleanItem unpacked = describe("Downloads/project.zip");
    EXPECT_EQ(unpacked.whatItIs,
              "A compressed archive. Often already extracted next to it. An extracted folder \"project\" sits "
              "right next to it.");
    EXPECT_EQ(unpacked.lossIfDeleted, "Only the compressed copy \u2014 the extracted folder stays.");
    EXPECT_EQ(unpacked.safety, Safety::safe);

    tmp.writeFile("home/Downloads/notes", "a plain file");
    const CleanItem besideFile = describe("Downloads/notes.zip");
    EXPECT_EQ(besideFile.whatItIs, "A compressed archive. Often already extracted next to it.");
    EXPECT_EQ(besideFile.safety, Safety::caution);

    tmp.makeFolder("home/Downloads/archive.tar");
    EXPECT_THAT(describe("Downloads/archive.tar.gz").whatItIs, HasSubstr("\"archive.tar\""));

    // Installed and unpacked: both sentences, the unpacked loss stands.
    const auto installed = apps({"Docker.app"});
    tmp.makeFolder("home/Downloads/Docker");
    const CleanItem both = describe("Downloads/Docker.zip", installed);
    EXPECT_THAT(both.whatItIs, EndsWith(" Looks like the installer for Docker, which is already installed. An "
                                        "extracted folder \"Docker\" sits right next to it."));
    EXPECT_EQ(both.lossIfDeleted, "Only the compressed copy \u2014 the extracted folder stays.");
}

TEST_F(FileDescriptions, BuildsTheItemFields) {
    const std::string path = tmp.writeFile("home/Movies/big film.MOV", "x");
    const TimePoint when = TimePoint(std::chrono::seconds(1'700'000'000));
    const CleanItem item = scanner.describeFile(path, 987'654'321, DiskCategory::large, when, {});
    EXPECT_EQ(item.id, path);
    EXPECT_EQ(item.url, path);
    EXPECT_EQ(item.name, "big film.MOV");
    EXPECT_EQ(item.category, DiskCategory::large);
    EXPECT_EQ(item.size, 987'654'321);
    EXPECT_EQ(item.kind, "Video");
    EXPECT_EQ(item.icon, "film");
    EXPECT_EQ(item.action, CleanAction::trash(path));
    EXPECT_EQ(item.modified, when);
    EXPECT_FALSE(item.lastOpened || item.groupID || item.keeperPath);
    EXPECT_EQ(describe("Movies/data").kind, "File");
}

// A recently-used list rewritten during a scan (some programs touch it every
// few milliseconds) is read once per scan: later files get their dates from
// that first reading, and the file is not parsed again per file.
TEST_F(FileDescriptions, TheRecentlyUsedListIsReadOncePerScan) {
    const std::string a = tmp.writeFile("home/a.mov", "x");
    const std::string b = tmp.writeFile("home/b.mov", "x");
    auto bookmark = [](const std::string& path, const char* date) {
        return "<bookmark href=\"file://" + path + "\" visited=\"" + date + "\"/>";
    };
    tmp.writeFile("home/.local/share/recently-used.xbel",
                  "<xbel>" + bookmark(a, "2026-03-01T00:00:00Z") + bookmark(b, "2026-03-02T00:00:00Z") + "</xbel>");
    const TimePoint march1{std::chrono::seconds(1'772'323'200)};
    const TimePoint march2 = march1 + std::chrono::hours(24);
    EXPECT_EQ(scanner.describeFile(a, 1, DiskCategory::large, std::nullopt, {}).lastOpened, march1);

    tmp.writeFile("home/.local/share/recently-used.xbel", "<xbel>" + bookmark(b, "2026-03-05T00:00:00Z") + "</xbel>");
    EXPECT_EQ(scanner.describeFile(b, 1, DiskCategory::large, std::nullopt, {}).lastOpened, march2);
    EXPECT_EQ(scanner.describeFile(a, 1, DiskCategory::large, std::nullopt, {}).lastOpened, march1);

    // The next scan reads the list as it is then.
    const DiskScanner next({}, {}, {}, platform::SystemContext::forHome(home));
    EXPECT_EQ(next.describeFile(a, 1, DiskCategory::large, std::nullopt, {}).lastOpened, std::nullopt);
    EXPECT_EQ(next.describeFile(b, 1, DiskCategory::large, std::nullopt, {}).lastOpened,
              march1 + std::chrono::hours(96));
}

}  // namespace
