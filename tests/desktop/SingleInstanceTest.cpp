#include <gtest/gtest.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QProcess>
#include <algorithm>
#include <climits>
#include <filesystem>

#include "BusFakes.h"
#include "desktop/SingleInstance.h"
#include "support/ParamName.h"
#include "support/PrivateMounts.h"

namespace harrowfen {
namespace {

TEST(SingleInstanceTest, ASecondStartAsksTheFirstToComeForward) {
    if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "no session bus";
    SingleInstance first(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("first")));
    int activations = 0;
    first.setOnActivate([&] { ++activations; });
    ASSERT_EQ(first.claim(), SingleInstance::Outcome::first);
    SingleInstance second(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second")));
    EXPECT_EQ(second.claim(), SingleInstance::Outcome::activated);
    EXPECT_EQ(activations, 1);
}

struct Impostor {
    const char* name;
    std::optional<QVariantList> reply;  // to every call; none: never answers
};

void PrintTo(const Impostor& impostor, std::ostream* out) { *out << impostor.name; }

class SingleInstanceOnPrivateBus : public ::testing::TestWithParam<Impostor> {};

// Another program holds the name and answers (or not): this start runs and says why.
TEST_P(SingleInstanceOnPrivateBus, AHolderThatIsNoHarrowfenDoesNotEndThisStart) {
    if (!testing::onPrivateBus()) GTEST_SKIP() << "needs a private session bus";
    testing::BusNeighbour impostor(QStringLiteral("impostor"), QString::fromLatin1(SingleInstance::serviceName),
                                   QString::fromLatin1(SingleInstance::objectPath), GetParam().reply);
    ASSERT_TRUE(impostor.holdsName());
    SingleInstance second(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second")),
                          QStringLiteral("1.0"));
    EXPECT_EQ(second.claim(), SingleInstance::Outcome::first);
    EXPECT_TRUE(second.notice().contains(QLatin1String("not a running Harrowfen"))) << second.notice().toStdString();
    EXPECT_GE(impostor.object.calls, 1);
}

const Impostor kImpostors[] = {
    {"empty replies", QVariantList{}},
    {"never answers", std::nullopt},
    {"a text for the pid", QVariantList{QStringLiteral("12"), QStringLiteral("1.0")}},
    // Names a process that is not the one holding the name.
    {"another process's id", QVariantList{QVariant::fromValue<qint64>(1), QStringLiteral("1.0")}},
};

INSTANTIATE_TEST_SUITE_P(Each, SingleInstanceOnPrivateBus, ::testing::ValuesIn(kImpostors),
                         [](const ::testing::TestParamInfo<Impostor>& info) {
                             return testing::paramName(info.param.name);
                         });

// Another program holds the name and answers Identify with its own process
// id, which is the one the bus knows for it: it still runs another program,
// so this start runs and says why.
TEST(SingleInstanceImpostorOnPrivateBus, AnotherProgramThatNamesItsOwnProcessDoesNotEndThisStart) {
    if (!testing::onPrivateBus()) GTEST_SKIP() << "needs a private session bus";
    QProcess impostor;
    impostor.start(QStringLiteral(HARROWFEN_BUS_IMPOSTOR),
                   {QString::fromLatin1(SingleInstance::serviceName), QString::fromLatin1(SingleInstance::objectPath)});
    ASSERT_TRUE(impostor.waitForStarted());
    ASSERT_TRUE(impostor.waitForReadyRead(10'000)) << impostor.readAllStandardError().toStdString();
    ASSERT_EQ(impostor.readLine().trimmed(), QByteArray("ready"));

    SingleInstance second(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second")),
                          QStringLiteral("1.0"));
    EXPECT_EQ(second.claim(), SingleInstance::Outcome::first);
    EXPECT_TRUE(second.notice().contains(QLatin1String("not a running Harrowfen"))) << second.notice().toStdString();

    impostor.closeWriteChannel();
    EXPECT_TRUE(impostor.waitForFinished(10'000));
    EXPECT_EQ(impostor.exitCode(), 0);
}

// The program that holds the name runs a file put at this program's path in
// a mount namespace of its own (started through /proc/HOLDER/root, as any
// user may) and then removed: the kernel shows it as this program's path,
// marked deleted, in this very tree of mounts, as it shows a Harrowfen whose
// file an update replaced. Only one that holds this program's bytes is a
// running Harrowfen.
struct DeletedHolder {
    const char* name;
    bool ownBytes;  // a copy of this program (holding the name as Harrowfen does); else the bus impostor
};

void PrintTo(const DeletedHolder& holder, std::ostream* out) { *out << holder.name; }

class SingleInstanceDeletedHolderOnPrivateBus : public ::testing::TestWithParam<DeletedHolder> {};

TEST_P(SingleInstanceDeletedHolderOnPrivateBus, OnlyThisProgramsBytesAreARunningHarrowfen) {
    if (!testing::onPrivateBus()) GTEST_SKIP() << "needs a private session bus";
    const std::string own = std::filesystem::canonical("/proc/self/exe").string();
    // Beside this program, on its file system, as an update writes a new file.
    const std::string copy = own + ".holder-" + std::to_string(::getpid());
    std::filesystem::copy_file(GetParam().ownBytes ? own : std::string(HARROWFEN_BUS_IMPOSTOR), copy,
                               std::filesystem::copy_options::overwrite_existing);
    struct Remove {
        std::string path;
        ~Remove() { std::filesystem::remove(path); }
    } remove{copy};
    const testing::PrivateMounts mounts(copy, own);
    if (!mounts.active()) GTEST_SKIP() << "no mount namespace of this user's own: " << mounts.error();

    QProcess holder;
    holder.start(QString::fromStdString(mounts.root() + own),
                 GetParam().ownBytes ? QStringList{QStringLiteral("--hold-name")}
                                     : QStringList{QString::fromLatin1(SingleInstance::serviceName),
                                                   QString::fromLatin1(SingleInstance::objectPath)});
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(holder.waitForReadyRead(30'000)) << holder.readAllStandardError().toStdString();
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("ready"));
    std::filesystem::remove(copy);
    char link[PATH_MAX];
    const ssize_t n = ::readlink(("/proc/" + std::to_string(holder.processId()) + "/exe").c_str(), link, sizeof link);
    ASSERT_EQ(std::string(link, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), own + " (deleted)");

    SingleInstance second(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second")),
                          QStringLiteral("1.0"));
    if (GetParam().ownBytes) {
        EXPECT_EQ(second.claim(), SingleInstance::Outcome::activated) << second.notice().toStdString();
        EXPECT_TRUE(second.notice().isEmpty());
        // The call's wait runs the event loop, which may have read the line already.
        ASSERT_TRUE(holder.canReadLine() || holder.waitForReadyRead(10'000));
        EXPECT_EQ(holder.readLine().trimmed(), QByteArray("activated"));
    } else {
        EXPECT_EQ(second.claim(), SingleInstance::Outcome::first);
        EXPECT_EQ(second.notice(),
                  QStringLiteral("Harrowfen: the session bus name org.harrowfen.Harrowfen is held by a program whose "
                                 "file was replaced or removed since it started and is not this Harrowfen (an older "
                                 "version, or another program); starting anyway."));
    }
    holder.closeWriteChannel();
    EXPECT_TRUE(holder.waitForFinished(10'000));
    EXPECT_EQ(holder.exitCode(), 0);
}

const DeletedHolder kDeletedHolders[] = {
    {"another program", false},
    {"this programs own bytes", true},
};

INSTANTIATE_TEST_SUITE_P(Each, SingleInstanceDeletedHolderOnPrivateBus, ::testing::ValuesIn(kDeletedHolders),
                         [](const ::testing::TestParamInfo<DeletedHolder>& info) {
                             return testing::paramName(info.param.name);
                         });

}  // namespace
}  // namespace harrowfen
