#include "calculation/solver_method.h"

#include "platform/lingo.h"
#include "platform/regular_file.h"
#include "platform/vbnum.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include <unistd.h>

namespace talvenor::calc {
namespace {

constexpr int kGroups = 4;           // N, P2O5, K2O, organic matter
constexpr int kSharedZeroSlot = 8;   // the zero cell registered at slots 8, 9, 18, 19, ...
constexpr int kFirstAmountSlot = 69;
constexpr int kStatusSlot = 76;

bool isPriceModel(const QString& mode) { return mode == u"新版价格"; }

// The answers each model's caller can use: the price model's must be optimal (0, or 6
// for a local optimum); the nutrient model's must at least have found a mix (4).
bool priceAnswerAccepted(double status) { return status == 0 || status == 6; }
bool nutrientAnswerAccepted(double status) { return status == 0 || status == 4 || status == 6; }

// The amounts a model writes back become the run's amounts: each must be a finite amount
// from 0 up to its item's bound (slots 45 .. 51; 0 for an item not in the run). An amount
// beyond them by no more than the solver's rounding is taken at the end it passed.
bool takeAmounts(std::array<double, 7>& x, const std::array<double, kSolverSlots>& block)
{
    for (std::size_t k = 0; k < x.size(); ++k) {
        const double bound = block[44 + k];
        const double slack = 1e-6 * std::max(1.0, bound);
        if (!std::isfinite(x[k]) || x[k] < -slack || x[k] > bound + slack)
            return false;
        x[k] = std::clamp(x[k], 0.0, bound);
    }
    return true;
}

SolverOutcome failure()
{
    SolverOutcome out;
    out.kind = SolverOutcome::Kind::Failure;
    out.message = QString::fromUtf16(kSolverFailureMessage);
    return out;
}

// The solver's log is written into a folder of its own, made fresh for every run by
// mkdtemp in the system's temporary folder (mode 0700, a name that did not exist): the
// program's folder may be read-only, and a link or a pipe planted under the log's name
// there would be followed or would block. The latest run's log stays readable until the
// next run or the end of the program; the folder holds nothing else.
class LogFolder {
public:
    ~LogFolder() { clear(); }

    // A fresh folder for a new run, the previous run's removed; empty when none can be made.
    QByteArray renew()
    {
        std::lock_guard lock(mutex_);
        clear();
        QByteArray pattern = QFile::encodeName(QDir::tempPath()) + "/talvenor-solver-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            return {};
        folder_ = pattern;
        return folder_ + "/lingo.log";
    }

    QString logPath()
    {
        std::lock_guard lock(mutex_);
        return folder_.isEmpty() ? QString() : QFile::decodeName(folder_ + "/lingo.log");
    }

private:
    void clear()
    {
        if (folder_.isEmpty())
            return;
        ::unlink((folder_ + "/lingo.log").constData());
        ::rmdir(folder_.constData());
        folder_.clear();
    }

    std::mutex mutex_;
    QByteArray folder_;
};

LogFolder g_logFolder;

SolverOutcome failure(const QString& why)
{
    SolverOutcome out = failure();
    out.message += QStringLiteral("\r\n") + why;
    return out;
}

const SolverLibrary kGlpkLibrary{
    lingo::LScreateEnvLng,     lingo::LSopenLogFileLng,  lingo::LSsetPointerLng,
    lingo::LSexecuteScriptLng, lingo::LScloseLogFileLng, lingo::LSdeleteEnvLng,
};

}  // namespace

QString solverLogPath() { return g_logFolder.logPath(); }

float aloneBound(const std::array<float, 4>& content, const std::array<float, 4>& target, float cap)
{
    float bound = cap;
    for (int x = 0; x < kGroups; ++x) {
        if (content[x] > 0 && target[x] > 0) {
            const float alone = 1000.0f * target[x] / content[x];
            if (alone < bound)
                bound = alone;
        }
    }
    if (bound < cap) {
        bound = vb::Int((bound + 50.0f) / 10.0f) * 10.0f;
        if (bound > cap)
            bound = cap;
    }
    return bound;
}

std::array<float, 8> solverBounds(int n, const std::array<std::array<float, 7>, 4>& content,
                                  const std::array<float, 4>& target, float amount10,
                                  float total)
{
    std::array<float, 8> b;
    b.fill(1000.0f);
    float sum = 0;
    for (int k = 0; k < n && k < 7; ++k) {
        b[k] = aloneBound({content[0][k], content[1][k], content[2][k], content[3][k]}, target, 1000.0f);
        sum += b[k];
    }
    const float freeShare = 1000.0f - amount10 * 1000.0f / total;
    if (sum > 0 && sum < freeShare) {
        for (int k = 0; k < n && k < 7; ++k)
            b[k] = vb::Int(b[k] / sum * freeShare + 1.0f);
    }
    return b;
}

std::array<double, kSolverSlots> solverBlock(const SolverInput& in)
{
    std::array<double, kSolverSlots> slot{};
    auto at = [&slot](int s) -> double& { return slot[static_cast<std::size_t>(s - 1)]; };

    const float r = 1000.0f / static_cast<float>(in.total);
    const float fixedAmount = static_cast<float>(in.amount10);
    for (int x = 0; x < kGroups; ++x) {
        const double f = vb::CDbl(in.designLossText[x]) / 100 + 1;
        const float design = static_cast<float>(in.design[x]);
        const bool designed = design > 0;
        const int base = 10 * x;
        for (int k = 0; k < 7; ++k) {
            const double content = designed && k < in.n ? in.content[x][k] : 0.0;
            at(base + k + 1) = f * content - design;
        }
        if (designed) {
            const float scaledFixed = r * static_cast<float>(in.fixedContent[x]);
            const float designFixed = design * fixedAmount * r;
            at(base + 10) = f * scaledFixed - designFixed;
        }
    }
    const bool fixedTotal = in.fixedTotal;
    const float upper = fixedTotal ? 1000.0f : 1100.0f;
    at(41) = vb::Int(static_cast<double>(r * fixedAmount) + 0.5);
    at(42) = 1000;
    at(43) = fixedTotal ? 1000 : 900;
    at(44) = upper;
    for (int k = 0; k < 7; ++k) {
        const bool item = k < in.n;
        at(45 + k) = item ? vb::Int(in.bound[static_cast<std::size_t>(k)] / 1000.0f * upper) : 0.0f;
        at(52 + k) = 1.0;
        at(59 + k) = item ? in.price[static_cast<std::size_t>(k)] : 0.0;
    }
    at(68) = r * static_cast<float>(in.price10);
    at(kStatusSlot) = -1;
    // The models' further data: which nutrients the scoring counts.
    for (int x = 0; x < kGroups; ++x)
        at(77 + x) = static_cast<float>(in.design[x]) > 0 ? 1 : 0;
    return slot;
}

int solverCellOfSlot(int slot)
{
    switch (slot) {
    case 8: case 9: case 18: case 19: case 28: case 29: case 38: case 39:
        return kSharedZeroSlot;
    default:
        return slot;
    }
}

SolverOutcome runOutsideSolver(const SolverInput& in)
{
    return runOutsideSolver(in, kGlpkLibrary);
}

SolverOutcome runOutsideSolver(const SolverInput& in, const SolverLibrary& lib)
{
    if (in.n < 1 || in.n > 7)
        return failure();

    // Every value is computed before the library is touched, so a bad loss-rate text
    // leaves no environment behind. The cells stay in place until the environment is
    // deleted below: the library keeps their addresses.
    const std::array<double, kSolverSlots> values = solverBlock(in);
    std::array<double, kSolverSlots> cells{};

    const QString modelFolder = in.modelDir.isEmpty() ? in.programDir : in.modelDir;
    const QString modelFile = isPriceModel(in.mode) ? QStringLiteral("lng_jiage.lng")
                                                    : QStringLiteral("lng_yangfen.lng");
    const QString modelPath = joinPath(modelFolder, modelFile);
    const QByteArray script = "SET ECHOIN 1\nTAKE " + QFile::encodeName(modelPath)
                              + "\nLOOK ALL\nGO\nQUIT\n";  // QByteArray ends in a NUL

    // A model name that holds a pipe, a device or a folder is refused by the library at
    // once; the user learns which file it was.
    if (const files::PathKind kind = files::pathKind(QFile::encodeName(modelPath).constData());
        kind != files::PathKind::Regular && kind != files::PathKind::Missing)
        return failure(QStringLiteral("模型文件") + files::refusalText(modelPath, {kind, 0}));

    const QByteArray logPath = g_logFolder.renew();
    if (logPath.isEmpty())
        return failure(QStringLiteral("无法在临时文件夹“%1”中建立求解器日志的文件夹").arg(QDir::tempPath()));

    const std::int32_t env = lib.createEnv();
    if (env == 0)
        return failure();
    if (lib.openLogFile(env, logPath.constData()) != 0) {
        lib.deleteEnv(env);
        return failure();
    }
    std::int32_t count = 0;
    for (int s = 1; s <= kSolverSlots; ++s) {
        double& cell = cells[static_cast<std::size_t>(solverCellOfSlot(s) - 1)];
        cell = values[static_cast<std::size_t>(s - 1)];
        if (lib.setPointer(env, &cell, &count) != 0) {
            lib.closeLogFile(env);
            lib.deleteEnv(env);
            return failure();
        }
    }
    const std::int32_t executed = lib.executeScript(env, script.constData());
    lib.closeLogFile(env);
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    lib.deleteEnv(env);
    if (executed != 0)
        return failure();

    SolverOutcome out;
    for (int k = 0; k < 7; ++k)
        out.x[static_cast<std::size_t>(k)] = cells[static_cast<std::size_t>(kFirstAmountSlot - 1 + k)];
    out.status = cells[kStatusSlot - 1];
    const bool accepted =
        isPriceModel(in.mode) ? priceAnswerAccepted(out.status) : nutrientAnswerAccepted(out.status);
    if (!accepted && isPriceModel(in.mode)) {
        out.kind = SolverOutcome::Kind::Fallback;
        return out;
    }
    std::array<double, 7> amounts = out.x;
    if (!accepted || !takeAmounts(amounts, values)) {
        SolverOutcome failed = failure();
        failed.x = out.x;
        failed.status = out.status;
        return failed;
    }
    out.x = amounts;
    out.kind = SolverOutcome::Kind::Accepted;
    return out;
}

}  // namespace talvenor::calc
