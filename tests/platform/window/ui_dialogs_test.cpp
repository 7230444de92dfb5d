// The real message box answers with the button the user pressed.
#include "platform/translations.h"
#include "platform/window/ui_dialogs.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QTimer>
#include <QTranslator>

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

namespace talvenor {
namespace {

// The texts on the buttons of the message box the program shows with `buttons`.
QStringList buttonTexts(MsgButtons buttons)
{
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons())
            texts << b->text().remove(u'&');
        box->buttons().first()->click();
    });
    QtDialogs shown;
    shown.message(QStringLiteral("确实要_退出_吗?"), buttons, MsgIcon::None, QString());
    texts.sort();
    return texts;
}

TEST(QtDialogsMessage, ButtonsSpeakChineseWithQtsTranslations)
{
    QTranslator* translator = installQtTranslations(*QApplication::instance());
    ASSERT_NE(translator, nullptr) << "no qtbase_zh_CN.qm in " << qtTranslationsFolder().toStdString();
    // The texts may carry an access key, as "是(Y)".
    const auto stripKey = [](QStringList l) {
        for (QString& s : l)
            s = s.section(u'(', 0, 0);
        return l;
    };
    EXPECT_EQ(stripKey(buttonTexts(MsgButtons::OkCancel)), QStringList({"取消", "确定"}));
    EXPECT_EQ(stripKey(buttonTexts(MsgButtons::YesNo)), QStringList({"否", "是"}));
    QCoreApplication::removeTranslator(translator);
    delete translator;
    EXPECT_EQ(buttonTexts(MsgButtons::Ok), QStringList({"OK"}));
}

// Every box is at least as wide as a title bar needs to show its whole title beside the
// window's icon and its three buttons, each about as wide as the bar is high; a short text
// under a long title does not make a narrow box.
TEST(QtDialogsTitle, EveryBoxIsAtLeastAsWideAsItsTitle)
{
    const QFontMetrics bar(QApplication::font("QMdiSubWindowTitleBar"));
    const auto needed = [&bar](const QString& title) { return bar.horizontalAdvance(title) + 4 * bar.height(); };
    const struct {
        const char* title;
        const char* text;
        bool input;
    } cases[] = {
        {"关于Talvenor...", "Talvenor\r\r版本号: 2.50", false},
        {"", "密码修改成功!", false},
        {"联系方式...", "电话:", false},
        {"Talvenor计算-按配方编号查询配方记录", "编号:", true},
        {"", "?", true},
    };
    for (const auto& c : cases) {
        QString shownTitle;
        int width = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shownTitle = box->windowTitle();
            width = box->width();
            box->reject();
        });
        QtDialogs shown;
        if (c.input)
            shown.input(QString::fromUtf8(c.text), QString::fromUtf8(c.title), QString());
        else
            shown.message(QString::fromUtf8(c.text), MsgButtons::Ok, MsgIcon::Exclamation, QString::fromUtf8(c.title));
        EXPECT_FALSE(shownTitle.isEmpty()) << c.text;
        EXPECT_GE(width, needed(shownTitle)) << shownTitle.toStdString() << " " << c.text;
    }
}

TEST(QtDialogsFile, TheNameToSaveUnderTakesTheExtensionOfThePickedFilter)
{
    QTemporaryDir dir;
    QString shownName, typedAfter;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        auto* combo = dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(combo, nullptr);
        ASSERT_NE(edit, nullptr);
        shownName = edit->text();
        // The user picks the second filter in the list.
        combo->setCurrentIndex(1);
        emit combo->activated(1);
        emit combo->textActivated(combo->itemText(1));
        typedAfter = edit->text();
        static_cast<QDialog*>(dlg)->accept();
    });
    QtDialogs shown;
    const auto chosen = shown.saveFile({QStringLiteral("保存"),
                                        {QStringLiteral("Excel文件|*.xlsx"), QStringLiteral("报表文件|*.rpxe")},
                                        1, QStringLiteral("报表.xlsx"), dir.path()});
    EXPECT_EQ(shownName, "报表.xlsx");
    EXPECT_EQ(typedAfter, "报表.rpxe");
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->fileName, QDir(dir.path()).filePath("报表.rpxe"));
    EXPECT_EQ(chosen->filter, 2);
}

// The print dialog's file field holds the PDF file the caller proposes, not a file of the
// home folder; without a proposal it holds the file printed to last.
TEST(QtDialogsPrint, TheFileFieldHoldsTheProposedPdf)
{
    QTemporaryDir dir;
    const QString proposed = dir.filePath(QStringLiteral("示范复合肥有限公司2022-6-16 10-20-30.pdf"));
    const QString earlier = dir.filePath(QStringLiteral("旧/配方.pdf"));
    const struct {
        const char* name;
        PrintChoice last;
        QString pdfFile;
        QString shown;
    } cases[] = {
        {"first print", PrintChoice{}, proposed, proposed},
        {"last print to a file elsewhere", PrintChoice{QString(), earlier, 1}, proposed, proposed},
        {"no proposal", PrintChoice{QString(), earlier, 1}, QString(), earlier},
    };
    for (const auto& c : cases) {
        QString shown;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            auto* field = dlg->findChild<QLineEdit*>(QStringLiteral("filename"));
            ASSERT_NE(field, nullptr);
            shown = field->text();
            dlg->reject();
        });
        QtDialogs shownDialogs;
        EXPECT_FALSE(shownDialogs.print(c.last, report::PageSetup{}, c.pdfFile).has_value()) << c.name;
        EXPECT_EQ(shown, c.shown) << c.name;
    }

    // On a machine without printers the file is where the print goes.
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) return;
    QTimer::singleShot(0, [] {
        if (auto* dlg = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) dlg->accept();
    });
    QtDialogs shownDialogs;
    const auto chosen = shownDialogs.print(PrintChoice{}, report::PageSetup{}, proposed);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->pdfFile, proposed);
}

}  // namespace
}  // namespace talvenor
