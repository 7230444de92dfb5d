#pragma once
// The quick-names window. It is the holder of the settings record: its data control is
// bound to the single row of the settings database, its 90 boxes show the quick names and
// presets, and every part of the program reads and writes settings through it. Shown, it
// is the quick-names editor: browse state (boxes read-only, "修改" and "关闭") and edit
// state (boxes take input, "调整", "保存", "取消"; the close box does nothing).
#include "platform/database.h"
#include "record/app_state.h"
#include "record/settings_columns.h"
#include "record/settings_notices.h"

#include <QString>
#include <QWidget>

class QFrame;

#include <array>
#include <functional>
#include <optional>

namespace talvenor {

class DataControl;
class TextBox;
class VbLabel;
class VbList;

class Form2 : public QWidget {
    Q_OBJECT
public:
    // Builds the window hidden, its boxes bound to the data control and showing the state's
    // settings record; Form_Load then opens the settings file (SettingsEditors::form2 does
    // both at the first reference). `textLists` are the main window's five text pick lists
    // (product names, raw-material names, origins, storage places, table makers), which
    // liebiaokuang fills; `unloaded` is told of the unload.
    Form2(QWidget* main, AppState& state, std::array<VbList*, 5> textLists, std::function<void(Form2*)> unloaded);
    ~Form2() override;

    DataControl* Data1 = nullptr;
    QWidget* Frame1 = nullptr;      // holds the rows of boxes
    // The quick names and presets, box i bound to the column with index i.
    std::array<TextBox*, kSettingsGroupSize> fuhefeimingcheng{};   // 复混肥名称i
    std::array<TextBox*, kSettingsGroupSize> peihebi{};            // 配合比i
    std::array<TextBox*, kSettingsGroupSize> mingcheng{};          // 肥料名称i
    std::array<TextBox*, kSettingsGroupSize> chandi{};             // 产地i
    std::array<TextBox*, kSettingsGroupSize> cunfangweizhi{};      // 存放位置i
    std::array<TextBox*, kSettingsGroupSize> zhibiao{};            // 制表i
    // The boxes of a group of kSettingsGroups (kProductNames … kTableMakers).
    const std::array<TextBox*, kSettingsGroupSize>& group(int g) const;

    // The settings file: 数据库/初始化和模板数据库及配方表各项名称/配方表各项名称 beside the program.
    QString settingsPath() const;
    // False when the file could not be read at load (missing, locked, damaged, without its
    // table or its row): the settings then read as empty and nothing is written.
    bool settingsAvailable() const { return available_; }
    // Why the settings file could not be read at the last load; nothing once it was read.
    const std::optional<DbError>& settingsFailure() const { return failure_; }

    // The settings as the file at their name holds them now: the record read again (another
    // program's write), the file now at the name opened when another was renamed over it
    // (with a notice), a file unreadable at the load tried again. The boxes, and with them
    // the state's settings record, show what was read, and the main window's text pick lists
    // are filled again when the quick names changed. Nothing while the editor edits, nor
    // while the file at the name cannot be read as the settings (fileAtNameFailure): what
    // was read then stays shown.
    void readAfresh();
    // Told the company name a fresh read finds changed (another program's), for the sheet's title.
    void onCompanyNameRead(std::function<void(const QString&)> told) { companyNameRead_ = std::move(told); }
    // A single value (企业名称, 启动密码, Form1数据库名称 …) as the file holds it now
    // (readAfresh); nothing when the settings cannot be read, no value for a column without
    // one.
    std::optional<FieldValue> storedSetting(const QString& column);
    // The same as text; a column that holds no value, or that the file lacks, reads as the
    // empty text.
    QString setting(const QString& column);
    // Stores one column, and only that column, in one transaction. False (after a message
    // naming the file) when it was not stored.
    bool writeSetting(const QString& column, const QString& value);
    // The same without a message: what went wrong when it was not stored, nothing when it was.
    // Given `expected` (the value the user was shown), a file that holds another value in the
    // column now (another program's change) is refused with kRecordChanged.
    std::optional<DbError> storeSetting(const QString& column, const QString& value,
                                        const std::optional<QString>& expected = std::nullopt);
    // The message of a value that was not stored.
    QString storeFailureText(const QString& column, const DbError& e) const;
    // Why no setting can be saved now, asked before an editor lets the user type and again
    // at its save: the file at the settings' name is gone, is no settings database (an empty
    // file among them), cannot be read, or cannot take a write (Database::writeRefusal: a
    // read-only file, folder or disk). Nothing when a save can be made. The file at the name
    // is asked first (fileAtNameFailure), so that its failure is told as it is and what
    // the boxes show stays as it was read; then the settings are read afresh (a file renamed
    // over them followed, a file that could not be read loaded again).
    std::optional<DbError> writeRefusal();
    // Why the file at the settings' name cannot be read as the settings now (gone, no
    // settings database, an empty file, unreadable), asked on a connection of its own;
    // nothing when it can.
    std::optional<DbError> fileAtNameFailure() const;
    // writeRefusal's message for the editor of `what` at `moment`, when there is a refusal;
    // shown, true.
    bool refusedWrite(const QString& what, SettingsEditMoment moment);

    // Refills the main window's five text pick lists from the quick names the boxes show.
    void liebiaokuang();

    // Load and unload of the window (unload enables the main window again and gives it
    // the focus; the next reference loads the window anew). A load that cannot read the
    // settings file names it in a message, unless `quiet` (it was named already).
    void Form_Load(bool quiet = false);
    void Form_Unload();

    // ---- the editor
    std::array<VbLabel*, 7> Label1{};        // (5) the title, (3) (0) (1) (4) (6) the column headings
    std::array<QFrame*, 22> Line1{};         // the grid lines
    std::array<VbLabel*, 5> Label2{};        // label-buttons 修改, 调整, 保存, 取消, 关闭
    std::array<QFrame*, 5> Shape1{};         // their outlines

    // Browse (false) or edit (true) state: the boxes, the label-buttons and the close box.
    void nengfoubianji(bool k);
    bool editing() const { return editing_; }
    // The character limits of the 75 name boxes: 0 the base limits, any other key code the
    // limits that keep each box within its byte budget.
    void zifuchangdukongzhi(int anjianma);
    void Label2_Click(int index);
    void Label2_MouseMove(int index);   // lights a label-button
    void Form_MouseMove();              // the window's surface: every label-button back to normal

protected:
    void closeEvent(QCloseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    // The editor's save refused because another program changed items the user changed too:
    // they are named with the file's values, the others show what the file holds now, and
    // the edit begins again from the file, keeping what was typed.
    void tellChangedElsewhere();
    // readAfresh's reading, once the file at the name is known to be a settings file.
    void readFileAtName();
    void buildBoxes();
    void buildEditor();
    void paintButton(std::size_t i, bool lit);
    // Whether label-button i is on in the editor's present state.
    bool buttonOn(std::size_t i) const;

    QWidget* main_;
    AppState& state_;
    std::array<VbList*, 5> textLists_;
    std::function<void(Form2*)> unloaded_;
    // A single value as last read, without reading the file; nothing when none was read.
    std::optional<FieldValue> readValue(const QString& column) const;

    bool available_ = false;
    std::optional<DbError> failure_;
    std::function<void(const QString&)> companyNameRead_;
    bool unloading_ = false;
    bool editing_ = false;
};

}  // namespace talvenor
