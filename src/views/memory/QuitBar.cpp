/*
 * Draws the Memory screen's bottom bar: a summary of the marked processes, with Deselect All,
 * Force Quit and Quit buttons. The bar only emits signals. The owner sets its texts through
 * setSelection() and decides when it shows. Force Quit emits quitRequested(true) and Quit emits
 * quitRequested(false).
 */
#include "views/memory/QuitBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "views/kit/Divider.h"
#include "views/kit/FitRow.h"
#include "views/kit/FloorButton.h"
#include "views/kit/Icons.h"
#include "views/kit/Theme.h"
#include "views/memory/ProcessTexts.h"

namespace harrowfen {

using theme::ColorRole;

namespace {
constexpr int quitButtonWidth = 100;  // the Quit button at least
}  // namespace

QuitBar::QuitBar(QWidget* parent)
    : QWidget(parent),
      m_summary(new QLabel),
      m_deselect(new QPushButton(QStringLiteral("Deselect All"))),
      m_forceQuit(new QPushButton(QStringLiteral("Force Quit"))),
      m_quit(new FloorButton(quitButtonWidth, FloorButton::Floor::button)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 12, 20, 12);
    theme::styleLabel(m_summary, theme::TextRole::headline, ColorRole::primary, QFont::DemiBold,
                      theme::Digits::monospaced);
    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    // The two secondary buttons share the bordered style; Quit alone is the prominent red button.
    for (QPushButton* button : {m_deselect, m_forceQuit}) {
        theme::styleButton(button, theme::ButtonStyle::bordered);
        buttonRow->addWidget(button);
    }
    m_quit->setIcon(icons::icon("xmark.circle", ColorRole::onAccent));
    theme::styleButton(m_quit, theme::ButtonStyle::prominent, ColorRole::red, /*large*/ true);
    buttonRow->addWidget(m_quit);
    // In a narrow window the buttons go below the text.
    row->addWidget(new FitRow(m_summary, buttons, 8));
    connect(m_deselect, &QPushButton::clicked, this, &QuitBar::deselectRequested);
    connect(m_forceQuit, &QPushButton::clicked, this, [this] { emit quitRequested(true); });
    connect(m_quit, &QPushButton::clicked, this, [this] { emit quitRequested(false); });
    // Names for tests and screenshots (findChild).
    m_summary->setObjectName(QStringLiteral("summaryLabel"));
    m_deselect->setObjectName(QStringLiteral("deselectButton"));
    m_forceQuit->setObjectName(QStringLiteral("forceQuitButton"));
    m_quit->setObjectName(QStringLiteral("quitButton"));
}

void QuitBar::setSelection(std::int64_t count, std::uint64_t estimate) {
    // For a count of 3, the summary reads "3 processes selected · ~" plus the byte estimate, and
    // the button reads "Quit 3".
    m_summary->setText(ProcessTexts::quitSelection(count, estimate));
    m_quit->setText(ProcessTexts::quitButton(count));
}

void QuitBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The bar paints its own bottom-bar background across its whole rectangle.
    paintBottomBar(painter, rect());
}

}  // namespace harrowfen
