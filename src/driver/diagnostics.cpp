/*
 * Turns a code, a position and a text into one console line, and keeps the exit level, the counts
 * and the switched-off messages in g_diag. The fixed messages build their text, through
 * FormatMessage when it has arguments, and reach Report directly or by way of ReportHere, which
 * takes the current token's position. Report drops disabled notes and warnings, prints a file
 * header when the file changes, and in normal mode hands fatal codes to FinishRun. The #warning
 * directive sets the flags that Report tests, both using the row index in kWarningTable.
 */
#include "driver/diagnostics.h"

#include <algorithm>
#include <cstdio>

#include "codegen/expressions.h"
#include "driver/console.h"
#include "driver/driver.h"
#include "base/ascii.h"
#include "source/lexer.h"
#include "source/source.h"
#include "ui/number_text.h"

namespace quip {

DiagnosticsState g_diag;

// Assigning a fresh object puts back the default of each field, so warnings switched off earlier
// are on again.
void DiagnosticsState::Reset() { *this = DiagnosticsState{}; }

//                                                 name                        code
const std::array<WarningRow, kWarningRows> kWarningTable = {{
    {"DeclaredButNeverUsed",     1},
    {"AssignedButNeverUsed",     2},
    {"InfiniteLoop",             3},
    {"MenuWidthTooLarge",        4},
    {"OrvoKeyName",              5},
    {"CreateLoadableMacros",     6},
    {"MessageDirective",         7},
    {"UsedBeforeInitialization", 101},
    {"NotInitialized",           102},
    {"DivideByZero",             103},
    {"ReturnValueExpected",      104},
    {"StringTruncated",          105},
    {"DuplicateKeyDefined",      106},
    {"TooManyElementsInArray",   107},
    {"NotUsed",                  108},
    {"WarnDirective",            109},
}};

namespace {

constexpr std::size_t kLabelWidth = 8;
constexpr std::size_t kPositionWidth = 12;
// Severity is held as 0, 1000 or 2000: added to the code it gives the printed number, divided by
// the step it gives the label index and the exit level.
constexpr int kLevelStep = 1000;

// ---------------------------------------------------------------------------
// FormatMessage

void AppendDecimal(std::string& out, std::int64_t value) {
    // A 64-bit value needs at most 20 characters with its sign, plus the terminator.
    char digits[24];
    int n = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
    out.append(digits, static_cast<std::size_t>(n));
}

void AppendHex(std::string& out, std::uint32_t value) {
    char digits[16];
    int n = std::snprintf(digits, sizeof digits, "%x", value);
    out.append(digits, static_cast<std::size_t>(n));
}

// Converts one argument by its conversion character. Returns false when the
// conversion takes no argument (the character itself was appended).
bool Convert(std::string& out, char conversion, char next, const FormatArg* arg, bool& wide) {
    // Set for the two-character conversions, to tell FormatMessage that the next character belongs
    // to this one and must be skipped. A null argument formats as 0 or as empty text.
    wide = false;
    switch (conversion) {
    case 'c': out.push_back(static_cast<char>(arg ? arg->Number() : 0)); return true;
    case 'd':
    // The cast keeps 16 bits with their sign, so 70000 prints as 4464; larger values need %ld.
    case 'i': AppendDecimal(out, static_cast<std::int16_t>(arg ? arg->Number() : 0)); return true;
    case 'x':
        // The 16-bit value is sign-extended before printing, so 0x8000 comes out as ffff8000.
        AppendHex(out, static_cast<std::uint32_t>(
                           static_cast<std::int32_t>(static_cast<std::int16_t>(arg ? arg->Number() : 0))));
        return true;
    case 's': out.append(arg ? arg->Text() : std::string_view{}); return true;
    case 'l':
    case 'f':
        wide = true;
        if (conversion == 'l' && (next == 'd' || next == 'i')) {
            AppendDecimal(out, arg ? arg->Number() : 0);
            return true;
        }
        if (conversion == 'l' && next == 'x') {
            AppendHex(out, static_cast<std::uint32_t>(arg ? arg->Number() : 0));
            return true;
        }
        if (conversion == 'f' && next == 's') {
            out.append(arg ? arg->Text() : std::string_view{});
            return true;
        }
        // "%l" or "%f" before anything else: that character stands for itself.
        out.push_back(next);
        return false;
    // This also makes "%%" print a single percent sign without using up an argument.
    default: out.push_back(conversion); return false;
    }
}

}  // namespace

std::string FormatMessage(std::string_view format, std::initializer_list<FormatArg> args) {
    std::string out;
    out.reserve(format.size() + 64);
    const FormatArg* arg = args.begin();
    std::size_t i = 0;
    while (i < format.size()) {
        char c = format[i++];
        if (c != '%') {
            out.push_back(c);
            continue;
        }
        // An optional field width, read as a decimal number.
        NumberText width = ParseNumberText(10, format.substr(i));
        // For "%04x" the width text is "04": the field is 4, the fill is '0', and 0x1f becomes
        // "001f".
        char fill = (width.consumed > 0 && format[i] == '0') ? '0' : ' ';
        i += width.consumed;
        // A format that ends right after '%' or its width adds nothing for it.
        if (i >= format.size()) break;
        char conversion = format[i++];
        char next = i < format.size() ? format[i] : '\0';
        std::size_t fieldStart = out.size();
        const FormatArg* current = arg != args.end() ? arg : nullptr;
        bool wide = false;
        bool tookArgument = Convert(out, conversion, next, current, wide);
        if (wide && i < format.size()) ++i;
        // Only a conversion that used its argument moves on, so a literal such as "%%" does not
        // shift the later ones.
        if (tookArgument && arg != args.end()) ++arg;
        if (width.consumed == 0) continue;
        // Right-align in the field, or fill the field with '*' when too wide.
        std::size_t length = out.size() - fieldStart;
        std::size_t field = width.value > 0 ? static_cast<std::size_t>(width.value) : 0;
        if (length <= field) {
            out.insert(fieldStart, field - length, fill);
        } else {
            // The value 12345 under "%3d" becomes "***", which keeps columns aligned instead of
            // showing a cut number.
            out.replace(fieldStart, length, field, '*');
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Report

void PrintFileHeader(int fileIndex) {
    PrintText("File: ");
    ConsolePrint(SourceName(fileIndex));
    g_console.pendingLine = true;
    // Remembering the file lets Report skip the header for further messages from it.
    g_diag.lastFile = fileIndex;
}

void Report(std::string_view text, int column, int line, int fileIndex, int code) {
    if (code < kFirstErrorCode) {
        // Only notes and warnings are looked up, so errors cannot be disabled. Each code below 200
        // needs a table row, because the row's index selects its flag.
        auto row = std::find_if(kWarningTable.begin(), kWarningTable.end(),
                                [code](const WarningRow& r) { return r.code == code; });
        if (row == kWarningTable.end()) Fatal("Warning index out of range");
        // Leaving here, before the header, exit level and counts, means a disabled message has no
        // effect at all.
        if (g_diag.disabled[static_cast<std::size_t>(row - kWarningTable.begin())]) return;
    }
    // Symbols declared from the command line have no file of their own.
    if (fileIndex >= 0 && fileIndex != g_diag.lastFile) PrintFileHeader(fileIndex);

    int level = code < kFirstWarningCode ? 0 : code < kFirstErrorCode ? kLevelStep : 2 * kLevelStep;
    // Lenient mode labels errors as warnings, so they raise the exit level to 1 at most.
    if (level == 2 * kLevelStep && g_diag.mode == ReportMode::Lenient) level = kLevelStep;
    // This must come before FinishRun below, which ends the process with this level. The maximum
    // keeps a later note from lowering it.
    g_diag.exitLevel = std::max(g_diag.exitLevel, level / kLevelStep);

    static constexpr std::array<std::string_view, 3> kLabels = {"Note    ", "Warning ", "Error   "};
    std::string severity(kLabels[static_cast<std::size_t>(level / kLevelStep)]);
    char digits[8];
    // Code 302 prints as "2302 " and code 105 as "1105 ". The modulo keeps positive numbers to
    // four digits, so the text fits the buffer.
    std::snprintf(digits, sizeof digits, "%04d ", (level + code) % 10000);
    severity.append(digits);
    PrintText(severity);

    std::string position = " (" + std::to_string(line) + "," + std::to_string(column) + ")";
    // Pads " (12,5)" to 12 characters, and cuts a longer position, so message texts start in the
    // same column.
    position.resize(kPositionWidth, ' ');
    ConsolePrint(position);
    ConsolePrint(text);
    ConsoleNewLine();
    g_console.pendingLine = false;
    static_assert(kLabelWidth + 5 + kPositionWidth == 25);

    // The count does not yet include this message, so the 257th is printed and then treated as
    // code 324.
    if (g_diag.messageCount >= kMessageLimit) {
        ConsolePrintLine("Too many warnings/errors");
        code = kTooManyMessagesCode;
    }
    if (code >= kFirstFatalCode && g_diag.mode == ReportMode::Normal) FinishRun();
    // The code is tested, not the level, so lenient errors count too, and CompileOneFile then
    // skips FinishCompilation.
    if (code >= kFirstErrorCode) ++g_diag.errorCount;
    ++g_diag.messageCount;
}

void ReportHere(std::string_view text, int code) {
    const Token& t = g_lexer.token;
    Report(text, t.column, t.line, t.file, code);
}

void ReportNoPosition(std::string_view text, int code) { Report(text, 0, 0, g_diag.lastFile, code); }

// Returns only in lenient mode, where fatal codes do not end the run.
void Fatal(std::string_view text) { ReportHere(text, kGeneralFatalCode); }

// ---------------------------------------------------------------------------
// Fixed messages

void UnexpectedEndOfFile() { ReportHere("Unexpected end-of-file", 326); }

void InvalidCharacter() {
    const Token& t = g_lexer.token;
    // Unsigned, so that a byte such as 0xE9 is shown as e9 and not sign-extended.
    unsigned char first = t.text.empty() ? 0 : static_cast<unsigned char>(t.text[0]);
    // The text stops at a NUL byte, as the message shows no control bytes.
    std::string_view shown(t.text.c_str());
    ReportHere(FormatMessage("Invalid character '%s' (0x%x)", {shown, static_cast<int>(first)}), 346);
}

void UnexpectedEndOfFileIn(int column, int line, std::string_view what) {
    // The current token is moved to where the source ended, because ReportHere takes its position
    // from there. The parameters say where the unfinished construct began and appear only in the
    // text.
    Token& t = g_lexer.token;
    t.file = g_source.current.fileIndex;
    t.line = g_source.current.line;
    t.column = g_source.current.column;
    ReportHere(FormatMessage("Unexpected end of file in %s started at (%d,%d)", {what, line, column}), 326);
}

void SyntaxError() {
    switch (g_lexer.token.kind) {
    case TokenKind::Invalid: InvalidCharacter(); break;
    case TokenKind::EndOfFile: UnexpectedEndOfFile(); break;
    default: ReportHere("syntax error", 333); break;
    }
}

void TypeMismatchAt(int column, int line, int file) { Report("type mismatch error", column, line, file, 302); }
void TypeMismatch() { ReportHere("type mismatch error", 302); }

void UndefinedSymbolAt(int column, int line, int file, std::string_view name) {
    Report(FormatMessage("Undefined symbol '%s' encountered", {name}), column, line, file, 335);
}
void UndefinedSymbol() {
    ReportHere(FormatMessage("Undefined symbol '%s' encountered", {g_lexer.token.text}), 335);
}

void UnknownKeyword() { ReportHere(FormatMessage("Unknown keyword '%s'", {g_lexer.token.text}), 203); }
void OutOfMemory() { ReportNoPosition("Out of Memory", 304); }
void MacroTooLong() { ReportHere("Macro too long", 332); }
void StringTruncatedAt(int column, int line, int file) { Report("String truncated", column, line, file, 105); }

void DuplicateIdentifierAt(int column, int line, int file, std::string_view name) {
    Report(FormatMessage("duplicate identifier '%fs'", {name}), column, line, file, 327);
}
void DuplicateKeyAt(int column, int line, int file) {
    Report("Duplicate key defined... ignored", column, line, file, 106);
}
void ReservedKeywordAt(int column, int line, int file, std::string_view name) {
    Report(FormatMessage("Reserved keyword '%s'", {name}), column, line, file, 342);
}
// Code 217 is below 300, so compilation goes on, while a duplicate identifier (327) ends the run
// in normal mode.
void RedeclarationAt(int column, int line, int file, std::string_view name) {
    Report(FormatMessage("Error in redeclaration of '%s'", {name}), column, line, file, 217);
}

// ---------------------------------------------------------------------------
// #warning Name Value

void SetWarningFromDirective() {
    GetNextToken();
    // This refers to the token's own text, which the next GetNextToken replaces, so the row must
    // be found before the value is read.
    const std::string& name = g_lexer.token.text;
    auto row = std::find_if(kWarningTable.begin(), kWarningTable.end(),
                            [&](const WarningRow& r) { return EqualsIgnoringCase(r.name, name); });
    if (row == kWarningTable.end()) {
        ReportHere(FormatMessage("Unknown warning parameter '%s'", {name}), 229);
        return;
    }
    GetNextToken();
    std::int32_t value = ConstantExpression();
    // Zero disables and any other value enables: "StringTruncated 0" sets flag 11, and Report then
    // drops code 105.
    g_diag.disabled[static_cast<std::size_t>(row - kWarningTable.begin())] = (value == 0);
}

}  // namespace quip
