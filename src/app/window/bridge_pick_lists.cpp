// The pick lists' part while their code lives in the main window: the main window makes the
// ten lists, and the part's functions forward to the main window's.
#include "app/window/form1.h"

#include "platform/twips.h"
#include "record/window/form1_sheet_input.h"
#include "record/window/sheet_controls.h"

namespace talvenor {

namespace {

QStringList keypadItems(const char* last)
{
    QStringList items;
    for (const char* s : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", last}) items << QString::fromLatin1(s);
    return items;
}

QStringList numberItems(int from, int to, int width)
{
    QStringList items;
    for (int i = from; i <= to; ++i) items << QString::number(i).rightJustified(width, ' ');
    return items;
}

// The ten pick lists in the hide-all order, with the items of those whose items never change
// (the others are filled from the database).
struct PickList {
    const char* name;
    QStringList (*items)();
};
const PickList kPickLists[] = {
    {"listdiyiweishu", [] { return keypadItems("-"); }},
    {"listqitaweishu", [] { return keypadItems("."); }},
    {"listfuhefeimingcheng", nullptr},
    {"listmingcheng", nullptr},
    {"listchandi", nullptr},
    {"listcunfangweizhi", nullptr},
    {"listzhibiao", nullptr},
    {"listnian", [] { return numberItems(2018, 2032, 0); }},
    {"listyue", [] { return numberItems(1, 12, 2); }},
    {"listri", [] { return numberItems(1, 31, 2); }},
};

// A pick list: light green, red text, hidden.
VbList* makePickList(QWidget* sheet, const PickList& row)
{
    auto* l = new VbList(sheet);
    l->setObjectName(QString::fromLatin1(row.name));
    l->setFont(designFont(kSongti, 10.5));
    setBackColor(l, bgr(kGreen));
    setForeColor(l, bgr(0xFF));
    l->setVisible(false);
    if (row.items) l->addItems(row.items());
    placeTwips(l, 0, 0, 1200, 2000);
    return l;
}

}  // namespace

void Form1::makePickLists()
{
    VbList** lists[] = {&listdiyiweishu,    &listqitaweishu, &listfuhefeimingcheng, &listmingcheng, &listchandi,
                        &listcunfangweizhi, &listzhibiao,    &listnian,             &listyue,       &listri};
    for (std::size_t i = 0; i < std::size(lists); ++i) *lists[i] = makePickList(layout_.waikuang, kPickLists[i]);

    pickLists_ = std::make_unique<PickLists>(layout_.waikuang, state_, *sheet_, PickLists::Doors{});
    pickLists_->legacy_ = this;
}

void Form1::aliasPickLists() {}

#define TALVENOR_PICK_LIST(name) VbList* PickLists::name() const { return legacy_->controls().name; }
TALVENOR_PICK_LIST(listdiyiweishu)
TALVENOR_PICK_LIST(listqitaweishu)
TALVENOR_PICK_LIST(listfuhefeimingcheng)
TALVENOR_PICK_LIST(listmingcheng)
TALVENOR_PICK_LIST(listchandi)
TALVENOR_PICK_LIST(listcunfangweizhi)
TALVENOR_PICK_LIST(listzhibiao)
TALVENOR_PICK_LIST(listnian)
TALVENOR_PICK_LIST(listyue)
TALVENOR_PICK_LIST(listri)
#undef TALVENOR_PICK_LIST

std::array<VbList*, 10> PickLists::lists() const
{
    return {listdiyiweishu(), listqitaweishu(), listfuhefeimingcheng(), listmingcheng(), listchandi(),
            listcunfangweizhi(), listzhibiao(), listnian(), listyue(), listri()};
}

void PickLists::mingcheng_Click(int index) { legacy_->mingcheng_Click(index); }
void PickLists::chandi_Click(int index) { legacy_->chandi_Click(index); }
void PickLists::cunfangweizhi_Click(int index) { legacy_->cunfangweizhi_Click(index); }
void PickLists::fuhefeimingcheng_Click() { legacy_->fuhefeimingcheng_Click(); }
void PickLists::zhibiao_Click() { legacy_->zhibiao_Click(); }
void PickLists::nian_Click() { legacy_->nian_Click(); }
void PickLists::yue_Click() { legacy_->yue_Click(); }
void PickLists::ri_Click() { legacy_->ri_Click(); }
void PickLists::listfuhefeimingcheng_Click() { legacy_->listfuhefeimingcheng_Click(); }
void PickLists::listmingcheng_Click() { legacy_->listmingcheng_Click(); }
void PickLists::listchandi_Click() { legacy_->listchandi_Click(); }
void PickLists::listcunfangweizhi_Click() { legacy_->listcunfangweizhi_Click(); }
void PickLists::listzhibiao_Click() { legacy_->listzhibiao_Click(); }
void PickLists::listnian_Click() { legacy_->listnian_Click(); }
void PickLists::listyue_Click() { legacy_->listyue_Click(); }
void PickLists::listri_Click() { legacy_->listri_Click(); }
void PickLists::openPickList(const QString& field, int index) { legacy_->openPickList(field, index); }
void PickLists::choosePick(const QString& list) { legacy_->choosePick(list); }

void PickLists::keypadField_Click(const QString& field, int index) { legacy_->keypadField_Click(field, index); }
void PickLists::listdiyiweishu_Click() { legacy_->listdiyiweishu_Click(); }
void PickLists::listqitaweishu_Click() { legacy_->listqitaweishu_Click(); }

void PickLists::Form_Click() { legacy_->Form_Click(); }
void PickLists::waikuang_Click() { legacy_->waikuang_Click(); }

void PickLists::hideAll()
{
    for (VbList* l : lists())
        l->setVisible(false);
}

void PickLists::hideAllQuietly() { legacy_->hidePickListsQuietly(); }
void PickLists::closeKeypadBesidePickLists() { legacy_->closeKeypadBesidePickLists(); }

void PickLists::connectLists()
{
    if (listsConnected_)
        return;
    listsConnected_ = true;
    connectPickLists(*legacy_);
    connectKeypad(*legacy_);
}

void PickLists::raise()
{
    for (VbList* l : lists())
        l->raise();
}

}  // namespace talvenor
