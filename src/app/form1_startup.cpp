// Start-up of the main window: the data control over the formula table and the
// initial database.
#include "app/form1.h"

#include "platform/dialogs.h"
#include "platform/recordset.h"
#include "platform/twips.h"
#include "platform/ui_data_control.h"
#include "record/columns.h"
#include "record/settings_columns.h"

namespace talvenor {

QString Form1::initialDatabasePath() const
{
    return fixedDatabasePath(programDir(), kInitialDatabase);
}

void Form1::buildDataControl()
{
    Data1 = new DataControl(waikuang);
    Data1->setObjectName(QStringLiteral("Data1"));
    placeTwips(Data1, 3480, 8700, 3975, 555);
    Data1->setBackColor(bgr(0xC0FFC0));
    Data1->setForeColor(bgr(0xFF00FF));
    Data1->setFont(designFont(QStringLiteral("宋体"), 12));
    Data1->setCaption(QStringLiteral("正在读取数据,请稍侯..."));

    bindSheetToRecord();
}

bool Form1::openDatabase(const QString& path)
{
    try {
        Data1->setDatabaseName(path);
        Data1->setRecordSource(QString::fromUtf8(kFormulaTable));
        Data1->refresh();
        return true;
    } catch (const DbError& e) {
        msgBox(QStringLiteral("数据库打开失败:") + path + "\n" + e.message());
        return false;
    }
}

void Form1::startUp()
{
    const QString path = initialDatabasePath();
    wek_tianjia_shujvku_ziduan(path);
    openDatabase(path);
    nengfoubianji(false);
    Frame2->move(Frame1->pos());
    installByteBudgets();
    Timer1->start();
    Timer2->start();
    Timer4->start();
    startSheetInput();
    // Last step of the load: every display label takes its box's text and place.
    placeOverlayLabels();
}

}  // namespace talvenor
