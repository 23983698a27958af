#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QProcess>

#include "BusFakes.h"
#include "desktop/SingleInstance.h"
#include "support/ParamName.h"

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

}  // namespace
}  // namespace harrowfen
