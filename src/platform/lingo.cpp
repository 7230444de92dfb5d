#include "platform/lingo.h"

#include <glpk.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <locale.h>
#include <unistd.h>

namespace lingo {
namespace {

struct Environment {
    std::FILE* log = nullptr;
    std::vector<double*> cells;
    bool echo = false;
    bool taken = false;
    std::string modelPath;
    std::string modelText;
};

std::mutex g_mutex;
std::map<std::int32_t, std::unique_ptr<Environment>> g_environments;
std::int32_t g_nextHandle = 1;

Environment* find(std::int32_t handle)
{
    std::lock_guard lock(g_mutex);
    auto it = g_environments.find(handle);
    return it == g_environments.end() ? nullptr : it->second.get();
}

void writeLog(Environment& env, std::string_view text)
{
    if (env.log) {
        std::fwrite(text.data(), 1, text.size(), env.log);
        std::fflush(env.log);
    }
}

std::int32_t fail(Environment& env, std::int32_t code, const std::string& why)
{
    writeLog(env, "error: " + why + "\n");
    return code;
}

// GLPK's terminal output while a model runs: kept for the write-back lines and copied
// into the log; returning non-zero keeps it off the program's standard output.
struct Capture {
    Environment* env;
    std::string text;
};

int captureOutput(void* info, const char* s)
{
    auto* capture = static_cast<Capture*>(info);
    capture->text += s;
    writeLog(*capture->env, s);
    return 1;
}

// Installs the capture for the lifetime of one model run and restores GLPK's terminal
// settings afterwards, whatever way the run ends.
class CaptureScope {
public:
    explicit CaptureScope(Capture& capture) : m_oldOut(glp_term_out(GLP_ON))
    {
        glp_term_hook(captureOutput, &capture);
    }
    ~CaptureScope()
    {
        glp_term_hook(nullptr, nullptr);
        glp_term_out(m_oldOut);
    }
    CaptureScope(const CaptureScope&) = delete;
    CaptureScope& operator=(const CaptureScope&) = delete;

private:
    int m_oldOut;
};

// The cells as a MathProg data section in a temporary file, removed with this object.
class DataFile {
public:
    ~DataFile()
    {
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }
    const std::string& path() const { return m_path; }

    // Empty on success, else why it failed.
    std::string write(const std::vector<double*>& cells)
    {
        std::string text = "data;\n";
        if (!cells.empty()) {
            text += "param cell :=\n";
            char buf[64];
            for (std::size_t i = 0; i < cells.size(); ++i) {
                const double v = *cells[i];
                if (!std::isfinite(v))
                    return "cell " + std::to_string(i + 1) + " does not hold a finite number";
                std::snprintf(buf, sizeof buf, "%zu %.17g\n", i + 1, v);
                text += buf;
            }
            text += ";\n";
        }
        text += "end;\n";

        std::error_code ec;
        std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
        if (ec)
            dir = "/tmp";
        std::string pattern = (dir / "talvenor-cells-XXXXXX.dat").string();
        const int fd = ::mkstemps(pattern.data(), 4);
        if (fd < 0)
            return "cannot create a temporary data file: " + std::string(std::strerror(errno));
        m_path = pattern;
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                ::close(fd);
                return "cannot write the temporary data file";
            }
            done += static_cast<std::size_t>(w);
        }
        if (::close(fd) != 0)
            return "cannot write the temporary data file";
        return {};
    }

private:
    std::string m_path;
};

int lpStatus(int ret, glp_prob* P)
{
    if (ret == GLP_ENOPFS)
        return kStatusInfeasible;
    if (ret == GLP_ENODFS)
        return kStatusUnbounded;
    if (ret != 0)
        return kStatusUndetermined;
    switch (glp_get_status(P)) {
    case GLP_OPT: return kStatusOptimal;
    case GLP_NOFEAS: return kStatusInfeasible;
    case GLP_UNBND: return kStatusUnbounded;
    default: return kStatusUndetermined;
    }
}

int mipStatus(int ret, glp_prob* P)
{
    if (ret == GLP_ENOPFS)
        return kStatusInfeasible;
    if (ret == GLP_ENODFS)
        return kStatusUnbounded;
    switch (glp_mip_status(P)) {
    case GLP_OPT: return ret == 0 ? kStatusOptimal : kStatusFeasible;
    case GLP_FEAS: return kStatusFeasible;
    case GLP_NOFEAS: return kStatusInfeasible;
    default: return kStatusUndetermined;
    }
}

// Solves P, by the simplex method and, when the model has integer variables, by branch
// and bound from the simplex optimum. Returns the solution kind for the post-solve.
int solve(glp_prob* P, int* status)
{
    glp_scale_prob(P, GLP_SF_AUTO);
    glp_smcp smcp;
    glp_init_smcp(&smcp);
    const int ret = glp_simplex(P, &smcp);
    *status = lpStatus(ret, P);
    if (glp_get_num_int(P) == 0)
        return GLP_SOL;
    if (*status == kStatusOptimal) {
        glp_iocp iocp;
        glp_init_iocp(&iocp);
        *status = mipStatus(glp_intopt(P, &iocp), P);
    }
    return GLP_MIP;
}

std::string trimmed(std::string_view s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return {};
    const auto e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

// The "@cell <number> = <value>" lines of the model's output; false when one of them is
// malformed or names no registered cell.
bool parseWriteBack(const std::string& output, std::size_t cellCount, int status,
                    std::vector<std::pair<std::size_t, double>>* writes, std::string* why)
{
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        const std::string t = trimmed(line);
        if (t.rfind("@cell", 0) != 0)
            continue;
        const std::string rest = t.substr(5);
        const auto eq = rest.find('=');
        if (eq == std::string::npos) {
            *why = "malformed result line: " + t;
            return false;
        }
        const std::string numberText = trimmed(rest.substr(0, eq));
        const std::string valueText = trimmed(rest.substr(eq + 1));
        char* end = nullptr;
        errno = 0;
        const long number = std::strtol(numberText.c_str(), &end, 10);
        if (numberText.empty() || *end != '\0' || errno != 0 || number < 1
            || static_cast<std::size_t>(number) > cellCount) {
            *why = "result line names no registered cell: " + t;
            return false;
        }
        double value = 0;
        if (valueText == "@status") {
            value = status;
        } else {
            value = std::strtod(valueText.c_str(), &end);
            if (valueText.empty() || *end != '\0' || !std::isfinite(value)) {
                *why = "result line holds no number: " + t;
                return false;
            }
        }
        writes->emplace_back(static_cast<std::size_t>(number) - 1, value);
    }
    return true;
}

// Numbers cross between the cells, the data section, the model's printf and the
// write-back as text: they are written and read with the "C" decimal point on this
// thread, whatever numeric locale the program runs with.
class CNumericScope {
public:
    CNumericScope()
    {
        const locale_t current = ::uselocale(static_cast<locale_t>(nullptr));
        const locale_t base = ::duplocale(current);
        m_c = base ? ::newlocale(LC_NUMERIC_MASK, "C", base) : static_cast<locale_t>(nullptr);
        if (m_c)
            m_previous = ::uselocale(m_c);
        else if (base)
            ::freelocale(base);
    }
    ~CNumericScope()
    {
        if (m_c) {
            ::uselocale(m_previous);
            ::freelocale(m_c);
        }
    }
    CNumericScope(const CNumericScope&) = delete;
    CNumericScope& operator=(const CNumericScope&) = delete;

private:
    locale_t m_c = nullptr;
    locale_t m_previous = nullptr;
};

std::int32_t runModel(Environment& env)
{
    CNumericScope cNumbers;
    DataFile data;
    if (const std::string why = data.write(env.cells); !why.empty())
        return fail(env, kErrDataFile, why);

    Capture capture{&env, {}};
    std::int32_t result = 0;
    int status = kStatusUndetermined;
    {
        CaptureScope scope(capture);
        glp_tran* tran = glp_mpl_alloc_wksp();
        if (glp_mpl_read_model(tran, env.modelPath.c_str(), 1) != 0
            || glp_mpl_read_data(tran, data.path().c_str()) != 0
            || glp_mpl_generate(tran, nullptr) != 0) {
            result = kErrModel;
        } else {
            glp_prob* P = glp_create_prob();
            glp_mpl_build_prob(tran, P);
            const int kind = solve(P, &status);
            if (glp_mpl_postsolve(tran, P, kind) != 0)
                result = kErrModel;
            glp_delete_prob(P);
        }
        glp_mpl_free_wksp(tran);
    }
    if (result != 0)
        return fail(env, result, "the model did not run to its end");

    std::vector<std::pair<std::size_t, double>> writes;
    std::string why;
    if (!parseWriteBack(capture.text, env.cells.size(), status, &writes, &why))
        return fail(env, kErrWriteBack, why);
    for (const auto& [index, value] : writes)
        *env.cells[index] = value;
    return 0;
}

std::int32_t take(Environment& env, const std::string& path)
{
    env.taken = false;
    if (path.empty())
        return fail(env, kErrScript, "TAKE names no file");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fail(env, kErrModelFile, "cannot open the model file " + path);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return fail(env, kErrModelFile, "cannot read the model file " + path);
    env.modelPath = path;
    env.modelText = text.str();
    env.taken = true;
    return 0;
}

void look(Environment& env)
{
    std::istringstream in(env.modelText);
    std::string line;
    int number = 0;
    char buf[16];
    while (std::getline(in, line)) {
        std::snprintf(buf, sizeof buf, "%5d] ", ++number);
        writeLog(env, buf + line + "\n");
    }
}

std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

}  // namespace

std::int32_t LScreateEnvLng()
{
    std::lock_guard lock(g_mutex);
    const std::int32_t handle = g_nextHandle;
    g_nextHandle = handle == INT32_MAX ? 1 : handle + 1;
    g_environments[handle] = std::make_unique<Environment>();
    return handle;
}

std::int32_t LSopenLogFileLng(std::int32_t handle, const char* path)
{
    Environment* env = find(handle);
    if (!env)
        return kErrNoEnvironment;
    if (!path || !*path)
        return kErrArgument;
    if (env->log)
        return kErrLogFile;
    env->log = std::fopen(path, "w");
    return env->log ? 0 : kErrLogFile;
}

std::int32_t LSsetPointerLng(std::int32_t handle, double* cell, std::int32_t* count)
{
    Environment* env = find(handle);
    if (!env)
        return kErrNoEnvironment;
    if (!cell || !count)
        return kErrArgument;
    env->cells.push_back(cell);
    *count = static_cast<std::int32_t>(env->cells.size());
    return 0;
}

std::int32_t LSexecuteScriptLng(std::int32_t handle, const char* script)
{
    Environment* env = find(handle);
    if (!env)
        return kErrNoEnvironment;
    if (!script)
        return kErrArgument;

    std::istringstream in{std::string(script)};
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos)
            continue;
        line.erase(0, start);
        if (env->echo)
            writeLog(*env, ": " + line + "\n");

        const std::string word = upper(line.substr(0, line.find(' ')));
        std::int32_t rc = 0;
        if (word == "TAKE") {
            rc = take(*env, line.size() > 5 ? line.substr(5) : std::string());
        } else if (word == "SET") {
            std::istringstream args(line.substr(3));
            std::string name, value;
            args >> name >> value;
            if (name.empty() || value.empty())
                rc = fail(*env, kErrScript, "SET needs a name and a value");
            else if (upper(name) == "ECHOIN")
                env->echo = value != "0";
        } else if (word == "LOOK") {
            if (!env->taken)
                rc = fail(*env, kErrScript, "LOOK before TAKE");
            else
                look(*env);
        } else if (word == "GO") {
            rc = env->taken ? runModel(*env) : fail(*env, kErrScript, "GO before TAKE");
        } else if (word == "QUIT") {
            break;
        } else {
            rc = fail(*env, kErrScript, "unknown command: " + line);
        }
        if (rc != 0)
            return rc;
    }
    return 0;
}

std::int32_t LScloseLogFileLng(std::int32_t handle)
{
    Environment* env = find(handle);
    if (!env)
        return kErrNoEnvironment;
    if (!env->log)
        return kErrLogFile;
    const bool ok = std::fclose(env->log) == 0;
    env->log = nullptr;
    return ok ? 0 : kErrLogFile;
}

std::int32_t LSdeleteEnvLng(std::int32_t handle)
{
    std::unique_ptr<Environment> env;
    {
        std::lock_guard lock(g_mutex);
        auto it = g_environments.find(handle);
        if (it == g_environments.end())
            return kErrNoEnvironment;
        env = std::move(it->second);
        g_environments.erase(it);
    }
    if (env->log)
        std::fclose(env->log);
    return 0;
}

}  // namespace lingo
