/*
 * Opens the screens' warning dialogs as message boxes and finds their buttons by text. open()
 * returns at once, so the caller and tests get the box back while it is showing. The box deletes
 * itself when it closes.
 */
#include "views/kit/Confirmation.h"

#include <QLabel>
#include <QPushButton>

#include "views/kit/Theme.h"

namespace harrowfen {

QMessageBox* openConfirmation(QWidget* parent, const QString& title, const QString& message,
                              const std::vector<ConfirmationButton>& buttons) {
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(title);
    box->setTextFormat(Qt::PlainText);
    box->setText(title);
    box->setInformativeText(message);
    // These are Qt's own object names for the message box labels. If a label is not found, its
    // styling is skipped and the box keeps its defaults.
    if (auto* titleLabel = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        titleLabel->setFont(theme::font(theme::TextRole::headline));
    }
    if (auto* messageLabel = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        messageLabel->setTextFormat(Qt::PlainText);
    }
    QPushButton* cancel = nullptr;
    bool destructive = false;
    // The last RejectRole button becomes both the cancel and the escape button. Each action is
    // connected with the box as context, so it is dropped together with the box.
    for (const ConfirmationButton& spec : buttons) {
        QPushButton* button = box->addButton(spec.text, spec.role);
        if (spec.role == QMessageBox::RejectRole) {
            cancel = button;
            box->setEscapeButton(button);
        }
        destructive = destructive || spec.role == QMessageBox::DestructiveRole;
        if (spec.action) QObject::connect(button, &QPushButton::clicked, box, spec.action);
    }
    // What cannot be undone never runs on Return: Cancel is the default
    // button (and has the focus) wherever a button destroys something.
    if (destructive && cancel) box->setDefaultButton(cancel);
    // Shows the box without a nested event loop; the box is window-modal when it has a parent
    // window.
    box->open();
    return box;
}

QAbstractButton* confirmationButton(const QMessageBox* box, const QString& text) {
    if (!box) return nullptr;
    for (QAbstractButton* button : box->buttons()) {
        // Only an exact text match counts, so the text must be written as it was given to
        // openConfirmation.
        if (button->text() == text) return button;
    }
    return nullptr;
}

}  // namespace harrowfen
