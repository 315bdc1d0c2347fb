#include "base/diagnostics.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "base/console.h"
#include "base/number_text.h"

namespace quip {

DiagnosticsState g_diag;

// The hooks stay installed: they belong to the program, not to one run.
void DiagnosticsState::Reset() {
    DiagnosticHooks installed = hooks;
    *this = DiagnosticsState{};
    hooks = installed;
}

namespace {

constexpr std::size_t kLabelWidth = 8;
constexpr std::size_t kPositionWidth = 12;
constexpr int kLevelStep = 1000;

// ---------------------------------------------------------------------------
// FormatMessage

// Numbers are converted with to_chars rather than the C library's printf,
// whose formatting machinery the program then does not carry.
template <typename Number>
void AppendNumber(std::string& out, Number value, int base) {
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, base);
    (void)error;  // 24 characters hold any 64-bit number with its sign
    out.append(digits, end);
}

void AppendDecimal(std::string& out, std::int64_t value) { AppendNumber(out, value, 10); }

void AppendHex(std::string& out, std::uint32_t value) { AppendNumber(out, value, 16); }

// Converts one argument by its conversion character. Returns false when the
// conversion takes no argument (the character itself was appended).
bool Convert(std::string& out, char conversion, char next, const FormatArg* arg, bool& wide) {
    wide = false;
    switch (conversion) {
    case 'c': out.push_back(static_cast<char>(arg ? arg->Number() : 0)); return true;
    case 'd':
    case 'i': AppendDecimal(out, static_cast<std::int16_t>(arg ? arg->Number() : 0)); return true;
    case 'x':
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
        // The text up to the next conversion goes over in one piece.
        const std::size_t percent = std::min(format.find('%', i), format.size());
        out.append(format.substr(i, percent - i));
        if (percent == format.size()) break;
        i = percent + 1;
        // An optional field width, read as a decimal number.
        NumberText width = ParseNumberText(10, format.substr(i));
        char fill = (width.consumed > 0 && format[i] == '0') ? '0' : ' ';
        i += width.consumed;
        if (i >= format.size()) break;
        char conversion = format[i++];
        char next = i < format.size() ? format[i] : '\0';
        std::size_t fieldStart = out.size();
        const FormatArg* current = arg != args.end() ? arg : nullptr;
        bool wide = false;
        bool tookArgument = Convert(out, conversion, next, current, wide);
        if (wide && i < format.size()) ++i;
        if (tookArgument && arg != args.end()) ++arg;
        if (width.consumed == 0) continue;
        // Right-align in the field, or fill the field with '*' when too wide.
        std::size_t length = out.size() - fieldStart;
        std::size_t field = width.value > 0 ? static_cast<std::size_t>(width.value) : 0;
        if (length <= field) {
            out.insert(fieldStart, field - length, fill);
        } else {
            out.replace(fieldStart, length, field, '*');
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Report

void PrintFileHeader(int file) {
    PrintText("File: ");
    if (g_diag.hooks.sourceName != nullptr) ConsolePrint(g_diag.hooks.sourceName(file));
    MarkLinePending();
    g_diag.lastFile = file;
}

namespace {

// Whether the note or warning `code` is switched off. A code without a
// row cannot come from the message table; the check stays for safety.
bool IsSwitchedOff(int code) {
    std::size_t row = WarningRowOf(code);
    if (row == kWarningRows) {
        Fatal(Msg::WarningIndexOutOfRange);
        return false;
    }
    return g_diag.disabled[row];
}

// The 13-character severity field: label, four digits and a blank.
std::string SeverityField(int level, int code) {
    static constexpr std::array<std::string_view, 3> kLabels = {"Note    ", "Warning ", "Error   "};
    std::string field(kLabels[static_cast<std::size_t>(level / kLevelStep)]);
    const int number = (level + code) % 10000;
    for (int unit = 1000; unit > 0; unit /= 10) field.push_back(static_cast<char>('0' + number / unit % 10));
    field.push_back(' ');
    return field;
}

SourcePos CurrentPosition() {
    return g_diag.hooks.currentPosition != nullptr ? g_diag.hooks.currentPosition() : SourcePos{};
}

}  // namespace

namespace {

// " (line,column)", padded with spaces to the field's width or cut to it.
// Written in place: every message prints one.
struct PositionText {
    static constexpr std::size_t kMaxNumber = 11;  // "-2147483648"
    std::array<char, 2 * kMaxNumber + 4> chars{};
    std::size_t size = 0;
    operator std::string_view() const { return {chars.data(), size}; }
};
static_assert(PositionText::kMaxNumber * 2 + 4 >= kPositionWidth);

PositionText PositionField(SourcePos pos) {
    PositionText out;
    char* const end = out.chars.data() + out.chars.size();
    char* p = out.chars.data();
    *p++ = ' ';
    *p++ = '(';
    p = std::to_chars(p, end, pos.line).ptr;
    *p++ = ',';
    p = std::to_chars(p, end, pos.column).ptr;
    *p++ = ')';
    const auto written = static_cast<std::size_t>(p - out.chars.data());
    std::fill(p, out.chars.data() + std::max(written, kPositionWidth), ' ');
    out.size = kPositionWidth;
    return out;
}

}  // namespace

void ReportLine(std::string_view text, SourcePos pos, int code) {
    if (code < kFirstErrorCode && IsSwitchedOff(code)) return;
    // Symbols declared from the command line have no file of their own.
    if (pos.file >= 0 && pos.file != g_diag.lastFile) PrintFileHeader(pos.file);

    int level = code < kFirstWarningCode ? 0 : code < kFirstErrorCode ? kLevelStep : 2 * kLevelStep;
    if (level == 2 * kLevelStep && g_diag.mode == ReportMode::Lenient) level = kLevelStep;
    g_diag.exitLevel = std::max(g_diag.exitLevel, level / kLevelStep);
    PrintText(SeverityField(level, code));

    ConsolePrint(PositionField(pos));
    ConsolePrint(text);
    ConsoleNewLine();
    ClearLinePending();
    static_assert(kLabelWidth + 5 + kPositionWidth == 25);

    if (g_diag.messageCount >= kMessageLimit) {
        ConsolePrintLine("Too many warnings/errors");
        code = kTooManyMessagesCode;
    }
    if (code >= kFirstFatalCode && g_diag.mode == ReportMode::Normal && g_diag.hooks.finishRun != nullptr) {
        g_diag.hooks.finishRun();
    }
    if (code >= kFirstErrorCode) ++g_diag.errorCount;
    ++g_diag.messageCount;
}

void Report(Msg id, SourcePos pos, FormatArgs args) {
    const MessageInfo& m = InfoOf(id);
    ReportLine(args.size() == 0 ? std::string(m.text) : FormatMessage(m.text, args), pos, m.code);
}

void ReportHere(Msg id, FormatArgs args) { Report(id, CurrentPosition(), args); }

void ReportNoPosition(Msg id, FormatArgs args) { Report(id, SourcePos{g_diag.lastFile, 0, 0}, args); }

void Fatal(Msg id) { ReportHere(id); }

void RaiseExitLevel(int level) { g_diag.exitLevel = std::max(g_diag.exitLevel, level); }

ReportMode SetReportMode(ReportMode mode) { return std::exchange(g_diag.mode, mode); }

void SetWarningEnabled(std::size_t row, bool enabled) {
    if (row < kWarningRows) g_diag.disabled[row] = !enabled;
}

}  // namespace quip
