// The console: all output of the compiler goes to standard output through
// one buffered writer, and answers are read from standard input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quip {

// Standard output and input of the platform, installed by the driver.
struct ConsoleHooks {
    void (*writeOut)(const char* data, std::size_t size) = nullptr;
    int (*readChar)() = nullptr;  // -1 at the end of input
};

struct ConsoleState {
    using Sink = void (*)(std::string_view text);
    using Source = int (*)();

    std::string buffer;         // output not yet handed to the system
    bool pendingLine = false;   // the console line holds unfinished output
    bool bannerShown = false;
    bool quiet = false;         // -q: the banner is skipped (still counted as shown)
    bool isConsole = false;     // standard output is a console
    Sink sink = nullptr;        // replaces standard output (tests)
    Source source = nullptr;    // replaces standard input (tests)
    ConsoleHooks hooks;

    void Reset();
};

extern ConsoleState g_console;

// -q: the banner is skipped (still counted as shown).
void SetQuiet(bool quiet);
// Standard output is a console: progress dots are shown as they come.
void SetOutputIsConsole(bool isConsole);

// The banner with the internal version number in its parenthesis.
std::string_view BannerText();

// Output; each prints the banner first when it was not shown yet.
void ConsolePutChar(char c);
void ConsolePrint(std::string_view text);
void ConsoleNewLine();
void ConsolePrintLine(std::string_view text);

// Ends a pending line first, then prints the text (and a newline).
void PrintText(std::string_view text);
void PrintTextLine(std::string_view text);

// The console line holds unfinished output (a file header, progress dots)
// that the next printed text must end first.
void MarkLinePending();
// A message just ended the line itself.
void ClearLinePending();
// Ends a pending line with a newline (the run end).
void EndPendingLine();

// Prints "." without a newline and leaves the line pending.
void ProgressDot();

// Hands the buffered output to the system.
void ConsoleFlush();

// Reads one line of at most maxLength - 1 characters (the rest of a longer
// line is dropped) without its line end. False at the end of input.
bool ConsoleReadLine(std::size_t maxLength, std::string& line);

// One character from standard input; -1 at the end of input.
int ConsoleGetChar();

}  // namespace quip
