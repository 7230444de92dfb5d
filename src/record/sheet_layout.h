#pragma once
// The boxes of the formula sheet: where each lies inside the sheet frame (twips), its
// character width and its part in the record. One table serves the window that builds
// the boxes, the overlay labels laid over them and the state switch; the column each
// stored box is bound to is kFormulaColumns' business. The fixed texts of the sheet and of
// the lab-result correction panel likewise: one table for the window that makes them and
// for the names a message gives the fields they head.
#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace talvenor {

enum class BoxKind {
    Input,    // filled by the user in edit state
    Hidden,   // stored, never shown as a box: written by the calculation or the refresh
    Derived,  // not stored: written by the refresh
};

struct SheetBox {
    QString field;     // sheet field name, e.g. "shuliang"
    int index;         // row index for control arrays, -1 for a single box
    int left, top, width, height;   // twips, relative to the sheet frame
    int chars;         // the box's character limit (its number width), 0 for none
    BoxKind kind;
    bool overlay;      // has an overlay label Lab_<field>
};

// Every text box of the sheet (not Combo3, beizhu_Text or shenghai, which are built apart),
// in the walk order: header, rows 0..10 column by column, lab results, contents block,
// the single fields.
const std::vector<SheetBox>& sheetBoxes();
const SheetBox* findSheetBox(const QString& field, int index = -1);

// The tip on the loss ratio and on the cost it gives.
inline constexpr const char* kCostAfterLossTip =
    "实际原料成本=投入原料成本×(当日投入原料总重量/当日产品总重量)  损耗率=1-当日产品总重量/当日投入原料总重量";

// A fixed text of the sheet or of the lab-result correction panel: its index among the
// sheet's captions Label1 (-1: none), where it stands (twips, inside its frame) and its font
// (points, bold, centred, its colour &HBBGGRR; none: the palette's).
struct Caption {
    int index;
    const char* text;
    int left, top, width;
    int height = 255;
    double points = 10.5;
    bool bold = false;
    bool centred = false;
    std::optional<unsigned> fore = std::nullopt;
};

// The sheet's captions in the order they are made: the headings, the ": " between the N,
// P2O5 and K2O boxes of the five content rows, and last the title (index 0), which shows
// the company name in red.
std::span<const Caption> sheetCaptions();
// The correction panel's six row captions (34..39), top to bottom, in the panel's frame.
std::span<const Caption> labPanelCaptions();
// The caption of either table with index `index`; nullptr if none.
const Caption* findCaption(int index);
// The loss ratio's caption after it: "% 损耗后成本(元/吨):", whose "%" is the ratio's unit.
inline constexpr int kCostAfterLossCaption = 75;

// Name of a box as the program writes it: "shuliang(3)" or "biaon".
QString boxName(const QString& field, int index);

}  // namespace talvenor
