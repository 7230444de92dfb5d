/*
 * SheetBinder ties each field that visitSheetFields names to one control of the sheet and caches
 * those controls by visit order on first use. read fills a fresh SheetValue from them. write and
 * writeUndoFields share writeFields, which walks the same order with a selector over the visit
 * index and sets only controls whose value differs.
 */
#include "record/window/sheet_binder.h"

#include "record/window/sheet.h"

namespace talvenor {

namespace {

// A Check1 index outside the ticks, or a name the sheet has no box for, gives an empty Control;
// its field is then skipped by read and write.
SheetBinder::Control resolveControl(const Sheet& sheet, const QString& name, int index)
{
    SheetBinder::Control c;
    if (name == QLatin1String("Check1")) {
        if (index >= 0 && std::size_t(index) < sheet.Check1().size())
            c.tick = sheet.Check1()[std::size_t(index)];
    } else if (name == QLatin1String("beizhu_Text")) {
        c.memo = sheet.beizhu_Text();
    } else if (name == QLatin1String("Combo3")) {
        c.combo = sheet.Combo3();
    } else if (name == QLatin1String("shenghai")) {
        c.text = sheet.shenghai();
    } else {
        c.text = sheet.box(name, index);
    }
    return c;
}

}  // namespace

SheetBinder::SheetBinder(const Sheet& sheet) : sheet_(sheet) {}

void SheetBinder::resolve() const
{
    // A filled cache means resolved; forget() empties it so the next use resolves again.
    if (!controls_.empty())
        return;
    // The visit is needed here only for names and indices, so the probe's values go unused.
    SheetValue probe;
    visitSheetFields(probe, [&](const char* name, int index, auto&) {
        controls_.push_back(resolveControl(sheet_, QString::fromLatin1(name), index));
        restored_.push_back(undoRestores(name, index));
    });
}

SheetBinder::Control SheetBinder::control(const char* name, int index) const
{
    resolve();
    SheetValue probe;
    // k counts visits in the same order resolve filled controls_, so controls_[k] is this field's
    // control; no match returns an empty Control.
    std::size_t k = 0;
    Control found;
    visitSheetFields(probe, [&](const char* n, int i, auto&) {
        if (i == index && qstrcmp(n, name) == 0)
            found = controls_[k];
        ++k;
    });
    return found;
}

SheetValue SheetBinder::read() const
{
    resolve();
    SheetValue v;
    std::size_t k = 0;
    visitSheetFields(v, [&](const char*, int, auto& value) {
        const Control& c = controls_[k++];
        // A tick field reads only from a tick; without one it keeps its default.
        if constexpr (isSheetTick<decltype(value)>) {
            if (c.tick)
                value = c.tick->value();
        } else if (c.text) {
            value = c.text->text();
        } else if (c.memo) {
            value = c.memo->text();
        } else if (c.combo) {
            value = c.combo->text();
        }
    });
    return v;
}

template <class Select>
void SheetBinder::writeFields(const SheetValue& v, Select&& select) const
{
    resolve();
    std::size_t k = 0;
    visitSheetFields(v, [&](const char*, int, const auto& value) {
        // k advances before select, so skipped fields keep later indices aligned with controls_.
        const std::size_t at = k++;
        if (!select(at))
            return;
        const Control& c = controls_[at];
        if constexpr (isSheetTick<decltype(value)>) {
            // Comparing first keeps an unchanged control from running its Click or Change.
            if (c.tick && c.tick->value() != value)
                c.tick->setValue(value);
        } else if (c.text) {
            if (c.text->text() != value)
                c.text->setText(value);
        } else if (c.memo) {
            if (c.memo->text() != value)
                c.memo->setText(value);
        } else if (c.combo) {
            if (c.combo->text() != value)
                c.combo->setText(value);
        }
    });
}

void SheetBinder::write(const SheetValue& v) const
{
    writeFields(v, [](std::size_t) { return true; });
}

void SheetBinder::writeUndoFields(const SheetValue& v) const
{
    // restored_ holds, by visit index, whether undo restores the field.
    writeFields(v, [this](std::size_t k) { return bool(restored_[k]); });
}

}  // namespace talvenor
