/*
 * Implements Dialogs with Qt's modal QMessageBox and QInputDialog, each parented to the active
 * window and titled kDefaultTitle when no title is given. message maps the abstract icon and
 * button set onto Qt's, runs the box, and maps the pressed button back to a MsgResult. input
 * yields no value when the user cancels.
 */
#include "platform/ui_dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace talvenor {

namespace {
// activeWindow is null when no window of the application is active, and the dialog then opens
// without a parent.
QWidget* parentWindow() { return QApplication::activeWindow(); }
QString shownTitle(const QString& title) { return title.isEmpty() ? QString(kDefaultTitle) : title; }
}  // namespace

MsgResult QtDialogs::message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title)
{
    QMessageBox box(parentWindow());
    box.setWindowTitle(shownTitle(title));
    box.setText(dialogDisplayText(text));
    switch (icon) {
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::None: break;
    }
    switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return MsgResult::Ok;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    // Any other exec result counts as Ok for a box whose only button is OK, and as Cancel for
    // every other button set.
    default: return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
    }
}

std::optional<QString> QtDialogs::input(const QString& prompt, const QString& title, const QString& initial)
{
    bool ok = false;
    QString s = QInputDialog::getText(parentWindow(), shownTitle(title), dialogDisplayText(prompt),
                                      QLineEdit::Normal, initial, &ok);
    // ok is false only when the dialog is cancelled; an accepted empty text is still returned as
    // an empty string, not as nullopt.
    if (!ok) return std::nullopt;
    return s;
}

void QtDialogs::beep() { QApplication::beep(); }

}  // namespace talvenor
