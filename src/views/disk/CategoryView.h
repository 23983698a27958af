#pragma once
// The screen of one disk category: the header, the list of the category's
// items (largest first, narrowed by the search; the duplicates in one
// section per set of identical files), or a placeholder; the clean bar below;
// and the inspector column on the right, which explains the focused item.
//
// The main window keeps one CategoryView and gives it the category of the
// sidebar with setCategory(): the focus is cleared, the search text stays.
// The search field (prompt searchPrompt()) is the main window's, which
// forwards its text to setSearch().
//
// Observation: one coalesced refresh for the store's items, scan state and
// scanned categories; selection changes only repaint the list (the clean
// bar and the inspector observe the store themselves).

#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "model/Models.h"
#include "views/disk/CleanBar.h"

class QMenu;
class QStackedWidget;

namespace harrowfen {

class AppState;
class CategoryHeader;
class CategoryListModel;
class CategoryRowDelegate;
class CoalescedUpdate;
class DesktopActions;
class EmptyStatePanel;
class InspectorSplit;
class ItemInspector;
class RowList;

class CategoryView : public QWidget {
    Q_OBJECT

public:
    // Sizes of the inspector column.
    static constexpr int inspectorMinWidth = 280;
    static constexpr int inspectorIdealWidth = 330;
    static constexpr int inspectorMaxWidth = 420;

    // `desktop`: where "Show in Folder" and "Copy Path" go (the desktop itself when null).
    CategoryView(AppState& state, DiskCategory category, QWidget* parent = nullptr, DesktopActions* desktop = nullptr);
    ~CategoryView() override;

    // Shows another category; the focus is cleared, the search text stays.
    void setCategory(DiskCategory category);
    DiskCategory category() const { return m_category; }

    static QString searchPrompt() { return QStringLiteral("Filter"); }
    // The toolbar's search text, used as typed.
    void setSearch(const QString& text);
    const QString& search() const { return m_search; }

    // The focused item's id (kept while a search or the store hides it).
    const std::optional<std::string>& focused() const { return m_focused; }
    // Focuses the item with this id, as selecting its row does.
    void focusItem(const std::string& id);

    // Whether the inspector column shows (the main window's toggle); it
    // stays as it is when the category changes. The user dragging the
    // column shut sends inspectorShownChanged(false).
    void setInspectorShown(bool shown);
    bool inspectorShown() const;

    // The clean bar at the bottom (the main window keeps its toast above it).
    QWidget* bottomBar() const;

    // Where cleans go (the store's `clean` unless replaced: tests).
    void setCleanFunction(const CleanFunction& clean);
    // Runs a pending refresh now (tests and benchmarks).
    void flush();

    enum class Content { list, nothingHeavy, scanning, notScanned };
    Content content() const { return m_content; }

    // The context menu of the row showing this item (null when none does).
    std::unique_ptr<QMenu> contextMenu(const std::string& id);

    // Tests and screenshots reach the parts by object name: "header",
    // "listView", "model", "placeholder", "cleanBar", "inspectorPlaceholder"
    // and "inspector" (the focused item's, while there is one).

signals:
    // The user dragged the inspector column shut.
    void inspectorShownChanged(bool shown);
    // The shown inspector column needs another least width (the window makes the room).
    void inspectorRoomChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void refreshContent();
    void refreshInspector();
    void syncListSelection();
    void rowSelected();
    void showContextMenu(const QPoint& position);

    AppState& m_state;
    DesktopActions& m_desktop;
    DiskCategory m_category;
    std::optional<std::string> m_focused;
    CleanFunction m_clean;
    Content m_content = Content::notScanned;
    bool m_syncingSelection = false;

    CoalescedUpdate* m_refresh;
    QString m_search;
    CategoryHeader* m_header;
    QStackedWidget* m_contentStack;
    RowList* m_list;
    CategoryListModel* m_model;
    CategoryRowDelegate* m_delegate;
    EmptyStatePanel* m_placeholder;
    CleanBar* m_cleanBar;
    QStackedWidget* m_inspectorStack;
    EmptyStatePanel* m_inspectorPlaceholder;
    ItemInspector* m_inspector = nullptr;
    InspectorSplit* m_split = nullptr;
};

}  // namespace harrowfen
