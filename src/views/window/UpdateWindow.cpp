/*
 * Shows every update dialog as pages of one QDialog: showPage resets the shared widgets and raises
 * the window, and each show method then sets its own parts. The found page keeps the caller's
 * callback in m_answer, which answer() clears before calling, so each offer is answered once: by
 * the primary button, by a newer offer, or by closing the window.
 */
#include "views/window/UpdateWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/Util.h"
#include "views/window/WindowFit.h"

namespace harrowfen {

namespace {

// Wrapped texts are laid out at this width at least.
constexpr int kTextWidth = 400;

// Plain text so feed texts show verbatim; the minimum width keeps wrapped lines from narrowing
// below kTextWidth.
QLabel* plainLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setMinimumWidth(kTextWidth);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The progress bar's range holds int: byte counts are shown in KiB.
constexpr std::int64_t kProgressUnit = 1024;

}  // namespace

UpdateWindow::UpdateWindow(const QString& installedVersion, QWidget* parent)
    : QDialog(parent), m_installedVersion(installedVersion) {
    setWindowTitle(QStringLiteral("Software Update"));
    m_title = plainLabel(this);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_message = plainLabel(this);
    m_notes = new QPlainTextEdit(this);
    m_notes->setReadOnly(true);
    m_notes->setMinimumHeight(140);
    m_notes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_notes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    m_primary = new QPushButton(this);
    m_primary->setDefault(true);
    m_secondary = new QPushButton(this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_secondary);
    buttons->addWidget(m_primary);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_message);
    layout->addWidget(m_notes);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    // The window takes the size of what the page shows, on the screen.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    WindowFit::keepOnScreen(*this);

    connect(m_primary, &QPushButton::clicked, this, [this] {
        // Only the found page has an answer to give; on every other page the button hides the
        // window and leaves the page as it is.
        if (m_page == Page::found) {
            answer(true);
        } else {
            hide();
        }
    });
    // reject() ends in done(), which declines a pending offer.
    connect(m_secondary, &QPushButton::clicked, this, [this] { reject(); });
}

void UpdateWindow::showChecking() {
    showPage(Page::checking, QStringLiteral("Checking for updates…"), {}, QStringLiteral("Hide"));
    // Set after showPage's reset: a 0..0 range makes the bar a busy indicator, as checking has no
    // figure to show.
    m_progress->setRange(0, 0);
}

void UpdateWindow::showUpToDate(const QString& installedVersion) {
    showPage(Page::upToDate, QStringLiteral("You’re up to date!"),
             QStringLiteral("Harrowfen %1 is the newest version available.").arg(installedVersion),
             QStringLiteral("OK"));
}

void UpdateWindow::showFound(const QString& version, const QString& notes, std::function<void(bool)> answer) {
    if (m_answer) this->answer(false);  // an earlier offer still open counts as declined
    showPage(Page::found, QStringLiteral("A new version of Harrowfen is available!"),
             QStringLiteral("Harrowfen %1 is available — you have %2. Would you like to install it now?")
                 .arg(version, m_installedVersion),
             QStringLiteral("Install Update"), QStringLiteral("Remind Me Later"));
    m_answer = std::move(answer);
    m_notes->setPlainText(notes);
    m_notes->setVisible(!notes.isEmpty());
}

void UpdateWindow::showDownloading(std::int64_t received, std::int64_t total) {
    // Later reports skip showPage, so the window is not raised, resized or reset on each one.
    if (m_page != Page::downloading) {
        showPage(Page::downloading, QStringLiteral("Downloading update…"), {}, QStringLiteral("Hide"));
    }
    // Range and value are in KiB, and the maximum is at least 1 so the bar never turns busy; e.g.
    // total 5,000,000 bytes gives 0..4882 and received 2,500,000 gives 2441.
    m_progress->setRange(0, static_cast<int>(std::max<std::int64_t>(total / kProgressUnit, 1)));
    m_progress->setValue(static_cast<int>(std::clamp<std::int64_t>(received, 0, total) / kProgressUnit));
    m_message->setText(
        QStringLiteral("%1 of %2")
            .arg(QString::fromStdString(Fmt::bytes(received)), QString::fromStdString(Fmt::bytes(total))));
}

void UpdateWindow::showError(const QString& message) {
    showPage(Page::error, QStringLiteral("Update Error!"), message, QStringLiteral("OK"));
}

// Hides directly, not through done(), so no callback is called here.
void UpdateWindow::closeDialogs() {
    m_page = Page::none;
    hide();
}

void UpdateWindow::done(int result) {
    // Closing the window while an update is offered declines it for now.
    if (m_page == Page::found) answer(false);
    QDialog::done(result);
}

void UpdateWindow::showPage(Page page, const QString& title, const QString& message, const QString& primary,
                            const QString& secondary) {
    m_page = page;
    m_title->setText(title);
    m_message->setText(message);
    // The downloading message starts empty but stays visible for the byte counts showDownloading
    // sets right after.
    m_message->setVisible(!message.isEmpty() || page == Page::downloading);
    m_notes->setVisible(false);
    m_progress->setVisible(page == Page::checking || page == Page::downloading);
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_primary->setText(primary);
    m_secondary->setText(secondary);
    m_secondary->setVisible(!secondary.isEmpty());
    // Sizes the fixed-size layout to the new page before the window is shown.
    adjustSize();
    show();
    raise();
    activateWindow();
}

void UpdateWindow::answer(bool install) {
    // Moved out and cleared before the call, so a callback that shows another page finds no
    // pending offer; a moved-from std::function is unspecified, hence the reset.
    auto pending = std::move(m_answer);
    m_answer = nullptr;
    m_page = Page::none;
    // Accepting keeps the window shown; declining hides it.
    if (!install) hide();
    if (pending) pending(install);
}

}  // namespace harrowfen
