// The lab-result correction panel Frame1: opened and closed from 工具, its label-buttons
// compute the loss rates and design contents and copy them into the sheet, and a
// label-button lights up under the pointer until the pointer crosses the panel again.
#include "app/window/form1.h"

#include "calculation/lab_correction.h"
#include "platform/dialogs.h"
#include "platform/twips.h"
#include "record/handler_guard.h"

namespace talvenor {

LabPanel::LabPanel(QWidget*, AppState& state, const SheetBinder& binder, Sheet& sheet, SheetFormat& format,
                   PickLists& pickLists, Doors doors)
    : state_(state), binder_(binder), sheet_(sheet), format_(format), pickLists_(pickLists), doors_(std::move(doors))
{
}

LabPanel::~LabPanel() = default;

namespace {

// A label-button's look: orange text in a blue outline, red in magenta while lit.
void paintLabButton(Form1& f, std::size_t i, bool lit)
{
    const Form1Controls& c = f.controls();
    paintLabelButton(c.Frame1_Command1.at(i), c.Shape1.at(i), bgr(lit ? 0xFF : 0x80FF), bgr(lit ? 0xFF00FF : 0xFF0000),
                     QStringLiteral("transparent"));
}

}  // namespace

void Form1::shejihanliang_Click()
{
    runHandler(QStringLiteral("shejihanliang_Click()错误,错误号:"), [&] {
        // Opening the panel closes the remarks' item.
        const bool opened = state_.toggleLabCorrection() == OpenPanel::LabCorrection;
        showStateCaptions();
        if (opened) {
            setSheetValue(calc::withLabPanelFilled(sheetValue()));
            Frame1->setVisible(true);
            Frame2->setVisible(false);
        } else {
            Frame1->setVisible(false);
        }
    });
}

void Form1::Frame1_Command1_Click(int index)
{
    // A pass that cannot format the sheet has said so; the button does nothing more.
    if (!geshihuashuzi_Click())
        return;
    switch (index) {
    case 0: {
        SheetValue sheet = sheetValue();
        calc::LabCorrection outcome{};
        try {
            outcome = calc::computeLabCorrection(sheet);
        } catch (const vb::Error& e) {
            // What was worked out before the failure is shown.
            setSheetValue(sheet);
            if (e.number == vb::kDivisionByZero || e.number == vb::kOverflow)
                msgBox(QStringLiteral("配方化验校正计算_出现除数为零!请检查..."));
            else
                msgBox(QStringLiteral("配方化验校正计算_出现错误!错误号:%1,请检查...").arg(e.number));
            return;
        }
        setSheetValue(sheet);
        if (outcome == calc::LabCorrection::NoStandard) {
            msgBox(QStringLiteral("主窗口复混肥标准养分含量比没有数值!") + QChar(13) + QStringLiteral("设计养分不能计算!"));
            return;
        }
        geshihuashuzi_Click();
        break;
    }
    case 1:
        setSheetValue(calc::withProposedDesign(sheetValue()));
        geshihuashuzi_Click();
        break;
    case 2:
        setSheetValue(calc::withProposedLossRates(sheetValue()));
        geshihuashuzi_Click();
        break;
    case 3:
        state_.closeLabCorrection();
        showStateCaptions();
        Frame1->setVisible(false);
        break;
    default:
        break;
    }
}

void Form1::Frame1_Command1_MouseMove(int index)
{
    runHandler(QStringLiteral("Frame1_Command1_MouseMove错误,错误号:"),
               [&] { paintLabButton(*this, std::size_t(index), true); });
}

void Form1::Frame1_MouseMove()
{
    runHandler(QStringLiteral("Frame1_MouseMove错误,错误号:"), [&] {
        for (std::size_t i = 0; i < Frame1_Command1.size(); ++i)
            paintLabButton(*this, i, false);
    });
}

void Form1::Frame1_Click() { hideAllPickLists("Frame1_Click()错误,错误号:"); }

}  // namespace talvenor
