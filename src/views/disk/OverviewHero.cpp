/*
 * Builds the overview's hero card: a ring gauge of disk use with the free space in its centre, a
 * headline chosen by the disk's alert level, and below it either an introduction with a Scan
 * button or the scan results. The results show the found, safe and used totals, a button that
 * selects every safe item, when the last scan ran, and a Trash row with Empty Trash. GaugeRow, a
 * ReflowRow, places the gauge beside the texts or above them depending on the width it gets.
 * refresh rereads everything from AppState, and the constructor runs it once. refresh also keeps a
 * copy of the Trash item as drawn, and that copy is what the Empty Trash confirmation cleans.
 */
#include "views/disk/OverviewHero.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "model/Util.h"
#include "state/AppState.h"
#include "views/kit/Confirmation.h"
#include "views/kit/FloorButton.h"
#include "views/kit/FlowRow.h"
#include "views/kit/Icons.h"
#include "views/kit/ReflowRow.h"
#include "views/kit/Ring.h"
#include "views/kit/SymbolView.h"
#include "views/kit/Text.h"
#include "views/kit/Theme.h"
#include "views/kit/WrappingLabel.h"

namespace harrowfen {
namespace {

constexpr int gaugeSide = 140;
constexpr double gaugeLineWidth = 16;
constexpr int gaugeSpacing = 28;       // between the gauge and the texts beside it
constexpr int gaugeStackSpacing = 20;  // between the gauge and the texts below it
constexpr int scanLabelWidth = 140;    // the scan button's label at least

// Makes a themed QLabel with optional text; the defaults are normal weight and proportional
// digits.
QLabel* label(theme::TextRole role, theme::ColorRole color, QFont::Weight weight = QFont::Normal,
              theme::Digits digits = theme::Digits::proportional, const QString& text = {}) {
    auto* made = new QLabel(text);
    theme::styleLabel(made, role, color, weight, digits);
    return made;
}

// A column filling `owner` edge to edge.
QVBoxLayout* columnIn(QWidget* owner, int spacing) {
    // The column takes over `owner`'s layout, so each owner passed here must not already have one.
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// "label" over "value": one figure of the results.
QWidget* stat(const QString& caption, QLabel* value) {
    auto* figure = new QWidget;
    QVBoxLayout* column = columnIn(figure, 2);
    column->addWidget(label(theme::TextRole::caption, theme::ColorRole::secondary, QFont::Normal,
                            theme::Digits::proportional, caption));
    column->addWidget(value);
    return figure;
}

QLabel* statValue(theme::ColorRole color) {
    // The figures use monospaced digits, so they keep a steady width as the values change from one
    // refresh to the next.
    return label(theme::TextRole::title3, color, QFont::DemiBold, theme::Digits::monospaced);
}

QString bytesText(std::int64_t bytes) { return qText(Fmt::bytes(bytes)); }

// The gauge beside the texts, or above them where the texts would get less
// than the least width they show whole in (a narrow pane): the texts wrap,
// their rows of figures and buttons flow onto more lines, and the card is
// never wider than its widest part. The gauge's stroke reaches `overhang`
// beyond its frame: the row keeps that much room on its left, top and bottom
// (the card's inset is as much less there), so the frame sits at the inset.
class GaugeRow : public ReflowRow {
public:
    // Both children are reparented to the row, which positions them itself in place(). The
    // height-for-width policy makes the surrounding layout ask heightForWidth, because wrapping
    // texts grow taller as they get narrower.
    GaugeRow(Ring* ring, QWidget* texts) : m_ring(ring), m_texts(texts) {
        ring->setParent(this);
        texts->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QSize sizeHint() const override {
        // The preferred width is the side-by-side layout, with the texts at their preferred width.
        const int width = textsLeft(true) + m_texts->sizeHint().width();
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override {
        // The least width is the wider of two things: the ring widget plus the room kept on its
        // left, and the stacked texts at their least width.
        const int width = std::max(side() + m_ring->overhang(), textsLeft(false) + textsLeast());
        return {width, heightForWidth(width)};
    }
    int heightForWidth(int width) const override {
        const int o = m_ring->overhang();
        const int frame = m_ring->frameSide();
        // Side by side, the content height is the taller of the ring's frame and the texts;
        // stacked, it is the frame, a 20-pixel gap and then the texts. Either way, the stroke's
        // overhang is added above and below.
        if (sideBySideAt(width)) return 2 * o + std::max(frame, textsHeight(width - textsLeft(true)));
        return 2 * o + frame + gaugeStackSpacing + textsHeight(width - textsLeft(false));
    }

protected:
    void place() override {
        const int o = m_ring->overhang();
        const int frame = m_ring->frameSide();
        const bool beside = sideBySideAt(width());
        const int left = textsLeft(beside);
        // The clamp keeps the texts' width from going negative when the row is narrower than the
        // room reserved on the left.
        const int textsWidth = std::max(0, width() - left);
        const int textsHeight = this->textsHeight(textsWidth);
        if (beside) {
            const int inner = height() - 2 * o;
            // The ring widget starts one overhang above its frame, so putting its top at (inner -
            // frame) / 2 centres the frame, like the texts, within the band between the two
            // overhangs.
            m_ring->setGeometry(0, (inner - frame) / 2, side(), side());
            m_texts->setGeometry(left, o + (inner - textsHeight) / 2, textsWidth, textsHeight);
        } else {
            m_ring->setGeometry(0, 0, side(), side());
            // Stacked, the texts start below the frame's bottom edge plus the gap; the stroke's
            // lower overhang falls inside that gap.
            m_texts->setGeometry(left, o + frame + gaugeStackSpacing, textsWidth, textsHeight);
        }
    }

private:
    // The ring's widget: its frame and the stroke's overhang on every side.
    int side() const { return m_ring->frameSide() + 2 * m_ring->overhang(); }
    // The ring's frame begins one overhang in from the row's left edge. Beside the ring, the texts
    // start past the frame and the 28-pixel gap; stacked, they line up with the frame's left edge.
    int textsLeft(bool beside) const { return m_ring->overhang() + (beside ? m_ring->frameSide() + gaugeSpacing : 0); }
    // A minimum width set explicitly on the texts counts as much as their minimum size hint.
    int textsLeast() const { return std::max(m_texts->minimumSizeHint().width(), m_texts->minimumWidth()); }
    int textsHeight(int width) const {
        // Texts without height-for-width keep their hinted height at any width.
        return m_texts->hasHeightForWidth() ? m_texts->heightForWidth(width) : m_texts->sizeHint().height();
    }
    // For illustration: with a frame of 140 and an overhang of 8, the texts start at 8 + 140 + 28
    // = 176. Texts whose least width is 300 therefore go beside the ring from a width of 476 and
    // below it at any narrower width.
    bool sideBySideAt(int width) const { return width - textsLeft(true) >= textsLeast(); }

    Ring* m_ring;
    QWidget* m_texts;
};

}  // namespace

OverviewHero::OverviewHero(AppState& state, QWidget* parent)
    : Card(parent), m_state(state), m_clean(storeClean(state)) {
    auto* texts = new QWidget;
    QVBoxLayout* text = columnIn(texts, 10);
    m_headline = new WrappingLabel;
    theme::styleLabel(m_headline, theme::TextRole::title2, theme::ColorRole::primary, QFont::DemiBold);
    text->addWidget(m_headline);
    text->addWidget(makeIntro());
    text->addWidget(makeResults());
    auto* row = new GaugeRow(makeGauge(), texts);
    // The gauge row keeps the stroke's overhang inside itself.
    const int o = m_ring->overhang();
    // The margins are one overhang smaller on the left, top and bottom, where the row keeps that
    // room itself. The right side keeps the full inset because the ring never reaches it.
    contentLayout()->setContentsMargins(inset - o, inset - o, inset, inset - o);
    contentLayout()->addWidget(row);
    // refresh runs only after every widget it writes to has been made by the make helpers.
    refresh();
    // Names for tests and screenshots (findChild).
    m_ring->setObjectName(QStringLiteral("ring"));
    m_headline->setObjectName(QStringLiteral("headlineLabel"));
    m_available->setObjectName(QStringLiteral("availableLabel"));
    m_intro->setObjectName(QStringLiteral("introRows"));
    m_results->setObjectName(QStringLiteral("resultRows"));
    m_scan->setObjectName(QStringLiteral("scanButton"));
    m_found->setObjectName(QStringLiteral("foundValue"));
    m_safe->setObjectName(QStringLiteral("safeValue"));
    m_used->setObjectName(QStringLiteral("usedValue"));
    m_selectSafe->setObjectName(QStringLiteral("selectSafeButton"));
    m_scanned->setObjectName(QStringLiteral("scannedLabel"));
    m_trashRow->setObjectName(QStringLiteral("trashRow"));
    m_trashText->setObjectName(QStringLiteral("trashText"));
    m_emptyTrash->setObjectName(QStringLiteral("emptyTrashButton"));
}

Ring* OverviewHero::makeGauge() {
    m_ring = new Ring(gaugeSide, gaugeLineWidth);
    // The labels sit inside the ring's own layout, and the two stretches centre them vertically in
    // the frame.
    auto* centre = new QVBoxLayout(m_ring);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->setSpacing(2);
    centre->addStretch(1);
    m_available = label(theme::TextRole::title2, theme::ColorRole::primary, QFont::Bold, theme::Digits::monospaced);
    m_available->setAlignment(Qt::AlignHCenter);
    centre->addWidget(m_available);
    QLabel* caption = label(theme::TextRole::caption, theme::ColorRole::secondary, QFont::Normal,
                            theme::Digits::proportional, QStringLiteral("available"));
    caption->setAlignment(Qt::AlignHCenter);
    centre->addWidget(caption);
    centre->addStretch(1);
    return m_ring;
}

QWidget* OverviewHero::makeIntro() {
    m_intro = new QWidget;
    QVBoxLayout* column = columnIn(m_intro, 10);
    QLabel* text = label(theme::TextRole::body, theme::ColorRole::secondary, QFont::Normal, theme::Digits::proportional,
                         QStringLiteral("Harrowfen looks for rebuildable developer data, duplicate files, leftover "
                                        "installers and the largest files — and explains each one before you delete "
                                        "anything."));
    text->setWordWrap(true);
    column->addWidget(text);
    m_scan = new FloorButton(scanLabelWidth);
    theme::styleButton(m_scan, theme::ButtonStyle::prominent, theme::ColorRole::accent, true);
    m_scan->setIcon(icons::icon("doc.viewfinder", theme::ColorRole::onAccent));
    // The click only asks the store to scan; the button's text and enabled state follow the
    // scanning flag at the next refresh.
    connect(m_scan, &QPushButton::clicked, this, [this] { m_state.scan(); });
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_scan);
    buttonRow->addStretch(1);
    column->addLayout(buttonRow);
    return m_intro;
}

QWidget* OverviewHero::makeResults() {
    m_results = new QWidget;
    QVBoxLayout* column = columnIn(m_results, 10);

    // Figures and buttons flow onto more lines where the card is narrow.
    m_found = statValue(theme::ColorRole::primary);
    m_safe = statValue(theme::ColorRole::green);
    m_used = statValue(theme::ColorRole::secondary);
    column->addWidget(new FlowRow({stat(QStringLiteral("Found"), m_found),
                                   stat(QStringLiteral("Safe to clean"), m_safe), stat(QStringLiteral("Used"), m_used)},
                                  24, 10));

    m_selectSafe = new QPushButton;
    theme::styleButton(m_selectSafe, theme::ButtonStyle::prominent, theme::ColorRole::accent, true);
    m_selectSafe->setIcon(icons::icon("checkmark.circle", theme::ColorRole::onAccent));
    connect(m_selectSafe, &QPushButton::clicked, this, [this] { m_state.selectSafe(std::nullopt); });
    m_scanned = new WrappingLabel;
    theme::styleLabel(m_scanned, theme::TextRole::caption, theme::ColorRole::secondary);
    column->addWidget(new FlowRow({m_selectSafe, m_scanned}, 12, 6));

    // The symbol beside the text, which wraps; the button beside them, or below.
    auto* trashText = new QWidget;
    auto* trash = new QHBoxLayout(trashText);
    trash->setContentsMargins(0, 0, 0, 0);
    trash->setSpacing(8);
    trash->addWidget(new SymbolView("trash.fill", theme::TextRole::callout, theme::ColorRole::orange));
    m_trashText = new WrappingLabel;
    theme::styleLabel(m_trashText, theme::TextRole::callout, theme::ColorRole::primary);
    trash->addWidget(m_trashText, 1);
    // The button's enabled state is set in refresh, where it follows the cleaning flag.
    m_emptyTrash = new QPushButton(QStringLiteral("Empty Trash…"));
    theme::styleButton(m_emptyTrash, theme::ButtonStyle::bordered);
    connect(m_emptyTrash, &QPushButton::clicked, this, [this] { confirmEmptyTrash(); });
    m_trashRow = new FlowRow({trashText, m_emptyTrash}, 8, 6);
    column->addWidget(m_trashRow);
    return m_results;
}

QString OverviewHero::headline(AlertLevel level) {
    switch (level) {
        case AlertLevel::normal:
            return QStringLiteral("Your disk is in good shape");
        case AlertLevel::warning:
            return QStringLiteral("Disk space is getting low");
        case AlertLevel::critical:
            return QStringLiteral("Your disk is almost full");
    }
    // A level outside the three listed returns an empty headline.
    return {};
}

const CleanItem* OverviewHero::trashItem(const AppState& state) {
    const std::vector<CleanItem>& list = state.items(DiskCategory::rebuildable);
    const auto it = std::find_if(list.begin(), list.end(), [](const CleanItem& item) { return item.id == "trash"; });
    // The pointer refers to an element of the store's vector, so any later change to that list can
    // invalidate it; refresh copies the record for that reason.
    return it == list.end() ? nullptr : &*it;
}

void OverviewHero::refresh() {
    const DiskStatus& disk = m_state.disk();
    m_ring->setColor(theme::color(color(disk.level())));
    m_ring->setFraction(disk.usedFraction());
    m_available->setText(bytesText(disk.available));
    m_headline->setText(headline(disk.level()));

    // The results replace the introduction once a scan has finished or any category has been
    // scanned.
    const bool results = m_state.lastScan().has_value() || !m_state.scannedCategories().empty();
    m_intro->setVisible(!results);
    m_results->setVisible(results);

    const bool scanning = m_state.scanning();
    m_scan->setText(scanning ? QStringLiteral("Scanning…") : QStringLiteral("Scan Home Folder"));
    // Disabling the button while scanning keeps a second scan from being requested until the first
    // one ends.
    m_scan->setEnabled(!scanning);

    const std::int64_t safeTotal = m_state.safeTotal();
    m_found->setText(bytesText(m_state.reclaimableTotal()));
    m_safe->setText(bytesText(safeTotal));
    // The Used figure is clamped at zero, for the case where the reported free space exceeds the
    // total. For example, 500 GB total with 120 GB free shows 380 GB.
    m_used->setText(bytesText(std::max<std::int64_t>(disk.total - disk.available, 0)));
    m_selectSafe->setText(QStringLiteral("Select all safe items (") + bytesText(safeTotal) + QStringLiteral(")"));
    // The button is disabled when there is nothing safe to select.
    m_selectSafe->setEnabled(safeTotal != 0);
    const auto& lastScan = m_state.lastScan();
    m_scanned->setVisible(lastScan.has_value());
    if (lastScan)
        m_scanned->setText(QStringLiteral("Scanned ") + qText(Fmt::relative(lastScan, m_state.system().now())));

    const CleanItem* trash = trashItem(m_state);
    if (trash) {
        // This copy outlives the pointer and is what the Empty Trash confirmation cleans.
        m_drawnTrash = *trash;
    } else {
        m_drawnTrash.reset();
    }
    m_trashRow->setVisible(trash != nullptr);
    if (trash) {
        m_trashText->setText(bytesText(trash->size) +
                             QStringLiteral(" is waiting in the Trash and still uses disk space."));
    } else if (m_confirmEmptyTrash) {
        // When the Trash item has left the store, an open confirmation is rejected, so it can no
        // longer empty a Trash that is not listed.
        m_confirmEmptyTrash->reject();
    }
    // Empty Trash stays disabled while any clean is running.
    m_emptyTrash->setEnabled(!m_state.cleaning());
}

void OverviewHero::confirmEmptyTrash() {
    // The guard allows only one confirmation at a time, and none when no Trash item was drawn.
    if (m_confirmEmptyTrash || !m_drawnTrash) return;
    m_confirmEmptyTrash = openConfirmation(
        this, QStringLiteral("Empty the Trash (") + bytesText(m_drawnTrash->size) + QStringLiteral(")?"),
        QStringLiteral("Everything in the Trash is deleted permanently and can't be put back."),
        {{QStringLiteral("Empty Trash"), QMessageBox::DestructiveRole,
          [this] {
              // The copy is read when the button is pressed, so the record cleaned is the one from
              // the latest refresh, and it is always deleted permanently.
              if (m_drawnTrash && m_clean) m_clean({*m_drawnTrash}, true);
          }},
         {QStringLiteral("Cancel"), QMessageBox::RejectRole}});
}

}  // namespace harrowfen
