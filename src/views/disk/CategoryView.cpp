/*
 * Shows one disk category as a header, a list or placeholder, a clean bar and an inspector column,
 * all kept in step with the AppState store. Changes to the store's items, scan state, scan status
 * and scanned categories feed one coalesced refresh(). refresh() updates the header, rebuilds the
 * model, picks the list or a placeholder, realigns the list selection with m_focused and then
 * rebuilds or updates the inspector. m_focused is the one record of the focused item:
 * rowSelected() writes it from the user's selection, and syncListSelection() writes the selection
 * from it. The m_syncingSelection flag keeps that second path from feeding back into the first.
 */
#include "views/disk/CategoryView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "state/AppState.h"
#include "views/disk/CategoryHeader.h"
#include "views/disk/CategoryListModel.h"
#include "views/disk/CategoryRowDelegate.h"
#include "views/disk/ItemInspector.h"
#include "views/kit/CoalescedUpdate.h"
#include "views/kit/DesktopActions.h"
#include "views/kit/Divider.h"
#include "views/kit/EmptyStatePanel.h"
#include "views/kit/FocusCarry.h"
#include "views/kit/InspectorSplit.h"
#include "views/kit/RowList.h"
#include "views/kit/Text.h"
#include "views/kit/Theme.h"

namespace harrowfen {

// The delegate is handed *m_model, which works because members are initialized in declaration
// order and m_model is declared before m_delegate; m_split is built later in the body.
CategoryView::CategoryView(AppState& state, DiskCategory category, QWidget* parent, DesktopActions* desktop)
    : QWidget(parent),
      m_state(state),
      m_desktop(desktop ? *desktop : systemDesktopActions()),
      m_category(category),
      m_clean(storeClean(state)),
      m_refresh(new CoalescedUpdate(this, [this] { refresh(); })),
      m_header(new CategoryHeader),
      m_contentStack(new QStackedWidget),
      m_list(new RowList),
      m_model(new CategoryListModel(state, this)),
      m_delegate(new CategoryRowDelegate(*m_model, state.home(), this)),
      m_placeholder(new EmptyStatePanel),
      m_cleanBar(new CleanBar(state)),
      m_inspectorStack(new QStackedWidget),
      m_inspectorPlaceholder(new EmptyStatePanel) {
    toastWhenUnshown(m_desktop, m_state, this);
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    // The main column.
    auto* main = new QWidget;
    auto* column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(new Divider);

    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAlternatingRowColors(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows never scroll sideways; a narrow width is met by the list's minimum row width instead.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Never so narrow that a name has less than a readable width, also beside a scroll bar.
    m_list->setMinimumRowWidth(CategoryRowDelegate::minimumRowWidth());
    // Space ticks the current row, as in the memory list.
    m_list->installEventFilter(this);
    // The lambda captures the list pointer by value and builds its palette from theme roles:
    // selection colours, the window colour as base and the alternate row colour.
    theme::keepStyled(m_list, "list", [list = m_list] {
        QPalette listPalette = list->palette();
        listPalette.setColor(QPalette::Highlight, theme::color(theme::ColorRole::selection));
        listPalette.setColor(QPalette::HighlightedText, theme::color(theme::ColorRole::primary));
        listPalette.setColor(QPalette::Base, theme::color(theme::ColorRole::window));
        listPalette.setColor(QPalette::AlternateBase, theme::color(theme::ColorRole::alternateRow));
        list->setPalette(listPalette);
    });
    // The list and the placeholder share one stack; refreshContent() switches between them by
    // widget, so their order here does not matter.
    m_contentStack->addWidget(m_list);
    m_contentStack->addWidget(m_placeholder);
    column->addWidget(m_contentStack, 1);
    column->addWidget(m_cleanBar);

    // The inspector column.
    m_inspectorStack->addWidget(m_inspectorPlaceholder);
    m_inspectorPlaceholder->show("sidebar.right", QStringLiteral("Select an item"),
                                 QStringLiteral("See what it is, who created it and what you'd lose."));
    // The inspector column is limited to the widths declared in the class, from 280 up to 420 and
    // ideally 330.
    m_split = new InspectorSplit(main, m_inspectorStack, {inspectorMinWidth, inspectorIdealWidth, inspectorMaxWidth});
    root->addWidget(m_split);
    connect(m_split, &InspectorSplit::shownChanged, this, &CategoryView::inspectorShownChanged);
    connect(m_split, &InspectorSplit::roomChanged, this, &CategoryView::inspectorRoomChanged);

    // A checkbox click only asks the store to toggle; the repaint comes from the selectionChanged
    // connection below.
    connect(m_delegate, &CategoryRowDelegate::toggleRequested, this,
            [this](const std::string& id) { m_state.toggle(id); });
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &CategoryView::rowSelected);
    connect(m_list, &QListView::customContextMenuRequested, this, &CategoryView::showContextMenu);
    connect(m_header, &CategoryHeader::selectSafeRequested, this, [this] { m_state.selectSafe(m_category); });
    connect(m_header, &CategoryHeader::selectEverythingRequested, this, [this] { m_state.selectAll(m_category); });
    connect(m_header, &CategoryHeader::deselectRequested, this, [this] { m_state.deselect(m_category); });
    connect(m_placeholder, &EmptyStatePanel::buttonClicked, this, [this] { m_state.scan(); });
    // The checkboxes follow the selection: a repaint, never a rebuild.
    connect(&state, &AppState::selectionChanged, m_list->viewport(), qOverload<>(&QWidget::update));

    // Four store signals share one pending refresh, so a burst of them costs a single rebuild.
    m_refresh->watch(&state, &AppState::itemsChanged);
    m_refresh->watch(&state, &AppState::scanningChanged);
    m_refresh->watch(&state, &AppState::scanStatusChanged);
    m_refresh->watch(&state, &AppState::scannedCategoriesChanged);

    m_header->setCategory(category);
    // Runs at once rather than scheduled, so the view has content before its first paint.
    refresh();
    // Names for tests and screenshots (findChild).
    m_header->setObjectName(QStringLiteral("header"));
    m_list->setObjectName(QStringLiteral("listView"));
    m_model->setObjectName(QStringLiteral("model"));
    m_placeholder->setObjectName(QStringLiteral("placeholder"));
    m_inspectorPlaceholder->setObjectName(QStringLiteral("inspectorPlaceholder"));
    m_cleanBar->setObjectName(QStringLiteral("cleanBar"));
}

CategoryView::~CategoryView() = default;

// Space with no modifier on a valid current row is always consumed, even when that row holds no
// item (a duplicate set's title row), so the list never handles Space itself; other keys pass on.
bool CategoryView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = m_list->currentIndex();
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier && current.isValid()) {
            if (const CleanItem* item = m_model->item(current.row())) m_state.toggle(item->id);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Returns early on the same category so that the focus is kept; a real change refreshes at once
// rather than waiting for the coalesced refresh.
void CategoryView::setCategory(DiskCategory category) {
    if (category == m_category) return;
    m_category = category;
    m_focused.reset();
    m_header->setCategory(category);
    refresh();
}

// Scheduled rather than run, so fast typing collapses into one rebuild of the model.
void CategoryView::setSearch(const QString& text) {
    if (text == m_search) return;
    m_search = text;
    m_refresh->schedule();
}

// The id is kept even if no shown row holds it: the selection is then cleared, and the inspector
// still finds the item among the store's items for the category.
void CategoryView::focusItem(const std::string& id) {
    m_focused = id;
    syncListSelection();
    refreshInspector();
}

void CategoryView::setInspectorShown(bool shown) { m_split->setInspectorShown(shown); }

bool CategoryView::inspectorShown() const { return m_split->inspectorShown(); }

QWidget* CategoryView::bottomBar() const { return m_cleanBar; }

void CategoryView::setCleanFunction(const CleanFunction& clean) {
    m_clean = clean;
    m_cleanBar->setCleanFunction(clean);
    if (m_inspector) m_inspector->setCleanFunction(clean);
}

void CategoryView::flush() {
    m_refresh->flush();
    m_cleanBar->flush();
}

// The order matters: the model must be updated before refreshContent() reads shownItems() and
// syncListSelection() looks rows up, and the inspector is refreshed last from the new focus.
void CategoryView::refresh() {
    const bool scanned = m_state.scannedCategories().contains(m_category);
    m_list->setAccessibleName(qText(title(m_category)));
    m_header->setFigures(scanned, m_state.total(m_category),
                         static_cast<std::int64_t>(m_state.items(m_category).size()));
    // Duplicates mix set title rows with item rows, and these differ in height (sectionHeight
    // against itemHeight), so uniform sizes are used for every other category only.
    m_list->setUniformItemSizes(m_category != DiskCategory::duplicates);
    m_model->update(m_category, m_search);
    refreshContent();
    syncListSelection();
    refreshInspector();
}

// The list shows only when the category is scanned and at least one row is shown. Otherwise the
// placeholders rank as follows: scanned but empty ("Nothing heavy here"), then scanning, then not
// scanned with its Scan Disk button.
void CategoryView::refreshContent() {
    const bool scanned = m_state.scannedCategories().contains(m_category);
    if (scanned && m_model->shownItems() > 0) {
        m_content = Content::list;
        m_contentStack->setCurrentWidget(m_list);
        return;
    }
    if (scanned) {
        m_content = Content::nothingHeavy;
        m_placeholder->show("checkmark.seal", QStringLiteral("Nothing heavy here"),
                            QStringLiteral("No items above the size threshold."));
    } else if (m_state.scanning()) {
        m_content = Content::scanning;
        m_placeholder->show(std::string(icon(m_category)), QStringLiteral("Scanning…"), qText(m_state.scanStatus()));
    } else {
        m_content = Content::notScanned;
        m_placeholder->show(std::string(icon(m_category)), QStringLiteral("Not scanned yet"),
                            qText(subtitle(m_category)), QStringLiteral("Scan Disk"));
    }
    m_contentStack->setCurrentWidget(m_placeholder);
}

// With no focus, or a focus that no shown row holds, the wanted index is invalid and the selection
// is cleared.
void CategoryView::syncListSelection() {
    const auto row = m_focused ? m_model->rowOf(CategoryListModel::itemKey(*m_focused)) : std::nullopt;
    QItemSelectionModel* selection = m_list->selectionModel();
    const QModelIndex wanted = row ? m_model->index(*row) : QModelIndex();
    // Leaves an already matching selection alone, so a refresh does not emit selection signals for
    // no change.
    if (selection->currentIndex() == wanted && (!wanted.isValid() || selection->isSelected(wanted))) return;
    // rowSelected() sees this flag and ignores the selection change made here, so this
    // programmatic change does not reach m_focused.
    m_syncingSelection = true;
    if (wanted.isValid())
        selection->setCurrentIndex(wanted, QItemSelectionModel::ClearAndSelect);
    else
        selection->clear();
    m_syncingSelection = false;
}

// Only the first selected row counts (the list is single selection); a row without an item, such
// as a set title, leaves the focus unchanged.
void CategoryView::rowSelected() {
    if (m_syncingSelection) return;
    const QModelIndexList rows = m_list->selectionModel()->selectedIndexes();
    // Rows that a search or the store takes away leave the focus as it is.
    if (rows.isEmpty()) return;
    const CleanItem* item = m_model->item(rows.front());
    if (!item) return;
    m_focused = item->id;
    refreshInspector();
}

// The item is looked up in the store's items for the category, not in the model, so a focused item
// hidden by the search still shows in the inspector.
void CategoryView::refreshInspector() {
    const CleanItem* shown = nullptr;
    if (m_focused) {
        for (const CleanItem& candidate : m_state.items(m_category)) {
            if (candidate.id == *m_focused) {
                shown = &candidate;
                break;
            }
        }
    }
    // Same item as before: the existing inspector is updated in place instead of being replaced.
    if (m_inspector && shown && m_inspector->item().id == shown->id) {
        m_inspector->setItem(*shown);
        return;
    }
    // m_inspector is cleared before the new one is built, so it only ever points at the inspector
    // being shown, or at null.
    ItemInspector* old = m_inspector;
    m_inspector = nullptr;
    if (shown) {
        m_inspector = new ItemInspector(m_state, *shown, m_desktop);
        m_inspector->setObjectName(QStringLiteral("inspector"));
        m_inspector->setCleanFunction(m_clean);
        // Focus leaving the inspector goes back to the list.
        connect(m_inspector, &ItemInspector::focusLeaving, m_list, [this] { m_list->setFocus(Qt::OtherFocusReason); });
        m_inspectorStack->addWidget(m_inspector);
    }
    // A focused button of the inspector that goes hands the focus to its
    // namesake, else to the list, before the column changes (the stack or
    // the next Tab stop, the toolbar's, would take it).
    if (old && !carryFocus(old, m_inspector)) m_list->setFocus(Qt::OtherFocusReason);
    m_inspectorStack->setCurrentWidget(m_inspector ? static_cast<QWidget*>(m_inspector) : m_inspectorPlaceholder);
    if (!old) return;
    // Its confirmation goes with it; the new inspector alone answers to "inspector".
    old->hide();
    old->setObjectName({});
    old->deleteLater();
}

// Goes through the model, so an item that no shown row holds gets no menu (null).
std::unique_ptr<QMenu> CategoryView::contextMenu(const std::string& id) {
    const auto row = m_model->rowOf(CategoryListModel::itemKey(id));
    const CleanItem* item = row ? m_model->item(*row) : nullptr;
    if (!item) return nullptr;
    auto menu = std::make_unique<QMenu>();
    // The actions carry what they need by value: the store may change while
    // the menu is open.
    if (item->url) {
        const std::string path = *item->url;
        menu->addAction(QStringLiteral("Show in Folder"), this, [this, path] { m_desktop.reveal(path); });
        menu->addAction(QStringLiteral("Copy Path"), this, [this, path] { m_desktop.copyPath(path); });
    }
    // The label is decided when the menu is built: "Deselect" if the item is selected at that
    // moment, else "Select"; either way the action toggles.
    const bool selected = m_state.selection().contains(id);
    menu->addAction(selected ? QStringLiteral("Deselect") : QStringLiteral("Select"), this,
                    [this, id] { m_state.toggle(id); });
    return menu;
}

// A click off any item row opens no menu. exec() blocks until the menu closes, and the unique_ptr
// frees the menu on return.
void CategoryView::showContextMenu(const QPoint& position) {
    const QModelIndex index = m_list->indexAt(position);
    const CleanItem* item = m_model->item(index);
    if (!item) return;
    std::unique_ptr<QMenu> menu = contextMenu(item->id);
    if (menu) menu->exec(m_list->viewport()->mapToGlobal(position));
}

}  // namespace harrowfen
