#pragma once
// The calculation strip's options: their initial values, the lists of the two combo
// boxes and the look of the strip with and without the outside solver ("用新版").
#include <QStringList>

#include <cstdint>

namespace talvenor::calc {

struct StripInitial {
    int check2 = 0;   // 精确方式
    int check4 = 1;   // 价格优先
    int check3 = 1;   // 固定总量
    int check5 = 0;   // 用新版
    const char* combo1 = "1000";
    int combo2Index = 1;  // "2"
    std::uint32_t check4Colour = 0x808080;
    std::uint32_t textColour = 0x404040;   // Check2, Check3, Check5
    std::uint32_t comboColour = 0xFF;      // Combo1, Combo2 (red)
    std::uint32_t command2Back = 0xE0E0E0;
    std::uint32_t command4Back = 0xC0E0FF;
};

// Places in twips: the strip in the sheet's container, its controls inside the strip.
struct StripPlace {
    int left, top, width, height;
};
struct StripLayout {
    StripPlace frame4{3480, 660, 8715, 555};
    StripPlace check2{60, 240, 1035, 195};
    StripPlace label5_1{1140, 240, 495, 255};
    StripPlace combo2{1620, 180, 675, 300};
    StripPlace frame6{2340, 60, 15, 435};  // the divider
    StripPlace check4{2400, 240, 1095, 195};
    StripPlace check3{3540, 240, 1035, 195};
    StripPlace label5_0{4560, 240, 675, 255};
    StripPlace combo1{5040, 180, 855, 300};
    StripPlace command4{5940, 180, 255, 255};
    StripPlace command2{6300, 120, 1395, 360};
    StripPlace check5{7800, 180, 855, 315};
    std::uint32_t background = 0xFFFFFF;  // the strip and its check boxes
};

// "500" .. "2000" in steps of 100, then "3000" .. "8000" in steps of 1000.
QStringList totalItems();
// "1" .. "5".
QStringList precisionItems();

// The strip after a click on "用新版" (Check5): the grid-search options are disabled
// and the strip recoloured while the solver is chosen.
struct StripLook {
    bool gridOptionsEnabled = true;  // Check2, Label5(1), Combo2
    std::uint32_t check4Colour = 0x404040;
    std::uint32_t check3Colour = 0x404040;
    std::uint32_t check5Colour = 0x404040;
    std::uint32_t command2Back = 0xE0E0E0;
};
StripLook stripLook(int check5);

}  // namespace talvenor::calc
