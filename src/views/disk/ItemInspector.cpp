/*
 * Shows one item in a scrollable column and rebuilds all of that content whenever setItem receives
 * a record that differs from the one shown. Each rebuild puts a fresh content widget into the
 * scroll area's holder and then hands the keyboard focus over from the old content before
 * discarding it. A coalesced refresh tied to the store's cleaningChanged only toggles the Clean
 * button, so a clean starting or ending never causes a rebuild. Clean opens one confirmation at a
 * time. Its buttons call answer, which looks the item up again by id in the store and passes that
 * record to the clean function (storeClean by default, replaceable with setCleanFunction).
 */
#include "views/disk/ItemInspector.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/Util.h"
#include "state/AppState.h"
#include "state/CleanMessage.h"
#include "views/disk/CategoryListing.h"
#include "views/kit/CoalescedUpdate.h"
#include "views/kit/Confirmation.h"
#include "views/kit/DesktopActions.h"
#include "views/kit/Divider.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/FactRow.h"
#include "views/kit/FileIcon.h"
#include "views/kit/FitRow.h"
#include "views/kit/FocusCarry.h"
#include "views/kit/Icons.h"
#include "views/kit/InfoSection.h"
#include "views/kit/InspectorScroll.h"
#include "views/kit/SafetyBadge.h"
#include "views/kit/Text.h"
#include "views/kit/Theme.h"

namespace harrowfen {

namespace {
constexpr int kPadding = 18;
constexpr int kNameLines = 2;

constexpr int kSpacing = 18;
constexpr double kIconSide = 48;
constexpr int kSizeFontPixels = 30;
constexpr int kRowSpacing = 8;  // between the parts of a row, and between them where they stack
}  // namespace

ItemInspector::ItemInspector(AppState& state, const CleanItem& item, DesktopActions& desktop, QWidget* parent)
    : QWidget(parent), m_state(state), m_item(item), m_desktop(desktop), m_clean(storeClean(state)) {
    // The outer layout has no margins, so the scroll area fills the inspector; each rebuild adds
    // its content to the holder inside the scroll area rather than to the inspector itself.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new InspectorScroll;
    auto* holder = new QWidget;
    m_contentHolder = new QVBoxLayout(holder);
    m_contentHolder->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(holder);
    outer->addWidget(scroll);

    m_cleaningRefresh = new CoalescedUpdate(this, [this] { refreshCleaning(); });
    m_cleaningRefresh->watch(&state, &AppState::cleaningChanged);
    // rebuild runs last because it adds to m_contentHolder; m_content is still null here, so the
    // first build skips the focus hand-over.
    rebuild();
}

// Gives the text of the "Removed by" fact; a value outside the four listed kinds falls through to
// an empty string.
QString ItemInspector::removalText(CleanAction::Kind kind) {
    switch (kind) {
        case CleanAction::Kind::trash:
            return QStringLiteral("Move to Trash (or delete immediately)");
        case CleanAction::Kind::simctlDeleteDevice:
            return QStringLiteral("xcrun simctl delete");
        case CleanAction::Kind::simctlDeleteRuntime:
            return QStringLiteral("xcrun simctl runtime delete");
        case CleanAction::Kind::emptyTrash:
            return QStringLiteral("Emptying the Trash");
    }
    return {};
}

QString ItemInspector::confirmTitle(const CleanItem& item) {
    return QStringLiteral("Clean “") + qText(item.name) + QStringLiteral("” (") + qText(Fmt::bytes(item.size)) +
           QStringLiteral(")?");
}

// The deleted-for-good note is appended after a blank line only when deletedForGoodNote returns
// something; otherwise the message is the loss text alone.
QString ItemInspector::confirmMessage(const CleanItem& item) {
    QString message = qText(item.lossIfDeleted);
    if (const std::string note = deletedForGoodNote(item); !note.empty())
        message += QStringLiteral("\n\n") + qText(note);
    return message;
}

void ItemInspector::setItem(const CleanItem& item) {
    // A record equal to the shown one leaves every widget, the focus and an open confirmation as
    // they are, so an owner refreshing often causes no work.
    if (item == m_item) return;
    m_item = item;
    rebuild();
}

void ItemInspector::rebuild() {
    QWidget* old = m_content;
    // Both lists point into the old content, which is about to be discarded; they are refilled
    // below with the new widgets.
    m_sections.clear();
    m_facts.clear();
    m_content = new QWidget;
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);
    // One colour, taken from the safety level, is used for both the advice line and the "If you
    // delete it" section.
    const theme::ColorRole safetyRole = theme::role(color(m_item.safety));

    // Header: icon, name and kind.
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new FileIcon(m_item.url, m_item.icon, kIconSide), 0, Qt::AlignVCenter);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    // The stretches above and below the name and kind keep the pair centred vertically beside the
    // 48-pixel icon.
    names->addStretch(1);
    // The name on up to two lines, only as tall as the lines it shows, so
    // that the kind sits right below a short name; a long kind is cut.
    m_name = new ElidedLabel(theme::TextRole::headline, theme::ColorRole::primary, QFont::DemiBold);
    m_name->setMaximumLines(kNameLines);
    m_name->setText(qText(m_item.name));
    names->addWidget(m_name);
    m_kind = new ElidedLabel(theme::TextRole::caption, theme::ColorRole::secondary);
    m_kind->setText(qText(m_item.kind));
    names->addWidget(m_kind);
    names->addStretch(1);
    header->addLayout(names, 1);
    column->addLayout(header);

    // Size and safety; in a narrow column the badge goes below the size.
    m_size = new QLabel(qText(Fmt::bytes(m_item.size)));
    theme::styleLabel(m_size, theme::TextRole::title, theme::ColorRole::primary, QFont::Bold,
                      theme::Digits::monospaced);
    QFont sizeFont = m_size->font();
    sizeFont.setPixelSize(kSizeFontPixels);
    m_size->setFont(sizeFont);
    // FitRow puts the safety badge beside the size, or below it when the column is too narrow for
    // both.
    column->addWidget(new FitRow(m_size, new SafetyBadge(m_item.safety), kRowSpacing));

    m_advice = new QLabel(qText(hint(m_item.safety)));
    theme::styleLabel(m_advice, theme::TextRole::caption, safetyRole);
    m_advice->setWordWrap(true);
    column->addWidget(m_advice);

    column->addWidget(new Divider);
    m_sections = {
        new InfoSection(QStringLiteral("What is it"), "questionmark.circle", qText(m_item.whatItIs),
                        theme::ColorRole::secondary),
        new InfoSection(QStringLiteral("Who created it"), "person.crop.circle", qText(m_item.createdBy),
                        theme::ColorRole::secondary),
        new InfoSection(QStringLiteral("If you delete it"), "exclamationmark.bubble", qText(m_item.lossIfDeleted),
                        safetyRole),
    };
    for (InfoSection* section : m_sections) column->addWidget(section);
    column->addWidget(new Divider);

    // Facts, each only when it has a value.
    auto* facts = new QVBoxLayout;
    facts->setSpacing(6);
    // An empty location (see listing::displayLocation) leaves out the Location fact entirely.
    const std::string location = listing::displayLocation(m_item, m_state.home());
    auto addFact = [&](const QString& label, const QString& value) {
        m_facts.push_back(new FactRow(label, value));
        facts->addWidget(m_facts.back());
    };
    if (!location.empty()) addFact(QStringLiteral("Location"), qText(location));
    // The dates are shown relative to the system's now, and each fact is left out when its value
    // is unset.
    if (m_item.modified)
        addFact(QStringLiteral("Modified"), qText(Fmt::relative(m_item.modified, m_state.system().now())));
    if (m_item.lastOpened)
        addFact(QStringLiteral("Last opened"), qText(Fmt::relative(m_item.lastOpened, m_state.system().now())));
    // This fact is always added, so facts() holds at least one row and at most four.
    addFact(QStringLiteral("Removed by"), removalText(m_item.action.kind));
    column->addLayout(facts);

    // Buttons, "Clean" at the right; in a narrow column "Clean" goes below.
    auto* revealSlot = new QWidget;
    auto* revealRow = new QHBoxLayout(revealSlot);
    revealRow->setContentsMargins(0, 0, 0, 0);
    // The pointer is reset because the previous button belonged to the old content; an item
    // without a url gets no reveal button.
    m_reveal = nullptr;
    if (m_item.url) {
        m_reveal = new QPushButton(icons::icon("folder", theme::ColorRole::primary), QStringLiteral("Show in Folder"));
        theme::styleButton(m_reveal, theme::ButtonStyle::bordered);
        connect(m_reveal, &QPushButton::clicked, this, [this] {
            // m_item is read when the button is clicked, not captured, and its url is checked
            // again before revealing.
            if (m_item.url) m_desktop.reveal(*m_item.url);
        });
        revealRow->addWidget(m_reveal);
    }
    m_cleanButton = new QPushButton(icons::icon("trash", theme::ColorRole::onAccent), QStringLiteral("Clean"));
    theme::styleButton(m_cleanButton, theme::ButtonStyle::prominent, theme::ColorRole::red);
    connect(m_cleanButton, &QPushButton::clicked, this, &ItemInspector::confirm);
    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 4, 0, 0);
    buttons->addWidget(new FitRow(revealSlot, m_cleanButton, kRowSpacing));
    column->addLayout(buttons);
    column->addStretch(1);

    // The new content joins the holder while the old content is still shown, so the focus can move
    // between them below.
    m_contentHolder->addWidget(m_content);
    // Names for tests and screenshots (findChild, and the focus kept below by
    // name); "reveal" only with a url.
    m_name->setObjectName(QStringLiteral("nameLabel"));
    m_kind->setObjectName(QStringLiteral("kindLabel"));
    m_size->setObjectName(QStringLiteral("sizeLabel"));
    m_advice->setObjectName(QStringLiteral("adviceLabel"));
    if (m_reveal) m_reveal->setObjectName(QStringLiteral("revealButton"));
    m_cleanButton->setObjectName(QStringLiteral("cleanButton"));
    if (old) {
        // The focused button hands the focus to its namesake while the old
        // content still shows; then the old content leaves the tree at once
        // (findChild sees only the new one) and goes later.
        m_content->show();
        // When carryFocus reports false (for example, the reveal button had the focus and the new
        // record has no url), focusLeaving asks the owner to give the focus a place.
        if (!carryFocus(old, m_content)) emit focusLeaving();
        old->hide();
        // Unparenting removes the old content from the child tree at once, so findChild sees only
        // the new names; deleteLater defers its destruction until control returns to the event
        // loop.
        old->setParent(nullptr);
        old->deleteLater();
    }
    // The freshly made Clean button takes its enabled state from the store's cleaning flag right
    // away.
    refreshCleaning();
}

void ItemInspector::refreshCleaning() {
    if (m_cleanButton) m_cleanButton->setEnabled(!m_state.cleaning());
}

void ItemInspector::confirm() {
    // m_confirmation is a QPointer, so it becomes null once the dialog is destroyed, and then
    // Clean can open a new one.
    if (m_confirmation) return;
    std::vector<ConfirmationButton> buttons;
    // Only a trash action can choose between the Trash and deleting for good; every other kind
    // gets a single Remove button that passes permanently = true.
    if (m_item.action.kind == CleanAction::Kind::trash) {
        buttons.push_back({QStringLiteral("Move to Trash"), QMessageBox::AcceptRole, [this] { answer(false); }});
        buttons.push_back(
            {QStringLiteral("Delete Immediately"), QMessageBox::DestructiveRole, [this] { answer(true); }});
    } else {
        buttons.push_back({QStringLiteral("Remove"), QMessageBox::DestructiveRole, [this] { answer(true); }});
    }
    // Cancel has no callback, so it only closes the dialog.
    buttons.push_back({QStringLiteral("Cancel"), QMessageBox::RejectRole});
    m_confirmation = openConfirmation(this, confirmTitle(m_item), confirmMessage(m_item), buttons);
}

void ItemInspector::answer(bool permanently) {
    // The store's record as it is now: a reconcile may have rewritten it, and
    // an item that has gone is not cleaned.
    for (const CleanItem& current : m_state.items(m_item.category)) {
        if (current.id != m_item.id) continue;
        // The clean function is skipped if it was set to empty; if no record with this id is
        // found, the loop ends and nothing is cleaned.
        if (m_clean) m_clean({current}, permanently);
        return;
    }
}

}  // namespace harrowfen
