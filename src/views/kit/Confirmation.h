#pragma once
// The confirmation dialogs of the screens: a window-modal message box opened
// without a nested event loop (tests find it with findChild and press its
// buttons), its title in bold and both texts plain. Each button runs its
// action; every button closes the dialog. Escape presses the cancel button;
// where a button destroys something, Return presses Cancel too (it is the
// default button and has the focus).

#include <QMessageBox>
#include <QString>
#include <functional>
#include <vector>

namespace harrowfen {

struct ConfirmationButton {
    QString text;
    QMessageBox::ButtonRole role;  // DestructiveRole, RejectRole (the cancel button), AcceptRole
    std::function<void()> action = {};
};

// The dialog deletes itself when it closes.
QMessageBox* openConfirmation(QWidget* parent, const QString& title, const QString& message,
                              const std::vector<ConfirmationButton>& buttons);

// The button of an open dialog with this text, else null.
QAbstractButton* confirmationButton(const QMessageBox* box, const QString& text);

}  // namespace harrowfen
