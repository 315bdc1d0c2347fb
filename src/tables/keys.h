// Key codes: the 16-bit code of an editor key, the names of keys and
// modifiers, the conversion of a key text such as "Ctrl K" or "GreyEnter"
// into a code and back, and the compact display text that key tables and
// menus store beside a key. Everything here is pure: problems come back as
// a status with the pieces of the message, and the caller reports them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/diagnostics.h"

namespace quip {

// Low byte: the key byte (a key number when the named bit is set, else a
// character code). High byte: the flag byte below.
using KeyCode = std::uint16_t;

// The absence of a key: no second key, a failed parse.
inline constexpr KeyCode kNoKey = 0xFFFF;

// The key a number stands for: its low 16 bits (key constants, numeric key
// texts and the argument of keyname are all taken so).
constexpr KeyCode KeyCodeOf(std::int64_t value) { return static_cast<KeyCode>(static_cast<std::uint64_t>(value) & 0xFFFF); }

// Bits of the flag byte. The language's named constants keyshift ...
// keyenhanced carry the same values.
namespace keyflag {
inline constexpr std::uint8_t kShift = 0x01;
inline constexpr std::uint8_t kCtrl = 0x02;
inline constexpr std::uint8_t kAlt = 0x04;
inline constexpr std::uint8_t kAltGr = 0x08;       // only through a numeric code
inline constexpr std::uint8_t kNamed = 0x10;       // the key byte is a key number
inline constexpr std::uint8_t kKeyPad = 0x20;
inline constexpr std::uint8_t kScrollLock = 0x40;  // only through a numeric code
inline constexpr std::uint8_t kGrey = 0x80;
// Shift, Ctrl and Alt together: the modifier number 1..7.
inline constexpr std::uint8_t kModifierMask = kShift | kCtrl | kAlt;
}  // namespace keyflag

constexpr std::uint8_t KeyByte(KeyCode code) { return static_cast<std::uint8_t>(code & 0xFF); }
constexpr std::uint8_t KeyFlags(KeyCode code) { return static_cast<std::uint8_t>(code >> 8); }
constexpr std::uint8_t KeyModifiers(KeyCode code) { return KeyFlags(code) & keyflag::kModifierMask; }
constexpr KeyCode MakeKeyCode(std::uint8_t flags, std::uint8_t keyByte) {
    return static_cast<KeyCode>((flags << 8) | keyByte);
}

// ---------------------------------------------------------------------------
// Tables (key_names.cpp)

namespace tables {

// The one prefix a key accepts in front of its name, if any.
enum class KeyPrefix : std::uint8_t { kNone, kGrey, kKeyPad };

struct KeyNameRow {
    std::uint8_t number;    // key number (a Windows virtual-key code)
    std::string_view name;  // empty for numbers that have a row but no name
    KeyPrefix prefix;
};

struct ModifierWord {
    std::uint8_t number;  // the modifier bits Shift 1, Ctrl 2, Alt 4 combined
    std::string_view word;
};

// Key numbers 0x01..0x2F, then 0x5B..0x91, in order, one row each.
inline constexpr std::uint8_t kFirstKeyRangeStart = 0x01;
inline constexpr std::uint8_t kFirstKeyRangeEnd = 0x2F;
inline constexpr std::uint8_t kSecondKeyRangeStart = 0x5B;
inline constexpr std::uint8_t kSecondKeyRangeEnd = 0x91;
inline constexpr std::size_t kKeyNameRowCount =
    (kFirstKeyRangeEnd - kFirstKeyRangeStart + 1) + (kSecondKeyRangeEnd - kSecondKeyRangeStart + 1);
inline constexpr std::uint8_t kHelpLineKeyNumber = 0x0E;  // its definition is a help-line text
inline constexpr std::uint8_t kSpacebarKeyNumber = 0x20;  // stands for the space character
inline constexpr std::uint8_t kShiftKeyNumber = 0x10;
inline constexpr std::uint8_t kAltKeyNumber = 0x12;
inline constexpr std::size_t kModifierWordCount = 7;
// Unshifted character first in each pair.
inline constexpr std::size_t kShiftedPairCount = 21;

// Longest texts of the tables, which bound the size of a key name.
inline constexpr std::size_t kLongestKeyName = 18;      // LeftRightCenterBtn
inline constexpr std::size_t kLongestModifierWord = 12; // CtrlAltShift
inline constexpr std::string_view kGreyPrefix = "Grey";
inline constexpr std::string_view kKeyPadPrefix = "KeyPad";
inline constexpr std::size_t kLongestPrefix = kKeyPadPrefix.size();

std::span<const KeyNameRow> KeyNameTable();
std::span<const ModifierWord> ModifierWords();  // modifier numbers 1..7 in order
std::string_view ShiftedPairs();                // 2 * kShiftedPairCount characters

}  // namespace tables

// ---------------------------------------------------------------------------
// Texts of keys

// A full key name: modifier word, blank, prefix, name. The hexadecimal
// fallback ("0xffff") is shorter.
inline constexpr std::size_t kMaxKeyNameLength =
    tables::kLongestModifierWord + 1 + tables::kLongestPrefix + tables::kLongestKeyName;
// A display text: per key a modifier byte and a name without modifier word,
// and a blank between the two keys.
inline constexpr std::size_t kMaxKeyDisplayBytes = 2 * (1 + tables::kLongestPrefix + tables::kLongestKeyName) + 1;

// A short text of fixed capacity, so that building a key name never
// allocates. Appends beyond the capacity are dropped; the capacities above
// are large enough for every text these functions build.
class KeyText {
public:
    static constexpr std::size_t kCapacity = 64;
    static_assert(kCapacity >= kMaxKeyNameLength && kCapacity >= kMaxKeyDisplayBytes);

    void Append(char c) {
        if (length_ < kCapacity) chars_[length_++] = c;
    }
    void Append(std::string_view text) {
        for (char c : text) Append(c);
    }
    void Clear() { length_ = 0; }
    std::size_t Size() const { return length_; }
    bool Empty() const { return length_ == 0; }
    std::string_view View() const { return {chars_.data(), length_}; }

private:
    std::array<char, kCapacity> chars_{};
    std::size_t length_ = 0;
};

// ---------------------------------------------------------------------------
// Key texts to codes

// The working buffer of a key text holds 255 characters and a terminator;
// longer texts are refused.
inline constexpr std::size_t kMaxKeyTextLength = 255;

enum class KeyParseStatus : std::uint8_t {
    kKey,             // a key text made of names
    kNumericKey,      // a numeric key code such as "4208" or "0x1B"
    kEmpty,           // no word at all; reported as kUnknownKey
    kUnknownKey,      // fails; message "unknown key <%s>" with the whole text
    kUnknownKeyWord,  // a modifier and a key word: "unknown key '%s' in <%s>"
    kTooLong,         // more than kMaxKeyTextLength characters: "key text longer than %d characters"
};

struct KeyParse {
    KeyCode code = kNoKey;  // kNoKey unless the parse succeeded
    KeyParseStatus status = KeyParseStatus::kEmpty;
    std::string_view keyWord;  // the key word, a view into the parsed text

    bool Succeeded() const {
        return status == KeyParseStatus::kKey || status == KeyParseStatus::kNumericKey;
    }
};

// Converts the text between the angle brackets of a key token.
KeyParse ParseKeyText(std::string_view text);

// True when the code, with its modifier bits cleared, is the key HelpLine.
bool IsHelpLineKey(KeyCode code);

// ---------------------------------------------------------------------------
// Codes to texts

struct KeyName {
    KeyText text;  // "Ctrl A", "GreyCursorUp", "KeyPad5"; else "0x" and hex digits
    bool named = false;  // false when only the hexadecimal fallback was written
};

// The full name of a key, as a key text would spell it.
KeyName KeyCodeToName(KeyCode code);

struct KeyDisplay {
    // The stored bytes, without the terminating zero that follows them when
    // they are written out: a byte holding the modifier number 1..7 stands
    // for the modifier word. Empty when a key has no name.
    KeyText bytes;
    // The length of the text when shown, the modifier word and a blank
    // counted for its byte; 0 when nothing was written.
    std::size_t displayLength = 0;
};

// The compact display text of `first`, or of the sequence `first`, `second`.
// A second key of kNoKey, or 0 as key definitions record a missing one,
// means a single key.
KeyDisplay KeyDisplayText(KeyCode first, KeyCode second = kNoKey);

// ---------------------------------------------------------------------------
// Messages of key texts. The caller reports them: Msg::UnknownKey with the
// whole key text; Msg::UnknownKeyIn with the key word and the whole key text;
// Msg::KeyTextTooLong with kMaxKeyTextLength; Msg::OrvoKeyName, after a
// numeric key code that has a name, with the key text as written and the
// name.

// The message a failed parse is reported with; none for success.
std::optional<Msg> KeyParseMessage(KeyParseStatus status);

}  // namespace quip
