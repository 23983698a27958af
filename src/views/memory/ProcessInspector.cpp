/*
 * Builds and refreshes the Memory screen's inspector column. ProcessFocus::resolve turns a focused
 * row key into an InspectedProcess against one snapshot. setInspected then shows either the empty
 * state or the content built once by buildContent, which fill rewrites in place. Only the actions
 * row is rebuilt, by setActions through buildActions, when the kind of buttons changes.
 * focusLeaving is emitted when a focused part disappears and carryFocus cannot place the focus
 * elsewhere.
 */
#include "views/memory/ProcessInspector.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/Util.h"
#include "process/ProcessMonitor.h"
#include "views/kit/DesktopActions.h"
#include "views/kit/Divider.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/FactRow.h"
#include "views/kit/FileIcon.h"
#include "views/kit/FitRow.h"
#include "views/kit/FocusCarry.h"
#include "views/kit/Icons.h"
#include "views/kit/InfoSection.h"
#include "views/kit/SafetyBadge.h"
#include "views/kit/SymbolView.h"
#include "views/kit/Text.h"
#include "views/kit/Theme.h"
#include "views/memory/ProcessListModel.h"
#include "views/memory/ProcessTexts.h"

namespace harrowfen {
namespace {

using theme::ColorRole;
using theme::TextRole;

QLabel* label(const QString& text, TextRole role, ColorRole color, QFont::Weight weight = QFont::Normal,
              theme::Digits digits = theme::Digits::proportional) {
    auto* l = new QLabel(text);
    theme::styleLabel(l, role, color, weight, digits);
    return l;
}

// Used for the labels rewritten on every refresh, so an unchanged figure is left untouched.
void setTextIfNew(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

}  // namespace

namespace ProcessFocus {

std::optional<InspectedProcess> resolve(const std::optional<std::string>& focused, const ProcessSnapshot& snapshot,
                                        const ProcessMonitor& monitor) {
    if (!focused) return std::nullopt;
    // The key is tried as a group id first, then as a pid. Parsing is left to ProcessListModel, so
    // a key that parses as neither gives none.
    if (const auto id = ProcessListModel::groupIdOf(*focused)) {
        for (const ProcGroup& group : snapshot.groups) {
            if (*id != group.id) continue;
            // A group is shown through its main process: that process's explanation drives the
            // badge, texts and buttons, while the group supplies the header and figures.
            const ProcInfo& main = group.main();
            return InspectedProcess{main, group, monitor.explain(main, snapshot)};
        }
    } else if (const auto pid = ProcessListModel::pidOf(*focused)) {
        // A pid missing from this snapshot, such as a process that has ended, gives none, which
        // setInspected shows as the empty state.
        if (const ProcInfo* process = snapshot.process(*pid))
            return InspectedProcess{*process, std::nullopt, monitor.explain(*process, snapshot)};
    }
    return std::nullopt;
}

}  // namespace ProcessFocus

ProcessInspector::ProcessInspector(DesktopActions& desktop, QWidget* parent)
    : InspectorScroll(parent), m_desktop(desktop) {
    // sizeHint asks for idealWidth; these bounds limit how far the layout may move away from it.
    setMinimumWidth(minimumWidth);
    setMaximumWidth(maximumWidth);
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_emptyState = buildEmptyState();
    m_content = buildContent();
    // Both panels stay in the column and only one is visible at a time. The content starts hidden
    // to match m_empty's initial true.
    column->addWidget(m_emptyState);
    column->addWidget(m_content);
    m_content->hide();
    setWidget(holder);
}

QSize ProcessInspector::sizeHint() const { return {idealWidth, InspectorScroll::sizeHint().height()}; }

void ProcessInspector::setInspected(const std::optional<InspectedProcess>& inspected, std::uint32_t currentUid) {
    m_empty = !inspected;
    if (!inspected) {
        // Focus inside the shown content is moved to the empty state when carryFocus can do so. If
        // it cannot, the owner is told before the content is hidden.
        if (!m_content->isHidden() && !carryFocus(m_content, m_emptyState)) emit focusLeaving();
        m_content->hide();
        m_emptyState->show();
        return;
    }
    // Filling before showing means the content appears with this process's texts, not the previous
    // one's.
    fill(*inspected, currentUid);
    m_emptyState->hide();
    m_content->show();
}

QWidget* ProcessInspector::buildEmptyState() {
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    column->addStretch(1);
    column->addWidget(new SymbolView("memorychip", 40.0, ColorRole::secondary), 0, Qt::AlignHCenter);
    auto* title = label(QStringLiteral("Select a process"), TextRole::title3, ColorRole::primary, QFont::DemiBold);
    title->setObjectName("emptyTitle");
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    column->addWidget(title);
    auto* description = label(QStringLiteral("See what it is, who started it and what happens if you quit it."),
                              TextRole::callout, ColorRole::secondary);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignCenter);
    column->addWidget(description);
    column->addStretch(1);
    return panel;
}

QWidget* ProcessInspector::buildContent() {
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(18);

    // Header.
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    m_icon = new FileIcon(std::nullopt, "terminal", 48);
    header->addWidget(m_icon);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    // Up to two lines, cut (whole in the tooltip) rather than widening the column.
    m_title = new ElidedLabel(TextRole::headline, ColorRole::primary, QFont::DemiBold);
    m_title->setMaximumLines(2);
    m_title->setObjectName("title");
    titles->addWidget(m_title);
    m_subtitle = label({}, TextRole::caption, ColorRole::secondary);
    m_subtitle->setObjectName("subtitle");
    titles->addWidget(m_subtitle);
    header->addLayout(titles, 1);
    column->addLayout(header);

    // Figures: the whole group's, else the process's; in a narrow column the
    // CPU figure and the badge go below the memory figure.
    QFont big = theme::font(TextRole::title, QFont::Bold, theme::Digits::monospaced);
    // The pixel size overrides the title role's size, for the large memory figure only.
    big.setPixelSize(30);
    m_memory = label({}, TextRole::title, ColorRole::primary);
    m_memory->setFont(big);
    m_memory->setObjectName("memoryFigure");  // "memory" names the screen
    m_cpu = label({}, TextRole::body, ColorRole::secondary);
    m_cpu->setObjectName("cpu");
    m_badge = new SafetyBadge(Safety::safe);
    column->addWidget(new FitRow(new FitRow(m_memory, m_cpu, 6), m_badge, 8));

    column->addWidget(new Divider);
    m_what = new InfoSection(QStringLiteral("What is it"), "questionmark.circle", {}, ColorRole::secondary);
    column->addWidget(m_what);
    m_who = new InfoSection(QStringLiteral("Who started it"), "person.crop.circle", {}, ColorRole::secondary);
    column->addWidget(m_who);
    m_loss = new InfoSection(QStringLiteral("If you quit it"), "exclamationmark.bubble", {}, ColorRole::green);
    column->addWidget(m_loss);
    column->addWidget(new Divider);

    auto* facts = new QVBoxLayout;
    facts->setSpacing(6);
    m_executable = new FactRow(QStringLiteral("Executable"), {});
    facts->addWidget(m_executable);
    m_runningFor = new FactRow(QStringLiteral("Running for"), {});
    facts->addWidget(m_runningFor);
    m_user = new FactRow(QStringLiteral("User"), {});
    facts->addWidget(m_user);
    m_parent = new FactRow(QStringLiteral("Parent PID"), {});
    facts->addWidget(m_parent);
    column->addLayout(facts);

    m_actionsSlot = new QVBoxLayout;
    m_actionsSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_actionsSlot);
    column->addStretch(1);
    return panel;
}

void ProcessInspector::fill(const InspectedProcess& inspected, std::uint32_t currentUid) {
    const ProcInfo& process = inspected.process;
    const std::optional<ProcGroup>& group = inspected.group;
    const ProcessExplanation& explanation = inspected.explanation;

    // The group's icon is used when the group has one; otherwise the process's bundle path is
    // used, which may be none.
    m_icon->setPath(group && group->iconPath ? group->iconPath : process.bundlePath);
    // The title uses the group name first, then the process's app name, then its plain name.
    m_title->setText(qText(group ? group->name : process.appName ? *process.appName : process.name));
    setTextIfNew(m_subtitle, group ? ProcessTexts::processCount(static_cast<std::int64_t>(group->processes.size()))
                                   : ProcessTexts::pid(process.pid));

    // For a group the figures cover all its members, not just the main process. Members at 2.5 and
    // 1.0 CPU show 3.5.
    std::uint64_t memory = process.memory;
    double cpu = process.cpu;
    if (group) {
        memory = group->totalMemory();
        cpu = 0;
        for (const ProcInfo& member : group->processes) cpu += member.cpu;
    }
    setTextIfNew(m_memory, qText(Fmt::bytesOfUnsigned(memory)));
    setTextIfNew(m_cpu, ProcessTexts::cpuWithUnit(cpu));
    if (m_badge->safety() != explanation.safety) m_badge->setSafety(explanation.safety);

    m_what->setText(qText(explanation.what));
    m_who->setText(qText(explanation.who));
    m_loss->setText(qText(explanation.loss));
    // The loss section's tint follows the safety, replacing the green it was built with.
    m_loss->setTint(theme::role(color(explanation.safety)));

    m_executable->setValue(ProcessTexts::executable(process));
    m_runningFor->setValue(ProcessTexts::runningTime(process.elapsed));
    m_user->setValue(ProcessTexts::user(process.uid, currentUid));
    m_parent->setValue(QString::number(process.ppid));

    // The lambda reads this field when the button is clicked, so a click always reveals the target
    // from the latest fill.
    m_revealTarget = process.bundlePath ? *process.bundlePath : process.path;
    // A path the process gave itself may name another program's file: no Show in Folder for it.
    const bool revealable = process.pathChecked() && !process.path.empty();
    // A process that may not be quit gets the locked row whatever its path. Otherwise "Show in
    // Folder" appears only with a checked, non-empty path.
    setActions(!explanation.canQuit ? Actions::locked : revealable ? Actions::revealAndQuit : Actions::quit);
}

void ProcessInspector::setActions(Actions kind) {
    // A refresh with the same kind keeps the existing buttons, and with them the keyboard focus.
    if (kind == m_actionsKind) return;
    m_actionsKind = kind;
    QWidget* next = buildActions(kind);
    // The new row is added and shown before the old one goes, so carryFocus has a visible target.
    m_actionsSlot->addWidget(next);
    next->show();
    QWidget* old = m_actions;
    m_actions = next;
    // On the first call there is no old row to remove.
    if (!old) return;
    // The button with the focus hands it to its namesake, or to the owner.
    if (!carryFocus(old, next)) emit focusLeaving();
    old->hide();
    old->setParent(nullptr);  // out of the tree at once: findChild sees only the new buttons
    old->deleteLater();       // may be the sender of the click being handled
}

QWidget* ProcessInspector::buildActions(Actions kind) {
    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    if (kind == Actions::locked) {
        row->setSpacing(6);
        row->addWidget(new SymbolView("lock.fill", TextRole::callout, ColorRole::secondary));
        auto* locked = label(QStringLiteral("Protected system process"), TextRole::callout, ColorRole::secondary);
        locked->setObjectName("protected");
        locked->setWordWrap(true);
        row->addWidget(locked, 1);
        return actions;
    }
    // The slot exists even without a reveal button, so the nested FitRow has the same shape for
    // both quit kinds.
    auto* revealSlot = new QWidget;
    auto* revealRow = new QHBoxLayout(revealSlot);
    revealRow->setContentsMargins(0, 0, 0, 0);
    if (kind == Actions::revealAndQuit) {
        auto* reveal = new QPushButton(icons::icon("folder", ColorRole::primary), QStringLiteral("Show in Folder"));
        reveal->setObjectName("reveal");
        theme::styleButton(reveal, theme::ButtonStyle::bordered);
        // Captures this rather than the path, so the click uses m_revealTarget as it is at the
        // time of the click.
        QObject::connect(reveal, &QPushButton::clicked, this, [this] { m_desktop.reveal(m_revealTarget); });
        revealRow->addWidget(reveal);
    }
    auto* forceQuit = new QPushButton(QStringLiteral("Force Quit"));
    forceQuit->setObjectName("forceQuit");
    theme::styleButton(forceQuit, theme::ButtonStyle::bordered);
    // Force Quit emits true and Quit emits false. Neither button quits anything itself.
    QObject::connect(forceQuit, &QPushButton::clicked, this, [this] { emit quitRequested(true); });
    auto* quit = new QPushButton(icons::icon("xmark.circle", ColorRole::onAccent), QStringLiteral("Quit"));
    quit->setObjectName("quit");
    theme::styleButton(quit, theme::ButtonStyle::prominent, ColorRole::red);
    QObject::connect(quit, &QPushButton::clicked, this, [this] { emit quitRequested(false); });
    // In a narrow column the quit buttons go below "Show in Folder", and "Quit" below "Force Quit".
    row->addWidget(new FitRow(revealSlot, new FitRow(forceQuit, quit, 6), 8));
    return actions;
}

}  // namespace harrowfen
