#pragma once
// The names a message gives the sheet's fields: each as the user finds it on the sheet, by
// its column heading and row, or by the caption in front of it and the part of the row it
// holds.
#include <QString>

namespace talvenor {

// The name of field `field` (a box name such as "jiage", "biaon", "Frame1_shin") at row
// `index` (-1 for a single box): "单价(元/吨) 第1行" for jiage(0), "数量 合计" for
// shuliang(10), "化验结果 P2O5%" for huayan(1), "1.标准养分含量比(%) K2O" for biaok2o,
// "配方化验校正 4.化验结果(%) N" for Frame1_huayann, "年" for nian. A field the sheet has
// no caption for goes by its box name ("shuliang(3)").
QString sheetFieldName(const QString& field, int index);

// A box's text as a message quotes it: in “”, cut after `limit` characters with "…".
QString quotedFieldText(const QString& text, int limit = 20);

}  // namespace talvenor
