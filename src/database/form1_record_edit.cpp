// The record edit cycle of the main window: the operations that the password dialog
// carries out once the password is given.
#include "app/form1.h"

#include "platform/dialogs.h"
#include "platform/recordset.h"
#include "platform/ui_data_control.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace talvenor {

namespace {

// A busy text in the data control's caption for a tenth of a second while the window
// repaints; the user's input waits for the operation.
void busyPause(Form1& f, const QString& text)
{
    QElapsedTimer clock;
    clock.start();
    do {
        f.Data1->setCaption(text);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        QThread::msleep(1);
    } while (clock.elapsed() <= 100);
}

}  // namespace

void Form1::modifyRecord()
{
    Recordset* rs = Data1->recordset();
    if (!rs || !rs->hasCurrent()) {
        msgBox(QStringLiteral("修改_出现错误!请检查...\n没有可以修改的记录"));
        return;
    }
    try {
        rs->edit();
    } catch (const DbError& e) {
        msgBox(QStringLiteral("修改_出现错误!请检查...") + dbFailureDetails(e, Data1->databaseName()));
        return;
    }
    nengfoubianji(true);
}

void Form1::deleteRecord()
{
    Recordset* rs = Data1->recordset();
    if (!rs || !rs->hasCurrent())
        return;
    Timer1->stop();
    setCursor(Qt::WaitCursor);
    busyPause(*this, QStringLiteral("  正在删除,请稍侯..."));
    try {
        rs->remove();
    } catch (const DbError& e) {
        // Nothing was deleted: the record stays current.
        Timer1->start();
        unsetCursor();
        msgBox(QStringLiteral("删除_出现错误!请检查...") + dbFailureDetails(e, Data1->databaseName()));
        return;
    }
    // The cursor comes back to the deleted record's place in the date order.
    rs->moveNext();
    if (rs->eof() && rs->recordCount() > 0)
        rs->moveLast();
    zhizheng = std::max(0, rs->absolutePosition());
    xunzhaobianhaomax_and_chongzhichaxuncaidan();
    if (Recordset* sorted = Data1->recordset(); sorted && sorted->recordCount() > 0) {
        sorted->moveFirst();
        sorted->move(zhizheng);
        if (sorted->eof())
            sorted->moveLast();
    }
    Timer1->start();
    unsetCursor();
}

}  // namespace talvenor
