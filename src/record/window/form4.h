#pragma once
// The company-name editor: shows the settings' 企业名称, switches to editing, and saves it
// into the settings and onto the sheet title, or cancels. Its state is the captions of its
// two buttons. Closing it unloads it; every opening loads it anew.
#include <QDialog>

#include <array>

namespace talvenor {

class Form1;
class TextBox;
class VbButton;
class VbLabel;

class form4 : public QDialog {
    Q_OBJECT
public:
    // Built and loaded in view state, hidden; the tools menu shows it.
    explicit form4(Form1* main);
    ~form4() override;

    std::array<VbLabel*, 3> Label1{};   // (2) "企业名称:"
    TextBox* Text1 = nullptr;           // the name
    VbButton* cmdOK = nullptr;          // "修  改" / "保  存"
    VbButton* cmdCancel = nullptr;      // "关  闭" / "取  消"

    void Form_Load();
    void Form_Unload();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void showView();
    QString storedName() const;

    Form1* main_;
    bool unloading_ = false;
    bool editing_ = false;   // the name is being edited (the buttons say 保存 and 取消)
};

}  // namespace talvenor
