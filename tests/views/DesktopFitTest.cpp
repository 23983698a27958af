// Text never pushes a control out of reach; both inspector columns close and
// reopen the same way; the toast keeps clear of the bottom bars; the window
// fits its screen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include "model/Util.h"
#include "state/AppState.h"
#include "update/FakeUpdateController.h"
#include "update/Updater.h"
#include "views/DesktopFake.h"
#include "views/ProcessScreenFixture.h"
#include "views/ViewFixture.h"
#include "views/disk/CategoryGrid.h"
#include "views/disk/CategoryRowDelegate.h"
#include "views/disk/CategoryView.h"
#include "views/disk/ItemInspector.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/InspectorSplit.h"
#include "views/kit/Text.h"
#include "views/memory/ProcessesView.h"
#include "views/window/MainView.h"
#include "views/window/Sidebar.h"
#include "views/window/SidebarDelegate.h"
#include "views/window/SidebarModel.h"
#include "views/window/ToastOverlay.h"
#include "views/window/WindowFit.h"

namespace harrowfen {
namespace {

// A 64-character run with no spaces or other break points, so any text built from it cannot wrap
// and has to be elided or cut; the tests below use it to push each column to its limit.
const std::string hex64 = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

// `widget`'s rectangle in `ancestor`'s coordinates.
QRect rectIn(const QWidget* widget, const QWidget* ancestor) {
    // mapTo gives the widget's origin in the ancestor's coordinates, and the widget's own size
    // completes the rectangle, so right() can be checked against the ancestor's width.
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

// Every text field of one duplicate item is made from the unbreakable run; at the ideal column
// width, the Clean button and the name must still end inside the inspector, and cut labels must
// carry their whole text in the tooltip.
TEST(TextFit, AKeptCopyPathOfAHashedNameLeavesCleanInTheColumn) {
    testing::ViewFixture fixture;
    AppState& state = fixture.make();
    CleanItem copy = testing::item("/h/Downloads/" + hex64 + ".bin", DiskCategory::duplicates, 4'000'000'000);
    copy.name = hex64 + ".bin";
    copy.kind = "Duplicate " + hex64 + " file";
    copy.whatItIs = "Byte-for-byte identical to ~/Archive/" + hex64 + "/" + hex64 + ".bin (2 copies in total).";
    copy.lossIfDeleted = "Nothing — an identical copy stays at ~/Archive/" + hex64 + "/" + hex64 + ".bin.";
    // The state is given the same item the inspector is built for, so the screen and the state
    // agree on what is shown.
    state.replaceItems(DiskCategory::duplicates, {copy});
    testing::RecordingDesktop desktop;
    ItemInspector inspector(state, copy, desktop);
    inspector.resize(CategoryView::inspectorIdealWidth, 900);
    inspector.show();
    // Lets the layout run, so the geometry read below is the laid-out one rather than the unshown
    // default.
    QApplication::processEvents();

    auto* clean = inspector.findChild<QPushButton*>(QStringLiteral("cleanButton"));
    ASSERT_NE(clean, nullptr);
    EXPECT_LE(rectIn(clean, &inspector).right(), inspector.width()) << "Clean stays in the column";
    // Long text must not raise the inspector's minimum above the narrowest column the category
    // view allows.
    EXPECT_LE(inspector.minimumSizeHint().width(), CategoryView::inspectorMinWidth);
    auto* name = inspector.findChild<ElidedLabel*>(QStringLiteral("nameLabel"));
    EXPECT_LE(rectIn(name, &inspector).right(), inspector.width());
    EXPECT_EQ(name->toolTip(), plainToolTip(QString::fromStdString(copy.name))) << "a cut name shows whole";
    auto* kind = inspector.findChild<ElidedLabel*>(QStringLiteral("kindLabel"));
    // At this width the kind is expected to be elided, which is why its tooltip is checked next.
    EXPECT_TRUE(kind->isCut());
    EXPECT_EQ(kind->toolTip(), plainToolTip(QString::fromStdString(copy.kind)));
}

TEST(TextFit, AHashedProcessPathLeavesQuitAndForceQuitInTheColumn) {
    testing::ProcessScreenFixture fixture;
    std::unique_ptr<AppState> state = fixture.make();
    const std::string path = "/opt/" + hex64 + "/libexec/" + hex64;
    // One process with the unbreakable run as both its name and the last part of its path; refresh
    // must accept the snapshot before any geometry is checked.
    ASSERT_TRUE(fixture.refresh(*state, testing::snapshotOf({testing::process(
                                            700, hex64, testing::ProcessScreenFixture::me, 500'000'000, 1, path)})));
    ProcessesView view(*state);
    view.resize(1000, 700);
    view.show();
    // Focusing "p:700" selects the only process, so the inspector shows its long path.
    view.setFocused("p:700");
    view.flush();
    QApplication::processEvents();

    auto* inspector = view.findChild<QWidget*>(QStringLiteral("inspector"));
    ASSERT_NE(inspector, nullptr);
    // The inspector column stays within 420 pixels even though the path could ask for far more.
    EXPECT_LE(inspector->width(), 420);
    for (const char* name : {"quit", "forceQuit"}) {
        auto* button = inspector->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isVisible()) << name;
        EXPECT_LE(rectIn(button, inspector).right(), inspector->width()) << name << " stays in the column";
    }
}

// The expected values imply that a whole capsule is 12 wider than its kind (60 becomes 72) and
// that 6 of the room sits between name and capsule: 200 − 120 − 6 leaves 74; 150 − 130 − 6 leaves
// 14, under the minimum 20, so the capsule is dropped.
TEST(TextFit, NamesComeBeforeTheKindCapsule) {
    struct Case {
        double room, name, kind;
        double nameWidth, capsuleWidth;
    };
    const double minimum = 20;
    for (const Case& c : {
             Case{300, 100, 60, 100, 72},  // room for both, the capsule whole
             Case{200, 120, 80, 120, 74},  // the capsule cut to what is left
             Case{150, 130, 80, 150, 0},   // too little left: no capsule, the name whole
             Case{100, 300, 80, 100, 0},   // the name alone is cut
             Case{200, 100, 0, 200, 0},    // no kind
         }) {
        // With no capsule, the name is given the whole room (150 in the third case, 200 with no
        // kind), not just its own width.
        const CategoryRowDelegate::NameLine line = CategoryRowDelegate::nameLine(c.room, c.name, c.kind, minimum);
        EXPECT_DOUBLE_EQ(line.nameWidth, c.nameWidth) << c.room << " " << c.name;
        EXPECT_DOUBLE_EQ(line.capsuleWidth, c.capsuleWidth) << c.room << " " << c.name;
    }
}

TEST(TextFit, BiggestKeepsItsSizeAndSubtitlesMakeTheirPoint) {
    CategoryCard card(DiskCategory::rebuildable);
    // 3'100'000'000 bytes is the size that the label's tail must keep as " · 3.1 GB".
    std::vector<CleanItem> list = {testing::item("/h/x", DiskCategory::rebuildable, 3'100'000'000)};
    list[0].name = "debian-12-with-a-rather-long-name-for-an-installer-image-" + hex64 + ".iso";
    auto* biggest = card.findChild<ElidedLabel*>(QStringLiteral("biggestLabel"));
    biggest->setText(CategoryCard::biggestText(list));
    const CategoryCard::BiggestEnds ends = CategoryCard::biggestEnds(list);
    // The label is told which head and tail to keep, so eliding can only take from the middle of
    // the name.
    biggest->setKeptEnds(ends.head, ends.tail);
    // The narrowest column the grid gives a card, where eliding is most likely.
    card.resize(CategoryGrid::minColumnWidth, 240);
    card.show();
    QApplication::processEvents();
    const QString shown = biggest->shownText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Biggest: "))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral(" · 3.1 GB"))) << shown.toStdString();
    // U+2026, the horizontal ellipsis, shows that the middle of the name was elided rather than
    // the ends.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_FALSE(biggest->toolTip().isEmpty());

    // Every subtitle shows whole in the narrowest card.
    for (DiskCategory category : allDiskCategories) {
        // Each category's card is built fresh at the narrowest width, so each subtitle is measured
        // on its own.
        CategoryCard narrow(category);
        narrow.resize(CategoryGrid::minColumnWidth, 300);
        narrow.show();
        QApplication::processEvents();
        auto* subtitle = narrow.findChild<ElidedLabel*>(QStringLiteral("subtitleLabel"));
        EXPECT_FALSE(subtitle->isCut()) << subtitle->shownText().toStdString();
        // Subtitles of one line are still given two lines of height, so cards in a row keep the
        // same layout.
        EXPECT_GE(subtitle->height(), 2 * subtitle->lineHeight()) << "at least two lines, so cards line up";
    }
}

// The label keeps every pixel of an underscore: below the baseline it draws
// as much ink as the same text drawn with room to spare.
TEST(TextFit, SmallCaptionsKeepTheirUnderscores) {
    for (theme::TextRole role : {theme::TextRole::caption2, theme::TextRole::caption}) {
        ElidedLabel label(role, theme::ColorRole::primary);
        label.setText(QStringLiteral("a_b_c_d"));
        // The extra 40 pixels keep the label from eliding, so the only difference from the free
        // drawing below can be clipping.
        label.resize(label.sizeHint() + QSize(40, 0));
        // Three times the label's height gives the image room below the baseline, so the image
        // itself clips no descender.
        QImage inLabel(label.width(), label.height() * 3, QImage::Format_ARGB32_Premultiplied);
        inLabel.fill(Qt::white);
        label.render(&inLabel);
        QImage roomy(inLabel.size(), QImage::Format_ARGB32_Premultiplied);
        roomy.fill(Qt::white);
        {
            QPainter painter(&roomy);
            painter.setFont(label.font());
            painter.setPen(theme::color(theme::ColorRole::primary));
            // Placing the baseline at y = ascent matches the row from which ink below the baseline
            // is counted.
            painter.drawText(QPoint(0, label.fontMetrics().ascent()), label.text());
        }
        const auto inkBelowBaseline = [&](const QImage& image) {
            int dark = 0;
            for (int y = label.fontMetrics().ascent(); y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 200;
            return dark;
        };
        EXPECT_GT(inkBelowBaseline(roomy), 0);
        // Equal counts mean the label clipped nothing of the underscores below its baseline.
        EXPECT_EQ(inkBelowBaseline(inLabel), inkBelowBaseline(roomy)) << "role " << static_cast<int>(role);
    }
}

TEST(TextFit, TheSidebarIsWideEnoughForEveryTitle) {
    testing::ViewFixture fixture;
    Sidebar sidebar(fixture.make());
    EXPECT_GE(sidebar.sizeHint().width(), Sidebar::idealWidth);
    // The longest category title must fit whole at the sidebar's preferred width.
    EXPECT_GE(sidebar.sizeHint().width(), SidebarDelegate::fullWidth(QStringLiteral("Installers & Archives")));
}

// At the width the window gives it, the sidebar shows every title whole
// beside a real size, whatever its unit; narrowed, the title keeps its width
// and the size is left out rather than the title cut.
TEST(TextFit, SidebarTitlesComeBeforeTheirSizes) {
    // Sizes from hundreds of megabytes to terabytes, some just below a thousand-fold step, so the
    // figure's text and width change with its unit and rounding.
    for (const std::int64_t size : {std::int64_t{406'100'000}, std::int64_t{999'949'999}, std::int64_t{999'994'999'999},
                                    std::int64_t{1'234'000'000'000}, std::int64_t{6'500'000'000}}) {
        testing::ViewFixture fixture;
        AppState& state = fixture.make();
        for (DiskCategory category : allDiskCategories) {
            // Every category holds one item of this size and is marked scanned, as each row is
            // expected to show that size.
            state.replaceItems(category, {testing::item("/h/" + std::string(rawValue(category)), category, size)});
            state.insertScannedCategory(category);
        }
        Sidebar sidebar(state);
        sidebar.flush();
        const SidebarModel& model = *sidebar.sidebarModel();
        const QString figure = QString::fromStdString(Fmt::bytes(size));
        // What a row needs, worked out here: the insets, the symbol, the
        // title, the gap and the figure.
        const QFontMetrics titles(theme::font(theme::TextRole::body));
        const QFontMetrics figures(theme::font(theme::TextRole::caption, QFont::Normal, theme::Digits::monospaced));
        // Two insets on each side, the symbol, a gap of 8, the longest title, another gap of 8 and
        // the figure in monospaced digits, worked out apart from the delegate so that the two can
        // be compared.
        const int needed = 4 * SidebarDelegate::inset + SidebarDelegate::symbolSide + 8 +
                           titles.horizontalAdvance(QStringLiteral("Installers & Archives")) + 8 +
                           figures.horizontalAdvance(figure);
        EXPECT_GE(sidebar.sizeHint().width(), needed) << figure.toStdString();
        // The preferred width, where title and figure must both show, and the sidebar's minimum,
        // where only the title must stay whole.
        for (const int width : {sidebar.sizeHint().width(), Sidebar::minimumWidth}) {
            sidebar.resize(width, 400);
            sidebar.show();
            QApplication::processEvents();
            for (int row = 0; row < model.rowCount(); ++row) {
                const SidebarEntry& entry = model.entry(row);
                // Section headers have no title-and-figure layout to check.
                if (entry.kind == SidebarEntry::Kind::section) continue;
                const SidebarDelegate::Layout layout =
                    SidebarDelegate::layout(sidebar.visualRect(model.index(row)), entry);
                EXPECT_EQ(layout.shownTitle, entry.title) << figure.toStdString() << " at " << width;
                // The figure is required only at the preferred width; at the minimum it may be
                // left out.
                if (width == sidebar.sizeHint().width() && entry.trailing != SidebarEntry::Trailing::none) {
                    EXPECT_FALSE(layout.trailing.isEmpty()) << entry.title.toStdString() << " " << figure.toStdString();
                }
                // The title ends before the figure starts, or before the viewport's edge when
                // there is no figure.
                EXPECT_LE(layout.title.right(),
                          layout.trailing.isEmpty() ? sidebar.viewport()->width() : layout.trailing.left());
            }
        }
    }
}

class WindowTest : public ::testing::Test {
protected:
    // At the designed default size, where the lists and the inspector columns fit side by side.
    // None: as the window opens on the test's screen.
    MainView& open(std::vector<std::string> arguments, std::optional<QSize> size = MainView::defaultSize) {
        AppState& state = fixture.make();
        window = std::make_unique<MainView>(state, updater, std::move(arguments));
        window->show();
        if (size) {
            // QWidget::resize never goes below minimumSize, so the minimum is lowered first, or
            // the narrow sizes below could not be reached.
            window->setMinimumSize(1, 1);  // the test's own sizes, whatever the test screen
            window->resize(*size);
        }
        QApplication::processEvents();
        return *window;
    }
    template <typename T>
    T* part(const char* name) const {
        // Searches the whole widget tree below the window by object name and returns null when no
        // child of that type has it.
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    testing::ViewFixture fixture;
    testing::FakeUpdateController* controller = nullptr;
    // The controller pointer is handed over by address, so the fake controllers can set it.
    Updater updater{testing::fakeUpdateControllers(&controller), false};
    std::unique_ptr<MainView> window;
};

TEST_F(WindowTest, BothInspectorColumnsCloseAndReopenThroughTheToggle) {
    // Opening with "--rebuildable" starts on a disk category, where the column is shown and the
    // toggle checked.
    open({"Harrowfen", "--rebuildable"});
    QAction* toggle = window->inspectorAction();
    EXPECT_EQ(toggle->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+I")));
    auto* button = part<QToolButton>("inspectorToggle");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(toggle->isChecked());

    auto* category = part<CategoryView>("category");
    toggle->trigger();
    EXPECT_FALSE(category->inspectorShown());
    EXPECT_FALSE(toggle->isChecked());
    // Carried to the next category (the same screen).
    window->setRoute(Route::disk(DiskCategory::large));
    EXPECT_FALSE(category->inspectorShown());
    EXPECT_FALSE(toggle->isChecked());
    toggle->trigger();
    EXPECT_TRUE(category->inspectorShown());
    // Reopened, the column comes back at its ideal width, not at the zero it was closed at.
    EXPECT_EQ(category->findChild<InspectorSplit*>()->sizes().value(1), CategoryView::inspectorIdealWidth);

    // The Overview has no column: no toggle.
    window->setRoute(Route::overview());
    EXPECT_FALSE(button->isVisible());
    // The toggle is disabled, not only hidden, so its shortcut does nothing on the Overview.
    EXPECT_FALSE(toggle->isEnabled());

    // The Memory screen starts shown; dragging its column shut unchecks the toggle.
    window->setRoute(Route::memory());
    QApplication::processEvents();
    auto* memory = part<ProcessesView>("memory");
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(toggle->isChecked());
    auto* split = memory->findChild<InspectorSplit*>();
    ASSERT_NE(split, nullptr);
    // QSplitter emits splitterMoved only for a drag by the user, so after setSizes the signal is
    // emitted by hand to stand for the drag.
    split->setSizes({split->width(), 0});
    emit split->splitterMoved(split->width(), 1);
    EXPECT_FALSE(memory->inspectorShown());
    EXPECT_FALSE(toggle->isChecked());
    toggle->trigger();
    EXPECT_TRUE(memory->inspectorShown());
    // Reopening after a drag shut must give the column width again, not leave it at zero.
    EXPECT_GT(split->sizes().value(1), 0);
}

// A pane too narrow for the list beside the column: the column yields, as the
// toggle hides it, and comes back with the room; the user may show it anyway,
// and a column the user closed stays closed.
TEST_F(WindowTest, TheInspectorColumnYieldsToANarrowPane) {
    // At 855 by 552 the pane is too narrow for the list and the column together; each route opens
    // a new window, replacing the previous one.
    const QSize narrow(855, 552);
    for (const Route& route : {Route::disk(DiskCategory::rebuildable), Route::memory()}) {
        open({"Harrowfen"}, narrow);
        window->setRoute(route);
        QApplication::processEvents();
        QAction* toggle = window->inspectorAction();
        auto* split = window->findChild<InspectorSplit*>();
        ASSERT_NE(split, nullptr);
        // Every check of visibility also checks that the toggle's checked state matches it.
        const auto shown = [&] {
            const bool visible = split->widget(1)->isVisible();
            EXPECT_EQ(toggle->isChecked(), visible) << "the toggle follows the column";
            return visible;
        };
        EXPECT_FALSE(shown()) << "yielded at 855";
        // holdsBoth says the split cannot hold both sides at its current width, which is why the
        // column yielded.
        EXPECT_FALSE(split->holdsBoth(split->width()));

        window->resize(MainView::defaultSize);
        QApplication::processEvents();
        EXPECT_TRUE(shown()) << "back with the room";
        // Coming back, the column must not squeeze the list below its minimum.
        EXPECT_GE(split->widget(0)->width(), split->widget(0)->minimumSizeHint().width());

        window->resize(narrow);
        QApplication::processEvents();
        EXPECT_FALSE(shown()) << "yields again";

        // The user shows it anyway: it takes what the list leaves, without
        // covering it, and stays while the window grows.
        toggle->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(shown());
        // The column starts past the last pixel of the list, so the two do not overlap.
        EXPECT_GT(split->widget(1)->x(), split->widget(0)->geometry().right()) << "side by side";
        EXPECT_GE(split->widget(0)->width(), split->widget(0)->minimumSizeHint().width());
        // Growing by only 40 pixels must not take away a column the user chose to show.
        window->resize(narrow + QSize(40, 0));
        QApplication::processEvents();
        EXPECT_TRUE(shown());

        // Closed by the user, it does not come back by itself.
        window->resize(MainView::defaultSize);
        QApplication::processEvents();
        // Closed at the roomy size, then narrowed and widened again: coming back to the room must
        // not reopen it.
        toggle->trigger();
        window->resize(narrow);
        QApplication::processEvents();
        window->resize(MainView::defaultSize);
        QApplication::processEvents();
        EXPECT_FALSE(shown()) << "closed by the user";
    }
}

TEST_F(WindowTest, TheDiskColumnCanBeDraggedShutLikeTheMemoryOne) {
    open({"Harrowfen", "--rebuildable"});
    auto* split = part<CategoryView>("category")->findChild<InspectorSplit*>();
    ASSERT_NE(split, nullptr);
    // Index 1 is the inspector side; being collapsible is what lets a drag close it, as in the
    // memory screen.
    EXPECT_TRUE(split->isCollapsible(1));
    split->setSizes({split->width(), 0});
    emit split->splitterMoved(split->width(), 1);
    EXPECT_FALSE(window->inspectorAction()->isChecked());
}

TEST_F(WindowTest, TheToastRestsAboveTheCleanBar) {
    open({"Harrowfen", "--rebuildable"});
    AppState& state = *fixture.state;
    const auto items = testing::itemList(DiskCategory::rebuildable, 3, 5'000'000);
    state.replaceItems(DiskCategory::rebuildable, items);
    state.insertScannedCategory(DiskCategory::rebuildable);
    // Selecting one item is what makes the clean bar appear.
    state.toggle(items[0].id);
    window->flush();
    QApplication::processEvents();
    // With animation off, the toast takes its final place as soon as it is shown, so its geometry
    // can be read at once.
    part<ToastOverlay>("toast")->setAnimated(false);
    state.setToast("Moved 2 items to the Trash.");
    QApplication::processEvents();

    auto* bar = part<QWidget>("cleanBar");
    auto* toast = part<ToastOverlay>("toast");
    ASSERT_TRUE(bar->isVisible());
    ASSERT_TRUE(toast->isVisible());
    const QRect toastRect = rectIn(toast, window.get());
    for (const char* name : {"cleanButton", "deselectButton"}) {
        auto* button = bar->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        // Neither of the bar's buttons may be covered by the toast.
        EXPECT_FALSE(toastRect.intersects(rectIn(button, window.get()))) << name;
    }
    // The whole toast sits at or above the top of the bar.
    EXPECT_LE(toastRect.bottom(), rectIn(bar, window.get()).top());
    // The bar goes: the toast moves down to the pane's edge.
    state.deselect(DiskCategory::rebuildable);
    window->flush();
    QApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());
    const QWidget* pane = toast->parentWidget();
    // QRect::bottom is inclusive, so height − 1 is the pane's last row: the toast rests on the
    // pane's edge.
    EXPECT_EQ(toast->geometry().bottom(), pane->height() - 1);
}

TEST_F(WindowTest, TheWindowFitsItsScreen) {
    // No size is given, so the window keeps what it chose for the test's screen.
    open({"Harrowfen"}, std::nullopt);
    const QRect available = window->screen()->availableGeometry();
    // The same fit is worked out here from the screen's available area, the minimum content size
    // and the default size, and the window must match it.
    const WindowFit fit = WindowFit::within(available, MainView::minimumContentSize, MainView::defaultSize);
    EXPECT_EQ(window->minimumSize(), fit.minimum);
    EXPECT_EQ(window->size(), fit.initial);
    // The frame, title bar included, must lie inside the area the screen leaves for windows.
    EXPECT_TRUE(available.contains(window->frameGeometry()));
    EXPECT_LE(window->minimumSize().width(), available.width());
    EXPECT_LE(window->minimumSize().height(), available.height());
}

}  // namespace
}  // namespace harrowfen
