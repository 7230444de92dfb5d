#include "platform/lingo.h"

#include "platform/system_error.h"
#include "platform/regular_file.h"

#include <glpk.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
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
            return "cannot create a temporary data file: " + talvenor::systemErrorText(errno).toStdString();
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

// The branch and bound of a model with integer variables ends once it has taken this many
// subproblems, with the best integer solution found so far (status 4) or none (status 3):
// proving that a thin region holds no integer point can take far longer than finding one
// where there is one, and a calculation waits for the answer. A count, not a time, so that
// a model gives the same answer however busy the machine is.
constexpr int kIntegerNodeLimit = 400;

void limitNodes(glp_tree* tree, void*)
{
    if (glp_ios_reason(tree) != GLP_ISELECT)
        return;
    int active = 0, current = 0, total = 0;
    glp_ios_tree_size(tree, &active, &current, &total);
    if (total > kIntegerNodeLimit)
        glp_ios_terminate(tree);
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
        iocp.cb_func = limitNodes;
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

// A model runs in a child process of its own, so that nothing it does can take the
// program down: GLPK ends the process on a fault of its own (an assertion, a memory limit,
// some malformed models), a model may ask for more memory than the machine has, and
// MathProg has no bound on how long a model's sets and statements take to work through.
// The child sends GLPK's terminal output through a pipe and ends with an exit code that
// tells how the model ran; the program waits for it no longer than kTimeLimit. The child
// is forked without a new program: it calls only GLPK and the C library, whose allocator
// and streams are fit for use after a fork, and never returns into the program's code.
constexpr std::chrono::milliseconds kTimeLimit{3000};
constexpr int kMemoryLimitMb = 256;                 // GLPK's own allocations in the child
constexpr std::size_t kOutputLimit = 16u << 20;     // terminal output of one model run
constexpr std::uintmax_t kModelFileLimit = 4u << 20;  // a model file's text

// Exit codes of the child.
constexpr int kExitModelError = 1;    // the model did not translate, generate or post-solve
constexpr int kExitLibraryError = 2;  // GLPK stopped on an error (the message is in the output)
constexpr int kExitSolved = 10;       // plus the solve status, kStatusOptimal .. kStatusFeasible

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t w = ::write(fd, data, size);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += w;
        size -= static_cast<std::size_t>(w);
    }
    return true;
}

// The child's terminal output, gathered into blocks: MathProg's printf hands it over a
// character at a time.
struct ChildOutput {
    int fd = -1;
    std::size_t used = 0;
    char block[1 << 16];

    void flush()
    {
        writeAll(fd, block, used);
        used = 0;
    }
};
ChildOutput g_childOutput;

int childTerminal(void*, const char* s)
{
    ChildOutput& out = g_childOutput;
    for (std::size_t size = std::strlen(s); size > 0;) {
        const std::size_t part = std::min(size, sizeof out.block - out.used);
        std::memcpy(out.block + out.used, s, part);
        out.used += part;
        s += part;
        size -= part;
        if (out.used == sizeof out.block)
            out.flush();
    }
    return 1;  // nothing on the program's standard output
}

[[noreturn]] void endChild(int code)
{
    g_childOutput.flush();
    ::_exit(code);
}

[[noreturn]] void childLibraryError(void*)
{
    endChild(kExitLibraryError);
}

// The child's whole life: it runs the model and ends, without returning into the program
// (no destructors, no atexit handlers, no stdio buffers of the parent flushed twice).
[[noreturn]] void runChild(int out, const char* modelPath, const char* dataPath)
{
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    g_childOutput.fd = out;
    glp_term_out(GLP_ON);
    glp_term_hook(childTerminal, nullptr);
    glp_error_hook(childLibraryError, nullptr);
    glp_mem_limit(kMemoryLimitMb);

    int code = kExitModelError;
    glp_tran* tran = glp_mpl_alloc_wksp();
    if (glp_mpl_read_model(tran, modelPath, 1) == 0 && glp_mpl_read_data(tran, dataPath) == 0
        && glp_mpl_generate(tran, nullptr) == 0) {
        glp_prob* P = glp_create_prob();
        glp_mpl_build_prob(tran, P);
        int status = kStatusUndetermined;
        const int kind = solve(P, &status);
        if (glp_mpl_postsolve(tran, P, kind) == 0)
            code = kExitSolved + status;
    }
    endChild(code);
}

struct ModelRun {
    bool solved = false;
    bool stopped = false;  // at the time or output limit
    int status = kStatusUndetermined;
    std::string output;  // GLPK's terminal output, the write-back lines among it
    std::string why;     // when not solved
};

// Waits for the child until the deadline, then ends it; true when it ended by itself.
// The wait sleeps on a process descriptor where the kernel offers one, else it looks in
// short steps.
bool collect(pid_t pid, std::chrono::steady_clock::time_point deadline, int* waitStatus)
{
    const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    bool ended = false;
    for (;;) {
        const pid_t done = ::waitpid(pid, waitStatus, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            if (done < 0)
                *waitStatus = 0;  // nothing left to wait for
            ended = true;
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        if (pidFd >= 0) {
            pollfd p{pidFd, POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(left.count()) + 1);
        } else {
            ::usleep(200);
        }
    }
    if (pidFd >= 0)
        ::close(pidFd);
    if (!ended) {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, waitStatus, 0) < 0 && errno == EINTR) {
        }
    }
    return ended;
}

ModelRun runIsolated(Environment& env, const std::string& dataPath)
{
    ModelRun run;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        run.why = "cannot make a pipe for the model run: " + talvenor::systemErrorText(errno).toStdString();
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    const pid_t pid = ::fork();
    if (pid < 0) {
        run.why = "cannot start the model run: " + talvenor::systemErrorText(errno).toStdString();
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return run;
    }
    if (pid == 0) {
        ::close(pipeFds[0]);
        runChild(pipeFds[1], env.modelPath.c_str(), dataPath.c_str());
    }
    ::close(pipeFds[1]);

    bool outOfTime = false;
    bool tooMuchOutput = false;
    char buf[8192];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            outOfTime = true;
            break;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()) + 1);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        const ssize_t got = ::read(pipeFds[0], buf, sizeof buf);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            break;  // the child has ended
        run.output.append(buf, static_cast<std::size_t>(got));
        writeLog(env, std::string_view(buf, static_cast<std::size_t>(got)));
        if (run.output.size() > kOutputLimit) {
            tooMuchOutput = true;
            break;
        }
    }
    ::close(pipeFds[0]);
    if (outOfTime || tooMuchOutput)
        ::kill(pid, SIGKILL);
    int waitStatus = 0;
    const bool ended = collect(pid, deadline, &waitStatus);

    run.stopped = outOfTime || !ended || tooMuchOutput;
    if (outOfTime || !ended) {
        run.why = "the model was stopped after running for "
                  + std::to_string(kTimeLimit.count() / 1000) + " seconds";
    } else if (tooMuchOutput) {
        run.why = "the model was stopped: it wrote more than "
                  + std::to_string(kOutputLimit >> 20) + " MiB of output";
    } else if (WIFSIGNALED(waitStatus)) {
        run.why = "the model run ended abnormally (signal " + std::to_string(WTERMSIG(waitStatus)) + ")";
    } else if (!WIFEXITED(waitStatus)) {
        run.why = "the model run ended abnormally";
    } else if (const int code = WEXITSTATUS(waitStatus);
               code >= kExitSolved + kStatusOptimal && code <= kExitSolved + kStatusFeasible) {
        run.solved = true;
        run.status = code - kExitSolved;
    } else if (code == kExitLibraryError) {
        run.why = "the solver library stopped on an error in the model run";
    } else {
        run.why = "the model did not run to its end";
    }
    return run;
}

std::int32_t runModel(Environment& env)
{
    CNumericScope cNumbers;
    DataFile data;
    if (const std::string why = data.write(env.cells); !why.empty())
        return fail(env, kErrDataFile, why);

    const ModelRun run = runIsolated(env, data.path());
    if (!run.solved)
        return fail(env, run.stopped ? kErrStopped : kErrModel, run.why);

    std::vector<std::pair<std::size_t, double>> writes;
    std::string why;
    if (!parseWriteBack(run.output, env.cells.size(), run.status, &writes, &why))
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
    // Only a plain file of a model's size is read: a device, a pipe or a folder under the
    // model's name would block or never end. The file is checked as it is opened, so a
    // name swapped for a pipe in between is refused as well.
    talvenor::files::OpenFailure refused;
    const int fd = talvenor::files::openRegularForReading(path.c_str(), &refused);
    if (fd < 0)
        return fail(env, kErrModelFile, "the model file " + path + " is missing or no plain file");
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size > static_cast<off_t>(kModelFileLimit)) {
        ::close(fd);
        return fail(env, kErrModelFile, "the model file " + path + " is larger than "
                                            + std::to_string(kModelFileLimit >> 20) + " MiB");
    }
    std::string text;
    char buf[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || text.size() + static_cast<std::size_t>(got) > kModelFileLimit) {
            ::close(fd);
            return fail(env, kErrModelFile, "cannot read the model file " + path);
        }
        if (got == 0)
            break;
        text.append(buf, static_cast<std::size_t>(got));
    }
    ::close(fd);
    env.modelPath = path;
    env.modelText = std::move(text);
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
    // The log is written only into a plain file of its own name: a link under that name is
    // not followed (its target would be overwritten), a pipe or a device would block.
    const int fd = talvenor::files::openRegularForWriting(path, nullptr);
    if (fd < 0)
        return kErrLogFile;
    env->log = ::fdopen(fd, "w");
    if (!env->log) {
        ::close(fd);
        return kErrLogFile;
    }
    return 0;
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
