#pragma once
// The outside solver: a small script-driven environment on top of GLPK. A caller creates
// an environment, opens its log, registers double cells one by one (their order gives
// them the numbers 1, 2, ...), runs a script that names a GNU MathProg model file, and
// finds the model's results written back into the cells when the script returns.
//
// Script: commands one per line, ended by a line feed (a carriage return before it is
// ignored), the text ending at its NUL:
//   SET ECHOIN 1   echo every later command into the log ("SET <name> <value>" is taken,
//                  only ECHOIN has an effect)
//   TAKE <path>    read the model file; everything after "TAKE " is the path, blanks
//                  included and without quotation marks; a pipe, a device or a folder
//                  under the name is refused at once (kErrModelFile)
//   LOOK ALL       copy the model's text, with line numbers, into the log
//   GO             solve the model on the registered cells (below)
//   QUIT           end of the script; later lines are not read
//
// How a model sees the cells: the environment writes a data section
//   param cell := 1 <value> 2 <value> ... ;
// for the cells registered so far, so the model declares `param cell{1..N};` with N its
// number of cells (a different count is an error of the model run). The model section of
// the file is read; a data section inside the file is ignored.
//
// How a model writes back: after its `solve;` statement it prints lines of the form
//   @cell <number> = <value>
// to the terminal (MathProg's printf without a file); <value> is a number, or "@status"
// for the solve status below. The cells are written only when the whole model has run
// without error and every such line named a registered cell; otherwise none is.
//
// Solve status (what "@status" stands for):
//   0  optimal solution
//   1  no feasible solution
//   2  unbounded (no finite optimum)
//   3  undetermined: the solver stopped without a usable answer
//   4  feasible solution found, optimality not proven (an integer search cut short: the
//      branch and bound of a model with integer variables stops after 400 subproblems,
//      with the best integer solution so far, or with none and status 3)
// The LP solver never reports 6 ("local optimum"); a model may still write it.
//
// All GLPK terminal output of a GO (translator, solver, the model's own printf and
// display) goes into the environment's log, not to the program's standard output.
//
// A GO runs the model in a child process, so that no model can take the program down: a
// fault inside GLPK (an assertion, which some malformed models reach), more memory than
// GLPK may take (256 MiB), a crash, a run longer than 3 seconds or more than 16 MiB of
// output each end that run with a result other than 0 and the cells untouched; the
// program goes on. The calling thread waits for the run.
//
// Handles and results are 32-bit integers; 0 is success, and a handle is never 0.
// Texts are NUL-terminated byte strings; paths are in the file system's encoding
// (QFile::encodeName). An environment belongs to the thread that uses it.
#include <cstdint>

namespace lingo {

// Results other than 0.
inline constexpr std::int32_t kErrNoEnvironment = 1;  // unknown handle
inline constexpr std::int32_t kErrArgument = 2;       // null pointer or empty text
inline constexpr std::int32_t kErrLogFile = 3;        // log cannot be opened, or already open
inline constexpr std::int32_t kErrScript = 4;         // unknown command, or GO without TAKE
inline constexpr std::int32_t kErrModelFile = 5;      // the TAKE file cannot be read
inline constexpr std::int32_t kErrModel = 6;          // the model does not translate or run
inline constexpr std::int32_t kErrDataFile = 7;       // the cells' data section cannot be written
inline constexpr std::int32_t kErrWriteBack = 8;      // an "@cell" line names no registered cell
inline constexpr std::int32_t kErrStopped = 9;        // the model run was stopped at a limit

// Solve status codes written for "@status".
inline constexpr int kStatusOptimal = 0;
inline constexpr int kStatusInfeasible = 1;
inline constexpr int kStatusUnbounded = 2;
inline constexpr int kStatusUndetermined = 3;
inline constexpr int kStatusFeasible = 4;

// A new environment's handle, 0 when none could be made.
std::int32_t LScreateEnvLng();
// Opens (and empties) the log file of the environment, made with mode 0600 when missing.
// Only a plain file is written: a symbolic link under the name is not followed and a pipe,
// a device or a folder is refused at once (kErrLogFile), all of them left as they were.
std::int32_t LSopenLogFileLng(std::int32_t env, const char* path);
// Registers *cell as the next cell; *count receives the number of cells registered so far.
// The cell must stay in place until the environment is deleted. The same address may be
// registered under several numbers.
std::int32_t LSsetPointerLng(std::int32_t env, double* cell, std::int32_t* count);
// Runs the script; returns when it has ended.
std::int32_t LSexecuteScriptLng(std::int32_t env, const char* script);
std::int32_t LScloseLogFileLng(std::int32_t env);
// Deletes the environment, closing its log if it is still open; the cells are forgotten.
std::int32_t LSdeleteEnvLng(std::int32_t env);

}  // namespace lingo
