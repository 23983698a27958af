#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <chrono>

#include "state/AppState.h"
#include "views/ViewFixture.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/SymbolView.h"
#include "views/kit/Theme.h"
#include "views/kit/UsageBar.h"
#include "views/window/StatusGauge.h"
#include "views/window/StatusStrip.h"
#include "views/window/StatusTexts.h"

namespace harrowfen {
namespace {

using namespace std::chrono_literals;
using theme::ColorRole;

constexpr std::int64_t GB = 1'000'000'000;

class StatusStripTest : public ::testing::Test {
protected:
    StatusStrip& open() {
        AppState& state = fixture.make();
        strip = std::make_unique<StatusStrip>(state);
        strip->resize(900, strip->sizeHint().height());
        strip->show();
        return *strip;
    }
    AppState& state() { return *fixture.state; }
    void settle() {
        strip->flush();
        QCoreApplication::processEvents();
    }

    testing::ViewFixture fixture;
    std::unique_ptr<StatusStrip> strip;
};

struct DiskCase {
    const char* name;
    DiskStatus disk;
    bool scanning;
    bool scannedBefore;
    bool banner;
    bool findSpace;
    ColorRole tint;
    const char* figures;
};

class StatusStripDisk : public StatusStripTest, public ::testing::WithParamInterface<DiskCase> {};

TEST_P(StatusStripDisk, BannerButtonAndGaugeFollowTheDiskAndTheScan) {
    const DiskCase& c = GetParam();
    fixture.base.diskNow = c.disk;
    open();
    if (c.scannedBefore) state().setLastScan(state().system().now() - 5min);
    if (c.scanning) state().scan();
    settle();
    EXPECT_EQ(strip->findChild<QWidget*>(QStringLiteral("banner"))->isVisible(), c.banner) << c.name;
    EXPECT_EQ(strip->findChild<QPushButton*>(QStringLiteral("findSpaceButton"))->isVisible(), c.findSpace) << c.name;
    EXPECT_EQ(strip->findChild<QWidget*>(QStringLiteral("scanProgress"))->isVisible(), c.scanning) << c.name;
    EXPECT_EQ(strip->findChild<StatusGauge*>(QStringLiteral("diskGauge"))
                  ->findChild<QLabel*>(QStringLiteral("figuresLabel"))
                  ->text(),
              QString::fromUtf8(c.figures))
        << c.name;
    ASSERT_EQ(strip->findChild<StatusGauge*>(QStringLiteral("diskGauge"))
                  ->findChild<UsageBar*>(QStringLiteral("bar"))
                  ->segments()
                  .size(),
              1u);
    EXPECT_EQ(strip->findChild<StatusGauge*>(QStringLiteral("diskGauge"))
                  ->findChild<UsageBar*>(QStringLiteral("bar"))
                  ->segments()[0]
                  .color,
              theme::color(c.tint))
        << c.name;
    EXPECT_DOUBLE_EQ(strip->findChild<StatusGauge*>(QStringLiteral("diskGauge"))
                         ->findChild<UsageBar*>(QStringLiteral("bar"))
                         ->segments()[0]
                         .fraction,
                     c.disk.usedFraction())
        << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatusStripDisk,
    ::testing::Values(
        DiskCase{"normal",
                 {500 * GB, 200 * GB, 200 * GB},
                 false,
                 false,
                 false,
                 false,
                 ColorRole::green,
                 "200 GB free of 500 GB"},
        DiskCase{"warning",
                 {150 * GB, 20 * GB, 20 * GB},
                 false,
                 false,
                 false,
                 false,
                 ColorRole::orange,
                 "20 GB free of 150 GB"},
        DiskCase{"critical before any scan",
                 {500 * GB, 4 * GB, 4 * GB},
                 false,
                 false,
                 true,
                 true,
                 ColorRole::red,
                 "4 GB free of 500 GB"},
        DiskCase{"critical while scanning",
                 {500 * GB, 4 * GB, 4 * GB},
                 true,
                 false,
                 true,
                 false,
                 ColorRole::red,
                 "4 GB free of 500 GB"},
        DiskCase{"critical after a scan",
                 {500 * GB, 4 * GB, 4 * GB},
                 false,
                 true,
                 true,
                 false,
                 ColorRole::red,
                 "4 GB free of 500 GB"},
        DiskCase{
            "capacity unreadable", {0, 0, 0}, false, false, false, false, ColorRole::green, "Zero KB free of Zero KB"}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(StatusTexts, LowDiskBannerText) {
    EXPECT_EQ(
        StatusTexts::lowDisk({500 * GB, 4'200'000'000, 4'200'000'000}),
        QStringLiteral("Your disk is almost full — only 4.2 GB left. The system needs free space for updates, swap "
                       "and caches."));
}

struct MemoryCase {
    std::int32_t pressure;
    std::uint64_t swap;
    const char* word;
    ColorRole color;
    const char* usage;
};

class StatusStripMemory : public StatusStripTest, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(StatusStripMemory, PressureWordColourAndUsageText) {
    const MemoryCase& c = GetParam();
    fixture.base.memNow = MemStats{16 * GB, 6 * GB, 2 * GB, 1 * GB, 4 * GB, 3 * GB, c.swap, c.pressure};
    open();
    settle();
    const StatusGauge& gauge = *strip->findChild<StatusGauge*>(QStringLiteral("memoryGauge"));
    EXPECT_EQ(gauge.findChild<QLabel*>(QStringLiteral("wordLabel"))->text(), QString::fromUtf8(c.word));
    EXPECT_EQ(gauge.findChild<QLabel*>(QStringLiteral("wordLabel"))->palette().color(QPalette::WindowText),
              theme::color(c.color));
    EXPECT_EQ(gauge.findChild<QLabel*>(QStringLiteral("figuresLabel"))->text(), QString::fromUtf8(c.usage));
    // App, wired and compressed memory as shares of the total; cached and free are not drawn.
    const auto& segments = gauge.findChild<UsageBar*>(QStringLiteral("bar"))->segments();
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_DOUBLE_EQ(segments[0].fraction, 6.0 / 16);
    EXPECT_EQ(segments[0].color, theme::color(ColorRole::blue));
    EXPECT_DOUBLE_EQ(segments[1].fraction, 2.0 / 16);
    EXPECT_EQ(segments[1].color, theme::color(ColorRole::orange));
    EXPECT_DOUBLE_EQ(segments[2].fraction, 1.0 / 16);
    EXPECT_EQ(segments[2].color, theme::color(ColorRole::purple));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatusStripMemory,
    ::testing::Values(MemoryCase{1, 0, "Normal", ColorRole::green, "9 GB of 16 GB"},
                      MemoryCase{3, 0, "Normal", ColorRole::green, "9 GB of 16 GB"},
                      MemoryCase{2, 1'200'000'000, "Elevated", ColorRole::orange, "9 GB of 16 GB · swap 1.2 GB"},
                      MemoryCase{4, 5 * GB, "Critical", ColorRole::red, "9 GB of 16 GB · swap 5 GB"}));

TEST_F(StatusStripTest, FindSpaceNowStartsAScanAndTheProgressReplacesTheButton) {
    fixture.base.diskNow = {500 * GB, 4 * GB, 4 * GB};
    open();
    settle();
    ASSERT_TRUE(strip->findChild<QPushButton*>(QStringLiteral("findSpaceButton"))->isVisible());
    EXPECT_FALSE(strip->findChild<QWidget*>(QStringLiteral("scanProgress"))->isVisible());
    strip->findChild<QPushButton*>(QStringLiteral("findSpaceButton"))->click();
    EXPECT_TRUE(state().scanning());
    settle();
    EXPECT_FALSE(strip->findChild<QPushButton*>(QStringLiteral("findSpaceButton"))->isVisible());
    EXPECT_TRUE(strip->findChild<QWidget*>(QStringLiteral("scanProgress"))->isVisible());
    EXPECT_EQ(strip->findChild<ElidedLabel*>(QStringLiteral("progressText"))->text(), QStringLiteral("Scanning…"));
    EXPECT_LE(strip->findChild<QWidget*>(QStringLiteral("scanProgress"))->width(), StatusStrip::progressMaxWidth);

    // A long path keeps its beginning and its end.
    state().setScanStatus("/h/projects/some-very-long-project-name/node_modules/deeply/nested/package/dist");
    settle();
    const QString shown = strip->findChild<ElidedLabel*>(QStringLiteral("progressText"))->shownText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/h/proj"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("dist"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("…"))) << shown.toStdString();
}

}  // namespace
}  // namespace harrowfen
