#pragma once
// The boxes of the formula sheet: where each lies inside the sheet frame (twips), its
// character width and its part in the record. One table serves the window that builds
// the boxes, the overlay labels laid over them and the state switch; the column each
// stored box is bound to is kFormulaColumns' business.
#include <QString>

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

// Name of a box as the program writes it: "shuliang(3)" or "biaon".
QString boxName(const QString& field, int index);

}  // namespace talvenor
