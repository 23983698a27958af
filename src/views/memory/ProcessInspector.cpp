#include "views/memory/ProcessInspector.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <climits>

#include "model/Util.h"
#include "process/ProcessMonitor.h"
#include "process/ProcessTable.h"
#include "views/kit/DesktopActions.h"
#include "views/kit/Divider.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/FactRow.h"
#include "views/kit/FileIcon.h"
#include "views/kit/FitRow.h"
#include "views/kit/Icons.h"
#include "views/kit/InfoSection.h"
#include "views/kit/SafetyBadge.h"
#include "views/kit/SymbolView.h"
#include "views/kit/Text.h"
#include "views/kit/Theme.h"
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

}  // namespace

namespace ProcessFocus {

std::optional<InspectedProcess> resolve(const std::optional<std::string>& focused, const ProcessMonitor& monitor) {
    if (!focused) return std::nullopt;
    const std::string_view key = *focused;
    if (key.starts_with("g:")) {
        for (const ProcGroup& group : monitor.groups()) {
            if (key.substr(2) != group.id) continue;
            const ProcInfo& main = group.main();
            return InspectedProcess{main, group, monitor.explain(main)};
        }
    } else if (key.starts_with("p:")) {
        const auto pid = ProcessTable::wholeNumber(key.substr(2), INT32_MIN, INT32_MAX);
        if (!pid) return std::nullopt;
        const auto it = monitor.byPID().find(static_cast<std::int32_t>(*pid));
        if (it != monitor.byPID().end()) return InspectedProcess{it->second, std::nullopt, monitor.explain(it->second)};
    }
    return std::nullopt;
}

}  // namespace ProcessFocus

ProcessInspector::ProcessInspector(DesktopActions& desktop, QWidget* parent) : QScrollArea(parent), m_desktop(desktop) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumWidth(minimumWidth);
    setMaximumWidth(maximumWidth);
    setInspected(std::nullopt, 0);
}

QSize ProcessInspector::sizeHint() const { return {idealWidth, QScrollArea::sizeHint().height()}; }

void ProcessInspector::setInspected(const std::optional<InspectedProcess>& inspected, std::uint32_t currentUid) {
    m_empty = !inspected;
    QWidget* content = inspected ? buildContent(*inspected, currentUid) : buildEmptyState();
    content->setAutoFillBackground(false);
    if (QWidget* old = takeWidget()) old->deleteLater();  // may be the sender of the click being handled
    setWidget(content);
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
    column->addWidget(title);
    auto* description = label(QStringLiteral("See what it is, who started it and what happens if you quit it."),
                              TextRole::callout, ColorRole::secondary);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignCenter);
    column->addWidget(description);
    column->addStretch(1);
    return panel;
}

QWidget* ProcessInspector::buildContent(const InspectedProcess& inspected, std::uint32_t currentUid) {
    const ProcInfo& process = inspected.process;
    const std::optional<ProcGroup>& group = inspected.group;
    const ProcessExplanation& explanation = inspected.explanation;

    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(18);

    // Header.
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    std::optional<std::string> iconPath = group && group->iconPath ? group->iconPath : process.bundlePath;
    header->addWidget(new FileIcon(iconPath, "terminal", 48));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    const std::string& title = group ? group->name : process.appName ? *process.appName : process.name;
    // Up to two lines, cut (whole in the tooltip) rather than widening the column.
    auto* titleLabel = new ElidedLabel(TextRole::headline, ColorRole::primary, QFont::DemiBold);
    titleLabel->setMaximumLines(2);
    titleLabel->setText(qText(title));
    titleLabel->setObjectName("title");
    titles->addWidget(titleLabel);
    auto* subtitle = label(group ? ProcessTexts::processCount(static_cast<std::int64_t>(group->processes.size()))
                                 : ProcessTexts::pid(process.pid),
                           TextRole::caption, ColorRole::secondary);
    subtitle->setObjectName("subtitle");
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    column->addLayout(header);

    // Figures: the whole group's, else the process's.
    std::uint64_t memory = process.memory;
    double cpu = process.cpu;
    if (group) {
        memory = group->totalMemory();
        cpu = 0;
        for (const ProcInfo& member : group->processes) cpu += member.cpu;
    }
    auto* figures = new QWidget;
    auto* figureRow = new QHBoxLayout(figures);
    figureRow->setContentsMargins(0, 0, 0, 0);
    QFont big = theme::font(TextRole::title, QFont::Bold, theme::Digits::monospaced);
    big.setPixelSize(30);
    auto* memoryLabel = label(qText(Fmt::bytesOfUnsigned(memory)), TextRole::title, ColorRole::primary);
    memoryLabel->setFont(big);
    memoryLabel->setObjectName("memory");
    figureRow->addWidget(memoryLabel, 0, Qt::AlignBaseline);
    auto* cpuLabel = label(ProcessTexts::cpuWithUnit(cpu), TextRole::body, ColorRole::secondary);
    cpuLabel->setObjectName("cpu");
    figureRow->addWidget(cpuLabel, 0, Qt::AlignBaseline);
    column->addWidget(new FitRow(figures, new SafetyBadge(explanation.safety), 8));

    column->addWidget(new Divider);
    column->addWidget(new InfoSection(QStringLiteral("What is it"), "questionmark.circle", qText(explanation.what),
                                      ColorRole::secondary));
    column->addWidget(new InfoSection(QStringLiteral("Who started it"), "person.crop.circle", qText(explanation.who),
                                      ColorRole::secondary));
    column->addWidget(new InfoSection(QStringLiteral("If you quit it"), "exclamationmark.bubble",
                                      qText(explanation.loss), theme::role(color(explanation.safety))));
    column->addWidget(new Divider);

    auto* facts = new QVBoxLayout;
    facts->setSpacing(6);
    facts->addWidget(new FactRow(QStringLiteral("Executable"), ProcessTexts::executable(process)));
    facts->addWidget(new FactRow(QStringLiteral("Running for"), ProcessTexts::runningTime(process.elapsed)));
    facts->addWidget(new FactRow(QStringLiteral("User"), ProcessTexts::user(process.uid, currentUid)));
    facts->addWidget(new FactRow(QStringLiteral("Parent PID"), QString::number(process.ppid)));
    column->addLayout(facts);

    column->addWidget(buildActions(inspected));
    column->addStretch(1);
    return panel;
}

QWidget* ProcessInspector::buildActions(const InspectedProcess& inspected) {
    const ProcInfo& process = inspected.process;
    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    if (!inspected.explanation.canQuit) {
        row->setSpacing(6);
        row->addWidget(new SymbolView("lock.fill", TextRole::callout, ColorRole::secondary));
        auto* locked = label(QStringLiteral("Protected system process"), TextRole::callout, ColorRole::secondary);
        locked->setObjectName("protected");
        row->addWidget(locked);
        row->addStretch(1);
        return actions;
    }
    auto* revealSlot = new QWidget;
    auto* revealRow = new QHBoxLayout(revealSlot);
    revealRow->setContentsMargins(0, 0, 0, 0);
    // A path the process gave itself may name another program's file.
    if (process.pathChecked() && !process.path.empty()) {
        auto* reveal = new QPushButton(icons::icon("folder", ColorRole::primary), QStringLiteral("Show in Folder"));
        reveal->setObjectName("reveal");
        theme::styleButton(reveal, theme::ButtonStyle::bordered);
        const std::string target = process.bundlePath ? *process.bundlePath : process.path;
        QObject::connect(reveal, &QPushButton::clicked, this, [this, target] { m_desktop.reveal(target); });
        revealRow->addWidget(reveal);
    }
    auto* quitButtons = new QWidget;
    auto* quitRow = new QHBoxLayout(quitButtons);
    quitRow->setContentsMargins(0, 0, 0, 0);
    auto* forceQuit = new QPushButton(QStringLiteral("Force Quit"));
    forceQuit->setObjectName("forceQuit");
    theme::styleButton(forceQuit, theme::ButtonStyle::bordered);
    QObject::connect(forceQuit, &QPushButton::clicked, this, [this] { emit quitRequested(true); });
    quitRow->addWidget(forceQuit);
    auto* quit = new QPushButton(icons::icon("xmark.circle", ColorRole::onAccent), QStringLiteral("Quit"));
    quit->setObjectName("quit");
    theme::styleButton(quit, theme::ButtonStyle::prominent, ColorRole::red);
    QObject::connect(quit, &QPushButton::clicked, this, [this] { emit quitRequested(false); });
    quitRow->addWidget(quit);
    row->addWidget(new FitRow(revealSlot, quitButtons, 8));
    return actions;
}

}  // namespace harrowfen
