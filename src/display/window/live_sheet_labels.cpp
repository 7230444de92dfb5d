// The display labels of the live sheet: the labels laid over the sheet's boxes, in the order
// the mirror visits them, their look, the mirror with the cost after loss, and their
// placement at the end of the load.
#include "display/window/live_sheet.h"

#include "platform/twips.h"
#include "platform/window/ui_controls.h"
#include "record/byte_limits.h"
#include "record/handler_guard.h"
#include "record/sheet_layout.h"
#include "record/window/sheet.h"
#include "record/window/sheet_binder.h"

#include <QStringList>

#include <initializer_list>

namespace talvenor {

namespace {

// The display labels in the order one mirror tick (and the placement at the end of the
// load) visits them: a group of arrays goes index by index, every name of the group at
// one index before the next index.
std::vector<std::pair<QString, int>> mirrorOrder()
{
    std::vector<std::pair<QString, int>> order;
    const auto single = [&](std::initializer_list<const char*> names) {
        for (const char* name : names)
            order.emplace_back(QString::fromLatin1(name), -1);
    };
    const auto arrays = [&](std::initializer_list<const char*> names, int last) {
        for (int i = 0; i <= last; ++i)
            for (const char* name : names)
                order.emplace_back(QString::fromLatin1(name), i);
    };
    single({"fuhefeimingcheng", "peifangbianhao"});
    arrays({"mingcheng", "chandi", "huayandanhao", "cunfangweizhi"}, 9);
    arrays({"shuliang", "n", "p2o5", "k2o", "youjizhi", "h2o", "lvlizi", "qitayangfen", "jiage"}, 10);
    arrays({"huayan"}, 5);
    single({"biaon", "biaop2o5", "biaok2o", "biaoyoujizhi"});
    single({"shejin", "shejip2o5", "shejik2o", "shejiyoujizhi"});
    single({"shejishengsunlvn", "shejishengsunlvp2o5", "shejishengsunlvk2o", "shejishengsunlvyoujizhi"});
    single({"shin", "ship2o5", "shik2o", "shiyoujizhi", "shih2o", "shilvlizi", "shiqitayangfen"});
    single({"chengpinn", "chengpinp2o5", "chengpink2o", "chengpinyoujizhi"});
    single({"shijiage", "shijiage2"});
    single({"biaozong", "shejizong", "shejishengsunlvpinjun", "shizong", "chengpinzong"});
    single({"zhibiao", "nian", "yue", "ri"});
    return order;
}

// The look of a display label: blue text on an opaque background, light cyan for the
// standard contents, the loss rates, the minor input contents and the prices.
void styleDisplayLabel(VbLabel* label, const QString& field)
{
    static const QStringList cyan{QStringLiteral("biaon"),
                                  QStringLiteral("biaop2o5"),
                                  QStringLiteral("biaok2o"),
                                  QStringLiteral("biaoyoujizhi"),
                                  QStringLiteral("biaozong"),
                                  QStringLiteral("shejishengsunlvn"),
                                  QStringLiteral("shejishengsunlvp2o5"),
                                  QStringLiteral("shejishengsunlvk2o"),
                                  QStringLiteral("shejishengsunlvyoujizhi"),
                                  QStringLiteral("shejishengsunlvpinjun"),
                                  QStringLiteral("shih2o"),
                                  QStringLiteral("shilvlizi"),
                                  QStringLiteral("shiqitayangfen"),
                                  QStringLiteral("shijiage"),
                                  QStringLiteral("shijiage2")};
    setForeColor(label, bgr(0xFF0000));
    setBackColor(label, bgr(cyan.contains(field) ? 0xFFFFC0 : 0xFFFFFF));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (field == QLatin1String("shijiage") || field == QLatin1String("shijiage2"))
        label->setToolTip(QString::fromUtf8(kCostAfterLossTip));
}

// A label shows its box's text; a text wider than the label is drawn in a smaller size of
// the box's font, and the box's own font returns when it fits again.
void mirror(VbLabel* label, const TextBox* box, const QString& text)
{
    if (label->text() == text)
        return;
    label->setText(text);
    showTextWhole(label, box->designFont());
}

}  // namespace

void LiveSheet::resolveDisplayLabels()
{
    for (const auto& [field, index] : mirrorOrder()) {
        TextBox* box = sheet_.box(field, index);
        VbLabel* label = sheet_.overlay(field, index);
        if (!box || !label)
            continue;
        const int place = sheetTextPlace(field.toStdString(), index);
        if (place < 0)
            continue;
        // A label shows its box's text exactly, never as markup.
        label->setTextFormat(Qt::PlainText);
        styleDisplayLabel(label, field);
        labelled_.push_back({box, label, std::size_t(place)});
    }

    for (std::size_t i = 0; i < kBaseLimitBoxCount; ++i) {
        const ByteBudgetBox& b = kByteBudgetBoxes[i];
        if (TextBox* t = sheet_.box(QString::fromLatin1(b.field), b.index))
            baseLimits_.emplace_back(t, b.baseLimit);
    }
}

void LiveSheet::Timer4_Timer()
{
    SheetValue sheet = binder_.read();
    const std::vector<const QString*> texts = sheetTexts(std::as_const(sheet));
    for (const Labelled& l : labelled_)
        skipFailure([&] { mirror(l.label, l.box, *texts[l.place]); });
    // After the mirror, so the label of the cost shows it one tick later.
    skipFailure([&] {
        if (const std::optional<QString> price = priceAfterLoss(sheet.shijiage, sheet.Combo3)) {
            sheet.shijiage2 = *price;
            binder_.write(sheet);
        }
    });
}

void LiveSheet::placeOverlayLabels()
{
    const SheetValue sheet = binder_.read();
    const std::vector<const QString*> texts = sheetTexts(sheet);
    for (const Labelled& l : labelled_) {
        // A label already on its box's top keeps its own rectangle.
        skipFailure([&] {
            if (l.label->geometry().top() != l.box->geometry().top())
                l.label->setGeometry(l.box->geometry());
        });
        skipFailure([&] { mirror(l.label, l.box, *texts[l.place]); });
    }
}

}  // namespace talvenor
