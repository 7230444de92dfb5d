#pragma once
// The data control: a strip with the navigation buttons |< < > >| around a caption, bound
// to a record source of a database file, and the fields bound to its columns. Moving the
// record fills every bound field; UpdateRecord writes the changed fields back in one
// transaction.
#include "platform/database.h"
#include "platform/recordset.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace talvenor {

class DataControl : public QWidget {
    Q_OBJECT
public:
    explicit DataControl(QWidget* parent = nullptr);
    ~DataControl() override;

    QString databaseName() const { return databaseName_; }
    void setDatabaseName(const QString& path) { databaseName_ = path; }
    // A table name or a SELECT text; text the user typed goes in `params` (?1, ?2, …).
    // A source that could carry such text itself is refused (DbError kSyntax, see
    // checkRecordSource) and the control keeps the source it had.
    void setRecordSource(const QString& source, std::vector<FieldValue> params = {});
    QString recordSource() const { return recordSource_; }
    const std::vector<FieldValue>& recordSourceParams() const { return params_; }

    // Opens the database file and the record source afresh; the first record becomes
    // current and the bound fields show it. Throws DbError; on failure no recordset is
    // left bound (never the one of the file read before), the bound fields are empty, the
    // caption shows the failure caption and failure() tells what went wrong. A caller that
    // wants the former file back sets its name again and refreshes.
    void refresh();
    // Lets the bound records go as a failed refresh does, for the reason `why` (a file the
    // caller refuses to read from).
    void unbind(const DbError& why);
    // What the last refresh failed with; nothing after a refresh that succeeded.
    const std::optional<DbError>& failure() const { return failure_; }
    // The caption shown while no recordset is bound after a failed refresh.
    void setFailureCaption(const QString& text) { failureCaption_ = text; }
    // The most characters a value is read with (see Recordset::setTextReadLimit); applies
    // from the next refresh on.
    void setTextReadLimit(int characters) { textLimit_ = characters; }

    // Told what is shown when the recordset finds the file at the database's name replaced
    // (Recordset::followFileAtName); given to every recordset the control opens.
    void setReplacementHandler(std::function<void(const FileReplacement&)> handler);
    // The columns that name a record across files (Recordset::setIdentityColumns); given to
    // every recordset the control opens.
    void setIdentityColumns(const QStringList& columns) { identity_ = columns; }
    // Opens the file now at the database's name when it is another than the one read (see
    // Recordset::followFileAtName); true then.
    bool followFileAtName() { return recordset_ && recordset_->followFileAtName(); }

    // The open recordset, or nullptr before the first successful refresh. Moves and
    // changes made through it refill the bound fields. Valid until the next refresh.
    Recordset* recordset() const { return recordset_.get(); }

    QString caption() const;
    // The caption in the control's font, or smaller when a text is longer than the room
    // between the buttons (a busy text), so that it is whole.
    void setCaption(const QString& text);
    void setBackColor(const QColor& c);
    void setForeColor(const QColor& c);
    // Enabled (QWidget::setEnabled) false makes the navigation buttons inert; the caption
    // turns grey and stays readable.

    // Bound fields. The field shows its column's value of the current record (no value
    // shows as empty text) and UpdateRecord writes it back when its text has changed.
    void bind(QLineEdit* box, const QString& column);
    void bind(QComboBox* box, const QString& column);
    void bind(QPlainTextEdit* box, const QString& column);
    // Any other widget through its text getter and setter; `owner` ends the binding when
    // it is destroyed.
    void bind(const QString& column, std::function<QString()> get, std::function<void(const QString&)> set,
              QObject* owner);

    // A whole record bound at once: `set` is given the texts of `columns` (no value as
    // empty text) whenever another record becomes current, and UpdateRecord writes the
    // texts of `get` that differ from what `set` was last given; `owner` ends the binding
    // when it is destroyed.
    void bindRecord(const QStringList& columns, std::function<QStringList()> get,
                    std::function<void(const QStringList&)> set, QObject* owner);

    // Drops a pending AddNew or Edit and shows the current record's stored values in the
    // bound fields again.
    void updateControls();
    // Writes every bound field whose text differs from what it was given into the current
    // record (starting an Edit when none is pending, or completing a pending AddNew), as
    // one transaction, after the checks asked for (Recordset::update). Throws DbError; a
    // refused write leaves the change pending.
    // A field that was given only the start of a longer stored text (Recordset::cutColumns)
    // is written only when its column is in `replaceCut`: any other keeps its stored text
    // whole, whatever the field shows, and shows it again after the write.
    void updateRecord(const Recordset::UpdateChecks& checks = {}, const QStringList& replaceCut = {});
    // The columns whose field was given only the start of a longer stored text and now
    // shows another text: what a write would replace with less than the file holds.
    QStringList changedCutColumns() const;
    // The columns whose field shows another text than it was given: what UpdateRecord writes.
    QStringList changedColumns() const;
    // The current record read again as the file holds it now (Recordset::rereadCurrent) and a
    // pending Edit begun again from it: the fields that show another text than they were
    // given keep it (and will be written), the others show the file's values.
    void rereadKeepingChanges();

    // The buttons' moves, also for code: |< first, < previous (staying on the first), >
    // next (staying on the last), >| last. Nothing happens on an empty set. A press that finds
    // the file at the database's name replaced shows the record that was shown, as the file
    // now at the name holds it (followFileAtName), and moves no further.
    void navigateFirst();
    void navigatePrevious();
    void navigateNext();
    void navigateLast();

signals:
    // Another record became current (or a new record is pending).
    void repositioned();
    // A move of the buttons failed.
    void error(int number, const QString& message);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void captionGreyWhenDisabled();
    struct Binding {
        QString column;
        std::function<QString()> get;
        std::function<void(const QString&)> set;
        QPointer<QObject> owner;
        QString shown;  // the text the field was last given
    };
    struct RecordBinding {
        QStringList columns;
        std::function<QStringList()> get;
        std::function<void(const QStringList&)> set;
        QPointer<QObject> owner;
        QStringList shown;
    };
    void onReposition();
    void fillFields();
    // Runs `use` on every bound column whose field shows another text than it was given.
    void forEachChangedField(const std::function<void(const QString& column, const QString& text)>& use) const;
    void navigate(const std::function<void(Recordset&)>& step);

    QString databaseName_;
    QString recordSource_;
    std::vector<FieldValue> params_;
    std::unique_ptr<Recordset> recordset_;
    std::function<void(const FileReplacement&)> onReplaced_;
    QStringList identity_;
    std::optional<DbError> failure_;
    QString failureCaption_;
    int textLimit_ = 0;
    std::vector<Binding> bindings_;
    std::vector<RecordBinding> recordBindings_;
    QToolButton* first_;
    QToolButton* previous_;
    QToolButton* next_;
    QToolButton* last_;
    QLabel* caption_;
};

}  // namespace talvenor
