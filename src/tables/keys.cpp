// Key texts to key codes and back, and the compact display text of keys.
#include "tables/keys.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/ascii.h"
#include "base/number_text.h"

namespace quip {
namespace {

using tables::KeyNameRow;
using tables::KeyPrefix;

constexpr KeyCode kHelpLineKey = MakeKeyCode(keyflag::kNamed, tables::kHelpLineKeyNumber);
// Key Alt with the Alt bit and key Shift with the Shift bit: the codes the
// bare modifier keys get from the texts "Alt" and "Shift".
constexpr KeyCode kAltAlone = MakeKeyCode(keyflag::kNamed | keyflag::kAlt, tables::kAltKeyNumber);
constexpr KeyCode kShiftAlone = MakeKeyCode(keyflag::kNamed | keyflag::kShift, tables::kShiftKeyNumber);
constexpr std::string_view kBreakName = "Break";
constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr int kHexDigitBits = 4;

constexpr bool IsLetter(char c) { return ToLowerAscii(c) != ToUpperAscii(c); }
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr KeyCode ClearModifiers(KeyCode code) {
    return static_cast<KeyCode>(code & ~(keyflag::kModifierMask << 8));
}

// The words of a key text, separated by blanks and tabs.
class WordReader {
public:
    explicit WordReader(std::string_view text) : rest_(text) {}

    // The next word; empty at the end of the text.
    std::string_view Next() {
        std::size_t start = 0;
        while (start < rest_.size() && IsBlank(rest_[start])) ++start;
        std::size_t end = start;
        while (end < rest_.size() && !IsBlank(rest_[end])) ++end;
        const std::string_view word = rest_.substr(start, end - start);
        rest_.remove_prefix(end);
        return word;
    }

private:
    std::string_view rest_;
};

// The row of a key number, if the table has one.
const KeyNameRow* RowOfNumber(std::uint8_t number) {
    const auto rows = tables::KeyNameTable();
    std::size_t index = 0;
    if (number >= tables::kFirstKeyRangeStart && number <= tables::kFirstKeyRangeEnd) {
        index = number - tables::kFirstKeyRangeStart;
    } else if (number >= tables::kSecondKeyRangeStart && number <= tables::kSecondKeyRangeEnd) {
        index = (tables::kFirstKeyRangeEnd - tables::kFirstKeyRangeStart + 1) +
                (number - tables::kSecondKeyRangeStart);
    } else {
        return nullptr;
    }
    return &rows[index];
}

// The row named `name`, ignoring case; the rows run through the lower range
// of numbers before the upper one. Rows without a name never match.
const KeyNameRow* RowOfName(std::string_view name) {
    for (const KeyNameRow& row : tables::KeyNameTable()) {
        if (!row.name.empty() && EqualsIgnoringCase(row.name, name)) return &row;
    }
    return nullptr;
}

// The modifier number 1..7 of a whole modifier word, ignoring case.
std::optional<std::uint8_t> ModifierNumberOf(std::string_view word) {
    for (const tables::ModifierWord& row : tables::ModifierWords()) {
        if (EqualsIgnoringCase(row.word, word)) return row.number;
    }
    return std::nullopt;
}

std::string_view ModifierWordOf(std::uint8_t modifiers) {
    return tables::ModifierWords()[modifiers - 1].word;
}

// The shifted partner of a character in unshifted position, if any.
std::optional<char> ShiftedPartner(char c) {
    const std::string_view pairs = tables::ShiftedPairs();
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
        if (pairs[i] == c) return pairs[i + 1];
    }
    return std::nullopt;
}

// A character key with the modifiers of its key text. With Ctrl or Alt the
// character is lower-cased; Shift alone is folded into the character where
// the keyboard has a shifted form of it, and kept otherwise.
KeyCode CharacterKey(std::uint8_t modifiers, char c) {
    std::uint8_t flags = modifiers;
    if ((modifiers & (keyflag::kCtrl | keyflag::kAlt)) != 0) {
        c = ToLowerAscii(c);
    } else if (modifiers == keyflag::kShift) {
        if (IsLetter(c)) {
            c = ToUpperAscii(c);
            flags = 0;
        } else if (const auto shifted = ShiftedPartner(c)) {
            c = *shifted;
            flags = 0;
        }
    }
    return MakeKeyCode(flags, static_cast<std::uint8_t>(c));
}

// Removes a leading "Grey" or else "KeyPad" (ignoring case) from `word` and
// tells which one it was.
KeyPrefix TakePrefix(std::string_view& word) {
    const auto take = [&word](std::string_view prefix) {
        if (word.size() < prefix.size() || !EqualsIgnoringCase(word.substr(0, prefix.size()), prefix)) return false;
        word.remove_prefix(prefix.size());
        return true;
    };
    if (take(tables::kGreyPrefix)) return KeyPrefix::kGrey;
    if (take(tables::kKeyPadPrefix)) return KeyPrefix::kKeyPad;
    return KeyPrefix::kNone;
}

std::uint8_t PrefixFlag(KeyPrefix prefix) {
    switch (prefix) {
        case KeyPrefix::kGrey: return keyflag::kGrey;
        case KeyPrefix::kKeyPad: return keyflag::kKeyPad;
        case KeyPrefix::kNone: break;
    }
    return 0;
}

// key word = character | [Grey | KeyPad] key name
// The code of one key word under the given modifiers, or kNoKey.
KeyCode ConvertKeyWord(std::uint8_t modifiers, std::string_view word) {
    if (word.size() == 1) return CharacterKey(modifiers, word[0]);

    std::string_view name = word;
    const KeyPrefix prefix = TakePrefix(name);
    const KeyNameRow* row = RowOfName(name);
    if (row == nullptr || (prefix != KeyPrefix::kNone && row->prefix != prefix)) return kNoKey;
    const auto flags = static_cast<std::uint8_t>(modifiers | PrefixFlag(prefix));

    // The keypad digits and the grey operators are the characters they
    // type, told apart from the main keyboard's only by the prefix bit.
    if (row->name.size() == 1) return MakeKeyCode(flags, static_cast<std::uint8_t>(name[0]));
    if (row->number == tables::kSpacebarKeyNumber) return CharacterKey(modifiers, ' ');
    return MakeKeyCode(flags | keyflag::kNamed, row->number);
}

// numeric key = digit digit... (any radix form of a number literal)
// A code of kNoKey is refused: it would stand for no key at all.
KeyParse ParseNumericKey(std::string_view word, WordReader& words) {
    const NumberText number = ParseNumberText(kAutomaticRadix, word);
    const auto code = KeyCodeOf(number.value);
    if (number.consumed < word.size() || code == kNoKey || !words.Next().empty()) {
        return {kNoKey, KeyParseStatus::kUnknownKey, word};
    }
    return {code, KeyParseStatus::kNumericKey, word};
}

// Writes "0x" and the code in lower-case hexadecimal without leading zeros.
void AppendHexCode(KeyText& text, KeyCode code) {
    text.Append("0x");
    int shift = 12;
    while (shift > 0 && (code >> shift) == 0) shift -= kHexDigitBits;
    for (; shift >= 0; shift -= kHexDigitBits) text.Append(kHexDigits[(code >> shift) & 0xF]);
}

// Writes "Grey" or "KeyPad" for the prefix bits of a code. A named key
// whose row does not take Grey (or that has no row) shows no Grey; the
// KeyPad bit is shown only without the Grey bit.
void AppendPrefix(KeyText& text, std::uint8_t flags, const KeyNameRow* row) {
    const bool named = (flags & keyflag::kNamed) != 0;
    if ((flags & keyflag::kGrey) != 0) {
        if (!named || (row != nullptr && row->prefix == KeyPrefix::kGrey)) text.Append(tables::kGreyPrefix);
    } else if ((flags & keyflag::kKeyPad) != 0) {
        text.Append(tables::kKeyPadPrefix);
    }
}

// Appends the name of the key byte; false when it has none.
bool AppendKeyByteName(KeyText& text, std::uint8_t flags, std::uint8_t keyByte, const KeyNameRow* row) {
    const bool named = (flags & keyflag::kNamed) != 0;
    constexpr std::uint8_t kFirstPrintable = 0x20;
    if ((named || keyByte == ' ') && row != nullptr) {
        if (!row->name.empty()) {
            text.Append(row->name);
            return true;
        }
    } else if (keyByte >= kFirstPrintable) {
        const auto c = static_cast<char>(keyByte);
        text.Append(text.Empty() ? c : ToUpperAscii(c));
        return true;
    }
    // A named key without a key number is the Break key; no key text
    // gives it, only a numeric code.
    if (named && keyByte == 0) {
        text.Append(kBreakName);
        return true;
    }
    return false;
}

// The display text of one key: the modifier number as a byte, then the
// name of the key without modifiers, one character upper-cased.
bool AppendDisplayKey(KeyDisplay& display, KeyCode code) {
    const std::uint8_t modifiers = KeyModifiers(code);
    const KeyName name = KeyCodeToName(ClearModifiers(code));
    if (!name.named) return false;
    if (modifiers != 0) {
        display.bytes.Append(static_cast<char>(modifiers));
        display.displayLength += ModifierWordOf(modifiers).size() + 1;
    }
    const std::string_view text = name.text.View();
    if (text.size() == 1) {
        display.bytes.Append(ToUpperAscii(text[0]));
    } else {
        display.bytes.Append(text);
    }
    display.displayLength += text.size();
    return true;
}

// Ctrl and nothing else, with a letter.
bool IsCtrlLetter(KeyCode code) {
    return KeyFlags(code) == keyflag::kCtrl && IsLetter(static_cast<char>(KeyByte(code)));
}

}  // namespace

// key text = numeric key | [modifier] key word | modifier
KeyParse ParseKeyText(std::string_view text) {
    if (text.size() > kMaxKeyTextLength) return {kNoKey, KeyParseStatus::kTooLong, {}};

    WordReader words(text);
    const std::string_view first = words.Next();
    if (first.empty()) return {kNoKey, KeyParseStatus::kEmpty, {}};
    if (IsDigit(first[0]) && first.size() >= 2) return ParseNumericKey(first, words);

    // A modifier word alone is the key of that name ("Shift", "Alt").
    std::uint8_t modifiers = 0;
    std::string_view keyWord = first;
    bool twoWords = false;
    if (const auto number = ModifierNumberOf(first)) {
        modifiers = *number;
        if (const std::string_view next = words.Next(); !next.empty()) {
            keyWord = next;
            twoWords = true;
        }
    }
    const KeyCode code = ConvertKeyWord(modifiers, keyWord);
    if (code == kNoKey || !words.Next().empty()) {
        return {kNoKey, twoWords ? KeyParseStatus::kUnknownKeyWord : KeyParseStatus::kUnknownKey, keyWord};
    }
    return {code, KeyParseStatus::kKey, keyWord};
}

bool IsHelpLineKey(KeyCode code) { return ClearModifiers(code) == kHelpLineKey; }

// name = [modifier word blank] [Grey | KeyPad] (key name | character | Break)
//      | "0x" hex digits
KeyName KeyCodeToName(KeyCode code) {
    // The bare modifier keys print as "Alt" and "Shift", not "Alt Alt".
    if (code == kAltAlone || code == kShiftAlone) code = ClearModifiers(code);

    const std::uint8_t flags = KeyFlags(code);
    const std::uint8_t keyByte = KeyByte(code);
    const KeyNameRow* row = RowOfNumber(keyByte);
    KeyName name;
    if (const std::uint8_t modifiers = KeyModifiers(code); modifiers != 0) {
        name.text.Append(ModifierWordOf(modifiers));
        name.text.Append(' ');
    }
    AppendPrefix(name.text, flags, row);
    name.named = AppendKeyByteName(name.text, flags, keyByte, row);
    if (!name.named) {
        name.text.Clear();
        AppendHexCode(name.text, code);
    }
    return name;
}

// display = key [blank key]
KeyDisplay KeyDisplayText(KeyCode first, KeyCode second) {
    KeyDisplay display;
    if (first == kNoKey || !AppendDisplayKey(display, first)) return {};
    // Key definitions record a missing second key as 0, which is no key of
    // its own: it has no name.
    if (second == kNoKey || second == 0) return display;

    // The second Ctrl letter of a Ctrl letter sequence shows as the bare
    // letter, as the user types it while Ctrl is still held.
    if (IsCtrlLetter(first) && IsCtrlLetter(second)) {
        second = MakeKeyCode(0, static_cast<std::uint8_t>(ToLowerAscii(static_cast<char>(KeyByte(second)))));
    }
    display.bytes.Append(' ');
    display.displayLength += 1;
    if (!AppendDisplayKey(display, second)) return {};
    return display;
}

// A key text of blanks is reported like an unknown key: a binding that
// silently went nowhere, or a key constant without a value, is worse than
// the message.
std::optional<Msg> KeyParseMessage(KeyParseStatus status) {
    switch (status) {
        case KeyParseStatus::kEmpty:
        case KeyParseStatus::kUnknownKey: return Msg::UnknownKey;
        case KeyParseStatus::kTooLong: return Msg::KeyTextTooLong;
        case KeyParseStatus::kUnknownKeyWord: return Msg::UnknownKeyIn;
        case KeyParseStatus::kKey:
        case KeyParseStatus::kNumericKey: break;
    }
    return std::nullopt;
}

}  // namespace quip
