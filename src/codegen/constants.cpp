#include "codegen/constants.h"

#include <array>

#include "base/ascii.h"
#include "base/diagnostics.h"
#include "base/number_text.h"
#include "codegen/code_buffer.h"
#include "codegen/fixups.h"
#include "source/lexer.h"
#include "tables/builtin_tables.h"

namespace quip {

namespace {

// ---------------------------------------------------------------------------
// Set bitmaps

constexpr int kBitsPerByte = 8;
constexpr int kLastMember = kSetMembers - 1;

bool IsMember(int c) { return c >= 0 && c <= kLastMember; }

// Adds (or removes) the members first..last.
void MarkMembers(SetBits& set, int first, int last, bool remove) {
    for (int c = first; c <= last; ++c) {
        auto bit = static_cast<std::uint8_t>(1u << (c % kBitsPerByte));
        std::uint8_t& byte = set[static_cast<std::size_t>(c / kBitsPerByte)];
        byte = remove ? static_cast<std::uint8_t>(byte & ~bit) : static_cast<std::uint8_t>(byte | bit);
    }
}

// ---------------------------------------------------------------------------
// Escapes of chrset text: a backslash and a letter. The letter's position in
// this string is its value from 'a' on; 'd', 'x' and 'o' (the first three)
// read a number of fixed width in their radix.
constexpr std::string_view kEscapeLetters = "dxoxxxxabtnvfr";
constexpr std::size_t kNumericEscapes = 3;
constexpr std::array<int, kNumericEscapes> kEscapeRadix = {10, 16, 8};
constexpr std::array<std::size_t, kNumericEscapes> kEscapeDigits = {3, 2, 3};

constexpr char kBackslash = '\\';
constexpr char kComplement = '~';
constexpr char kRange = '-';
constexpr char kTabSeparator = ' ';
constexpr int kDecimal = 10;
constexpr int kFirstTabColumn = 1;
constexpr int kLastTabColumn = 255;

// Tab columns: decimal numbers from 1 to 255, separated by blanks.
SetBits TabSetMembers(std::string_view text, SourcePos at) {
    SetBits set{};
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == kTabSeparator) {
            ++i;
            continue;
        }
        NumberText n = ParseNumberText(kDecimal, text.substr(i));
        if (n.consumed == 0 || n.value < kFirstTabColumn || n.value > kLastTabColumn) {
            Report(Msg::InvalidTabSet, at);
            break;
        }
        MarkMembers(set, n.value, n.value, false);
        i += n.consumed;
    }
    return set;
}

// Characters and ranges a-b; a leading "~" starts from the full set and
// removes them instead. A "-" at the very end is an ordinary character. A
// numeric escape outside 0..255 names no member and is refused like a
// malformed one, so nothing lands outside the 32 bytes.
SetBits CharacterSetMembers(std::string_view text, SourcePos at) {
    SetBits set{};
    std::size_t i = 0;
    bool remove = !text.empty() && text[0] == kComplement;
    if (remove) {
        MarkMembers(set, 0, kLastMember, false);
        ++i;
    }
    while (i < text.size()) {
        int first = DecodeSetCharacter(text, i);
        int last = first;
        if (i + 1 < text.size() && text[i] == kRange) {
            ++i;
            last = DecodeSetCharacter(text, i);
        }
        if (!IsMember(first) || !IsMember(last) || last < first) {
            Report(Msg::InvalidCharacterSet, at);
            break;
        }
        MarkMembers(set, first, last, remove);
    }
    return set;
}

// The set text is known only at run time: the editor's ChrSet command builds
// the set into a temporary of 32 bytes.
void RuntimeSet(ExprValue& v) {
    PushAccumulator();
    AllocateTemporary(kSetBytes);
    EmitOpcode(Op::Exchange);
    EmitOpcode(Op::PushStrVal);
    EmitCommand(tables::cmd::kChrSet);
    SetNonConstant(v, vt::kString, kSetBytes);
}

}  // namespace

int DecodeSetCharacter(std::string_view text, std::size_t& at) {
    auto c = static_cast<unsigned char>(text[at++]);
    if (c != kBackslash) return c;
    if (at >= text.size()) return -1;
    auto letter = static_cast<unsigned char>(text[at++]);
    std::size_t position = kEscapeLetters.find(ToLowerAscii(static_cast<char>(letter)));
    if (position == std::string_view::npos) return letter;
    if (position >= kNumericEscapes) return static_cast<int>(position);
    // The digits count with any blanks and sign the number reader takes.
    std::size_t digits = kEscapeDigits[position];
    NumberText n = ParseNumberText(kEscapeRadix[position], text.substr(at), digits);
    at += n.consumed;
    if (n.consumed != digits) return -1;
    return static_cast<std::int16_t>(n.value);
}

// chrset "(" text ")" and tabset "(" text ")".
void ParseSetLiteral(bool isTabSet, ExprValue& v) {
    int start = g_code.pc;
    GetNextToken();
    ExpectOpenParen();
    const SourcePos textAt = g_lexer.token.pos;
    int textStart = g_code.pc;
    ExprValue text;
    StringExpression(text);
    CharacterToString(text);
    v.start = start;
    if (!text.constant) {
        if (isTabSet) Report(Msg::ConstantStringRequired, textAt);
        RuntimeSet(v);
        ExpectCloseParen();
        return;
    }
    // The text is read whole, however long, so no work buffer can overflow.
    DiscardCodeFrom(textStart);
    SetBits set = isTabSet ? TabSetMembers(text.text, textAt) : CharacterSetMembers(text.text, textAt);
    ExpectCloseParen();
    SetConstantString(v, std::string(set.begin(), set.end()));
}

int ConstantStringText(std::string& text) {
    ExprValue v;
    int length = ConstantString(v);
    text = v.text;
    DiscardCodeFrom(v.start);
    return length;
}

int ConstantStringLength() {
    ExprValue v;
    return ConstantString(v);
}

int StringExpressionLength() {
    ExprValue v;
    StringExpression(v);
    CharacterToString(v);
    return v.length;
}

}  // namespace quip
