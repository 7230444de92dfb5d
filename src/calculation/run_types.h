#pragma once
// The types of a calculation run, shared by the engine and its searches: what a run reads,
// the window's hooks into it, and what it returns for the window to write back and show.
#include "calculation/solver_method.h"
#include "record/sheet_value.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace talvenor::calc {

// What a run reads: the sheet as the formatting pass left it (its rows with their ticks,
// the design contents and loss rates) and the options of the calculation strip.
struct SheetInput {
    SheetValue sheet;
    int check2 = 0;                      // 精确方式
    int check3 = 1;                      // 固定总量
    int check4 = 1;                      // 价格优先
    int check5 = 0;                      // 用新版
    QString combo1 = QStringLiteral("1000");  // product total
    QString combo2 = QStringLiteral("2");     // precision
    std::array<double, 7> quzhengshu{1, 1, 1, 1, 1, 1, 1};  // rounding units
    QString programDir;                  // for the solver's files
    // The outside solver; the window passes runOutsideSolver, tests a stand-in.
    std::function<SolverOutcome(const SolverInput&)> solver;
};

// The window's side of a run: the progress panel and the event pump.
class RunHooks {
public:
    virtual ~RunHooks() = default;
    // The product total's text normalised to its whole part, for Combo1: written before
    // the range check, so it stands in the box while the run is busy and after a refusal.
    virtual void total(const QString& normalised) { (void)normalised; }
    // Busy state begins: Timer1 off, hourglass, progress panel shown (and painted).
    virtual void busyBegin() {}
    // The panel's texts and the stop button for the chosen method.
    virtual void panel(const QString& line0, const QString& line1, bool stopEnabled)
    {
        (void)line0, (void)line1, (void)stopEnabled;
    }
    // The panel's second line changes (remaining time, rounding).
    virtual void progress(const QString& line1) { (void)line1; }
    // Let the window process pending events; true when the user asked to stop.
    // Called by the clock (about every 20 ms), never once per candidate.
    virtual bool pump() { return false; }
    // Busy state ends: pointer back, panel hidden, Timer1 on.
    virtual void busyEnd() {}
    // The stop flag is emptied: the run started anew by the price model's fallback
    // begins, like every run, without a stop request.
    virtual void clearStop() {}
};

enum class RunEnd {
    Busy,          // a run is going on: nothing happened
    Refused,       // total out of range or too many items; message set
    Stopped,       // "配方计算被停止！"
    Failed,        // "计算_出现错误!错误号:" and the number
    SolverFailed,  // the solver's failure message
    Finished,
};

inline constexpr std::uint32_t kGreen = 0x8000;  // &H8000
inline constexpr std::uint32_t kRed = 0xC0;      // &HC0

struct RunResult {
    RunEnd end = RunEnd::Busy;
    QString message;        // for every end but Finished and Busy
    bool focusCombo1 = false;

    // Finished (and Stopped or Failed after the write-back, when no row was ticked: totals
    // and actual contents set):
    int n = 0;
    std::array<int, 7> item{};                 // rows of the items
    std::array<QString, 10> shuliang;          // new texts of shuliang(0..9); empty = unchanged
    // Totals row: shuliang(10), n(10), p2o5(10), k2o(10), youjizhi(10), h2o(10),
    // lvlizi(10), qitayangfen(10), jiage(10).
    std::array<QString, 9> totals;
    // shin, ship2o5, shik2o, shiyoujizhi, shih2o, shilvlizi, shiqitayangfen, shijiage.
    std::array<QString, 8> actual;
    std::array<QString, 3> resultLines;
    std::array<QString, 3> wucha;
    std::array<QString, 8> label6;
    std::array<std::uint32_t, 8> label6Colour{};  // for 1..7; 0 left as it is
    std::int64_t evaluations = 0;
    int descriptions = 0;
    std::int64_t gridPoints = 0;     // points the grid search scored
    std::int64_t countedPoints = 0;  // points its counting pass found
    // The amounts the closing checks test.
    std::array<float, 11> amount{};
};

// The fields of the sheet that the closing checks read after the refresh:
// chengpinn, chengpinp2o5, chengpink2o, chengpinzong, chengpinyoujizhi and
// shejin, shejip2o5, shejik2o, shejizong, shejiyoujizhi.
struct ContentFields {
    std::array<QString, 5> product;
    std::array<QString, 5> design;
};

struct Closing {
    bool beep = false;
    QString message;  // the message box's text when not beep
};

}  // namespace talvenor::calc
