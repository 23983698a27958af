/*
 * Builds a disk category screen's header row: a symbol, a title and subtitle column, and one
 * figures widget that holds the total, the count and the "Select" button with its menu.
 * setCategory fills in the symbol, its colour, the texts and the label of the deselect action.
 * setFigures shows or hides the figures widget as a whole. The three menu actions forward straight
 * to the header's signals, so the header itself never changes a selection.
 */
#include "views/disk/CategoryHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/Util.h"
#include "views/disk/CategoryListing.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/Icons.h"
#include "views/kit/SymbolView.h"
#include "views/kit/Text.h"
#include "views/kit/Theme.h"

namespace harrowfen {

CategoryHeader::CategoryHeader(QWidget* parent)
    : QWidget(parent),
      m_symbol(new SymbolView("folder", theme::TextRole::title, theme::ColorRole::blue)),
      m_title(new ElidedLabel(theme::TextRole::title2, theme::ColorRole::primary, QFont::DemiBold)),
      m_subtitle(new ElidedLabel(theme::TextRole::callout, theme::ColorRole::secondary)),
      m_figures(new QWidget),
      m_total(new QLabel),
      m_count(new QLabel),
      m_select(new QPushButton),
      m_menu(new QMenu(this)) {
    // The figures widget goes into this row as a single item, so hiding it removes the total, the
    // count and the button together.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 14, 20, 14);
    row->setSpacing(14);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);

    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    // The stretches above and below centre the title and subtitle vertically against the taller
    // symbol and figures.
    names->addStretch(1);
    names->addWidget(m_title);
    names->addWidget(m_subtitle);
    names->addStretch(1);
    // The figures and the menu never take the title's last readable width.
    m_title->setMinimumWidth(readableWidth(m_title->font()));
    // Stretch factor 1 gives the names column all spare width; the figures keep their hinted
    // width.
    row->addLayout(names, 1);

    auto* figures = new QHBoxLayout(m_figures);
    figures->setContentsMargins(0, 0, 0, 0);
    figures->setSpacing(14);
    auto* totals = new QVBoxLayout;
    totals->setSpacing(2);
    theme::styleLabel(m_total, theme::TextRole::title2, theme::ColorRole::primary, QFont::Bold,
                      theme::Digits::monospaced);
    theme::styleLabel(m_count, theme::TextRole::caption, theme::ColorRole::secondary);
    // Right alignment lines the total and the count up on the right edge, whatever their lengths.
    m_total->setAlignment(Qt::AlignRight);
    m_count->setAlignment(Qt::AlignRight);
    totals->addWidget(m_total);
    totals->addWidget(m_count);
    figures->addLayout(totals);

    m_selectSafe = m_menu->addAction(QStringLiteral("Select all Safe"));
    m_selectEverything = m_menu->addAction(QStringLiteral("Select everything"));
    m_menu->addSeparator();
    // The text stays empty until setCategory supplies it with the category's title.
    m_deselect = m_menu->addAction(QString());
    m_select->setText(QStringLiteral("Select"));
    m_select->setIcon(icons::icon("checklist", theme::ColorRole::primary));
    m_select->setMenu(m_menu);
    theme::styleButton(m_select, theme::ButtonStyle::bordered);
    // The styled button's size leaves out its menu arrow: room for it, so that
    // the arrow never covers the label.
    m_select->setMinimumWidth(m_select->sizeHint().width() + m_select->iconSize().width() + 8);
    figures->addWidget(m_select, 0, Qt::AlignVCenter);
    row->addWidget(m_figures);
    // triggered(bool) is connected to argument-less signals; Qt drops the checked flag.
    connect(m_selectSafe, &QAction::triggered, this, &CategoryHeader::selectSafeRequested);
    connect(m_selectEverything, &QAction::triggered, this, &CategoryHeader::selectEverythingRequested);
    connect(m_deselect, &QAction::triggered, this, &CategoryHeader::deselectRequested);
    // Names for tests and screenshots (findChild).
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_subtitle->setObjectName(QStringLiteral("subtitleLabel"));
    m_total->setObjectName(QStringLiteral("totalLabel"));
    m_count->setObjectName(QStringLiteral("countLabel"));
    m_select->setObjectName(QStringLiteral("selectButton"));
    m_menu->setObjectName(QStringLiteral("selectMenu"));
    m_selectSafe->setObjectName(QStringLiteral("selectSafeAction"));
    m_selectEverything->setObjectName(QStringLiteral("selectEverythingAction"));
    m_deselect->setObjectName(QStringLiteral("deselectAction"));
}

void CategoryHeader::setCategory(DiskCategory category) {
    // Every visible part comes from the category, so calling this again fully replaces the
    // previous category's look, including the deselect label.
    m_symbol->setSymbol(std::string(icon(category)));
    m_symbol->setColorRole(theme::role(color(category)));
    m_title->setText(qText(title(category)));
    m_subtitle->setText(qText(subtitle(category)));
    m_deselect->setText(QStringLiteral("Deselect all in ") + qText(title(category)));
}

void CategoryHeader::setFigures(bool scanned, std::int64_t total, std::int64_t count) {
    // When not scanned the widget is hidden and the old total and count stay in their labels,
    // unseen; total and count are ignored in that case.
    m_figures->setVisible(scanned);
    if (!scanned) return;
    m_total->setText(qText(Fmt::bytes(total)));
    m_count->setText(listing::itemCountText(count));
}

// isHidden reads the widget's own hide state, so this answers correctly even while the header or a
// parent is off screen, where isVisible would be false.
bool CategoryHeader::figuresShown() const { return !m_figures->isHidden(); }

}  // namespace harrowfen
