#include "platform/window/ui_data_control.h"

#include "platform/sql_text.h"
#include "platform/window/ui_controls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QToolButton>

namespace talvenor {

DataControl::DataControl(QWidget* parent) : QWidget(parent)
{
    auto makeButton = [this](const char* text, void (DataControl::*slot)()) {
        auto* b = new QToolButton(this);
        b->setText(QString::fromLatin1(text));
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        connect(b, &QToolButton::clicked, this, slot);
        return b;
    };
    first_ = makeButton("|<", &DataControl::navigateFirst);
    previous_ = makeButton("<", &DataControl::navigatePrevious);
    next_ = makeButton(">", &DataControl::navigateNext);
    last_ = makeButton(">|", &DataControl::navigateLast);
    first_->setAutoRepeat(false);
    last_->setAutoRepeat(false);
    caption_ = new QLabel(this);
    caption_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    caption_->setTextFormat(Qt::PlainText);
    captionGreyWhenDisabled();
    setAutoFillBackground(true);
    resize(265, 37);
}

DataControl::~DataControl() = default;

void DataControl::setRecordSource(const QString& source, std::vector<FieldValue> params)
{
    checkRecordSource(source);
    recordSource_ = source;
    params_ = std::move(params);
}

void DataControl::refresh()
{
    try {
        auto db = Database::open(databaseName_);
        auto rs = std::make_unique<Recordset>(db, recordSource_, params_, textLimit_);
        rs->setRepositionHandler([this] { onReposition(); });
        rs->setIdentityColumns(identity_);
        rs->setReplacementHandler([this](const FileReplacement& r) {
            if (onReplaced_)
                onReplaced_(r);
        });
        recordset_ = std::move(rs);
        failure_.reset();
    } catch (const DbError& e) {
        // The records of the file read before are no longer what this control stands for:
        // nothing is bound, so no write can reach that file.
        unbind(e);
        throw;
    }
    onReposition();
}

void DataControl::setReplacementHandler(std::function<void(const FileReplacement&)> handler)
{
    onReplaced_ = std::move(handler);
}

void DataControl::unbind(const DbError& why)
{
    recordset_.reset();
    failure_ = why;
    if (!failureCaption_.isEmpty())
        setCaption(failureCaption_);
    onReposition();
}

QString DataControl::caption() const { return caption_->text(); }

void DataControl::setCaption(const QString& text)
{
    caption_->setText(text);
    fitToLabel(caption_, font());
}

void DataControl::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // Under a style sheet the caption does not take the control's font by itself.
    if (e->type() == QEvent::FontChange) fitToLabel(caption_, font());
}

void DataControl::setBackColor(const QColor& c)
{
    talvenor::setBackColor(this, c);
    talvenor::setBackColor(caption_, c);
    captionGreyWhenDisabled();
}

void DataControl::captionGreyWhenDisabled()
{
    // The caption is the record counter: disabled, it is grey as a disabled control's text
    // is, and still readable on the control's background.
    QPalette p = caption_->palette();
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabledTextOn(p.color(QPalette::Active, QPalette::Window)));
    caption_->setPalette(p);
}

void DataControl::setForeColor(const QColor& c)
{
    talvenor::setForeColor(caption_, c);
}

void DataControl::bind(QLineEdit* box, const QString& column)
{
    bind(column, [box] { return box->text(); }, [box](const QString& s) { box->setText(s); }, box);
}

void DataControl::bind(QComboBox* box, const QString& column)
{
    bind(column, [box] { return box->currentText(); }, [box](const QString& s) { box->setCurrentText(s); }, box);
}

void DataControl::bind(QPlainTextEdit* box, const QString& column)
{
    // A loaded record is the program's write: a remarks box takes it whole, never held
    // to the budget that holds the user's entries.
    if (auto* memo = qobject_cast<MemoBox*>(box)) {
        bind(column, [memo] { return memo->text(); }, [memo](const QString& s) { memo->setText(s); }, memo);
        return;
    }
    bind(column, [box] { return box->toPlainText(); }, [box](const QString& s) { box->setPlainText(s); }, box);
}

void DataControl::bind(const QString& column, std::function<QString()> get, std::function<void(const QString&)> set,
                       QObject* owner)
{
    bindings_.push_back({column, std::move(get), std::move(set), QPointer<QObject>(owner), QString()});
    if (recordset_)
        fillFields();
}

void DataControl::bindRecord(const QStringList& columns, std::function<QStringList()> get,
                             std::function<void(const QStringList&)> set, QObject* owner)
{
    recordBindings_.push_back({columns, std::move(get), std::move(set), QPointer<QObject>(owner), QStringList()});
    if (recordset_)
        fillFields();
}

void DataControl::updateControls()
{
    if (recordset_ && recordset_->editMode() != Recordset::EditMode::None)
        recordset_->cancelUpdate();  // refills through the reposition handler
    else
        fillFields();
}

void DataControl::fillFields()
{
    const Recordset* rs = recordset_.get();
    const bool readable = rs && (rs->editMode() != Recordset::EditMode::None || rs->hasCurrent());
    for (Binding& b : bindings_) {
        if (!b.owner)
            continue;
        QString text;
        if (readable) {
            try {
                text = rs->text(b.column);
            } catch (const DbError&) {
                // A column the source lacks shows as empty, as a field without a value.
            }
        }
        b.set(text);
        // What the field really shows (a drop-down list without the item, a box that cuts
        // to its limit): only a change from this is written back.
        b.shown = b.get();
    }
    for (RecordBinding& b : recordBindings_) {
        if (!b.owner)
            continue;
        QStringList texts;
        for (const QString& column : b.columns) {
            QString text;
            if (readable) {
                try {
                    text = rs->text(column);
                } catch (const DbError&) {
                }
            }
            texts << text;
        }
        b.set(texts);
        b.shown = b.get();
    }
}

void DataControl::forEachChangedField(const std::function<void(const QString& column, const QString& text)>& use) const
{
    for (const Binding& b : bindings_) {
        if (!b.owner)
            continue;
        const QString text = b.get();
        if (text != b.shown)
            use(b.column, text);
    }
    for (const RecordBinding& b : recordBindings_) {
        if (!b.owner)
            continue;
        const QStringList texts = b.get();
        for (qsizetype i = 0; i < b.columns.size() && i < texts.size(); ++i)
            if (i >= b.shown.size() || texts[i] != b.shown[i])
                use(b.columns[i], texts[i]);
    }
}

QStringList DataControl::changedCutColumns() const
{
    QStringList out;
    if (!recordset_)
        return out;
    forEachChangedField([&](const QString& column, const QString&) {
        if (recordset_->isCut(column) && !out.contains(column, Qt::CaseInsensitive))
            out << column;
    });
    return out;
}

QStringList DataControl::changedColumns() const
{
    QStringList out;
    forEachChangedField([&](const QString& column, const QString&) {
        if (!out.contains(column, Qt::CaseInsensitive))
            out << column;
    });
    return out;
}

void DataControl::rereadKeepingChanges()
{
    if (!recordset_)
        throw DbError(dberr::kNoCurrentRecord);
    Recordset& rs = *recordset_;
    std::vector<std::pair<QString, QString>> typed;
    forEachChangedField([&](const QString& column, const QString& text) { typed.emplace_back(column, text); });
    const bool editing = rs.editMode() == Recordset::EditMode::Edit;
    // The cancel and a reread that finds the record changed refill the fields (reposition).
    if (rs.editMode() != Recordset::EditMode::None)
        rs.cancelUpdate();
    if (!rs.rereadCurrent())
        throw DbError(dberr::kRecordDeleted);
    if (editing)
        rs.edit();
    for (const auto& [column, text] : typed) {
        for (Binding& b : bindings_)
            if (b.owner && b.column.compare(column, Qt::CaseInsensitive) == 0)
                b.set(text);
        for (RecordBinding& b : recordBindings_) {
            const qsizetype i = b.owner ? b.columns.indexOf(column) : -1;
            if (i < 0)
                continue;
            QStringList texts = b.get();
            if (i < texts.size()) {
                texts[i] = text;
                b.set(texts);
            }
        }
    }
}

void DataControl::updateRecord(const Recordset::UpdateChecks& checks, const QStringList& replaceCut)
{
    if (!recordset_)
        throw DbError(dberr::kNoCurrentRecord);
    Recordset& rs = *recordset_;
    if (rs.editMode() == Recordset::EditMode::None)
        rs.edit();
    // A field that holds only the start of its stored text, as the record was read, keeps the
    // stored text unless the user chose to replace it.
    const auto keepsStored = [&](const QString& column) {
        return rs.isCut(column) && !replaceCut.contains(column, Qt::CaseInsensitive);
    };
    bool keptSome = false;
    forEachChangedField([&](const QString& column, const QString& text) {
        if (keepsStored(column))
            keptSome = true;
        else
            rs.setValue(column, text);
    });
    rs.update(checks);
    // A field that kept its stored text shows it again, with the rest of the record.
    if (keptSome) {
        fillFields();
        return;
    }
    // The stored values are what the fields show from now on.
    for (Binding& b : bindings_)
        if (b.owner)
            b.shown = b.get();
    for (RecordBinding& b : recordBindings_)
        if (b.owner)
            b.shown = b.get();
}

void DataControl::onReposition()
{
    fillFields();
    emit repositioned();
}

void DataControl::navigate(const std::function<void(Recordset&)>& step)
{
    if (!recordset_)
        return;
    try {
        // A file replaced at its name is opened and shows the record that was shown, as it
        // holds it; the move waits for the next press.
        if (recordset_->followFileAtName() || recordset_->recordCount() == 0)
            return;
        step(*recordset_);
    } catch (const DbError& e) {
        emit error(e.number(), e.message());
    }
}

void DataControl::navigateFirst() { navigate([](Recordset& rs) { rs.moveFirst(); }); }
void DataControl::navigateLast() { navigate([](Recordset& rs) { rs.moveLast(); }); }

void DataControl::navigatePrevious()
{
    navigate([](Recordset& rs) {
        if (!rs.bof())
            rs.movePrevious();
        if (rs.bof())
            rs.moveFirst();
    });
}

void DataControl::navigateNext()
{
    navigate([](Recordset& rs) {
        if (!rs.eof())
            rs.moveNext();
        if (rs.eof())
            rs.moveLast();
    });
}

void DataControl::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const int h = height();
    const int w = std::min(h, width() / 6);
    first_->setGeometry(0, 0, w, h);
    previous_->setGeometry(w, 0, w, h);
    last_->setGeometry(width() - w, 0, w, h);
    next_->setGeometry(width() - 2 * w, 0, w, h);
    caption_->setGeometry(2 * w + 2, 0, std::max(0, width() - 4 * w - 4), h);
    fitToLabel(caption_, font());
}

}  // namespace talvenor
