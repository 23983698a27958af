#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "platform/Settings.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace harrowfen {
namespace {

using namespace std::chrono_literals;

// Something other than a regular file where the settings file belongs: it is
// never opened (a named pipe would block the start for ever), it reads as no
// settings, and a change is kept for the run but reported as not saved.
TEST(SettingsFile, ANamedPipeOrFolderInItsPlaceCountsAsAbsentAndNeverBlocks) {
    struct Case {
        const char* name;
        std::function<void(const std::string& file)> make;
    } cases[] = {
        {"named pipe", [](const std::string& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"link to a named pipe",
         [](const std::string& file) {
             ASSERT_EQ(::mkfifo((file + ".pipe").c_str(), 0600), 0);
             std::filesystem::create_symlink(file + ".pipe", file);
         }},
        {"folder", [](const std::string& file) { std::filesystem::create_directory(file); }},
    };
    for (const Case& c : cases) {
        const testing::LogCapture log;
        const testing::TempFolder home;
        const std::string config = home.makeFolder("config/Harrowfen");
        const std::string file = config + "/Harrowfen.conf";
        c.make(file);
        platform::QtSettingsStore store(home / "config");
        ASSERT_EQ(store.fileName().toStdString(), file);
        auto use = std::async(std::launch::async, [&] {
            const bool absent = !store.value(QStringLiteral("largeFileMinMB")).isValid();
            const bool saved = store.setValue(QStringLiteral("largeFileMinMB"), 500);
            return std::make_pair(absent, saved);
        });
        if (use.wait_for(10s) != std::future_status::ready) {
            ADD_FAILURE() << c.name << ": blocked";
            // Let it go: every open of the pipe for reading meets a writer that leaves at once.
            const std::string pipe = std::filesystem::exists(file + ".pipe") ? file + ".pipe" : file;
            while (use.wait_for(100ms) != std::future_status::ready) {
                const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) ::close(fd);
            }
            continue;
        }
        const auto [absent, saved] = use.get();
        EXPECT_TRUE(absent) << c.name;
        EXPECT_FALSE(saved) << c.name;
        EXPECT_EQ(store.value(QStringLiteral("largeFileMinMB")).toInt(), 500) << c.name;  // for this run
        struct ::stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_FALSE(S_ISREG(info.st_mode)) << c.name << ": replaced";
        // A setting that is not stored is a warning, with the reason once.
        const std::vector<QString> warnings = log.of("harrowfen.platform", QtWarningMsg);
        ASSERT_EQ(warnings.size(), 2u) << c.name;
        EXPECT_TRUE(warnings[0].contains(QStringLiteral("is not a regular file"))) << c.name;
        EXPECT_TRUE(warnings[1].contains(QStringLiteral("is kept for this run only"))) << c.name;
    }
}

// A settings file that cannot be written (here below /proc, where not even
// root can make a file): the change is not saved, and that is a warning.
TEST(SettingsFile, AFailedWriteIsReportedAndLoggedAsAWarning) {
    const testing::LogCapture log;
    platform::QtSettingsStore store("/proc/harrowfen-test-config");
    EXPECT_FALSE(store.setValue(QStringLiteral("largeFileMinMB"), 500));
    const std::vector<QString> warnings = log.of("harrowfen.platform", QtWarningMsg);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("cannot be written"))) << warnings[0].toStdString();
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
