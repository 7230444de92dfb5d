#include "platform/ui_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace talvenor {

namespace {
QWidget* parentWindow() { return QApplication::activeWindow(); }
}  // namespace

MsgResult QtDialogs::message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title)
{
    QMessageBox box(parentWindow());
    box.setWindowTitle(title.isEmpty() ? QString(kDefaultTitle) : title);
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
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    default: return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
    }
}

std::optional<QString> QtDialogs::input(const QString& prompt, const QString& title, const QString& initial)
{
    bool ok = false;
    QString s = QInputDialog::getText(parentWindow(), title.isEmpty() ? QString(kDefaultTitle) : title,
                                      dialogDisplayText(prompt),
                                      QLineEdit::Normal, initial, &ok);
    if (!ok) return std::nullopt;
    return s;
}

QString qtFileFilter(const QString& vbFilter)
{
    const QStringList parts = vbFilter.split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) out << parts[i] + " (" + parts[i + 1] + ")";
    return out.join(";;");
}

std::optional<QString> QtDialogs::openFile(const QString& title, const QString& filter, const QString& folder)
{
    QString f = QFileDialog::getOpenFileName(parentWindow(), title, folder, qtFileFilter(filter));
    if (f.isEmpty()) return std::nullopt;
    return f;
}

std::optional<QString> QtDialogs::saveFile(const QString& title, const QString& filter, const QString& proposed)
{
    QString f = QFileDialog::getSaveFileName(parentWindow(), title, proposed, qtFileFilter(filter));
    if (f.isEmpty()) return std::nullopt;
    return f;
}

void QtDialogs::beep() { QApplication::beep(); }

}  // namespace talvenor
