#pragma once
// The company-name editor: shows the settings' 企业名称, switches to editing, and saves it
// into the settings and onto the sheet title, or cancels. Whether the name is being edited
// is its own state, which the captions of its two buttons show. Closing it unloads it; every
// opening loads it anew.
#include <QDialog>

#include <array>
#include <functional>

namespace talvenor {

class Form2;
class TextBox;
class VbButton;
class VbLabel;

class form4 : public QDialog {
    Q_OBJECT
public:
    // Built and loaded in view state, hidden; the tools menu shows it. `settings` gives the
    // settings record's holder, `setCompanyName` puts a saved name onto the sheet's title,
    // `unloaded` is told of the unload.
    form4(QWidget* main, std::function<Form2*()> settings, std::function<void(const QString&)> setCompanyName,
          std::function<void(form4*)> unloaded);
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
    // The name as the settings file holds it now.
    QString storedName();

    QWidget* main_;
    std::function<Form2*()> settings_;
    std::function<void(const QString&)> setCompanyName_;
    std::function<void(form4*)> unloaded_;
    bool unloading_ = false;
    bool editing_ = false;   // the name is being edited (the buttons say 保存 and 取消)
    QString began_;          // the stored name the user was shown when the edit began
};

}  // namespace talvenor
