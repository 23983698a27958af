/*
 * A header row of the symbol and the upper-cased title, both in the tint, sits above a wrapping
 * body text in one column without outer margins. setText and setTint change the parts later in
 * place.
 */
#include "views/kit/InfoSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "views/kit/FactRow.h"
#include "views/kit/SymbolView.h"

namespace harrowfen {

// The icon name is moved into the SymbolView, which takes it by value.
InfoSection::InfoSection(const QString& title, std::string icon, const QString& text, theme::ColorRole tint,
                         QWidget* parent)
    : QWidget(parent),
      m_symbol(new SymbolView(std::move(icon), theme::TextRole::caption, tint)),
      m_title(new QLabel(title.toUpper())),
      m_body(new WrappingText(text, theme::TextRole::callout)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(4);
    heading->addWidget(m_symbol);
    theme::styleLabel(m_title, theme::TextRole::caption, tint, QFont::DemiBold);
    // On two lines rather than wider than a narrow column.
    m_title->setWordWrap(true);
    heading->addWidget(m_title);
    heading->addStretch(1);
    column->addLayout(heading);

    // An empty text hides the body, so the section is just its heading and adds no spacing below
    // it.
    m_body->setVisible(!text.isEmpty());
    // Read out under the heading's words, as they are written.
    m_body->setAccessibleName(title);
    column->addWidget(m_body);
    // Names for tests and screenshots (findChild).
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_body->setObjectName(QStringLiteral("bodyLabel"));
}

void InfoSection::setText(const QString& text) {
    // Replacing equal text would reset the body and lose a selection in it; visibility is updated
    // either way.
    if (text != m_body->toPlainText()) m_body->setPlainText(text);
    m_body->setVisible(!text.isEmpty());
}

// Only the symbol and the title take the new tint; the body keeps its text role's colour.
void InfoSection::setTint(theme::ColorRole tint) {
    m_symbol->setColorRole(tint);
    theme::styleLabel(m_title, theme::TextRole::caption, tint, QFont::DemiBold);
}

}  // namespace harrowfen
