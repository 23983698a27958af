/*
 * Builds the empty-state panel once as one vertical column whose equal stretches above and below
 * keep the symbol, title, description and button centred in whatever height the panel gets. show()
 * then refills those same widgets and hides the description or the button when its text is empty.
 * A click on the button is passed on as the panel's buttonClicked signal.
 */
#include "views/kit/EmptyStatePanel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "views/kit/SymbolView.h"
#include "views/kit/Theme.h"

namespace harrowfen {

namespace {
constexpr double kSymbolSide = 44;
constexpr int kSideMargin = 40;
}  // namespace

EmptyStatePanel::EmptyStatePanel(QWidget* parent)
    : QWidget(parent),
      m_symbol(new SymbolView("questionmark.circle", kSymbolSide, theme::ColorRole::secondary)),
      m_title(new QLabel),
      m_description(new QLabel),
      m_button(new QPushButton) {
    // Widgets added to this layout are reparented to the panel, which then owns and deletes them.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kSideMargin, 20, kSideMargin, 20);
    column->setSpacing(8);
    // This stretch and the one after the button share the spare height equally, so the content
    // stays vertically centred.
    column->addStretch(1);
    column->addWidget(m_symbol, 0, Qt::AlignHCenter);
    column->addSpacing(6);
    theme::styleLabel(m_title, theme::TextRole::title2, theme::ColorRole::primary, QFont::Bold);
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    theme::styleLabel(m_description, theme::TextRole::callout, theme::ColorRole::secondary);
    m_description->setAlignment(Qt::AlignHCenter);
    m_description->setWordWrap(true);
    column->addWidget(m_description);
    column->addSpacing(6);
    theme::styleButton(m_button, theme::ButtonStyle::prominent);
    column->addWidget(m_button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(m_button, &QPushButton::clicked, this, &EmptyStatePanel::buttonClicked);
    // Names for tests and screenshots (findChild).
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_description->setObjectName(QStringLiteral("descriptionLabel"));
    m_button->setObjectName(QStringLiteral("button"));
}

void EmptyStatePanel::show(std::string symbol, const QString& title, const QString& description,
                           const QString& button) {
    m_symbol->setSymbol(std::move(symbol));
    m_title->setText(title);
    m_description->setText(description);
    // An empty description is hidden rather than left as a blank label, so the column closes up
    // around it.
    m_description->setVisible(!description.isEmpty());
    m_button->setText(button);
    // Same rule for the button: an empty text, the default, means no button shows.
    m_button->setVisible(!button.isEmpty());
}

const std::string& EmptyStatePanel::symbol() const { return m_symbol->symbol(); }

}  // namespace harrowfen
