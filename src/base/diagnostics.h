// Reporting: every problem goes through Report with a message of the
// message table, whose code alone decides its severity. Codes below 100 are
// notes, 100-199 warnings, 200-299 errors and 300 and above fatal errors,
// which end the run.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/source_pos.h"

namespace quip {

enum class Msg : std::uint16_t {
#define MESSAGE(name, code, text) name,
#include "base/messages.def"
#undef MESSAGE
};

struct MessageInfo {
    int code;
    std::string_view text;
};

namespace detail {
inline constexpr MessageInfo kMessages[] = {
#define MESSAGE(name, code, text) {code, text},
#include "base/messages.def"
#undef MESSAGE
};
}  // namespace detail

constexpr const MessageInfo& InfoOf(Msg id) { return detail::kMessages[static_cast<std::size_t>(id)]; }
constexpr int CodeOf(Msg id) { return InfoOf(id).code; }

// Message codes with a meaning of their own to the reporting machinery.
inline constexpr int kFirstWarningCode = 100;
inline constexpr int kFirstErrorCode = 200;
inline constexpr int kFirstFatalCode = 300;
inline constexpr int kTooManyMessagesCode = 324;
inline constexpr int kGeneralFatalCode = 347;
inline constexpr int kMessageLimit = 256;

enum class ReportMode { Lenient = 1, Normal = 2 };

// A row of the warning table: the notes and warnings that #warning can
// switch on and off.
struct WarningRow {
    std::string_view name;
    int code;
};
inline constexpr std::size_t kWarningRows = 16;
//                                                     name                        code
inline constexpr std::array<WarningRow, kWarningRows> kWarningTable = {{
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

// The row of a note or warning code in the warning table, or kWarningRows.
constexpr std::size_t WarningRowOf(int code) {
    for (std::size_t i = 0; i < kWarningRows; ++i) {
        if (kWarningTable[i].code == code) return i;
    }
    return kWarningRows;
}

namespace detail {
// Every note and warning of the message table can be switched: it has its
// row in the warning table.
constexpr bool EveryWarningHasItsRow() {
    for (const MessageInfo& m : kMessages) {
        if (m.code < kFirstErrorCode && WarningRowOf(m.code) == kWarningRows) return false;
    }
    return true;
}
static_assert(EveryWarningHasItsRow(), "a note or warning code without a warning-table row");
}  // namespace detail

// What the reporter needs from the layers above it, installed by the driver
// at start-up: the names of source files for "File: " headers, the position
// of the current token, and the run end that a fatal error calls.
struct DiagnosticHooks {
    std::string_view (*sourceName)(int file) = nullptr;
    SourcePos (*currentPosition)() = nullptr;
    void (*finishRun)() = nullptr;
};

struct DiagnosticsState {
    ReportMode mode = ReportMode::Normal;
    int exitLevel = 0;
    int messageCount = 0;
    int errorCount = 0;
    int lastFile = 0;                           // file of the last "File: " header
    std::array<bool, kWarningRows> disabled{};  // one flag per warning-table row
    DiagnosticHooks hooks;

    void Reset();
};

extern DiagnosticsState g_diag;

// One argument of FormatMessage: an integer, a character or a string.
class FormatArg {
public:
    FormatArg(int v) : number_(v) {}
    FormatArg(long v) : number_(static_cast<std::int32_t>(v)) {}
    FormatArg(unsigned v) : number_(static_cast<std::int32_t>(v)) {}
    FormatArg(char c) : number_(static_cast<unsigned char>(c)) {}
    FormatArg(std::string_view s) : text_(s) {}
    FormatArg(const char* s) : text_(s) {}
    FormatArg(const std::string& s) : text_(s) {}
    // Any other text type that views as a string_view (a token's text).
    template <typename Text>
        requires std::is_convertible_v<const Text&, std::string_view>
    FormatArg(const Text& s) : text_(static_cast<std::string_view>(s)) {}

    std::int32_t Number() const { return number_; }
    std::string_view Text() const { return text_; }

private:
    std::int32_t number_ = 0;
    std::string_view text_;
};

using FormatArgs = std::initializer_list<FormatArg>;

// printf-like formatting with the compiler's own conversions: an optional
// width (a leading 0 fills with zeros), %c, %d/%i and %x on the low 16 bits,
// %ld/%li/%lx on all 32 bits, %s and %fs. A result wider than its field fills
// the field with '*'. The result grows as needed; nothing is cut.
std::string FormatMessage(std::string_view format, FormatArgs args = {});

// The report machinery under Report: prints one line with `text` and the
// severity of `code`. The compiler reports through message ids; this form is
// for the layout tests.
void ReportLine(std::string_view text, SourcePos pos, int code);

// The general report, at an explicit position.
void Report(Msg id, SourcePos pos, FormatArgs args = {});
// At the position of the current token.
void ReportHere(Msg id, FormatArgs args = {});
// Without a position: (0,0) in the last file, so no file header is printed.
void ReportNoPosition(Msg id, FormatArgs args = {});
// A fatal internal failure at the current token; returns only in lenient
// mode. The message must carry the general fatal code.
void Fatal(Msg id);

// Prints "File: " and the name of the source file `file`.
void PrintFileHeader(int file);

// Raises the exit level to `level` when it is lower (a failed child of a
// batch, the usage text after a bad command line).
void RaiseExitLevel(int level);

// Switches the reporting mode (lenient while an interface is burned into
// the editor: errors and fatal errors print as warnings and return);
// returns the mode it replaces, for the caller to restore.
ReportMode SetReportMode(ReportMode mode);

// Switches the note or warning of `row` on or off (#warning).
void SetWarningEnabled(std::size_t row, bool enabled);

}  // namespace quip
