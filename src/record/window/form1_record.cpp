// The sheet as an input surface: browse and edit states, the row ticks, the remarks
// panel, the hide-all of the pick lists and the byte limits of the free-text boxes.
#include "app/window/form1.h"
#include "app/window/form1_commands.h"

#include "platform/dialogs.h"
#include "platform/twips.h"
#include "platform/window/ui_data_control.h"
#include "platform/vbnum.h"
#include "record/byte_limits.h"
#include "record/columns.h"
#include "record/handler_guard.h"
#include "record/schema_upgrade.h"
#include "record/sheet_layout.h"

namespace talvenor {

namespace {

QColor editColour() { return rgb(240, 230, 234); }
QColor browseColour() { return rgb(255, 255, 255); }
QColor tickedColour() { return rgb(214, 223, 247); }

}  // namespace

void Form1::wek_tianjia_shujvku_ziduan(const QString& path)
{
    // Never reports: the caller's own opening of the file meets any failure.
    upgradeFormulaDatabase(path);
}

void Form1::bindSheetToRecord()
{
    // The record is the sheet value's record: the columns that hold a field, except the
    // reviewer's, whose box takes no part in loading or storing.
    QStringList columns;
    std::vector<std::size_t> places;
    for (std::size_t c = 0; c < kFormulaColumnCount; ++c) {
        const FormulaColumn& column = kFormulaColumns[c];
        if (!columnHasField(column) || qstrcmp(column.field, "shenghai") == 0)
            continue;
        columns << QString::fromUtf8(column.name);
        places.push_back(c);
    }
    Data1->bindRecord(
        columns,
        [this, places] {
            const FormulaRecordTexts record = recordOfSheet(sheetValue());
            QStringList texts;
            for (std::size_t c : places)
                texts << record[c];
            return texts;
        },
        [this, places](const QStringList& texts) {
            SheetValue v = sheetValue();
            FormulaRecordTexts record = recordOfSheet(v);
            for (std::size_t i = 0; i < places.size(); ++i)
                record[places[i]] = texts[qsizetype(i)];
            loadRecordIntoSheet(record, v);
            setSheetValue(v);
        },
        this);
}

void Form1::nengfoubianji(bool k)
{
    runHandler(QStringLiteral("Sub nengfoubianji(k As Boolean)错误,错误号:"), [&] {
        // The close command is taken away while a record is edited: the close event is
        // refused. The window's flags stay as they are, since changing them makes a new
        // native window, which a window manager sees unmapped and mapped again (it loses
        // its place, its maximised state and the keyboard focus).
        closeAllowed_ = !k;

        // Background, Enabled and Visible of the 153 input boxes (and the ticks).
        const QColor colour = k ? editColour() : browseColour();
        for (const SheetBox& b : sheetBoxes()) {
            if (b.kind != BoxKind::Input) continue;
            TextBox* t = box(b.field, b.index);
            setBackColor(t, colour);
            t->setEnabled(k);
            t->setVisible(k);
        }
        setBackColor(beizhu_Text, colour);
        for (VbCheck* c : Check1) c->setVisible(k);

        // Menus: the commands the table gives to one of the two states.
        const std::vector<Form1Command>& commands = form1Commands();
        for (std::size_t i = 0; i < commands.size(); ++i) {
            using Enabled = Form1Command::Enabled;
            const Enabled by = commands[i].enabled;
            if (by == Enabled::EditState || by == Enabled::EditAndRefresh) commandActions[i]->setEnabled(k);
            else if (by == Enabled::BrowseState) commandActions[i]->setEnabled(!k);
        }

        // Remarks box and the data control, which is disabled while the record is edited;
        // the state changes first, so that what watches the control finds it.
        beizhu_Text->setEnabled(k);
        state_.editing = k;
        Data1->setEnabled(!k);

        // The name-query entry closes in both states.
        Text1->setVisible(false);
        Label2[1]->setVisible(false);
        Label3->setVisible(false);

        // The correction panel's buttons, the undo panel, the calculation strip, its
        // results, the design caption's tip and the loss ratio.
        Frame1_Command1[1]->setEnabled(k);
        Frame1_Command1[2]->setEnabled(k);
        Frame3->setVisible(k);
        Frame4->setVisible(k);
        for (VbLabel* l : Label6) l->setVisible(k);
        Label1[30]->setToolTip(k ? QStringLiteral("双击自动根据标准养分输入“设计养分含量”") : QString());
        Combo3->setEnabled(k);
    });
}

void Form1::Check1_Click(int index)
{
    runHandler(QStringLiteral("Check1_Click(Index As Integer)错误,错误号:"), [&] {
        // The state's, whatever the window's Enabled (an editor opened from the tools menu
        // disables the whole window).
        const bool editing = state_.editing;
        if (Check1[index]->value() == 0 && editing) {
            shuliang[index]->setEnabled(true);
            setBackColor(shuliang[index], editColour());
        } else {
            shuliang[index]->setEnabled(false);
            if (editing) setBackColor(shuliang[index], tickedColour());
        }
        for (VbList* l : pickLists()) l->setVisible(false);
    });
}

void Form1::beizhu_Click()
{
    runHandler(QStringLiteral("beizhu_Click()错误,错误号:"), [&] {
        // Opening the remarks closes the lab-result correction panel's item.
        const bool opened = state_.toggleRemarks() == OpenPanel::Remarks;
        showStateCaptions();
        Frame2->setVisible(opened);
        if (opened)
            Frame1->setVisible(false);
    });
}

void Form1::beizhu_Text_KeyDown(int& keyCode, int)
{
    runHandler(QStringLiteral("beizhu_Text_KeyDown错误,错误号:"), [&] { zifuchangdukongzhi(keyCode); });
}

void Form1::hideAllPickLists(const char* failureText)
{
    runHandler(QString::fromUtf8(failureText), [&] {
        for (VbList* l : pickLists()) l->setVisible(false);
    });
}

void Form1::Form_Click() { hideAllPickLists("Form_Click()错误,错误号:"); }
void Form1::waikuang_Click() { hideAllPickLists("Form_Click()错误,错误号:"); }
void Form1::Frame1_Click() { hideAllPickLists("Frame1_Click()错误,错误号:"); }
void Form1::Check2_Click() { waikuang_Click(); }
void Form1::Check3_Click() { waikuang_Click(); }
void Form1::Combo1_Click() { waikuang_Click(); }
void Form1::Frame4_Click() { waikuang_Click(); }

int Form1::zifuchangdu(const QString& ming) const { return talvenor::zifuchangdu(ming); }

namespace {

// Runs `use` on the box of an entry of the byte-budget table: a text box of the sheet, or
// the remarks, a box of another kind with the same text, limit and budget.
template <typename F>
void withBudgetBox(const Form1& f, const char* field, int index, F&& use)
{
    const QString name = QString::fromLatin1(field);
    if (name == QLatin1String("beizhu_Text"))
        use(*f.controls().beizhu_Text);
    else
        use(*f.box(name, index));
}

// A base limit goes to the box as it is, also under a longer text (the box keeps the text
// and takes nothing further); a limit computed from the text never below its length.
void applyLimit(const Form1& f, const ByteBudgetBox& b, int limit, bool base)
{
    withBudgetBox(f, b.field, b.index,
                  [limit, base](auto& box) { box.setCharLimit(base ? limit : qtMaxLength(limit, box.text())); });
}

}  // namespace

void Form1::zifuchangdukongzhi(int anjianma)
{
    runHandler(QStringLiteral("Sub zifuchangdukongzhi(anjianma)错误,错误号:"), [&] {
        const auto limits = talvenor::zifuchangdukongzhi(
            [this](const char* field, int index) {
                QString text;
                withBudgetBox(*this, field, index, [&text](auto& box) { text = box.text(); });
                return text;
            },
            anjianma);
        for (std::size_t i = 0; i < kByteBudgetBoxCount; ++i)
            applyLimit(*this, kByteBudgetBoxes[i], limits[i], anjianma == 0);
    });
}

void Form1::hanzixiangzuidachangdu()
{
    Timer1->stop();
    runHandler(QStringLiteral("Sub hanzixiangzuidachangdu()错误,错误号:"), [&] {
        for (std::size_t i = 0; i < kBaseLimitBoxCount; ++i)
            applyLimit(*this, kByteBudgetBoxes[i], kByteBudgetBoxes[i].baseLimit, true);
    });
    Timer1->start();
}

// Holds every way text enters the 33 free-text boxes (typing, paste, an input-method
// commit) to the box's byte budget; the character limits then only shape typing.
void Form1::installByteBudgets()
{
    for (const ByteBudgetBox& b : kByteBudgetBoxes)
        withBudgetBox(*this, b.field, b.index,
                      [&b](auto& box) { box.setByteBudget(b.budget, &talvenor::zifuchangdu); });
}

}  // namespace talvenor
