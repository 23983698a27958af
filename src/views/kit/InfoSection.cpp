#include "views/kit/InfoSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "views/kit/SymbolView.h"

namespace harrowfen {

InfoSection::InfoSection(const QString& title, std::string icon, const QString& text, theme::ColorRole tint,
                         QWidget* parent)
    : QWidget(parent), m_title(new QLabel(title.toUpper())), m_body(new QLabel(text)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(4);
    heading->addWidget(new SymbolView(std::move(icon), theme::TextRole::caption, tint));
    theme::styleLabel(m_title, theme::TextRole::caption, tint, QFont::DemiBold);
    heading->addWidget(m_title);
    heading->addStretch(1);
    column->addLayout(heading);

    theme::styleLabel(m_body, theme::TextRole::callout, theme::ColorRole::primary);
    m_body->setWordWrap(true);
    m_body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_body->setVisible(!text.isEmpty());
    column->addWidget(m_body);
    // Names for tests and screenshots (findChild).
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_body->setObjectName(QStringLiteral("bodyLabel"));
}

}  // namespace harrowfen
