/*
 * Builds a notice card holding a symbol, a wrapping label and a close button, centred horizontally
 * inside a wider widget with a margin around it. The card's width follows from the widget's width,
 * capped at maxCardWidth. Its height is whatever the card's layout needs at that width. The widget
 * paints a blurred drop shadow beneath the card itself and caches the image per card size and
 * pixel ratio. The close button runs the dismiss callback, if one was given.
 */
#include "views/kit/Toast.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <vector>

#include "views/kit/Icons.h"
#include "views/kit/SymbolView.h"
#include "views/kit/Theme.h"

namespace harrowfen {
namespace {

constexpr double cornerRadius = 12;
constexpr int rowInset = 12;
// The card's shadow: black at 0.33, blurred over 12 points, 4 points down.
constexpr int shadowBlur = 12;
constexpr int shadowDrop = 4;
// 84 of 255 is the 0.33 opacity named above.
constexpr int shadowAlpha = 84;

// One pass of a box blur of `radius` along the rows (or the columns) of an
// alpha image.
void boxBlur(QImage& image, int radius, bool rows) {
    const int length = rows ? image.width() : image.height();
    const int lines = rows ? image.height() : image.width();
    // The line is copied first because the sliding sum still needs original values that the loop
    // has already overwritten in place.
    std::vector<int> line(static_cast<std::size_t>(length));
    const int window = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        const auto at = [&](int i) -> uchar& { return rows ? image.scanLine(l)[i] : image.scanLine(i)[l]; };
        for (int i = 0; i < length; ++i) line[static_cast<std::size_t>(i)] = at(i);
        int sum = 0;
        // Primes the sum with the window around index 0, with positions outside the image counting
        // as zero: radius 1 on [0, 90, 0] gives a sum of 90, so each output is 30.
        for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < length) ? line[static_cast<std::size_t>(i)] : 0;
        for (int i = 0; i < length; ++i) {
            at(i) = static_cast<uchar>(sum / window);
            // Slides the window one step: the value at i - radius leaves the sum and the one at i
            // + radius + 1 enters, where each exists.
            const int out = i - radius;
            const int in = i + radius + 1;
            if (out >= 0) sum -= line[static_cast<std::size_t>(out)];
            if (in < length) sum += line[static_cast<std::size_t>(in)];
        }
    }
}

// The blurred shadow of a card of `card` points, `shadowBlur` larger on
// every side. Three box blurs come close to a Gaussian one.
QImage shadowImage(QSize card, double ratio) {
    // The image exceeds the card by shadowBlur on each side so that the blur can spread without
    // being clipped.
    const QSize points = card + QSize(2 * shadowBlur, 2 * shadowBlur);
    QImage alpha((QSizeF(points) * ratio).toSize(), QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(shadowBlur, shadowBlur), QSizeF(card)), cornerRadius, cornerRadius);
        painter.fillPath(shape, QColor(0, 0, 0, shadowAlpha));
    }
    // Three passes of a third of the blur each spread about shadowBlur in all. At ratio 2 that is
    // 12 * 2 / 3 = 8 device pixels per pass, and the floor of 1 keeps some blur at tiny ratios.
    const int radius = std::max(1, static_cast<int>(std::lround(shadowBlur * ratio / 3)));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(alpha, radius, true);
        boxBlur(alpha, radius, false);
    }
    QImage shadow(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    // Solid black, and then DestinationIn keeps it only as far as the blurred alpha covers it,
    // which turns the mask into the shadow.
    shadow.fill(Qt::black);
    {
        QPainter painter(&shadow);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, alpha);
    }
    // With the ratio set, drawImage places the image in points.
    shadow.setDevicePixelRatio(ratio);
    return shadow;
}

// The translucent rounded panel behind the toast's row.
class ToastCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        // The colour is looked up at each paint, so a change of appearance shows on the next
        // repaint.
        painter.fillPath(shape, theme::withOpacity(theme::color(theme::ColorRole::bar), 0.94));
        painter.setPen(QPen(theme::color(theme::ColorRole::separator), 1));
        // The half-pixel inset puts the one-pixel border on whole pixels inside the rect.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    }
};

}  // namespace

// The label, the button and the symbol have no parent at first; adding them to the card's layout
// makes the card their parent.
Toast::Toast(const QString& text, std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent),
      m_card(new ToastCard(this)),
      m_text(new QLabel(text)),
      m_close(new QToolButton),
      m_dismiss(std::move(dismiss)) {
    auto* row = new QHBoxLayout(m_card);
    row->setContentsMargins(rowInset, rowInset, rowInset, rowInset);
    row->setSpacing(10);
    row->addWidget(new SymbolView("sparkles", theme::TextRole::callout, theme::ColorRole::green), 0, Qt::AlignTop);
    theme::styleLabel(m_text, theme::TextRole::callout, theme::ColorRole::primary);
    m_text->setWordWrap(true);
    row->addWidget(m_text, 1, Qt::AlignTop);
    m_close->setAutoRaise(true);
    m_close->setIcon(icons::icon("xmark.circle.fill", theme::ColorRole::secondary));
    m_close->setIconSize(QSize(16, 16));
    m_close->setToolTip(tr("Close"));
    m_close->setAccessibleName(tr("Close"));
    m_close->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_close, 0, Qt::AlignTop);
    connect(m_close, &QToolButton::clicked, this, [this] {
        // An empty callback makes the button do nothing.
        if (m_dismiss) m_dismiss();
    });

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Names for tests and screenshots (findChild).
    m_card->setObjectName(QStringLiteral("card"));
    m_close->setObjectName(QStringLiteral("closeButton"));
}

// For example, with a width narrower than both margins together, the result clamps to 0 rather
// than going negative.
int Toast::cardWidthFor(int width) const { return std::max(0, std::min(maxCardWidth, width - 2 * margin)); }

int Toast::heightForWidth(int width) const {
    return m_card->layout()->totalHeightForWidth(cardWidthFor(width)) + 2 * margin;
}

QSize Toast::sizeHint() const {
    // The preferred size asks for the widest card.
    const int width = maxCardWidth + 2 * margin;
    return {width, heightForWidth(width)};
}

void Toast::resizeEvent(QResizeEvent*) {
    const int cardWidth = cardWidthFor(width());
    const int cardHeight = m_card->layout()->totalHeightForWidth(cardWidth);
    // Centres the card horizontally, margin down from the top, at the height its layout needs at
    // that width, so wrapped text makes it taller.
    m_card->setGeometry((width() - cardWidth) / 2, margin, cardWidth, cardHeight);
}

// The shadow is painted here, below the card, rather than by a graphics
// effect on the card: the overlay fades the whole toast with an effect of its
// own, and Qt cannot paint one effect inside another.
void Toast::paintEvent(QPaintEvent*) {
    const QRect card = m_card->geometry();
    // An empty card, as before the first resize, has no shadow to paint.
    if (card.isEmpty()) return;
    const double ratio = devicePixelRatioF();
    // The image is rebuilt only when the card size or the pixel ratio changes, not on every paint.
    if (m_shadow.isNull() || m_shadowFor != card.size() || m_shadow.devicePixelRatio() != ratio) {
        m_shadow = shadowImage(card.size(), ratio);
        m_shadowFor = card.size();
    }
    QPainter painter(this);
    // The image begins shadowBlur above and to the left of the card and is shifted down by
    // shadowDrop, so the shadow sits 4 points below the card.
    painter.drawImage(card.topLeft() + QPoint(-shadowBlur, -shadowBlur + shadowDrop), m_shadow);
}

}  // namespace harrowfen
