#pragma once
// The quick-names window. Here it is the holder of the settings record: its data control
// is bound to the single row of the settings database, its 90 boxes show the quick names
// and presets, and every part of the program reads and writes settings through it.
#include "record/settings_columns.h"

#include <QString>
#include <QWidget>

#include <array>

namespace talvenor {

class DataControl;
class Form1;
class TextBox;

class Form2 : public QWidget {
    Q_OBJECT
public:
    // Builds the window hidden, its boxes bound to the data control; Form_Load then opens
    // the settings file (Form1::form2 does both at the first reference).
    explicit Form2(Form1* main);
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

    // A single value (企业名称, 启动密码, Form1数据库名称 …) as text; a column that holds no
    // value, or that the file lacks, reads as the empty text.
    QString setting(const QString& column) const;
    // Stores one column, and only that column, in one transaction. False (after a message
    // naming the file) when it was not stored.
    bool writeSetting(const QString& column, const QString& value);

    // Refills the main window's five text pick lists from the quick names the boxes show.
    void liebiaokuang();

    // Load and unload of the window (unload enables the main window again and gives it
    // the focus; the next reference loads the window anew). A load that cannot read the
    // settings file names it in a message, unless `quiet` (it was named already).
    void Form_Load(bool quiet = false);
    void Form_Unload();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildBoxes();

    Form1* main_;
    bool available_ = false;
    bool unloading_ = false;
};

}  // namespace talvenor
