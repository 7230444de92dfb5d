// The pick lists' part made with its doors, its lists named by Form1Controls too, and the
// main window's old members forwarding to it, until no code uses them.
#include "app/window/form1.h"

#include "record/handler_guard.h"

namespace talvenor {

// The doors reach calculation_ and labPanel_, both made after this part, only when called. The
// part itself takes the sheet's frame, the shared state and the sheet, so sheet_ must already
// exist.
void Form1::makePickLists()
{
    PickLists::Doors doors;
    doors.stripPlace = [this] { return calculation_->place(); };
    doors.labPanelPlace = [this] { return labPanel_->place(); };
    doors.setStripTotal = [this](const QString& total) { calculation_->setTotal(total); };
    pickLists_ = std::make_unique<PickLists>(layout_.waikuang, state_, *sheet_, std::move(doors));
}

// Copies the ten list controls' pointers into the main window's own names, so older code can reach
// them without going through the part.
void Form1::aliasPickLists()
{
    listdiyiweishu = pickLists_->listdiyiweishu();
    listqitaweishu = pickLists_->listqitaweishu();
    listfuhefeimingcheng = pickLists_->listfuhefeimingcheng();
    listmingcheng = pickLists_->listmingcheng();
    listchandi = pickLists_->listchandi();
    listcunfangweizhi = pickLists_->listcunfangweizhi();
    listzhibiao = pickLists_->listzhibiao();
    listnian = pickLists_->listnian();
    listyue = pickLists_->listyue();
    listri = pickLists_->listri();
}

// Each macro defines one main-window handler that passes its call to the pick lists' member of the
// same name; the _ROW form also passes the row index. Both macros are undefined after the list.
#define TALVENOR_FORWARD_ROW(name) void Form1::name(int index) { pickLists_->name(index); }
#define TALVENOR_FORWARD(name) void Form1::name() { pickLists_->name(); }
TALVENOR_FORWARD_ROW(mingcheng_Click)
TALVENOR_FORWARD_ROW(chandi_Click)
TALVENOR_FORWARD_ROW(cunfangweizhi_Click)
TALVENOR_FORWARD(fuhefeimingcheng_Click)
TALVENOR_FORWARD(zhibiao_Click)
TALVENOR_FORWARD(nian_Click)
TALVENOR_FORWARD(yue_Click)
TALVENOR_FORWARD(ri_Click)
TALVENOR_FORWARD(listfuhefeimingcheng_Click)
TALVENOR_FORWARD(listmingcheng_Click)
TALVENOR_FORWARD(listchandi_Click)
TALVENOR_FORWARD(listcunfangweizhi_Click)
TALVENOR_FORWARD(listzhibiao_Click)
TALVENOR_FORWARD(listnian_Click)
TALVENOR_FORWARD(listyue_Click)
TALVENOR_FORWARD(listri_Click)
TALVENOR_FORWARD(listdiyiweishu_Click)
TALVENOR_FORWARD(listqitaweishu_Click)
TALVENOR_FORWARD(Form_Click)
TALVENOR_FORWARD(waikuang_Click)
TALVENOR_FORWARD(closeKeypadBesidePickLists)
#undef TALVENOR_FORWARD_ROW
#undef TALVENOR_FORWARD
void Form1::keypadField_Click(const QString& field, int index) { pickLists_->keypadField_Click(field, index); }
void Form1::hidePickListsQuietly() { pickLists_->hideAllQuietly(); }
// Calls hideAll through runHandler, passing failureText, read as UTF-8, as the handler's failure
// text; hidePickListsQuietly above calls hideAllQuietly directly, outside runHandler.
void Form1::hideAllPickLists(const char* failureText) { runHandler(QString::fromUtf8(failureText), [this] { pickLists_->hideAll(); }); }

}  // namespace talvenor
