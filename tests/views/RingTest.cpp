// The ring strokes the circle inscribed in its frame with the line centred on
// it: half the line width lies outside the frame, and layouts place the frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <memory>

#include "state/AppState.h"
#include "views/ViewFixture.h"
#include "views/disk/OverviewView.h"
#include "views/kit/Card.h"
#include "views/kit/Ring.h"
#include "views/memory/MemorySummary.h"

namespace harrowfen {
namespace {

// The frame of `ring` in its parent's coordinates.
QRect frameInParent(const Ring& ring) { return ring.frameRect().translated(ring.pos()); }

TEST(RingFrame, LayoutPlacesTheFrameAndTheStrokeReachesBeyondIt) {
    QWidget owner;
    auto* row = new QHBoxLayout(&owner);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(28);
    auto* ring = new Ring(140, 16);
    ring->addTo(*row, Qt::AlignTop);
    auto* neighbour = new QWidget;
    neighbour->setFixedSize(50, 200);
    row->addWidget(neighbour);
    owner.show();
    QApplication::processEvents();

    EXPECT_EQ(ring->overhang(), 8);
    EXPECT_EQ(frameInParent(*ring), QRect(20, 20, 140, 140));
    EXPECT_EQ(ring->geometry(), QRect(12, 12, 156, 156)) << "the widget covers half the line width beyond the frame";
    EXPECT_EQ(neighbour->x(), 20 + 140 + 28) << "neighbours are spaced from the frame, not from the stroke";
    EXPECT_EQ(owner.minimumSizeHint().height(), 20 + 200 + 20);
}

TEST(RingFrame, OddLineWidthRoundsTheOverhangUp) {
    Ring ring(90, 11);
    EXPECT_EQ(ring.overhang(), 6);
    EXPECT_EQ(ring.size(), QSize(102, 102));
    EXPECT_EQ(ring.frameRect(), QRect(6, 6, 90, 90));
    EXPECT_EQ(ring.contentsRect(), ring.frameRect()) << "a layout on the ring fills the frame";
}

// A full red ring of frame 140 and line 16 covers radii 62 to 78 around the
// frame's centre: its outer half lies outside the frame.
TEST(RingFrame, StrokeIsCentredOnTheInscribedCircle) {
    Ring ring(140, 16);
    ring.setColor(QColor(255, 0, 0));
    ring.setFraction(1);
    QImage image(ring.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    ring.render(&image);
    const int centre = 78;
    const auto above = [&](int radius) { return image.pixelColor(centre, centre - radius); };
    const auto isStroke = [](const QColor& c) { return c.red() > 150 && c.green() < 120; };
    EXPECT_TRUE(isStroke(above(76))) << "outside the frame (radius 70), inside the line's outer half";
    EXPECT_TRUE(isStroke(above(70))) << "on the inscribed circle";
    EXPECT_TRUE(isStroke(above(64))) << "the line's inner half";
    EXPECT_FALSE(isStroke(above(58))) << "the hole of the ring";
    const auto left = image.pixelColor(centre - 76, centre);
    EXPECT_TRUE(isStroke(left)) << "the whole circle, on every side";
}

TEST(RingFrame, ScreensGiveTheirRingsTheirFrames) {
    testing::ViewFixture fixture;
    AppState& state = fixture.make();
    OverviewView overview(state);
    overview.resize(1000, 800);
    overview.show();
    MemorySummary summary;
    summary.resize(900, 200);
    summary.show();
    QApplication::processEvents();

    struct Case {
        const char* screen;
        const Ring* ring;
        int side;
        double lineWidth;
    };
    for (const Case& c :
         {Case{"overview", overview.findChild<Ring*>(), 140, 16}, Case{"memory", summary.findChild<Ring*>(), 90, 11}}) {
        ASSERT_NE(c.ring, nullptr) << c.screen;
        EXPECT_EQ(c.ring->frameSide(), c.side) << c.screen;
        EXPECT_EQ(c.ring->lineWidth(), c.lineWidth) << c.screen;
        EXPECT_EQ(c.ring->frameRect().size(), QSize(c.side, c.side)) << c.screen;
        EXPECT_EQ(c.ring->width(), c.side + 2 * c.ring->overhang()) << c.screen;
    }
    // The frames sit at the hero card's inset and at the memory summary's
    // padding of 20; the strokes reach into them.
    const Ring& gauge = *overview.findChild<Ring*>();
    const QWidget* hero = overview.findChild<QWidget*>(QStringLiteral("hero"));
    EXPECT_EQ(gauge.frameRect().translated(gauge.mapTo(hero, QPoint(0, 0))).topLeft(),
              QPoint(Card::inset, Card::inset));
    EXPECT_EQ(frameInParent(*summary.findChild<Ring*>()).topLeft(), QPoint(20, 20));
}

}  // namespace
}  // namespace harrowfen
