/*
 * Paints the Memory screen's group and process rows and handles their checkbox, chevron and
 * lock-tooltip mouse events. Painting and event handling both rebuild the same Layout from
 * option.rect through groupLayout or processLayout, so hit areas match what is drawn. Every value
 * comes from ProcessListModel, which is only read. A checkbox toggle or chevron press is emitted
 * as toggleMarkRequested or toggleExpandedRequested for the owner to act on. minimumRowWidth
 * derives the narrowest usable row from the same layouts.
 */
#include "views/memory/ProcessRowDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include "model/Util.h"
#include "views/kit/FileIcon.h"
#include "views/kit/Icons.h"
#include "views/kit/Text.h"
#include "views/kit/Theme.h"
#include "views/kit/UsageBar.h"
#include "views/memory/ProcessListModel.h"
#include "views/memory/ProcessTexts.h"

namespace harrowfen {
namespace {

constexpr int lockSide = 12;
// The memory bar drawn under a group's memory figure.
constexpr QSize barSize{80, 4};

using theme::ColorRole;
using theme::Digits;
using theme::TextRole;

// Elides at the right so text always fits on one line of `rect`'s width.
void drawText(QPainter& painter, const QRect& rect, const QString& text, const QFont& font, const QColor& color,
              Qt::Alignment alignment) {
    painter.setFont(font);
    painter.setPen(color);
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, static_cast<int>(alignment | Qt::TextSingleLine), shown);
}

// Integer division puts the square half above centreY: side 12 at centreY 20 gives top 14,
// spanning 14 to 25.
QRect centredSquare(int x, int centreY, int side) { return {x, centreY - side / 2, side, side}; }

QFont groupNameFont() { return theme::font(TextRole::body, QFont::Medium); }
QFont processNameFont() { return theme::font(TextRole::callout); }
QFont pidFont() { return theme::font(TextRole::caption, QFont::Normal, Digits::monospaced); }

}  // namespace

ProcessRowDelegate::ProcessRowDelegate(const ProcessListModel& model, QObject* parent)
    : QAbstractItemDelegate(parent), m_model(model) {}

QString ProcessRowDelegate::lockTooltip() { return QStringLiteral("System process — can't be quit"); }

// Laid out from the left as checkbox, chevron, icon, then the name; from the right as memory, CPU,
// lock; the name takes what lies between, clamped at 0 for narrow rows.
ProcessRowDelegate::Layout ProcessRowDelegate::groupLayout(const QRect& row) {
    Layout l;
    const int cy = row.center().y() + 1;
    int x = row.left() + inset;
    l.checkbox = RowCheckbox::box(x, row.center().y());
    x += RowCheckbox::side + spacing;
    l.chevron = centredSquare(x, cy, chevronWidth);
    x += chevronWidth + spacing;
    l.icon = centredSquare(x, cy, iconSide);
    x += iconSide + spacing;
    // QRect::right() is left + width - 1, so the +1 gives the exclusive edge: a row at x 0 of
    // width 1000 gives right = 1000 - inset.
    const int right = row.right() - inset + 1;
    l.memory = QRect(right - memoryWidth, row.top(), memoryWidth, row.height());
    l.cpu = QRect(l.memory.left() - spacing - cpuWidth, row.top(), cpuWidth, row.height());
    l.lock = centredSquare(l.cpu.left() - spacing - lockSide, cy, lockSide);
    // The lock's slot is kept whether or not the lock is drawn, so the name's width never depends
    // on quittability.
    l.text = QRect(x, row.top(), std::max(0, l.lock.left() - spacing - x), row.height());
    return l;
}

// No chevron or icon: the name starts after the checkbox and processNameInset; the right-hand
// columns match groupLayout.
ProcessRowDelegate::Layout ProcessRowDelegate::processLayout(const QRect& row) {
    Layout l;
    const int x = row.left() + inset;
    l.checkbox = RowCheckbox::box(x, row.center().y());
    const int right = row.right() - inset + 1;
    l.memory = QRect(right - memoryWidth, row.top(), memoryWidth, row.height());
    l.cpu = QRect(l.memory.left() - spacing - cpuWidth, row.top(), cpuWidth, row.height());
    // The lock where a group row has it, for a process that cannot be quit.
    l.lock = centredSquare(l.cpu.left() - spacing - lockSide, row.center().y() + 1, lockSide);
    const int textLeft = l.checkbox.right() + 1 + spacing + processNameInset;
    l.text = QRect(textLeft, row.top(), std::max(0, l.lock.left() - spacing - textLeft), row.height());
    return l;
}

// The name's room once the pid text and one spacing are taken off; shared by paintProcess and
// minimumRowWidth so both measure alike.
int ProcessRowDelegate::processNameWidth(const QRect& text, std::int32_t pid) {
    const int pidWidth = QFontMetrics(pidFont()).horizontalAdvance(ProcessTexts::pid(pid));
    return std::max(0, text.width() - spacing - pidWidth);
}

// On a 1000-wide probe, the probe width minus the text width is the width of the fixed parts;
// adding a readable name width gives each row kind's minimum, and the wider of the two is needed.
int ProcessRowDelegate::minimumRowWidth() {
    const QRect probe(0, 0, 1000, groupRowHeight);
    const int group = probe.width() - groupLayout(probe).text.width() + readableWidth(groupNameFont());
    // The widest PID Linux hands out (pid_max is at most 2^22).
    const int process =
        probe.width() - processNameWidth(processLayout(probe).text, 4'194'304) + readableWidth(processNameFont());
    return std::max(group, process);
}

QSize ProcessRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Invalid indexes get the process height.
    const bool group = index.isValid() && m_model.isGroupRow(index.row());
    return {option.rect.width(), group ? groupRowHeight : processRowHeight};
}

// Only groups with more than one kept process get a chevron, so only those can be opened by click.
bool ProcessRowDelegate::hasChevron(int row) const { return m_model.groupOf(row).processes.size() > 1; }

void ProcessRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // KeyRole is invalid for rows past the model's end, and those are left unpainted.
    if (!index.isValid() || !index.data(ProcessListModel::KeyRole).isValid()) return;
    // save/restore keeps the render hint, fonts, pens and transforms from leaking into the view's
    // painting.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    paintBackground(*painter, option);
    if (m_model.isGroupRow(index.row()))
        paintGroup(*painter, option, index.row());
    else
        paintProcess(*painter, option, index.row());
    painter->restore();
}

void ProcessRowDelegate::paintBackground(QPainter& painter, const QStyleOptionViewItem& option) const {
    // Inset 4 px sideways and 1 px vertically; selection wins over alternate shading.
    const QRectF rect = QRectF(option.rect).adjusted(4, 1, -4, -1);
    if (option.state & QStyle::State_Selected) {
        QPainterPath path;
        path.addRoundedRect(rect, 6, 6);
        painter.fillPath(path, theme::color(ColorRole::selection));
    } else if (option.features & QStyleOptionViewItem::Alternate) {
        QPainterPath path;
        path.addRoundedRect(rect, 6, 6);
        painter.fillPath(path, option.palette.color(QPalette::AlternateBase));
    }
}

void ProcessRowDelegate::paintGroup(QPainter& painter, const QStyleOptionViewItem& option, int row) const {
    const FilteredGroup& group = m_model.groupOf(row);
    const Layout l = groupLayout(option.rect);
    RowCheckbox::paint(painter, l.checkbox, m_model.checked(row), !m_model.quittable(row).empty());

    if (hasChevron(row)) {
        const bool open = m_model.isExpanded(row);
        painter.save();
        // Drawn around the chevron's centre so rotating 90 degrees when open turns it in place.
        painter.translate(QRectF(l.chevron).center());
        if (open) painter.rotate(90);
        icons::paint(painter, QRectF(-chevronWidth / 2.0, -chevronWidth / 2.0, chevronWidth, chevronWidth),
                     "chevron.right", theme::color(ColorRole::secondary));
        painter.restore();
    }

    const ProcInfo& main = group.main();
    // The fallback symbol depends on whether the main process runs as root, the same fact sameFace
    // compares.
    FileIcon::paint(painter, l.icon, group.group->iconPath, main.uid == 0 ? "gearshape.2" : "terminal");

    const QFont nameFont = groupNameFont();
    const QFont captionFont = theme::font(TextRole::caption);
    const int nameHeight = QFontMetrics(nameFont).height();
    const int captionHeight = QFontMetrics(captionFont).height();
    // Name and caption are stacked 2 px apart and centred as a block: heights 16 and 13 make a
    // block of 31, so a text centre at y 20 gives top 21 - 15 = 6.
    const int top = l.text.center().y() + 1 - (nameHeight + 2 + captionHeight) / 2;
    drawText(painter, QRect(l.text.left(), top, l.text.width(), nameHeight), qText(group.group->name), nameFont,
             theme::color(ColorRole::primary), Qt::AlignLeft | Qt::AlignVCenter);
    drawText(painter, QRect(l.text.left(), top + nameHeight + 2, l.text.width(), captionHeight),
             ProcessTexts::groupSubtitle(static_cast<std::int64_t>(group.processes.size()), main.pid), captionFont,
             theme::color(ColorRole::secondary), Qt::AlignLeft | Qt::AlignVCenter);

    // The lock marks a group with nothing quittable, the same case in which the checkbox is
    // disabled.
    if (m_model.quittable(row).empty()) icons::paint(painter, l.lock, "lock.fill", theme::color(ColorRole::tertiary));

    drawText(painter, l.cpu, ProcessTexts::cpuWithUnit(group.cpu),
             theme::font(TextRole::caption, QFont::Normal, Digits::monospaced), theme::color(ColorRole::secondary),
             Qt::AlignRight | Qt::AlignVCenter);

    const QFont memoryFont = theme::font(TextRole::callout, QFont::DemiBold, Digits::monospaced);
    const int memoryHeight = QFontMetrics(memoryFont).height();
    // The figure, a 4 px gap and the bar are centred together in the memory column.
    const int memoryTop = l.memory.center().y() + 1 - (memoryHeight + 4 + barSize.height()) / 2;
    drawText(painter, QRect(l.memory.left(), memoryTop, l.memory.width(), memoryHeight),
             qText(Fmt::bytesOfUnsigned(group.memory)), memoryFont, theme::color(ColorRole::primary),
             Qt::AlignRight | Qt::AlignVCenter);
    const QRectF bar(l.memory.right() + 1 - barSize.width(), memoryTop + memoryHeight + 4, barSize.width(),
                     barSize.height());
    // The fill is memory over the scale: 512 MiB against a 2 GiB scale fills a quarter of the bar.
    UsageBar::paint(painter, bar,
                    {Segment(static_cast<double>(group.memory) / m_model.barScale(), theme::color(ColorRole::blue))});
}

void ProcessRowDelegate::paintProcess(QPainter& painter, const QStyleOptionViewItem& option, int row) const {
    const ProcInfo& process = m_model.processAt(row);
    const Layout l = processLayout(option.rect);
    RowCheckbox::paint(painter, l.checkbox, m_model.checked(row), !m_model.quittable(row).empty());

    const QFont nameFont = processNameFont();
    const QFont pidFont = harrowfen::pidFont();
    const QString pid = ProcessTexts::pid(process.pid);
    const int pidWidth = QFontMetrics(pidFont).horizontalAdvance(pid);
    const QString name = qText(process.name);
    const int nameRoom = processNameWidth(l.text, process.pid);
    // The name's slot shrinks to its text (+1 px) so the pid follows the name right away; a long
    // name is capped at nameRoom and elided.
    const int nameWidth = std::min(nameRoom, QFontMetrics(nameFont).horizontalAdvance(name) + 1);
    drawText(painter, QRect(l.text.left(), l.text.top(), nameWidth, l.text.height()), name, nameFont,
             theme::color(ColorRole::primary), Qt::AlignLeft | Qt::AlignVCenter);
    drawText(painter, QRect(l.text.left() + nameWidth + spacing, l.text.top(), pidWidth, l.text.height()), pid, pidFont,
             theme::color(ColorRole::tertiary), Qt::AlignLeft | Qt::AlignVCenter);

    if (m_model.quittable(row).empty()) icons::paint(painter, l.lock, "lock.fill", theme::color(ColorRole::tertiary));

    drawText(painter, l.cpu, ProcessTexts::cpuPercent(process.cpu), pidFont, theme::color(ColorRole::secondary),
             Qt::AlignRight | Qt::AlignVCenter);
    drawText(painter, l.memory, qText(Fmt::bytesOfUnsigned(process.memory)),
             theme::font(TextRole::callout, QFont::Normal, Digits::monospaced), theme::color(ColorRole::primary),
             Qt::AlignRight | Qt::AlignVCenter);
}

// The checkbox gets the event first; RowCheckbox::mouse may take it without toggling, and only a
// toggle emits toggleMarkRequested.
bool ProcessRowDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
    if (!index.isValid()) return false;
    const int row = index.row();
    const bool group = m_model.isGroupRow(row);
    const Layout l = group ? groupLayout(option.rect) : processLayout(option.rect);
    switch (m_checkbox.mouse(event, l.checkbox, index, !m_model.quittable(row).empty())) {
        case RowCheckbox::Mouse::outside:
            break;
        case RowCheckbox::Mouse::taken:
            return true;
        case RowCheckbox::Mouse::toggled:
            emit toggleMarkRequested(row);
            return true;
    }
    const auto type = event->type();
    // Only a mouse event on a group row with a chevron goes on to the chevron test; the rest go
    // back to the view.
    if (!group || !hasChevron(row) ||
        (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick))
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // The press opens or closes the group; the release and double click on
    // the chevron are swallowed, so a click there never changes the focused row.
    if (mouse->button() != Qt::LeftButton || !l.chevron.adjusted(-3, -3, 3, 3).contains(mouse->position().toPoint()))
        return false;
    if (type == QEvent::MouseButtonPress) emit toggleExpandedRequested(row);
    return true;
}

// A tooltip shows only over the lock (3 px slack) of a row with nothing quittable; elsewhere any
// tooltip is hidden and false lets the view go on with its default handling.
bool ProcessRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid()) return false;
    const int row = index.row();
    const Layout l = m_model.isGroupRow(row) ? groupLayout(option.rect) : processLayout(option.rect);
    if (m_model.quittable(row).empty() && l.lock.adjusted(-3, -3, 3, 3).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), lockTooltip(), view);
        return true;
    }
    QToolTip::hideText();
    return false;
}

}  // namespace harrowfen
