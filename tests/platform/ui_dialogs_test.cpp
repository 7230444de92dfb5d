// The real message box answers with the button the user pressed.
#include "platform/ui_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace talvenor {
namespace {

// Shows a message with `buttons` and presses `press` as soon as the box is up.
MsgResult answerWith(MsgButtons buttons, QMessageBox::StandardButton press)
{
    QTimer::singleShot(0, [press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(press)->click();
    });
    QtDialogs shown;
    return shown.message(QStringLiteral("配方已保存"), buttons, MsgIcon::None, QString());
}

TEST(QtDialogsMessage, AnswersWithThePressedButton)
{
    const struct {
        MsgButtons buttons;
        QMessageBox::StandardButton press;
        MsgResult answer;
    } cases[] = {
        {MsgButtons::Ok, QMessageBox::Ok, MsgResult::Ok},
        {MsgButtons::OkCancel, QMessageBox::Ok, MsgResult::Ok},
        {MsgButtons::OkCancel, QMessageBox::Cancel, MsgResult::Cancel},
        {MsgButtons::YesNo, QMessageBox::Yes, MsgResult::Yes},
        {MsgButtons::YesNo, QMessageBox::No, MsgResult::No},
        {MsgButtons::YesNoCancel, QMessageBox::Cancel, MsgResult::Cancel},
    };
    for (const auto& c : cases)
        EXPECT_EQ(answerWith(c.buttons, c.press), c.answer) << int(c.buttons) << " " << int(c.press);
}

}  // namespace
}  // namespace talvenor
