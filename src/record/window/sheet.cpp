// The sheet's boxes and display labels by name, and the sheet's title.
#include "app/window/form1.h"

#include "record/sheet_layout.h"

namespace talvenor {

Sheet::Sheet(QWidget*, AppState& state, BusyDoors busy, Doors doors)
    : state_(state), busy_(std::move(busy)), doors_(std::move(doors))
{
}

Sheet::~Sheet() = default;

TextBox* Form1::box(const QString& field, int index) const
{
    auto it = boxes_.find(boxName(field, index));
    return it == boxes_.end() ? nullptr : it->second;
}

VbLabel* Form1::overlay(const QString& field, int index) const
{
    auto it = overlays_.find(boxName(field, index));
    return it == overlays_.end() ? nullptr : it->second;
}

void Form1::setCompanyName(const QString& name)
{
    state_.companyName = name;
    Label1[0]->setText(name);
}

}  // namespace talvenor
