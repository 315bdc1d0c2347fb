// The program's entry: command line, interactive menu, the phases of one
// compilation and the run end.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "base/options.h"

namespace quip {

struct DriverState {
    using ExitHook = void (*)(int exitCode);

    bool finishing = false;         // the run end has begun
    bool mainSourceOpened = false;
    bool batchChild = false;        // started by a batch: one literal source name, no children
    bool definingSymbols = false;   // the -d symbols of the command line are being declared
    std::string singleSource;       // the source argument of a single-file command line
    ExitHook exitHook = nullptr;    // replaces ending the process (tests); must not return

    void Reset();
};

extern DriverState g_driver;

enum class CommandLineResult { Menu = 0, SingleFile = 1, SeveralFiles = 2, ShowUsage = 201 };

// Everything the program does; returns only when an exit hook is installed
// and throws.
void RunCompiler(int argc, char** argv);

// The lower layers reach the driver and the source reader only through
// the hooks this installs.
void InstallHooks();

// Resets every module's state, as at program start.
void ResetCompilerState();

// Start-up before the command line: the standard streams, symbols, fixups,
// the console check, and whether this process is the child of a batch.
void StartUp();

CommandLineResult ParseCommandLine(std::span<char* const> argv);
// Whether a command-line argument is an option: it begins with "-", or
// with "/" where that cannot be the start of an absolute file name.
bool IsOptionArgument(std::string_view arg);
void DefineCommandLineSymbol(std::string_view text);

// Prints the prompt, reads one line of at most maxLength - 1 characters and
// returns its length (0 also at the end of input).
std::size_t PromptLine(std::size_t maxLength, std::string& line, std::string_view prompt);
// Prompts with the current name as default; true when a new name was given.
bool PromptName(std::string& name, std::string_view prompt);

void PrintUsage();

// Compiles the one file named by the source name.
void CompileOneFile();
// The map file and, with -a, the bind-table source, after the whole source
// was compiled and checked.
void WriteSideOutputs();

// The run end: closes every file, deletes unfinished outputs and a stale
// compiled file after errors, and ends the process with the exit level.
// A second call, made while the run is ending, returns at once.
void FinishRun();



}  // namespace quip
