#include "base/console.h"

#include <array>

#include "base/version.h"

namespace quip {

ConsoleState g_console;

// The hooks stay installed: they belong to the program, not to one run.
void ConsoleState::Reset() {
    ConsoleHooks installed = hooks;
    *this = ConsoleState{};
    hooks = installed;
}

namespace {

constexpr std::string_view kBannerTemplate = "Quip Compiler V4.50.9 - 2025 Sep 02 (12385)\n\n";
constexpr std::size_t kVersionDigits = 5;

// The five characters after the banner's first "(" are replaced by the
// decimal internal version number; done at compile time.
constexpr std::array<char, kBannerTemplate.size()> MakeBanner() {
    std::array<char, kBannerTemplate.size()> text{};
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = kBannerTemplate[i];
    std::size_t at = kBannerTemplate.find('(') + 1;
    unsigned value = kInternalVersion;
    for (std::size_t i = kVersionDigits; i-- > 0;) {
        text[at + i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return text;
}

constexpr auto kBanner = MakeBanner();
static_assert(std::string_view(kBanner.data(), kBanner.size()) ==
              "Quip Compiler V4.50.9 - 2025 Sep 02 (12416)\n\n");

// Output is handed to the system in blocks of this size at most.
constexpr std::size_t kFlushThreshold = 8192;

void Emit(std::string_view text) {
    if (!g_console.bannerShown) {
        g_console.bannerShown = true;
        if (!g_console.quiet) g_console.buffer.append(BannerText());
    }
    g_console.buffer.append(text);
    if (g_console.buffer.size() >= kFlushThreshold) ConsoleFlush();
}

}  // namespace

std::string_view BannerText() { return {kBanner.data(), kBanner.size()}; }

void ConsoleFlush() {
    if (g_console.buffer.empty()) return;
    if (g_console.sink != nullptr) {
        g_console.sink(g_console.buffer);
    } else if (g_console.hooks.writeOut != nullptr) {
        g_console.hooks.writeOut(g_console.buffer.data(), g_console.buffer.size());
    }
    g_console.buffer.clear();
}

void ConsolePutChar(char c) { Emit(std::string_view(&c, 1)); }
void ConsolePrint(std::string_view text) { Emit(text); }
void ConsoleNewLine() { Emit("\n"); }

void ConsolePrintLine(std::string_view text) {
    Emit(text);
    Emit("\n");
}

void PrintText(std::string_view text) {
    if (g_console.pendingLine) {
        ConsoleNewLine();
        g_console.pendingLine = false;
    }
    ConsolePrint(text);
}

void PrintTextLine(std::string_view text) {
    PrintText(text);
    ConsoleNewLine();
}

void SetQuiet(bool quiet) { g_console.quiet = quiet; }
void SetOutputIsConsole(bool isConsole) { g_console.isConsole = isConsole; }

void MarkLinePending() { g_console.pendingLine = true; }

void ClearLinePending() { g_console.pendingLine = false; }

void EndPendingLine() {
    if (!g_console.pendingLine) return;
    ConsoleNewLine();
    g_console.pendingLine = false;
}

void ProgressDot() {
    ConsolePutChar('.');
    g_console.pendingLine = true;
    // A person watching the console sees every dot as it comes.
    if (g_console.isConsole) ConsoleFlush();
}

int ConsoleGetChar() {
    if (g_console.source != nullptr) return g_console.source();
    return g_console.hooks.readChar != nullptr ? g_console.hooks.readChar() : -1;
}

bool ConsoleReadLine(std::size_t maxLength, std::string& line) {
    line.clear();
    int c = ConsoleGetChar();
    if (c < 0) return false;
    while (c >= 0 && c != '\n') {
        if (line.size() + 1 < maxLength) line.push_back(static_cast<char>(c));
        c = ConsoleGetChar();
    }
    // Up to two trailing line-end characters are not part of the answer.
    for (int i = 0; i < 2 && !line.empty() && (line.back() == '\r' || line.back() == '\n'); ++i) {
        line.pop_back();
    }
    return true;
}

}  // namespace quip
