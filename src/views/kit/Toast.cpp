#include "views/kit/Toast.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <algorithm>

#include "views/kit/Icons.h"
#include "views/kit/SymbolView.h"
#include "views/kit/Theme.h"

namespace harrowfen {
namespace {

constexpr double cornerRadius = 12;
constexpr int rowInset = 12;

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
        painter.fillPath(shape, theme::withOpacity(theme::color(theme::ColorRole::bar), 0.94));
        painter.setPen(QPen(theme::color(theme::ColorRole::separator), 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    }
};

}  // namespace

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
    m_close->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_close, 0, Qt::AlignTop);
    connect(m_close, &QToolButton::clicked, this, [this] {
        if (m_dismiss) m_dismiss();
    });

    auto* shadow = new QGraphicsDropShadowEffect(m_card);
    shadow->setColor(QColor(0, 0, 0, 84));  // black at 0.33
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 4);
    m_card->setGraphicsEffect(shadow);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Names for tests and screenshots (findChild).
    m_card->setObjectName(QStringLiteral("card"));
    m_close->setObjectName(QStringLiteral("closeButton"));
}

int Toast::cardWidthFor(int width) const { return std::max(0, std::min(maxCardWidth, width - 2 * margin)); }

int Toast::heightForWidth(int width) const {
    return m_card->layout()->totalHeightForWidth(cardWidthFor(width)) + 2 * margin;
}

QSize Toast::sizeHint() const {
    const int width = maxCardWidth + 2 * margin;
    return {width, heightForWidth(width)};
}

void Toast::resizeEvent(QResizeEvent*) {
    const int cardWidth = cardWidthFor(width());
    const int cardHeight = m_card->layout()->totalHeightForWidth(cardWidth);
    m_card->setGeometry((width() - cardWidth) / 2, margin, cardWidth, cardHeight);
}

}  // namespace harrowfen
