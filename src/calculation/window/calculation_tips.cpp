// The calculation options explained in balloons, and the band at the top of the sheet that
// explains the steps of a calculation.
#include "calculation/window/calculation_strip.h"

#include "platform/twips.h"
#include "platform/window/ui_controls.h"
#include "platform/window/ui_tooltip.h"

#include <vector>

namespace talvenor {

namespace {

struct OptionTip {
    const char* control;
    const char* title;
    std::vector<const char*> lines;
};

// The steps of the two total modes, told once for each mode.
const std::vector<const char*> kModeSteps = {
    "㈠、输入“1.标准养分含量比(%)”，比如：11.0、6.0、8.0",
    "㈡、输入”2.设计养分含量比(%)”，比如：11.1、6.0、8.1，这里增加一些含量是保险值",
    "㈢、输入“3.设计养分升损率(%)”，这里以后需要根据化验结果修正，是经验值，开始可以分别填写：0，3，8，0",
    "㈣、输入准备投入的原料的“名称”、“含量”（其他如：产地、单价等可以不输入，不影响计算结果）",
    "㈤、将需要固定投入原料的数量输入好，比如每吨肥料添加剂需要投入20，则将添加剂数量输入20",
    "    勾选其他需要软件进行计算的原料，点击“计算”按钮，进行计算",
    "    如果计算出现错误，则因为原料不合理，需要重新组合原料",
};

std::vector<OptionTip> optionTips()
{
    std::vector<const char*> total = {
        "1、“总量不完全固定”表示配方大致以设定的总量进行运算，但是考虑到取整因素，结果总量会有所偏离。",
        "    这种方式的好处是选择项计算数量会完全按照设定进行取整！"};
    total.insert(total.end(), kModeSteps.begin(), kModeSteps.end());
    total.push_back("    ");
    total.push_back("2、“总量完全固定”表示配方以设定的总量进行运算，选择项的最后一项计算数量将不能按照设定进行取整！");
    total.insert(total.end(), kModeSteps.begin(), kModeSteps.end());
    return {
        {"Check3", "“总量不完全固定”和“总量完全固定”方式的计算步骤：", total},
        {"Check2",
         "“精确方式”计算：",
         {"“精确方式”进行计算时，软件会增加计算次数，有利于原料数量的准确性！",
          "但是会延长计算时间，特别是在“总量不完全固定”并且选择项比较多的情况下，", "计算时间会大幅度增加！",
          "精确度数字越大，精确度越高，时间也越长！",
          "计算过程中，如果时间太长，可以按Esc键或者点击“停止计算”按钮停止计算！"}},
        {"Frame5",
         "配方计算基本步骤：",
         {"㈠、点击主菜单“文件”-“添加配方”（或者“复制配方”）", "㈡、在打开可以编辑的版面上进行输入和计算",
          "    其过程参见：“总量不完全固定”、“总量完全固定”计算步骤",
          "㈢、计算完成后，点击主菜单“文件”-“保存记录”，进行配方保存"}},
        {"Check4",
         "“价格优先”",
         {"“价格优先”表示在满足配方合理误差的情况下,", "配方原料数量是按照“价格优先”进行优化计算。",
          "这种方式特别有利于复混肥料的价格控制！"}},
        {"Check5",
         "“新版和旧版计算方式优缺点”",
         {"“新版计算方式”使用了“工程Lingo规划计算模块”,对配方的计算能够做到绝对准确，",
          "    并且在原料能够达到合理养分误差情况下，确保复混肥料价格最低。",
          "    不过这种方式对计算机要求比较高，而且在计算过程中不能中途Esc退出！",
          "注意：在“新版计算方式”如果容易死机，建议减少未知项个数或者使用旧版方式！", "    ",
          "“旧版计算方式”使用了相对比较平稳的计算方式,为了提高计算速度进行了一些粗放处理，",
          "     相对于新版准确度要差些，但是对计算机要求低，并且计算过程中可以随时退出。"}},
    };
}

}  // namespace

void CalculationStrip::attachOptionTooltips()
{
    if (!Frame5_) {
        // A white band without caption at the top of the sheet, right of the menu bar and
        // beneath the title; it starts at the sheet's top edge (not 60 twips above it), so
        // its tip can be reached also where the sheet is scrolled.
        Frame5_ = new VbFrame(QString(), sheetFrame_);
        Frame5_->setObjectName(QStringLiteral("Frame5"));
        Frame5_->setFlat(true);
        Frame5_->setStyleSheet(QStringLiteral("QGroupBox#Frame5 { background: white; border: none; margin: 0px; }"));
        placeTwips(Frame5_, 5400, 0, 8115, 255);
        Frame5_->lower();
    }
    const std::map<QString, QWidget*> controls = {{QStringLiteral("Check3"), Check3_},
                                                  {QStringLiteral("Check2"), Check2_},
                                                  {QStringLiteral("Frame5"), Frame5_},
                                                  {QStringLiteral("Check4"), Check4_},
                                                  {QStringLiteral("Check5"), Check5_}};
    const std::vector<OptionTip> tips = optionTips();
    for (std::size_t i = 0; i < tips.size(); ++i) {
        const QString name = QString::fromUtf8(tips[i].control);
        QString text;
        for (const char* line : tips[i].lines)
            text += QString::fromUtf8(line) + QLatin1Char('|');
        auto tip = std::make_shared<cToolTip>();
        // Balloon with a close bit, information icon, red text on yellow, 50 ms, 30 s.
        tip->Create(controls.at(name), text, 192, false, 1, QString::fromUtf8(tips[i].title), 255, 65535, 0, 30000);
        tip->SubstituteFont(QStringLiteral("宋体"), 10, false, false);
        tishijihe_[i][name] = tip;
    }
}

void CalculationStrip::clearTips()
{
    for (auto& collection : tishijihe_)
        collection.clear();
}

}  // namespace talvenor
