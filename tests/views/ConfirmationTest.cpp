// Confirmations of what cannot be undone: Return and Escape press Cancel, the
// destructive action runs only when its own button is pressed.

#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "views/kit/Confirmation.h"

namespace harrowfen {
namespace {

struct Pressed {
    int destroy = 0;
    int trash = 0;
    int cancel = 0;
};

// The three shapes of the screens' dialogs: one destructive button (Empty
// Trash, Remove, Quit, Force Quit) and Move to Trash beside Delete Immediately.
std::vector<ConfirmationButton> buttonsOf(bool withTrash, Pressed& pressed) {
    std::vector<ConfirmationButton> buttons;
    if (withTrash)
        buttons.push_back({QStringLiteral("Move to Trash"), QMessageBox::AcceptRole, [&] { ++pressed.trash; }});
    buttons.push_back({QStringLiteral("Delete Immediately"), QMessageBox::DestructiveRole, [&] { ++pressed.destroy; }});
    buttons.push_back({QStringLiteral("Cancel"), QMessageBox::RejectRole, [&] { ++pressed.cancel; }});
    return buttons;
}

TEST(Confirmation, ReturnAndEscapeCancelWhatCannotBeUndone) {
    for (bool withTrash : {false, true}) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QWidget window;
            window.show();
            Pressed pressed;
            QPointer<QMessageBox> box = openConfirmation(
                &window, QStringLiteral("Delete?"), QStringLiteral("Gone for good."), buttonsOf(withTrash, pressed));
            ASSERT_TRUE(box);
            EXPECT_EQ(box->defaultButton(), confirmationButton(box, QStringLiteral("Cancel")));
            EXPECT_EQ(box->escapeButton(), confirmationButton(box, QStringLiteral("Cancel")));
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box.data(), key);
            EXPECT_EQ(pressed.destroy, 0) << "key " << key << " trash " << withTrash;
            EXPECT_EQ(pressed.trash, 0);
            EXPECT_EQ(pressed.cancel, 1);
            EXPECT_TRUE(!box || box->isHidden());
        }
    }
}

TEST(Confirmation, TheDestructiveButtonStillRunsWhenPressed) {
    QWidget window;
    window.show();
    Pressed pressed;
    QPointer<QMessageBox> box =
        openConfirmation(&window, QStringLiteral("Delete?"), QString(), buttonsOf(false, pressed));
    confirmationButton(box, QStringLiteral("Delete Immediately"))->click();
    EXPECT_EQ(pressed.destroy, 1);
    EXPECT_EQ(pressed.cancel, 0);
}

}  // namespace
}  // namespace harrowfen
