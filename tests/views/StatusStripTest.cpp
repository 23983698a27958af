/*
 * Drives a real StatusStrip over a store from ViewFixture and checks what its widgets show,
 * finding each child by object name. The parameterized suites put disk or memory figures into the
 * fixture before open() builds the store. settle() then lets pending changes reach the widgets
 * before any check runs. StatusTexts is also tested on its own: the low-disk banner sentence, the
 * memory figures, and how fitted() shortens them to a pixel width. The last tests narrow the strip
 * step by step, and click the find-space button so the scan progress takes its place.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <chrono>

#include "state/AppState.h"
#include "support/ParamName.h"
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

// Decimal gigabytes, so 200 * GB reads back as "200 GB" in the figures.
constexpr std::int64_t GB = 1'000'000'000;

class StatusStripTest : public ::testing::Test {
protected:
    // Call this after the fixture fields are set, since make() builds the store from them. The
    // strip is shown because isVisible() on a child stays false while its window is hidden. At 900
    // pixels the figures fit whole.
    StatusStrip& open() {
        AppState& state = fixture.make();
        strip = std::make_unique<StatusStrip>(state);
        strip->resize(900, strip->sizeHint().height());
        strip->show();
        return *strip;
    }
    AppState& state() { return *fixture.state; }
    // Calls the strip's flush() and then drains the Qt event queue, so state changes made before
    // it are on screen when the checks run.
    void settle() {
        strip->flush();
        QCoreApplication::processEvents();
    }

    testing::ViewFixture fixture;
    std::unique_ptr<StatusStrip> strip;
};

// One row of the disk table: the disk the store reports, whether a scan runs now or ran five
// minutes ago, and what the strip must show for it.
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

// The disk goes into the fixture before open() so the store reads it at construction; the last
// scan and the running scan are set afterwards, on the live store.
TEST_P(StatusStripDisk, BannerButtonAndGaugeFollowTheDiskAndTheScan) {
    const DiskCase& c = GetParam();
    fixture.base.diskNow = c.disk;
    open();
    // Five minutes before the system clock's now; in the "critical after a scan" row this hides
    // the find-space button while the banner stays.
    if (c.scannedBefore) state().setLastScan(state().system().now() - 5min);
    if (c.scanning) state().scan();
    settle();
    EXPECT_EQ(strip->findChild<QWidget*>(QStringLiteral("banner"))->isVisible(), c.banner) << c.name;
    EXPECT_EQ(strip->findChild<QPushButton*>(QStringLiteral("findSpaceButton"))->isVisible(), c.findSpace) << c.name;
    EXPECT_EQ(strip->findChild<QWidget*>(QStringLiteral("scanProgress"))->isVisible(), c.scanning) << c.name;
    EXPECT_EQ(strip->findChild<StatusGauge*>(QStringLiteral("diskGauge"))
                  ->findChild<GaugeFigures*>(QStringLiteral("figuresLabel"))
                  ->text(),
              QString::fromUtf8(c.figures))
        << c.name;
    // ASSERT rather than EXPECT because the two checks below index segment 0.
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
    // The length is compared with DiskStatus::usedFraction() itself, so the check follows that
    // function rather than a fixed number.
    EXPECT_DOUBLE_EQ(strip->findChild<StatusGauge*>(QStringLiteral("diskGauge"))
                         ->findChild<UsageBar*>(QStringLiteral("bar"))
                         ->segments()[0]
                         .fraction,
                     c.disk.usedFraction())
        << c.name;
}

// Traced rows: 200 of 500 GB free stays green, 20 of 150 GB turns orange, and 4 of 500 GB turns
// red with the banner. The button shows only on the red disk when no scan runs and none ran
// before. All-zero sizes give green and "Zero KB" on both sides.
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
        // gtest names allow only letters, digits and underscores, so "critical before any scan"
        // becomes critical_before_any_scan.
        std::string name = info.param.name;
        // The cast to unsigned char keeps isalnum defined for bytes above 127.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// 4'200'000'000 bytes left is written with one decimal, "4.2 GB", inside the fixed sentence.
TEST(StatusTexts, LowDiskBannerText) {
    EXPECT_EQ(
        StatusTexts::lowDisk({500 * GB, 4'200'000'000, 4'200'000'000}),
        QStringLiteral("Your disk is almost full — only 4.2 GB left. The system needs free space for updates, swap "
                       "and caches."));
}

// pressure is the level the store reports; word, color and usage are the label text, the label's
// text colour and the figures expected for that level.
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
    // The bar reads 16 GB as the total and app 6, wired 2 and compressed 1 GB as its segments; the
    // 9 GB in the figures is 6 + 2 + 1, and the 4 and 3 GB values add nothing to it.
    fixture.base.memNow = MemStats{16 * GB, 6 * GB, 2 * GB, 1 * GB, 4 * GB, 3 * GB, c.swap, c.pressure};
    open();
    settle();
    const StatusGauge& gauge = *strip->findChild<StatusGauge*>(QStringLiteral("memoryGauge"));
    EXPECT_EQ(gauge.findChild<QLabel*>(QStringLiteral("wordLabel"))->text(), QString::fromUtf8(c.word));
    // The word is tinted with theme::textColor of the role, not the bar colour theme::color, so
    // the two tables can differ.
    EXPECT_EQ(gauge.findChild<QLabel*>(QStringLiteral("wordLabel"))->palette().color(QPalette::WindowText),
              theme::textColor(c.color));
    EXPECT_EQ(gauge.findChild<GaugeFigures*>(QStringLiteral("figuresLabel"))->text(), QString::fromUtf8(c.usage));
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

// Pressure 1 and 3 both read Normal, 2 reads Elevated and 4 Critical. A swap of zero leaves the
// swap piece out, while 1'200'000'000 bytes adds " · swap 1.2 GB".
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusStripMemory,
    ::testing::Values(MemoryCase{1, 0, "Normal", ColorRole::green, "9 GB of 16 GB"},
                      MemoryCase{3, 0, "Normal", ColorRole::green, "9 GB of 16 GB"},
                      MemoryCase{2, 1'200'000'000, "Elevated", ColorRole::orange, "9 GB of 16 GB · swap 1.2 GB"},
                      MemoryCase{4, 5 * GB, "Critical", ColorRole::red, "9 GB of 16 GB · swap 5 GB"}));

// Where the room is short the figures leave off whole pieces: the swap part
// first, then the total (marked "…"); a number is never cut.
struct FitCase {
    const char* name;
    const char* room;  // the text whose width the figures get
    const char* shown;
};

class FiguresFit : public ::testing::TestWithParam<FitCase> {};

// Every row fits the same figures: 9 GB in use, a total of 17'180'000'000 bytes shown with two
// decimals as 17.18 GB, and 1.3 GB of swap.
TEST_P(FiguresFit, WholePiecesFromTheStart) {
    const FitCase& c = GetParam();
    const StatusTexts::Figures figures =
        StatusTexts::memoryUsage(MemStats{17'180'000'000, 6 * GB, 2 * GB, 1 * GB, 4 * GB, 3 * GB, 1'300'000'000, 1});
    ASSERT_EQ(figures.whole(), QStringLiteral("9 GB of 17.18 GB · swap 1.3 GB"));
    // The room is measured with the same metrics that fitted() is given. A room equal to a
    // candidate text therefore fits it exactly, and one character less does not.
    const QFontMetrics metrics(theme::font(theme::TextRole::caption, QFont::Normal, theme::Digits::monospaced));
    const int width = metrics.horizontalAdvance(QString::fromUtf8(c.room));
    EXPECT_EQ(StatusTexts::fitted(figures, metrics, width), QString::fromUtf8(c.shown));
}

// "almost whole" is one character short of the whole text, so the swap piece goes entirely. "less"
// cannot hold "9 GB…", so only the ellipsis is left. A room of zero width shows nothing.
INSTANTIATE_TEST_SUITE_P(Cases, FiguresFit,
                         ::testing::Values(FitCase{"whole", "9 GB of 17.18 GB · swap 1.3 GB",
                                                   "9 GB of 17.18 GB · swap 1.3 GB"},
                                           FitCase{"almost whole", "9 GB of 17.18 GB · swap 1.3 G", "9 GB of 17.18 GB"},
                                           FitCase{"without swap", "9 GB of 17.18 GB", "9 GB of 17.18 GB"},
                                           FitCase{"short of the total", "9 GB of 17.18 G", "9 GB…"},
                                           FitCase{"the amount in use", "9 GB…", "9 GB…"}, FitCase{"less", "9 GB", "…"},
                                           FitCase{"nothing", "", ""}),
                         [](const auto& info) { return testing::paramName(info.param.name); });

// The strip made narrow: each gauge shows whole pieces of its figures, right
// aligned, and what it shows fits its room.
TEST_F(StatusStripTest, NarrowGaugesNeverCutAFigure) {
    // Large enough figures on both gauges that at 900 pixels they are whole and by 260 they must
    // be cut.
    fixture.base.memNow = MemStats{17'180'000'000, 9 * GB, 2 * GB, 1 * GB, 4 * GB, 3 * GB, 1'300'000'000, 2};
    fixture.base.diskNow = {494 * GB, 11'400'000'000, 11'400'000'000};
    open();
    settle();
    // processEvents after each resize lets the layout give the gauges their new widths before they
    // are measured.
    for (const int width : {900, 640, 520, 440, 380, 320, 260}) {
        strip->resize(width, strip->sizeHint().height());
        QCoreApplication::processEvents();
        for (const char* name : {"diskGauge", "memoryGauge"}) {
            const auto* figures =
                strip->findChild<StatusGauge*>(name)->findChild<GaugeFigures*>(QStringLiteral("figuresLabel"));
            const QString shown = figures->shownText();
            const QString whole = figures->text();
            EXPECT_LE(figures->fontMetrics().horizontalAdvance(shown), figures->width()) << name << " at " << width;
            // The start of the text, a whole piece at a time.
            const QString kept = shown.endsWith(QChar(0x2026)) ? shown.chopped(1) : shown;
            EXPECT_TRUE(whole.startsWith(kept)) << shown.toStdString();
            // A piece ends in " GB" or, in the disk figures, in " free", so any other ending means
            // a number was cut.
            EXPECT_TRUE(kept.isEmpty() || kept.endsWith(QStringLiteral(" GB")) ||
                        kept.endsWith(QStringLiteral(" free")))
                << name << " at " << width << ": " << shown.toStdString();
            // The tooltip carries the whole text only when something was cut.
            EXPECT_EQ(figures->toolTip().isEmpty(), shown == whole) << name << " at " << width;
        }
    }
}

// 4 GB free of 500 GB is the critical disk that shows the button, as in the disk table.
TEST_F(StatusStripTest, FindSpaceNowStartsAScanAndTheProgressReplacesTheButton) {
    fixture.base.diskNow = {500 * GB, 4 * GB, 4 * GB};
    open();
    settle();
    ASSERT_TRUE(strip->findChild<QPushButton*>(QStringLiteral("findSpaceButton"))->isVisible());
    EXPECT_FALSE(strip->findChild<QWidget*>(QStringLiteral("scanProgress"))->isVisible());
    strip->findChild<QPushButton*>(QStringLiteral("findSpaceButton"))->click();
    // Checked before settle(): the click starts the scan at once, and only the widgets wait for
    // the flush.
    EXPECT_TRUE(state().scanning());
    settle();
    EXPECT_FALSE(strip->findChild<QPushButton*>(QStringLiteral("findSpaceButton"))->isVisible());
    EXPECT_TRUE(strip->findChild<QWidget*>(QStringLiteral("scanProgress"))->isVisible());
    EXPECT_EQ(strip->findChild<ElidedLabel*>(QStringLiteral("progressText"))->text(), QStringLiteral("Scanning…"));
    // progressMaxWidth caps the progress area however wide the strip is.
    EXPECT_LE(strip->findChild<QWidget*>(QStringLiteral("scanProgress"))->width(), StatusStrip::progressMaxWidth);

    // A long path keeps its beginning and its end.
    state().setScanStatus("/h/projects/some-very-long-project-name/node_modules/deeply/nested/package/dist");
    settle();
    // shownText() is the elided form on screen, while text() keeps the whole path.
    const QString shown = strip->findChild<ElidedLabel*>(QStringLiteral("progressText"))->shownText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/h/proj"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("dist"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("…"))) << shown.toStdString();
}

}  // namespace
}  // namespace harrowfen
