#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>

#include "platform/Settings.h"
#include "support/LogCapture.h"
#include "support/ParamName.h"
#include "support/TempFolder.h"

namespace harrowfen {
namespace {

using namespace std::chrono_literals;

// A settings file that says alertsEnabled=false, padded with a comment to
// exactly `bytes`.
std::string settingsOfLength(std::size_t bytes) {
    std::string text = "[General]\nalertsEnabled=false\n;";
    text.resize(bytes - 1, 'x');
    return text + "\n";
}

constexpr auto kBound = static_cast<std::size_t>(platform::QtSettingsStore::maxFileBytes);

// What stands where the settings file belongs.
struct UnusableFile {
    const char* name;
    std::function<void(const std::string& file)> make;
};

void PrintTo(const UnusableFile& c, std::ostream* out) { *out << c.name; }

const UnusableFile kUnusableFiles[] = {
    {"named pipe", [](const std::string& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
    {"link to a named pipe",
     [](const std::string& file) {
         ASSERT_EQ(::mkfifo((file + ".pipe").c_str(), 0600), 0);
         std::filesystem::create_symlink(file + ".pipe", file);
     }},
    {"folder", [](const std::string& file) { std::filesystem::create_directory(file); }},
    {"settings one byte longer than the bound",
     [](const std::string& file) { std::ofstream(file, std::ios::binary) << settingsOfLength(kBound + 1); }},
    {"1 GiB sparse file that starts with settings",
     [](const std::string& file) {
         std::ofstream(file, std::ios::binary) << "[General]\nalertsEnabled=false\n";
         std::filesystem::resize_file(file, std::uintmax_t{1} << 30);
     }},
};

class UnusableSettingsFile : public ::testing::TestWithParam<UnusableFile> {};

// Something other than a regular file of a sane length where the settings
// file belongs: it is never opened (a named pipe would block the start for
// ever, a huge file would take seconds and gigabytes at every read), it reads
// as no settings, and a change is kept for the run but reported as not saved.
TEST_P(UnusableSettingsFile, CountsAsAbsentNeverBlocksAndIsLeftAsItIs) {
    const UnusableFile& c = GetParam();
    const testing::LogCapture log;
    const testing::TempFolder home;
    const std::string config = home.makeFolder("config/Harrowfen");
    const std::string file = config + "/Harrowfen.conf";
    c.make(file);
    struct ::stat before {};
    ASSERT_EQ(::lstat(file.c_str(), &before), 0);
    platform::QtSettingsStore store(home / "config");
    ASSERT_EQ(store.fileName().toStdString(), file);
    auto use = std::async(std::launch::async, [&] {
        const bool absent = !store.value(QStringLiteral("alertsEnabled")).isValid() &&
                            !store.value(QStringLiteral("largeFileMinMB")).isValid();
        const bool saved = store.setValue(QStringLiteral("largeFileMinMB"), 500);
        return std::make_pair(absent, saved);
    });
    if (use.wait_for(10s) != std::future_status::ready) {
        ADD_FAILURE() << "blocked";
        // Let it go: every open of the pipe for reading meets a writer that leaves at once.
        const std::string pipe = std::filesystem::exists(file + ".pipe") ? file + ".pipe" : file;
        while (use.wait_for(100ms) != std::future_status::ready) {
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
        return;
    }
    const auto [absent, saved] = use.get();
    EXPECT_TRUE(absent);
    EXPECT_FALSE(saved);
    EXPECT_EQ(store.value(QStringLiteral("largeFileMinMB")).toInt(), 500);  // for this run
    struct ::stat after {};
    ASSERT_EQ(::lstat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "replaced";
    EXPECT_EQ(after.st_size, before.st_size) << "written";
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << "written";
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << "written";
    // A setting that is not stored is a warning, with the reason once.
    const std::vector<QString> warnings = log.of("harrowfen.platform", QtWarningMsg);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("it counts as absent"))) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[1].contains(QStringLiteral("is kept for this run only"))) << warnings[1].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Each, UnusableSettingsFile, ::testing::ValuesIn(kUnusableFiles),
                         [](const ::testing::TestParamInfo<UnusableFile>& info) {
                             return testing::paramName(info.param.name);
                         });

TEST(SettingsFile, AFileOfExactlyTheBoundIsReadAndWritten) {
    const testing::TempFolder home;
    home.writeFile("config/Harrowfen/Harrowfen.conf", settingsOfLength(kBound));
    platform::QtSettingsStore store(home / "config");
    EXPECT_EQ(store.value(QStringLiteral("alertsEnabled")).toString(), QStringLiteral("false"));
    EXPECT_TRUE(store.setValue(QStringLiteral("largeFileMinMB"), 500));
    EXPECT_EQ(store.value(QStringLiteral("largeFileMinMB")).toInt(), 500);
}

// A settings file that cannot be written (here below /proc, where not even
// root can make a file): the change is not saved, and that is a warning; it
// still holds until the program ends, as the Settings window says.
TEST(SettingsFile, AFailedWriteIsReportedAndLoggedAsAWarningAndHoldsForTheRun) {
    const testing::LogCapture log;
    platform::QtSettingsStore store("/proc/harrowfen-test-config");
    EXPECT_FALSE(store.setValue(QStringLiteral("largeFileMinMB"), 500));
    const std::vector<QString> warnings = log.of("harrowfen.platform", QtWarningMsg);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("cannot be written"))) << warnings[0].toStdString();
    EXPECT_EQ(store.value(QStringLiteral("largeFileMinMB")).toInt(), 500);
    EXPECT_FALSE(store.value(QStringLiteral("alertsEnabled")).isValid());
}

TEST(SettingsFile, ALinkToARegularFileIsReadAndWritten) {
    const testing::TempFolder home;
    home.makeFolder("config/Harrowfen");
    const std::string real = home.writeFile("elsewhere.conf", "[General]\nalertsEnabled=false\n");
    std::filesystem::create_symlink(real, home / "config/Harrowfen/Harrowfen.conf");
    platform::QtSettingsStore store(home / "config");
    EXPECT_EQ(store.value(QStringLiteral("alertsEnabled")).toString(), QStringLiteral("false"));
    EXPECT_TRUE(store.setValue(QStringLiteral("largeFileMinMB"), 500));
}

}  // namespace
}  // namespace harrowfen
