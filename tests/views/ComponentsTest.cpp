/*
 * Exercises the view kit's widgets in two ways: pure helpers (UsageBar::layout, Ring::arc,
 * Ring::springProgress, FileIcon::symbolRect, FileIcon::shows) are called directly with edge
 * values such as NaN, infinity and negatives, and real widgets are shown, resized and given
 * processEvents turns before their geometry is read. Several checks find children by object name
 * ("titleLabel", "bodyLabel", "label", "meta:…", "card", "closeButton"), so those names are part
 * of what the widgets must keep.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <filesystem>
#include <limits>

#include "support/TempFolder.h"
#include "views/kit/Components.h"
#include "views/kit/FactRow.h"
#include "views/kit/FitRow.h"
#include "views/kit/Theme.h"

namespace harrowfen {
namespace {

// Non-finite fractions, used to check that the helpers clamp them like out-of-range numbers.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// expectedX and expectedWidths run parallel to fractions, one entry per segment.
struct BarCase {
    const char* name;
    std::vector<double> fractions;
    double width;
    std::vector<double> expectedX;
    std::vector<double> expectedWidths;
};

TEST(UsageBar, SegmentWidthsAndGaps) {
    // The expectations fit width = max(0, clamp(fraction, 0, 1) × bar width − 1.5), with each
    // segment starting 1.5 past the previous one's right edge: for {0.5, 0.5} at 201.5, 100.75 −
    // 1.5 = 99.25 and the second starts at 99.25 + 1.5 = 100.75; 0.01 × 100 − 1.5 is negative, so
    // that segment gets zero width but still its gap.
    const std::vector<BarCase> cases = {
        {"no segments", {}, 100, {}, {}},
        {"zero still takes its gap", {0, 0.5}, 100, {0, 1.5}, {0, 48.5}},
        {"negative", {-0.3, 0.5}, 100, {0, 1.5}, {0, 48.5}},
        {"below the gap", {0.01, 0.5}, 100, {0, 1.5}, {0, 48.5}},
        {"one", {1}, 100, {0}, {98.5}},
        {"more than one", {1.7}, 100, {0}, {98.5}},
        {"two halves", {0.5, 0.5}, 201.5, {0, 100.75}, {99.25, 99.25}},
        {"NaN as zero", {nan, 0.25}, 100, {0, 1.5}, {0, 23.5}},
        {"infinity as one", {inf}, 100, {0}, {98.5}},
    };
    for (const BarCase& c : cases) {
        std::vector<Segment> segments;
        for (double f : c.fractions) segments.emplace_back(f, Qt::blue);
        const std::vector<QRectF> rects = UsageBar::layout(segments, c.width, 6);
        ASSERT_EQ(rects.size(), c.expectedWidths.size()) << c.name;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            EXPECT_DOUBLE_EQ(rects[i].x(), c.expectedX[i]) << c.name << " segment " << i;
            EXPECT_DOUBLE_EQ(rects[i].width(), c.expectedWidths[i]) << c.name << " segment " << i;
            EXPECT_DOUBLE_EQ(rects[i].height(), 6) << c.name;
        }
    }
}

// Two segments equal in fraction and colour must still differ in id, so the id cannot be derived
// from their content.
TEST(UsageBar, EverySegmentHasItsOwnIdentity) {
    const Segment a(0.5, Qt::red);
    const Segment b(0.5, Qt::red);
    EXPECT_NE(a.id, b.id);
}

TEST(Ring, ArcStartsAtTwelveAndRunsClockwise) {
    struct Case {
        double fraction;
        int span16;
    };
    // Spans are in sixteenths of a degree as QPainter takes them; negative runs clockwise, and
    // −5760 is −360 × 16, a full circle. Negative and NaN fractions give no arc, above one and
    // infinity a full one.
    const std::vector<Case> cases = {{0, 0},     {-0.2, 0},    {nan, 0},     {0.25, -90 * 16},
                                     {1, -5760}, {1.3, -5760}, {inf, -5760}, {0.5, -180 * 16}};
    for (const Case& c : cases) {
        const Ring::Arc arc = Ring::arc(c.fraction);
        EXPECT_EQ(arc.start16, 90 * 16) << c.fraction;
        EXPECT_EQ(arc.span16, c.span16) << c.fraction;
    }
}

// A quarter arc covers the top-right quadrant of the circle and nothing else.
TEST(Ring, QuarterArcIsDrawnFromTwelveToThree) {
    // The 140-wide frame sits 8 in from each edge, so the circle's centre is at 8 + 70 = 78 on
    // both axes.
    QImage image(156, 156, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        Ring::paint(painter, QRectF(8, 8, 140, 140), 0.25, QColor(255, 0, 0), 16);
    }
    const double radius = 70;  // the circle inscribed in the 140-wide frame
    // Converts a clockwise angle from twelve o'clock into a pixel: subtracting 90 points zero
    // upward, and because image y grows downward, a growing angle turns clockwise; at(45) reads
    // near (127, 28), the top right.
    const auto at = [&](double clockwiseDegrees) {
        const double a = (clockwiseDegrees - 90) * M_PI / 180;
        return image.pixelColor(static_cast<int>(78 + radius * std::cos(a)),
                                static_cast<int>(78 + radius * std::sin(a)));
    };
    // Red high with green low means an arc pixel; the white background has green 255, so green
    // above 200 means no arc there.
    EXPECT_GT(at(45).red(), 200);
    EXPECT_LT(at(45).green(), 120) << "the arc is drawn in its colour at half past one";
    EXPECT_GT(at(135).green(), 200) << "no arc at half past four";
    EXPECT_GT(at(315).green(), 200) << "no arc at half past ten (counter-clockwise)";
}

// The easing must climb monotonically from exactly 0 to exactly 1 and never pass 1, sampled at a
// hundred steps.
TEST(Ring, SpringCurveNeverOvershoots) {
    double previous = 0;
    EXPECT_EQ(Ring::springProgress(0), 0);
    for (int i = 1; i <= 100; ++i) {
        const double p = Ring::springProgress(i / 100.0);
        EXPECT_GE(p, previous);
        EXPECT_LE(p, 1.0);
        previous = p;
    }
    EXPECT_EQ(Ring::springProgress(1), 1);
}

// The first value shows at once; a later one keeps the old value until the animation moves it, and
// the loop polls every 5 ms for up to 3 s. The exact comparison with 0.8 requires the animation to
// land precisely on its target, and highest at most 0.8 means it never overshoots.
TEST(Ring, NewFractionAnimatesInsteadOfJumping) {
    Ring ring(140, 16);
    ring.setFraction(0.2);
    EXPECT_EQ(ring.shownFraction(), 0.2) << "the first value shows at once";
    ring.setFraction(0.8);
    EXPECT_EQ(ring.shownFraction(), 0.2);
    bool sawBetween = false;
    double highest = 0;
    QElapsedTimer clock;
    clock.start();
    while (ring.shownFraction() != 0.8 && clock.elapsed() < 3000) {
        QTest::qWait(5);
        const double shown = ring.shownFraction();
        if (shown > 0.2 && shown < 0.8) sawBetween = true;
        highest = std::max(highest, shown);
    }
    EXPECT_TRUE(sawBetween);
    EXPECT_EQ(ring.shownFraction(), 0.8);
    EXPECT_LE(highest, 0.8);
}

// 268 = 300 − 2 × 16, so the content is inset 16 on the right as well as on the left and top.
TEST(Card, ContentIsInsetAndTakesTheFullWidth) {
    Card card;
    auto* content = new QLabel(QStringLiteral("x"));
    card.contentLayout()->addWidget(content);
    card.resize(300, 100);
    card.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(content->geometry().left(), 16);
    EXPECT_EQ(content->geometry().width(), 268);
    EXPECT_EQ(content->geometry().top(), 16);
}

// Each safety level's badge shows hint(safety) as its tooltip and is wider than it is tall.
TEST(SafetyBadge, TooltipIsTheHint) {
    for (Safety safety : allSafetyLevels) {
        const SafetyBadge badge(safety);
        EXPECT_EQ(badge.toolTip().toStdString(), std::string(hint(safety)));
        EXPECT_GT(badge.sizeHint().width(), badge.sizeHint().height());
    }
}

// 18% of 20 is 3.6 on each side, leaving 20 − 2 × 3.6 = 12.8.
TEST(FileIcon, SymbolAreaIsInsetByEighteenPercent) {
    const QRectF r = FileIcon::symbolRect(QRectF(0, 0, 20, 20));
    EXPECT_DOUBLE_EQ(r.x(), 3.6);
    EXPECT_DOUBLE_EQ(r.y(), 3.6);
    EXPECT_DOUBLE_EQ(r.width(), 12.8);
    EXPECT_DOUBLE_EQ(r.height(), 12.8);
}

// The same path gives a different answer once the folder is removed, so the result must not be
// cached; no path and an empty path both fall back to the symbol.
TEST(FileIcon, ExistenceIsCheckedAtEveryPaint) {
    const testing::TempFolder temp;
    const std::string folder = temp.makeFolder("Project");
    EXPECT_EQ(FileIcon::shows(folder), FileIcon::Shows::fileIcon);
    std::filesystem::remove(folder);
    EXPECT_EQ(FileIcon::shows(folder), FileIcon::Shows::symbol);
    EXPECT_EQ(FileIcon::shows(std::nullopt), FileIcon::Shows::symbol);
    EXPECT_EQ(FileIcon::shows(std::string()), FileIcon::Shows::symbol);
}

// With empty body text the heading still shows, upper-cased, while the body label is hidden.
TEST(InfoSection, EmptyTextStillShowsTheUpperCaseHeading) {
    InfoSection section(QStringLiteral("What is it"), "questionmark.circle", QString(), theme::ColorRole::blue);
    section.show();
    EXPECT_EQ(section.findChild<QLabel*>(QStringLiteral("titleLabel"))->text(), QStringLiteral("WHAT IS IT"));
    EXPECT_TRUE(section.findChild<QLabel*>(QStringLiteral("titleLabel"))->isVisible());
    EXPECT_FALSE(section.findChild<WrappingText*>(QStringLiteral("bodyLabel"))->isVisible());
}

// Markup in the body must appear literally rather than be rendered.
TEST(InfoSection, BodyWrapsAndIsSelectable) {
    InfoSection section(QStringLiteral("Who"), "person.crop.circle", QStringLiteral("<b>not markup</b>"),
                        theme::ColorRole::blue);
    const auto* body = section.findChild<WrappingText*>(QStringLiteral("bodyLabel"));
    EXPECT_EQ(body->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    EXPECT_TRUE(body->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(body->toPlainText(), QStringLiteral("<b>not markup</b>")) << "shown as plain text";
}

// A fact's value stands beside its label while it gets a readable width
// there, else below it, the row's whole width; either way the row is as tall
// as the value's lines.
TEST(FactRow, TheValueGoesBelowTheLabelInANarrowRow) {
    // A long path without spaces, so it can only wrap mid-word.
    FactRow fact(QStringLiteral("Location"), QStringLiteral("/home/demo/.cache/thumbnails/large/0123456789abcdef.png"));
    auto* label = fact.findChild<QLabel*>(QStringLiteral("label"));
    auto* value = fact.findChild<WrappingText*>(QStringLiteral("meta:Location"));
    fact.show();
    // 400 leaves the value room beside its label; 130 does not, so the value must drop below.
    for (const int width : {400, 130}) {
        // Resizing to heightForWidth gives the row exactly the height it asks for at that width.
        fact.resize(width, fact.heightForWidth(width));
        QCoreApplication::processEvents();
        if (width == 400) {
            EXPECT_GT(value->x(), label->geometry().right()) << width;
            EXPECT_EQ(value->y(), 0) << width;
        } else {
            EXPECT_EQ(value->x(), 0) << width;
            EXPECT_GT(value->y(), label->geometry().bottom()) << width;
        }
        // QRect::right is inclusive, so width − 1 means the value reaches the row's right edge in
        // both layouts.
        EXPECT_EQ(value->geometry().right(), width - 1) << width;
        EXPECT_GE(fact.height(), value->geometry().bottom() + 1) << "every line shows at " << width;
        // Equal to its own heightForWidth: every wrapped line shows, with no extra space.
        EXPECT_EQ(value->height(), value->heightForWidth(value->width())) << width;
    }
}

// A fact updated in place (the process inspector's): a value that needed one
// line when the column was laid out and needs two now shows both, also where
// it changed while its column was hidden; and a short value gives the height
// back.
TEST(FactRow, AValueThatGrowsToMoreLinesShowsThemAll) {
    const QString shortPath = QStringLiteral("/usr/bin/htop");
    const QString longPath = QStringLiteral("/home/demo/scratch/builds/2024-06-harrowfen/Harrowfen.app/bin/Harrowfen");
    // The second pass hides the panel while the value changes, so the new height must still be
    // applied once it is shown again.
    for (const bool hiddenMeanwhile : {false, true}) {
        QWidget column;
        auto* layout = new QVBoxLayout(&column);
        auto* panel = new QWidget;
        auto* facts = new QVBoxLayout(panel);
        auto* fact = new FactRow(QStringLiteral("Executable"), shortPath);
        facts->addWidget(fact);
        facts->addStretch(1);
        layout->addWidget(panel);
        column.resize(300, 400);
        column.show();
        // Several turns let the posted layout requests of the nested layouts settle before
        // geometry is read.
        for (int turn = 0; turn < 4; ++turn) QCoreApplication::processEvents();
        auto* value = fact->findChild<WrappingText*>(QStringLiteral("meta:Executable"));
        // The height of one line, used as the baseline for growth and for the shrink back.
        const int oneLine = value->height();
        ASSERT_EQ(value->heightForWidth(value->width()), oneLine) << "one line at first";

        if (hiddenMeanwhile) panel->hide();
        fact->setValue(longPath);
        for (int turn = 0; turn < 4; ++turn) QCoreApplication::processEvents();
        if (hiddenMeanwhile) panel->show();
        for (int turn = 0; turn < 4; ++turn) QCoreApplication::processEvents();
        const std::string when = hiddenMeanwhile ? "changed while hidden" : "changed while shown";
        EXPECT_GT(value->heightForWidth(value->width()), oneLine) << when << ": the path wraps";
        EXPECT_EQ(value->height(), value->heightForWidth(value->width())) << when << ": every line shows";
        EXPECT_GE(fact->height(), value->geometry().bottom() + 1) << when << ": the row holds every line";

        // Switching back to the short path must return the height taken by the extra line.
        fact->setValue(shortPath);
        for (int turn = 0; turn < 4; ++turn) QCoreApplication::processEvents();
        EXPECT_EQ(value->height(), oneLine) << when << ": back to one line";
        EXPECT_EQ(fact->height(), fact->heightForWidth(fact->width())) << when;
    }
}

// Rows within rows: a part that is a row of its own stacks too where it gets
// less than it would like, and the outer row is as tall as that, so that
// nothing overlaps.
TEST(FitRow, ANestedRowStacksAndTheRowMakesRoom) {
    auto* reveal = new QPushButton(QStringLiteral("Show in Folder"));
    auto* forceQuit = new QPushButton(QStringLiteral("Force Quit"));
    auto* quit = new QPushButton(QStringLiteral("Quit"));
    // The outer row holds one button and a nested row of two, with spacing 8 outside and 6 inside.
    FitRow row(reveal, new FitRow(forceQuit, quit, 6), 8);
    row.show();
    // The widest single button: at this width no two buttons fit side by side, so every part must
    // stack.
    const int narrow = std::max({reveal->sizeHint().width(), forceQuit->sizeHint().width(), quit->sizeHint().width()});
    // First the row's preferred width, where everything stands side by side, then the narrow
    // width.
    for (const int width : {row.sizeHint().width(), narrow}) {
        row.resize(width, row.heightForWidth(width));
        QCoreApplication::processEvents();
        std::vector<QRect> rects;
        for (QPushButton* button : {reveal, forceQuit, quit}) {
            // Mapped into the outer row's coordinates, since two of the buttons belong to the
            // nested row.
            const QRect rect(button->mapTo(&row, QPoint(0, 0)), button->size());
            EXPECT_GE(rect.left(), 0) << width;
            EXPECT_LE(rect.right(), width - 1) << width;
            EXPECT_LE(rect.bottom(), row.height() - 1) << width;
            // Buttons are never squeezed below their size hint; the row stacks instead.
            EXPECT_EQ(button->width(), button->sizeHint().width()) << "whole at " << width;
            // Each button is checked against all earlier ones, so no pair overlaps.
            for (const QRect& other : rects) EXPECT_FALSE(rect.intersects(other)) << width;
            rects.push_back(rect);
        }
    }
    // Quit below Force Quit shows that the nested row itself stacked, not only the outer row.
    EXPECT_GT(quit->mapTo(&row, QPoint(0, 0)).y(), forceQuit->mapTo(&row, QPoint(0, 0)).y()) << "stacked when narrow";
}

TEST(Toast, CardIsAtMost560WideAndCentred) {
    struct Case {
        int width;
        int cardWidth;
    };
    // 592 − 560 = 32 and 400 − 368 = 32, so the card keeps 16 on each side up to a 560 cap; at
    // 1600 it is centred at x = (1600 − 560) / 2 = 520.
    for (const Case c : {Case{1600, 560}, Case{592, 560}, Case{400, 368}}) {
        Toast toast(QStringLiteral("Done"), [] {});
        toast.resize(c.width, toast.heightForWidth(c.width));
        toast.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(toast.findChild<QWidget*>(QStringLiteral("card"))->width(), c.cardWidth) << c.width;
        EXPECT_EQ(toast.findChild<QWidget*>(QStringLiteral("card"))->x(), (c.width - c.cardWidth) / 2) << c.width;
    }
}

TEST(Toast, LongTextWrapsIntoATallerCard) {
    // Eight repetitions must wrap into more lines at 800 wide, making the toast more than 20
    // taller than a one-word one.
    const QString longText = QStringLiteral("Moved 12 items to the Trash. ").repeated(8);
    Toast one(QStringLiteral("Done"), [] {});
    Toast many(longText, [] {});
    EXPECT_GT(many.heightForWidth(800), one.heightForWidth(800) + 20);
}

// Clicking the close button must call the dismiss callback exactly once.
TEST(Toast, CloseButtonCallsDismiss) {
    int dismissed = 0;
    Toast toast(QStringLiteral("Done"), [&] { ++dismissed; });
    toast.resize(600, 100);
    toast.show();
    QTest::mouseClick(toast.findChild<QToolButton*>(QStringLiteral("closeButton")), Qt::LeftButton);
    EXPECT_EQ(dismissed, 1);
}

}  // namespace
}  // namespace harrowfen
