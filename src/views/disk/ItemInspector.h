#pragma once
// The inspector column of the disk category screen for one item: icon, name,
// kind, size and safety with its advice, what it is, who created it, what
// deleting it loses, where it lies, its dates, how it is removed, and the
// "Show in Folder" and "Clean" buttons. "Clean" asks for confirmation; the answer
// cleans the store's current record of the item (re-read by id at the click;
// an item that has left the store is not cleaned).
//
// The owner passes the store's current record with setItem() at each of its
// refreshes; the open confirmation stays open across them, and a button with
// the keyboard focus keeps it when the record changes. The "Clean" button
// follows `state.cleaning` by itself.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

#include "model/Models.h"
#include "views/disk/CleanBar.h"

class QLabel;
class QMessageBox;
class QPushButton;
class QVBoxLayout;

namespace harrowfen {

class AppState;
class ElidedLabel;
class CoalescedUpdate;
class DesktopActions;
class FactRow;
class InfoSection;

class ItemInspector : public QWidget {
    Q_OBJECT

public:
    ItemInspector(AppState& state, const CleanItem& item, DesktopActions& desktop, QWidget* parent = nullptr);
    void setCleanFunction(CleanFunction clean) { m_clean = std::move(clean); }

    // Shows the store's current record (same id); rebuilt only when it differs.
    void setItem(const CleanItem& item);
    const CleanItem& item() const { return m_item; }

    // How an action removes its item ("Move to Trash (or delete immediately)", …).
    static QString removalText(CleanAction::Kind kind);
    // "Clean “notes.zip” (25 MB)?"
    static QString confirmTitle(const CleanItem& item);
    // What deleting it loses; for an item deleted for good (the Trash, a
    // simulator) also that it is, with its size.
    static QString confirmMessage(const CleanItem& item);

    // Parts of the shown item, for tests.
    const std::vector<InfoSection*>& sections() const { return m_sections; }
    const std::vector<FactRow*>& facts() const { return m_facts; }
    // The open confirmation, else null.
    QMessageBox* confirmation() const { return m_confirmation; }
    // Presses "Clean" (opens the confirmation).
    void confirm();

signals:
    // The button with the keyboard focus went with a changed record (the
    // item has no location any more): the owner gives the focus a place.
    void focusLeaving();

private:
    void rebuild();
    void answer(bool permanently);
    void refreshCleaning();

    AppState& m_state;
    CleanItem m_item;
    DesktopActions& m_desktop;
    CleanFunction m_clean;
    CoalescedUpdate* m_cleaningRefresh;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentHolder;
    ElidedLabel* m_name = nullptr;
    ElidedLabel* m_kind = nullptr;
    QLabel* m_size = nullptr;
    QLabel* m_advice = nullptr;
    std::vector<InfoSection*> m_sections;
    std::vector<FactRow*> m_facts;
    QPushButton* m_reveal = nullptr;
    QPushButton* m_cleanButton = nullptr;
    QPointer<QMessageBox> m_confirmation;
};

}  // namespace harrowfen
