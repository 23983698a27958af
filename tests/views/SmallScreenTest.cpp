// A small screen: 1920 x 1200 at a scale factor of 2 is 960 x 600 points. The
// window opens there at 855 x 552 and can be made smaller; on every screen the
// names in the lists and the titles keep a readable width (the inspector
// column yields to the list), and no label is cut without "…".
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListView>

#include "state/AppState.h"
#include "support/ParamName.h"
#include "update/FakeUpdateController.h"
#include "update/Updater.h"
#include "views/ViewFixture.h"
#include "views/disk/CategoryListModel.h"
#include "views/disk/CategoryRowDelegate.h"
#include "views/disk/CategoryView.h"
#include "views/kit/ElidedCheckBox.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/Text.h"
#include "views/kit/Theme.h"
#include "views/memory/ProcessListModel.h"
#include "views/memory/ProcessRowDelegate.h"
#include "views/memory/ProcessesView.h"
#include "views/window/MainView.h"
#include "views/window/WindowFit.h"

namespace harrowfen {
namespace {

using theme::TextRole;

// The 960 x 600 points of the small screen, with no panel.
const QRect smallScreen(0, 0, 960, 600);
const WindowFit smallFit = WindowFit::within(smallScreen, MainView::minimumContentSize, MainView::defaultSize);

TEST(SmallScreen, TheWindowOpensAt855x552AndCanBeMadeSmaller) {
    EXPECT_EQ(smallFit.initial, QSize(855, 552));
    EXPECT_LT(smallFit.minimum.width(), smallFit.initial.width());
    EXPECT_LT(smallFit.minimum.height(), smallFit.initial.height());
}

struct ScreenCase {
    const char* name;
    Route route;
};

class SmallScreenWindow : public ::testing::TestWithParam<ScreenCase> {
protected:
    MainView& open(QSize size) {
        fixture.demo = true;
        AppState& state = fixture.make();
        window = std::make_unique<MainView>(state, updater, std::vector<std::string>{"Harrowfen"});
        window->setRoute(GetParam().route);
        window->show();
        window->setMinimumSize(1, 1);  // the test's own sizes, whatever the test screen
        window->resize(size);
        settle();
        if (auto* memory = window->findChild<ProcessesView*>(QStringLiteral("memory"))) {
            // Every group open, so that process rows show too.
            for (const ProcGroup& group : state.processes().groups()) memory->setExpanded(group.id, true);
            settle();
        }
        return *window;
    }
    void settle() {
        for (int turn = 0; turn < 4; ++turn) {
            window->flush();
            QApplication::processEvents();
        }
    }
    // Checks every visible row of every list and every label in the window.
    void expectReadable() {
        const std::string at = std::to_string(window->width()) + "x" + std::to_string(window->height());
        int rows = 0;
        if (auto* category = window->findChild<CategoryView*>(QStringLiteral("category"))) {
            auto* list = category->findChild<QListView*>(QStringLiteral("listView"));
            auto* model = category->findChild<CategoryListModel*>(QStringLiteral("model"));
            const int readable = readableWidth(theme::font(TextRole::body, QFont::Medium));
            for (int row = 0; row < model->rowCount(); ++row) {
                const QRect rect = list->visualRect(model->index(row));
                if (!rect.intersects(list->viewport()->rect())) continue;
                ++rows;
                if (model->isSection(row)) {
                    // A set's title, less the row's insets.
                    EXPECT_GE(rect.width() - 2 * CategoryRowDelegate::sideInset, readable) << "section " << row << at;
                    continue;
                }
                const CleanItem& item = *model->item(row);
                EXPECT_GE(CategoryRowDelegate::textColumn(rect, item.safety).width(), readable)
                    << item.name << " at " << at;
            }
        }
        if (auto* memory = window->findChild<ProcessesView*>(QStringLiteral("memory"))) {
            auto* list = memory->findChild<QListView*>(QStringLiteral("list"));
            auto* model = memory->findChild<ProcessListModel*>(QStringLiteral("model"));
            for (int row = 0; row < model->rowCount(); ++row) {
                const QRect rect = list->visualRect(model->index(row));
                if (!rect.intersects(list->viewport()->rect())) continue;
                ++rows;
                if (model->isGroupRow(row)) {
                    EXPECT_GE(ProcessRowDelegate::groupLayout(rect).text.width(),
                              readableWidth(theme::font(TextRole::body, QFont::Medium)))
                        << model->groupOf(row).group->name << " at " << at;
                } else {
                    const ProcInfo& process = model->processAt(row);
                    EXPECT_GE(
                        ProcessRowDelegate::processNameWidth(ProcessRowDelegate::processLayout(rect).text, process.pid),
                        readableWidth(theme::font(TextRole::callout)))
                        << process.name << " at " << at;
                }
            }
        }
        if (GetParam().route.kind != Route::Kind::overview) {
            EXPECT_GT(rows, 0) << "some rows show at " << at;
        }
        // Titles: a readable width, or their whole text where it is shorter;
        // a cut one ends in "…".
        for (const ElidedLabel* label : window->findChildren<ElidedLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty()) continue;
            const int whole = label->fontMetrics().horizontalAdvance(label->text());
            EXPECT_GE(label->width(), std::min(whole, readableWidth(label->font())))
                << label->objectName().toStdString() << " \"" << label->text().toStdString() << "\" at " << at;
            if (label->isCut()) {
                EXPECT_TRUE(label->shownText().endsWith(QChar(0x2026)));
            }
        }
        // Labels and buttons that cannot shorten their text show it whole.
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->wordWrap() || label->text().isEmpty()) continue;
            EXPECT_GE(label->width(), label->minimumSizeHint().width())
                << label->objectName().toStdString() << " \"" << label->text().toStdString() << "\" at " << at;
        }
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || button->text().isEmpty()) continue;
            if (const auto* box = dynamic_cast<const ElidedCheckBox*>(button)) {
                const QString shown = box->shownText();
                EXPECT_TRUE(shown == box->text() || shown.endsWith(QChar(0x2026)))
                    << shown.toStdString() << " at " << at;
                continue;
            }
            EXPECT_GE(button->width(), button->minimumSizeHint().width())
                << button->objectName().toStdString() << " \"" << button->text().toStdString() << "\" at " << at;
        }
    }

    testing::ViewFixture fixture;
    testing::FakeUpdateController* controller = nullptr;
    Updater updater{testing::fakeUpdateControllers(&controller), false};
    std::unique_ptr<MainView> window;
};

TEST_P(SmallScreenWindow, NamesAndTitlesKeepAReadableWidthAtTheOpeningSize) {
    open(smallFit.initial);
    expectReadable();
    // The window's own content fits the small screen's minimum.
    EXPECT_LE(window->minimumSizeHint().width(), smallFit.minimum.width());
    EXPECT_LE(window->minimumSizeHint().height(), smallFit.minimum.height());
    // "Only my processes" shows whole.
    if (auto* box = window->findChild<ElidedCheckBox*>(QStringLiteral("onlyMineSwitch"))) {
        EXPECT_EQ(box->shownText(), QStringLiteral("Only my processes"));
    }
}

TEST_P(SmallScreenWindow, NamesAndTitlesKeepAReadableWidthAtTheSmallestSize) {
    open(smallFit.minimum);
    expectReadable();
}

INSTANTIATE_TEST_SUITE_P(Screens, SmallScreenWindow,
                         ::testing::Values(ScreenCase{"overview", Route::overview()},
                                           ScreenCase{"rebuildable", Route::disk(DiskCategory::rebuildable)},
                                           ScreenCase{"duplicates", Route::disk(DiskCategory::duplicates)},
                                           ScreenCase{"installers", Route::disk(DiskCategory::installers)},
                                           ScreenCase{"large", Route::disk(DiskCategory::large)},
                                           ScreenCase{"memory", Route::memory()}),
                         [](const auto& info) { return testing::paramName(info.param.name); });

}  // namespace
}  // namespace harrowfen
