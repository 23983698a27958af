// Pictures of the disk category screen and its item inspector, over a real
// store holding the demo data (plus the other kinds of action).
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>
#include <algorithm>

#include "disk/DiskScanner.h"
#include "disk/FileDescriptions.h"
#include "disk/FileTypes.h"
#include "screenshots/Shots.h"
#include "state/AppState.h"
#include "state/StateFakes.h"
#include "views/disk/CategoryListModel.h"
#include "views/disk/CategoryView.h"
#include "views/disk/ItemInspector.h"
#include "views/kit/DesktopActions.h"
#include "views/kit/SearchField.h"

namespace harrowfen::shots {
namespace {

class NoDesktop final : public DesktopActions {
public:
    void reveal(const std::string&) override {}
    void copyPath(const std::string&) override {}
};

// A category screen with its own store; the store outlives the screen.
class CategoryScreen : public QWidget {
public:
    // Builds the store from the fixture's dependencies with the home folder set to /Users/demo and
    // the demo flag as given. It runs `setup` on the store before the view exists, so the view is
    // built over the changed items. The clean function it installs ignores its arguments, so a
    // confirmation shown in a picture deletes nothing.
    CategoryScreen(DiskCategory category, bool demo, const std::function<void(AppState&)>& setup) {
        setAutoFillBackground(true);
        // The fixture is constructed before the store because `m_fixture` is declared first, and
        // these dependencies come from it.
        AppState::Dependencies deps = m_fixture.dependencies();
        deps.system.home = "/Users/demo";
        deps.launch.demo = demo;
        m_state = std::make_unique<AppState>(std::move(deps));
        if (setup) setup(*m_state);
        m_view = new CategoryView(*m_state, category, this, &m_desktop);
        // Replaces the view's clean step with one that does nothing.
        m_view->setCleanFunction([](const std::vector<CleanItem>&, bool) {});
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // A search field above the screen stands in for the window's toolbar.
        auto* toolbar = new QHBoxLayout;
        // Right-aligns the search field: the stretch takes all the width left of it.
        toolbar->setContentsMargins(20, 8, 20, 0);
        toolbar->addStretch(1);
        m_search = makeSearchField(CategoryView::searchPrompt());
        toolbar->addWidget(m_search);
        layout->addLayout(toolbar);
        layout->addWidget(m_view);
        // Typing in the field reaches the view through `setSearch`. With `m_view` as the context
        // object, the connection ends when the view is deleted.
        connect(m_search, &QLineEdit::textChanged, m_view, [this](const QString& text) { m_view->setSearch(text); });
    }
    // The view is deleted here, before the members are destroyed. Otherwise the QWidget base would
    // delete it as a child only after `m_state` was gone, leaving the view over a destroyed store.
    ~CategoryScreen() override { delete m_view; }
    CategoryView& view() { return *m_view; }
    void search(const QString& text) { m_search->setText(text); }

private:
    // Declared before `m_state`, so it is destroyed after the store it supplies.
    testing::StateFixture m_fixture;
    // Handed to the view as its desktop actions, so the screen must outlive the view, which it
    // does.
    NoDesktop m_desktop;
    std::unique_ptr<AppState> m_state;
    CategoryView* m_view;
    QLineEdit* m_search;
};

// The static cast holds only for widgets built by `screen()`; any other widget gives undefined
// behaviour.
CategoryView& viewOf(QWidget& widget) { return static_cast<CategoryScreen&>(widget).view(); }

// The demo's simulator runtime, simulator device and Trash with the actions
// a real scan gives them.
void withEveryAction(AppState& state) {
    // Works on a copy of the list and stores it back with `replaceItems`; items matched by none of
    // the three tests keep their action.
    std::vector<CleanItem> list = state.items(DiskCategory::rebuildable);
    for (CleanItem& item : list) {
        // Every item with the "cpu" icon gets the runtime action, not just the first.
        if (item.icon == "cpu") item.action = CleanAction::simctlDeleteRuntime("com.apple.CoreSimulator.iOS-18-2");
        if (item.name == "iPhone 16 Pro (iOS 18.2)") item.action = CleanAction::simctlDeleteDevice("4C0D");
        if (item.name == "Trash") item.action = CleanAction::emptyTrash();
    }
    state.replaceItems(DiskCategory::rebuildable, std::move(list));
}

// A second listed copy of the demo's largest duplicate, so a set shows two rows.
void withTwoCopies(AppState& state) {
    std::vector<CleanItem> list = state.items(DiskCategory::duplicates);
    // Requires a non-empty duplicates list: `front()` on an empty one is undefined.
    CleanItem copy = list.front();
    // A new id and url make the copy a distinct row with its own trash action.
    copy.id = "/Users/demo/Movies/Product Demo.mov";
    copy.url = copy.id;
    copy.action = CleanAction::trash(*copy.url);
    // Inserted at index 1, straight after the original, so both copies sit together.
    list.insert(list.begin() + 1, copy);
    state.replaceItems(DiskCategory::duplicates, std::move(list));
}

// Installers of a Linux home: packages described as a scan describes them, one
// of them installed, beside the demo's archives.
void withLinuxPackages(AppState& state) {
    // Builds an item in the demo Downloads folder whose kind, text, loss, safety and icon come
    // from the file's extension. When `installed` is given, the item is further described as that
    // installed package.
    auto package = [](const std::string& name, std::int64_t size, const char* installed = nullptr) {
        const std::string path = "/Users/demo/Downloads/" + name;
        const DiskKnowledge::FileType type = DiskKnowledge::fileType(fileExtension(name));
        CleanItem item = makeFileItem(
            path, DiskCategory::installers, size,
            {type.kind, type.what, std::string(DiskKnowledge::kSavedToDownloads), type.loss, type.safety, type.icon});
        if (installed) DiskKnowledge::describeInstalledPackage(item, installed);
        return item;
    };
    std::vector<CleanItem> list = {
        package("code_1.96.2-1734607745_amd64.deb", 96'000'000, "code"), package("zoom_amd64.deb", 72'000'000),
        package("slack-4.41.105-0.1.el8.x86_64.rpm", 88'000'000), package("spotify_1.2.52.snap", 64'000'000),
        package("org.gimp.GIMP.flatpak", 41'000'000)};
    // The demo's own installers are appended, then the whole mix is ordered by the scanner's size
    // sort.
    for (const CleanItem& item : state.items(DiskCategory::installers)) list.push_back(item);
    DiskScanner::sortBySize(list);
    state.replaceItems(DiskCategory::installers, std::move(list));
}

// Returns a factory rather than a screen: it captures everything by value, so each call builds a
// fresh screen with its own store.
std::function<std::unique_ptr<QWidget>()> screen(DiskCategory category, bool demo = true,
                                                 std::function<void(AppState&)> setup = {}) {
    return [=] { return std::make_unique<CategoryScreen>(category, demo, setup); };
}

// Focuses the item whose name is `name`, then optionally opens its confirmation.
std::function<QWidget*(QWidget&)> focusing(std::string name, bool confirm = false) {
    // Finds the first row of the view's "model" whose name matches. With no match the id is empty
    // and is still passed to `focusItem`.
    return [=](QWidget& widget) -> QWidget* {
        CategoryView& view = viewOf(widget);
        const std::string id = [&] {
            for (int row = 0; row < view.findChild<CategoryListModel*>(QStringLiteral("model"))->rowCount(); ++row)
                if (const CleanItem* item = view.findChild<CategoryListModel*>(QStringLiteral("model"))->item(row);
                    item && item->name == name)
                    return item->id;
            return std::string();
        }();
        view.focusItem(id);
        // Lets queued updates land before the inspector is looked up.
        QCoreApplication::processEvents();
        // Without `confirm`, or when the view has no inspector, the whole screen is returned.
        // Otherwise the confirmation opened by `confirm()` is returned in its place.
        if (!confirm || !view.findChild<ItemInspector*>(QStringLiteral("inspector"))) return &widget;
        view.findChild<ItemInspector*>(QStringLiteral("inspector"))->confirm();
        QCoreApplication::processEvents();
        return view.findChild<ItemInspector*>(QStringLiteral("inspector"))->confirmation();
    };
}

// Setting the field's text fires `textChanged`, which calls `setSearch`. `flush` then brings the
// view up to date before the picture.
std::function<QWidget*(QWidget&)> searching(QString text) {
    return [=](QWidget& widget) -> QWidget* {
        static_cast<CategoryScreen&>(widget).search(text);
        viewOf(widget).flush();
        return &widget;
    };
}

// One large picture per category, named "category-" plus the category's raw value, followed by
// variants of particular screens.
ShotList categoryShots() {
    ShotList list;
    for (DiskCategory category : allDiskCategories) {
        const std::string raw(rawValue(category));
        list.push_back({"category-" + raw, largeWindow, screen(category)});
    }
    list.push_back({"category-rebuildable-small", smallWindow, screen(DiskCategory::rebuildable)});
    // A single factory, used by the one focused shot below.
    const auto linuxInstallers = screen(DiskCategory::installers, true, withLinuxPackages);
    list.push_back(
        {"category-installers-linux", largeWindow, linuxInstallers, focusing("code_1.96.2-1734607745_amd64.deb")});
    list.push_back({"category-search-match", largeWindow, screen(DiskCategory::rebuildable), searching("library/")});
    list.push_back({"category-search-none", largeWindow, screen(DiskCategory::rebuildable), searching("zzz")});
    list.push_back({"category-duplicates-sets", largeWindow, screen(DiskCategory::duplicates, true, withTwoCopies)});
    list.push_back({"category-duplicates-search", largeWindow, screen(DiskCategory::duplicates), searching("mov")});
    // Demo off and no setup, so the store holds no demo data for the large-files screen.
    list.push_back({"category-not-scanned", largeWindow, screen(DiskCategory::large, false)});
    // A store marked as scanning, with a status line.
    list.push_back({"category-scanning", largeWindow, screen(DiskCategory::installers, false, [](AppState& state) {
                        state.setScanning(true);
                        state.setScanStatus("Scanning Library…");
                    })});
    // Installers marked as scanned with the demo off, so the screen has a scanned category and no
    // demo items.
    list.push_back({"category-nothing-heavy", largeWindow, screen(DiskCategory::installers, false, [](AppState& state) {
                        state.insertScannedCategory(DiskCategory::installers);
                    })});
    list.push_back({"category-selected", largeWindow,
                    screen(DiskCategory::large, true, [](AppState& state) { state.selectAll(DiskCategory::large); })});
    // The inspector for each kind of action, and the confirmations.
    const auto everyAction = screen(DiskCategory::rebuildable, true, withEveryAction);
    // All inspector shots share the `everyAction` factory, but each call still builds its own
    // store.
    list.push_back({"inspector-trash-action", largeWindow, everyAction, focusing("Weather")});
    list.push_back({"inspector-simulator-device", largeWindow, everyAction, focusing("iPhone 16 Pro (iOS 18.2)")});
    list.push_back({"inspector-simulator-runtime", largeWindow, everyAction, focusing("iOS 18.2 Simulator Runtime")});
    list.push_back({"inspector-empty-trash", largeWindow, everyAction, focusing("Trash")});
    list.push_back({"inspector-small", smallWindow, everyAction, focusing("Weather")});
    // The `true` opens the confirmation, so these shots capture the dialog returned by `focusing`.
    list.push_back({"dialog-trash-action", largeWindow, everyAction, focusing("Weather", true)});
    list.push_back(
        {"dialog-simulator-runtime", largeWindow, everyAction, focusing("iOS 18.2 Simulator Runtime", true)});
    list.push_back({"dialog-empty-trash", largeWindow, everyAction, focusing("Trash", true)});
    return list;
}

// Initialising this namespace-scope constant calls `registerShots` during static initialisation;
// the value itself is not read.
const bool registered = registerShots(categoryShots);

}  // namespace
}  // namespace harrowfen::shots
