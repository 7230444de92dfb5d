// The real message box answers with the button the user pressed.
#include "child_half.h"
#include "platform/report_file.h"
#include "platform/report_painter.h"
#include "platform/report_xlsx.h"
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
#include <QDateTime>
#include <QFile>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QKeyEvent>
#include <QLocale>
#include <QProcess>
#include <QTest>
#include <QTreeView>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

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

// Every message box fits the screen it opens on, a small one too: a path of a program
// folder about 4,000 bytes deep shows its start and its end with "…" between, so the
// reason under it and the buttons stand on the screen; a text of many lines scrolls in its
// place. The child half runs on an offscreen screen of the size its parent gives.
class MessageBoxOnSmallScreenChildHalf : public ::testing::Test {};

struct ShownBox {
    QRect box, screen;
    std::vector<QRect> buttons;   // on the screen
    QString text;                 // as the box shows it, without its marks of where a line may break
    bool wholeTextShown = false;  // no part of the text is scrolled out of view
    bool scrolls = false;         // the text scrolls, and has more to show
};

ShownBox showMessage(const QString& text, MsgButtons buttons, MsgIcon icon)
{
    ShownBox shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QApplication::processEvents();
        shown.box = box->frameGeometry();
        shown.screen = box->screen()->availableGeometry();
        for (QAbstractButton* b : box->buttons())
            shown.buttons.push_back(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()));
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        shown.text = label->text().remove(QChar(0x200B));
        shown.wholeTextShown = label->visibleRegion().boundingRect() == label->rect();
        if (auto* area = box->findChild<QScrollArea*>())
            shown.scrolls = area->isVisible() && area->verticalScrollBar()->maximum() > 0;
        box->buttons().first()->click();
    });
    QtDialogs().message(text, buttons, icon, QStringLiteral("Talvenor"));
    return shown;
}

TEST_F(MessageBoxOnSmallScreenChildHalf, EveryBoxFitsTheScreenWithItsReasonAndButtons)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().height(), 768) << "not on the small screen";
    // A program folder of 19 folders of 200 bytes, 3,800 bytes and more below the root.
    QString deep = QStringLiteral("/home/技术员");
    for (int i = 0; i < 19; ++i)
        deep += u'/' + QString(200, QChar(u'a' + i));
    const QString reason = QStringLiteral("数据库文件的路径太长(4096 字节),超过了能打开的 4095 字节;请把程序放到路径较短的文件夹中");
    const QString file = deep + QStringLiteral("/数据库/00-配方表(2026年12月01日)");
    QStringList many;
    for (int i = 1; i <= 80; ++i)
        many << QStringLiteral("第 %1 行:配方 %1 没有复制").arg(i);
    const struct {
        const char* what;
        QString text;
        QString lastLine;   // must be seen without scrolling; empty: the text may scroll
    } texts[] = {
        {"path and reason", QStringLiteral("没有可用的配方数据库,不能添加!\n数据库文件:") + file + u'\n' + reason, reason},
        {"path in quotes", QStringLiteral("  确实要使用并将当前记录复制到:\r\"") + file + QStringLiteral("\"\r数据库吗?"),
         QStringLiteral("数据库吗?")},
        {"many lines", many.join(u'\n'), QString()},
    };
    const struct {
        const char* what;
        MsgIcon icon;
        MsgButtons buttons;
    } kinds[] = {
        {"information", MsgIcon::Information, MsgButtons::Ok},
        {"warning", MsgIcon::Exclamation, MsgButtons::Ok},
        {"question", MsgIcon::Question, MsgButtons::YesNo},
        {"critical", MsgIcon::Critical, MsgButtons::OkCancel},
    };
    for (const auto& text : texts)
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(text.what) + ", " + kind.what);
            const ShownBox shown = showMessage(text.text, kind.buttons, kind.icon);
            ASSERT_FALSE(shown.screen.isEmpty());
            EXPECT_TRUE(shown.screen.contains(shown.box)) << shown.box.height() << " pixels tall on "
                                                          << shown.screen.height();
            ASSERT_FALSE(shown.buttons.empty());
            for (const QRect& button : shown.buttons)
                EXPECT_TRUE(shown.screen.contains(button));
            if (!text.lastLine.isEmpty()) {
                EXPECT_TRUE(shown.wholeTextShown);
                EXPECT_FALSE(shown.scrolls);
                EXPECT_TRUE(shown.text.endsWith(text.lastLine)) << shown.text.toStdString();
                // The path's start and its file's name, the middle left out.
                EXPECT_TRUE(shown.text.contains(QStringLiteral("/home/技术员/aaaa"))) << shown.text.toStdString();
                EXPECT_TRUE(shown.text.contains(QStringLiteral("…"))) << shown.text.toStdString();
                EXPECT_TRUE(shown.text.contains(QStringLiteral("/数据库/00-配方表(2026年12月01日)")))
                    << shown.text.toStdString();
            } else {
                EXPECT_TRUE(shown.scrolls);
                EXPECT_EQ(shown.text, text.text);
            }
        }
    // A short path and a short text are shown whole, as they were.
    const QString shortText = QStringLiteral("没有可用的配方数据库,不能添加!\n数据库文件:/home/技术员/数据库/00-配方表");
    const ShownBox shown = showMessage(shortText, MsgButtons::Ok, MsgIcon::Exclamation);
    EXPECT_EQ(shown.text, shortText);
    EXPECT_TRUE(shown.wholeTextShown);
    EXPECT_FALSE(shown.scrolls);
}

TEST(QtDialogsMessage, EveryBoxFitsASmallScreen)
{
    const struct {
        const char* what;
        int width, height;
    } screens[] = {{"1024x768", 1024, 768}, {"1366x768", 1366, 768}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString config = dir.filePath("screen.json");
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": %1, "height": %2,)"
                               R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                    .arg(screen.width)
                    .arg(screen.height)
                    .toUtf8());
        f.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
        testing::expectChildHalfPasses("MessageBoxOnSmallScreenChildHalf.EveryBoxFitsTheScreenWithItsReasonAndButtons",
                                       env);
    }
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

// An input box takes typed letters, and none of a key held with Alt, Ctrl or the system key.
TEST(QtDialogsInput, AKeyCombinationTypesNothingIntoTheBox)
{
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        auto* edit = box->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->end(false);
        for (const auto& [mods, text] : {std::pair{Qt::KeyboardModifiers(Qt::AltModifier), "f"},
                                         std::pair{Qt::KeyboardModifiers(Qt::MetaModifier), "e"},
                                         std::pair{Qt::KeyboardModifiers(Qt::NoModifier), "9"}}) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_unknown, mods, QString::fromLatin1(text));
            QApplication::sendEvent(edit, &down);
        }
        box->accept();
    });
    QtDialogs shown;
    EXPECT_EQ(shown.input(QStringLiteral("编号:"), QStringLiteral("查询"), QStringLiteral("1")), QStringLiteral("19"));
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

// The standard dialogs speak Chinese on a machine whose language is not Chinese: the file
// dialog's headings, dates and sizes are Chinese, and its columns show their texts whole,
// the long name of a report too. The child half runs under LANG=C or C.UTF-8, set up as the
// program starts.
class StandardDialogsChildHalf : public ::testing::Test {};

// The width a tree view's column needs for the texts it shows (the view's own measure).
int neededWidth(const QTreeView* view, int column)
{
    struct Access : QTreeView {
        static int of(const QTreeView* v, int c) { return (v->*&Access::sizeHintForColumn)(c); }
    };
    return Access::of(view, column);
}

TEST_F(StandardDialogsChildHalf, ChineseUnderAnotherLanguage)
{
    ASSERT_EQ(QLocale::system().language(), QLocale::C) << QLocale::system().name().toStdString();
    QTranslator* translator = installQtTranslations(*QApplication::instance());
    ASSERT_NE(translator, nullptr) << "no qtbase_zh_CN.qm in " << qtTranslationsFolder().toStdString();

    QTemporaryDir dir;
    const QString longName = QStringLiteral("示范复合肥有限公司2026-12-13 10-20-30 含备注打印的配方报表.rpxe");
    const QDateTime stamp(QDate(2026, 11, 5), QTime(14, 30));
    for (const QString& name : {longName, QStringLiteral("配方.rpxe")}) {
        QFile f(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3 * 1024 * 1024, 'x'));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QStringList headings, dates, sizes;
    QString dialogLocale;
    bool sideBySide = false;
    std::vector<std::pair<int, int>> columns;   // the width each column has and the one its texts need
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        auto* view = dlg->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        QAbstractItemModel* model = view->model();
        // The folder is read by a thread of the toolkit's: the two reports appear in time.
        EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) == 2; }, 20000));
        // The columns take their widths once the rows are laid out: given the time, each
        // becomes as wide as its texts (or the test names the one that did not).
        const auto columnsFit = [&] {
            for (int c = 0; c < model->columnCount(view->rootIndex()); ++c)
                if (!view->isColumnHidden(c) && view->columnWidth(c) < neededWidth(view, c)) return false;
            return true;
        };
        (void)QTest::qWaitFor(columnsFit, 5000);   // the check below says which column does not fit
        // The dialog grows to show them side by side, as far as the screen lets it.
        const int screenWidth = dlg->screen()->availableGeometry().width();
        sideBySide = QTest::qWaitFor([&] {
            return view->header()->length() <= view->viewport()->width() || dlg->frameGeometry().width() >= screenWidth;
        }, 5000);
        dialogLocale = dlg->locale().name();
        for (int c = 0; c < model->columnCount(view->rootIndex()); ++c) {
            if (view->isColumnHidden(c)) continue;
            headings << model->headerData(c, Qt::Horizontal).toString();
            columns.emplace_back(view->columnWidth(c), neededWidth(view, c));
        }
        for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
            sizes << model->index(r, 1, view->rootIndex()).data().toString();
            dates << model->index(r, 3, view->rootIndex()).data().toString();
        }
        dlg->reject();
    });
    QtDialogs shown;
    shown.openFile({QStringLiteral("打开"), {QStringLiteral("报表文件|*.rpxe")}, 1, QString(), dir.path()});

    EXPECT_EQ(dialogLocale, chinese.name());
    // As a Chinese desktop heads them (the toolkit's own translation calls the size "体积").
    EXPECT_EQ(headings.join(u'|').toStdString(), "名称|大小|类型|修改日期");
    const QString date = chinese.toString(stamp, QLocale::ShortFormat);
    EXPECT_EQ(dates, QStringList({date, date}));
    const QString size = QStringLiteral("3.00 MB");
    EXPECT_EQ(sizes, QStringList({size, size}));
    EXPECT_TRUE(sideBySide);
    ASSERT_EQ(columns.size(), 4u);
    for (std::size_t c = 0; c < columns.size(); ++c)
        EXPECT_GE(columns[c].first, columns[c].second) << "column " << c << " (" << headings.value(int(c)).toStdString() << ")";

    // The print dialog, in the same language.
    QString printLocale;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        printLocale = dlg->locale().name();
        dlg->reject();
    });
    QtDialogs().print(PrintChoice{}, report::PageSetup{}, dir.filePath(QStringLiteral("报表.pdf")));
    EXPECT_EQ(printLocale, chinese.name());
}

// What a file dialog's list shows of one entry.
struct Listed {
    QString type, size, date;
};

// The list of the file dialog up now, by name, once every one of `names` shows with its
// type; every file of the folder shows, whatever the dialog's filters.
std::map<QString, Listed> listing(const QStringList& names)
{
    std::map<QString, Listed> out;
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    EXPECT_NE(dlg, nullptr);
    if (!dlg) return out;
    dlg->setNameFilter(QStringLiteral("所有文件 (*)"));
    auto* view = dlg->findChild<QTreeView*>(QStringLiteral("treeView"));
    EXPECT_NE(view, nullptr);
    if (!view) return out;
    const auto read = [&] {
        out.clear();
        const QAbstractItemModel* model = view->model();
        for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
            const auto text = [&](int column) { return model->index(r, column, view->rootIndex()).data().toString(); };
            out[text(0)] = {text(2), text(1), text(3)};
        }
        return std::all_of(names.begin(), names.end(), [&](const QString& n) { return out.count(n) && !out[n].type.isEmpty(); });
    };
    // The folder is read by a thread of the toolkit's.
    EXPECT_TRUE(QTest::qWaitFor(read, 20000)) << names.join(u'|').toStdString();
    return out;
}

// Every file dialog the program opens names a folder, its report files, spreadsheets and
// PDF files in Chinese by their names (a report file's content passes for another
// program's document), with Chinese dates and sizes: the open and save dialogs and the
// chooser that the print dialog opens itself for a print to a file.
TEST_F(StandardDialogsChildHalf, EveryFileDialogNamesTypesInChinese)
{
    ASSERT_EQ(QLocale::system().language(), QLocale::C) << QLocale::system().name().toStdString();
    QTranslator* translator = installQtTranslations(*QApplication::instance());
    ASSERT_NE(translator, nullptr) << "no qtbase_zh_CN.qm in " << qtTranslationsFolder().toStdString();

    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("子文件夹")));
    report::ReportGrid grid;
    grid.op114_newReport(3, 3);
    grid.op87_text(1, 1, QStringLiteral("配方单"));
    const QString report = dir.filePath(QStringLiteral("配方单.rpxe")), sheet = dir.filePath(QStringLiteral("配方单.xlsx")),
                  pdf = dir.filePath(QStringLiteral("配方单.pdf"));
    ASSERT_EQ(report::saveReportFile(grid, report), QString());
    ASSERT_EQ(report::exportXlsx(grid, sheet, QStringLiteral("配方单")), QString());
    ASSERT_EQ(report::writePdf(grid, pdf), QString());
    const QDateTime stamp(QDate(2026, 12, 14), QTime(0, 53, 46));
    for (const QString& file : {report, sheet, pdf}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const struct {
        QString name, type;
    } entries[] = {
        {QStringLiteral("子文件夹"), QStringLiteral("文件夹")},
        {QFileInfo(report).fileName(), QStringLiteral("Talvenor 报表文件")},
        {QFileInfo(sheet).fileName(), QStringLiteral("Excel 工作表")},
        {QFileInfo(pdf).fileName(), QStringLiteral("PDF 文档")},
    };
    QStringList names;
    for (const auto& e : entries) names << e.name;

    const QStringList filters{QStringLiteral("报表文件|*.rpxe"), QStringLiteral("Excel文件|*.xlsx")};
    const struct {
        const char* dialog;
        std::function<void()> open;
    } dialogs[] = {
        {"打开", [&] { QtDialogs().openFile({QStringLiteral("打开"), filters, 1, QString(), dir.path()}); }},
        {"保存", [&] { QtDialogs().saveFile({QStringLiteral("保存"), filters, 2, QStringLiteral("配方.xlsx"), dir.path()}); }},
        {"打印到文件", [&] {
             // The print dialog's chooser of the file to print to, opened by its button.
             QTimer::singleShot(0, [&] {
                 auto* print = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                 ASSERT_NE(print, nullptr);
                 [&] {
                     auto* printers = print->findChild<QComboBox*>(QStringLiteral("printers"));
                     auto* browse = print->findChild<QAbstractButton*>(QStringLiteral("fileBrowser"));
                     ASSERT_TRUE(qobject_cast<QPrintDialog*>(print) && printers && browse);
                     const int toFile = printers->findText(QCoreApplication::translate("QPrintDialog", "Print to File (PDF)"));
                     ASSERT_GE(toFile, 0);
                     printers->setCurrentIndex(toFile);
                     browse->click();   // the chooser, read and cancelled by the poll below
                 }();
                 print->reject();
             });
             QtDialogs().print(PrintChoice{}, report::PageSetup{}, dir.filePath(QStringLiteral("新报表.pdf")));
         }},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.dialog);
        std::map<QString, Listed> shown;
        bool seen = false;
        // The list is read where the dialog is up: the chooser's, once the print dialog has
        // opened it; the dialog is then cancelled.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (seen || !dlg || !dlg->isVisible()) return;
            seen = true;
            shown = listing(names);
            dlg->reject();
        });
        poll.start(0);
        d.open();
        ASSERT_TRUE(seen);
        for (const auto& e : entries) {
            SCOPED_TRACE(e.name.toStdString());
            ASSERT_TRUE(shown.count(e.name));
            const Listed& l = shown.at(e.name);
            EXPECT_EQ(l.type.toStdString(), e.type.toStdString());
            if (e.type == QStringLiteral("文件夹")) continue;
            EXPECT_EQ(l.date.toStdString(), chinese.toString(stamp, QLocale::ShortFormat).toStdString());
            EXPECT_EQ(l.size.toStdString(), fileSizeText(QFileInfo(dir.filePath(e.name)).size()).toStdString());
        }
    }
}

TEST(QtDialogsLanguage, TheStandardDialogsAreChineseUnderAnotherLanguage)
{
    for (const char* language : {"C", "C.UTF-8"}) {
        for (const char* half : {"StandardDialogsChildHalf.ChineseUnderAnotherLanguage",
                                 "StandardDialogsChildHalf.EveryFileDialogNamesTypesInChinese"}) {
            SCOPED_TRACE(std::string(half) + " under LANG=" + language);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QT_QPA_PLATFORM", "offscreen");
            for (const char* name : {"LANG", "LC_ALL", "LC_TIME", "LC_NUMERIC", "LC_MESSAGES", "LANGUAGE"})
                env.remove(name);
            env.insert("LANG", language);
            testing::expectChildHalfPasses(half, env);
        }
    }
}

}  // namespace
}  // namespace talvenor
