// Reporting: every problem goes through Report with a message code that
// alone decides its severity. Codes below 100 are notes, 100-199 warnings,
// 200-299 errors and 300 and above fatal errors, which end the run.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace quip {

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
extern const std::array<WarningRow, kWarningRows> kWarningTable;

struct DiagnosticsState {
    ReportMode mode = ReportMode::Normal;
    int exitLevel = 0;
    int messageCount = 0;
    int errorCount = 0;
    int lastFile = 0;                           // file of the last "File: " header
    std::array<bool, kWarningRows> disabled{};  // one flag per warning-table row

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

    std::int32_t Number() const { return number_; }
    std::string_view Text() const { return text_; }

private:
    std::int32_t number_ = 0;
    std::string_view text_;
};

// printf-like formatting with the compiler's own conversions: an optional
// width (a leading 0 fills with zeros), %c, %d/%i and %x on the low 16 bits,
// %ld/%li/%lx on all 32 bits, %s and %fs. A result wider than its field fills
// the field with '*'. The result grows as needed; nothing is cut.
std::string FormatMessage(std::string_view format, std::initializer_list<FormatArg> args = {});

// The general report, at an explicit position.
void Report(std::string_view text, int column, int line, int fileIndex, int code);
// At the position of the current token.
void ReportHere(std::string_view text, int code);
// Without a position: (0,0) in the last file, so no file header is printed.
void ReportNoPosition(std::string_view text, int code);
// Code 347; returns only in lenient mode.
void Fatal(std::string_view text);

// Prints "File: " and the name of the source file `fileIndex`.
void PrintFileHeader(int fileIndex);

// The fixed messages.
void UnexpectedEndOfFile();
void InvalidCharacter();
void UnexpectedEndOfFileIn(int column, int line, std::string_view what);
void SyntaxError();
void TypeMismatchAt(int column, int line, int file);
void TypeMismatch();
void UndefinedSymbolAt(int column, int line, int file, std::string_view name);
void UndefinedSymbol();
void UnknownKeyword();
void OutOfMemory();
void MacroTooLong();
void StringTruncatedAt(int column, int line, int file);
void DuplicateIdentifierAt(int column, int line, int file, std::string_view name);
void DuplicateKeyAt(int column, int line, int file);
void ReservedKeywordAt(int column, int line, int file, std::string_view name);
void RedeclarationAt(int column, int line, int file, std::string_view name);

// The body of the #warning directive: a warning name and a constant value.
void SetWarningFromDirective();

}  // namespace quip
