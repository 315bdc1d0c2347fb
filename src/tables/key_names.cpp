// The names of keys and modifiers, and the characters that Shift turns into
// other characters.
#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "base/ascii.h"
#include "tables/keys.h"

namespace quip::tables {
namespace {

// Short aliases for the prefix column of the table below. The prefix does not make a name
// distinct: KeyNamesUnique compares the names alone, so a keypad row called "Enter" would clash
// with the grey "Enter" at 0x0D and stop the build.
constexpr KeyPrefix kNo = KeyPrefix::kNone;
constexpr KeyPrefix kGr = KeyPrefix::kGrey;
constexpr KeyPrefix kKp = KeyPrefix::kKeyPad;

// Key numbers follow the Windows virtual-key codes. Numbers without a key
// of the editor keep their row with an empty name.
constexpr std::array<KeyNameRow, kKeyNameRowCount> kKeyNames = {{
//   number  name                   prefix
    {0x01,   "LeftBtn",             kNo},
    {0x02,   "RightBtn",            kNo},
    {0x03,   "LeftRightBtn",        kNo},
    {0x04,   "CenterBtn",           kNo},
    {0x05,   "XButton1",            kNo},
    {0x06,   "XButton2",            kNo},
    {0x07,   "LeftCenterBtn",       kNo},
    {0x08,   "Backspace",           kNo},
    {0x09,   "Tab",                 kNo},
    {0x0A,   "RightCenterBtn",      kNo},
    {0x0B,   "LeftRightCenterBtn",  kNo},
    {0x0C,   "CenterCursor",        kGr},
    {0x0D,   "Enter",               kGr},
    {0x0E,   "HelpLine",            kNo},
    {0x0F,   "PrtSc",               kNo},
    {0x10,   "Shift",               kNo},
    {0x11,   "Control",             kNo},
    {0x12,   "Alt",                 kNo},
    {0x13,   "Pause",               kNo},
    {0x14,   "CapsLock",            kNo},
    {0x15,   "WheelUp",             kNo},
    {0x16,   "WheelDown",           kNo},
    {0x17,   "WheelLeft",           kNo},
    {0x18,   "WheelRight",          kNo},
    {0x19,   "",                    kNo},
    {0x1A,   "",                    kNo},
    {0x1B,   "Escape",              kNo},
    {0x1C,   "",                    kNo},
    {0x1D,   "",                    kNo},
    {0x1E,   "",                    kNo},
    {0x1F,   "",                    kNo},
    {0x20,   "Spacebar",            kNo},
    {0x21,   "PgUp",                kGr},
    {0x22,   "PgDn",                kGr},
    {0x23,   "End",                 kGr},
    {0x24,   "Home",                kGr},
    {0x25,   "CursorLeft",          kGr},
    {0x26,   "CursorUp",            kGr},
    {0x27,   "CursorRight",         kGr},
    {0x28,   "CursorDown",          kGr},
    {0x29,   "SELECT",              kNo},
    {0x2A,   "PRINT",               kNo},
    {0x2B,   "EXECUTE",             kNo},
    {0x2C,   "SNAPSHOT",            kNo},
    {0x2D,   "Ins",                 kGr},
    {0x2E,   "Del",                 kGr},
    {0x2F,   "HELP",                kGr},
    {0x5B,   "LeftWindowsKey",      kNo},
    {0x5C,   "RightWindowsKey",     kNo},
    {0x5D,   "ApplicationsKey",     kNo},
    {0x5E,   "",                    kNo},
    {0x5F,   "",                    kNo},
    {0x60,   "0",                   kKp},
    {0x61,   "1",                   kKp},
    {0x62,   "2",                   kKp},
    {0x63,   "3",                   kKp},
    {0x64,   "4",                   kKp},
    {0x65,   "5",                   kKp},
    {0x66,   "6",                   kKp},
    {0x67,   "7",                   kKp},
    {0x68,   "8",                   kKp},
    {0x69,   "9",                   kKp},
    {0x6A,   "*",                   kGr},
    {0x6B,   "+",                   kGr},
    {0x6C,   "SEPARATOR",           kGr},
    {0x6D,   "-",                   kGr},
    {0x6E,   ".",                   kKp},
    {0x6F,   "/",                   kGr},
    {0x70,   "F1",                  kNo},
    {0x71,   "F2",                  kNo},
    {0x72,   "F3",                  kNo},
    {0x73,   "F4",                  kNo},
    {0x74,   "F5",                  kNo},
    {0x75,   "F6",                  kNo},
    {0x76,   "F7",                  kNo},
    {0x77,   "F8",                  kNo},
    {0x78,   "F9",                  kNo},
    {0x79,   "F10",                 kNo},
    {0x7A,   "F11",                 kNo},
    {0x7B,   "F12",                 kNo},
    {0x7C,   "F13",                 kNo},
    {0x7D,   "F14",                 kNo},
    {0x7E,   "F15",                 kNo},
    {0x7F,   "F16",                 kNo},
    {0x80,   "F17",                 kNo},
    {0x81,   "F18",                 kNo},
    {0x82,   "F19",                 kNo},
    {0x83,   "F20",                 kNo},
    {0x84,   "F21",                 kNo},
    {0x85,   "F22",                 kNo},
    {0x86,   "F23",                 kNo},
    {0x87,   "F24",                 kNo},
    {0x88,   "",                    kNo},
    {0x89,   "",                    kNo},
    {0x8A,   "",                    kNo},
    {0x8B,   "",                    kNo},
    {0x8C,   "",                    kNo},
    {0x8D,   "",                    kNo},
    {0x8E,   "",                    kNo},
    {0x8F,   "",                    kNo},
    {0x90,   "NumLock",             kNo},
    {0x91,   "ScrollLock",          kNo},
}};

// Indexed by modifier number - 1.
constexpr std::array<ModifierWord, kModifierWordCount> kModifierWords = {{
//   number  word
    {1,      "Shift"},
    {2,      "Ctrl"},
    {3,      "CtrlShift"},
    {4,      "Alt"},
    {5,      "AltShift"},
    {6,      "CtrlAlt"},
    {7,      "CtrlAltShift"},
}};

// Pairs of unshifted and shifted character, as the keys of a US keyboard
// carry them.
constexpr std::string_view kShiftedPairs = "`~1!2@3#4$5%6^7&8*9(0)-_=+\\|[{]};:'\",<.>/?";

// The rows cover the two ranges of key numbers without gap, so a key
// number finds its row by arithmetic.
constexpr bool RowsCoverRanges() {
    // One index runs on through both loops, so the second range must start in the row right after
    // the first. 0x01..0x2F fill rows 0 to 46, which puts 0x5B in row 47 and, for example, F1
    // (0x70) in row 47 + 0x15 = 68.
    std::size_t row = 0;
    for (unsigned n = kFirstKeyRangeStart; n <= kFirstKeyRangeEnd; ++n, ++row) {
        if (kKeyNames[row].number != n) return false;
    }
    for (unsigned n = kSecondKeyRangeStart; n <= kSecondKeyRangeEnd; ++n, ++row) {
        if (kKeyNames[row].number != n) return false;
    }
    // Catches rows left over after the last range, which the loops never look at.
    return row == kKeyNames.size();
}

// No two keys share a name without regard to case, so the search order of
// the ranges never decides between two rows.
constexpr bool KeyNamesUnique() {
    for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
        // Starting behind i compares each pair once and keeps a row from being compared with
        // itself.
        for (std::size_t j = i + 1; j < kKeyNames.size(); ++j) {
            // Empty names are exempt because several unused numbers, such as 0x19 and 0x1A, share
            // them. Testing the first name is enough, since an empty second name cannot equal a
            // non-empty one. A new "Help" would be refused because of "HELP" at 0x2F.
            if (!kKeyNames[i].name.empty() && EqualsIgnoringCase(kKeyNames[i].name, kKeyNames[j].name)) return false;
        }
    }
    return true;
}

// A one-character key word is always read as that character, so a
// one-character name is reachable only behind its prefix. No name holds a
// blank or a tab, which separate the words of a key text.
constexpr bool KeyNamesReadable() {
    for (const KeyNameRow& row : kKeyNames) {
        // "0" at 0x60 passes because it carries the keypad prefix; the same row with kNo would
        // fail. Empty names have size 0 and pass.
        if (row.name.size() == 1 && row.prefix == KeyPrefix::kNone) return false;
        if (row.name.find_first_of(" \t") != std::string_view::npos) return false;
    }
    return true;
}

// Length in characters of the longest name, without its prefix. At present that is
// "LeftRightCenterBtn" with 18.
constexpr std::size_t LongestKeyName() {
    std::size_t longest = 0;
    for (const KeyNameRow& row : kKeyNames) longest = std::max(longest, row.name.size());
    return longest;
}

// Checks two things at once: that the word for number n sits at index n - 1, and that
// kLongestModifierWord is exactly the length of the longest word, now 12 for "CtrlAltShift".
constexpr bool ModifierWordsInOrder() {
    std::size_t longest = 0;
    for (std::size_t i = 0; i < kModifierWords.size(); ++i) {
        // The numbers add up from Shift 1, Ctrl 2 and Alt 4, so CtrlAlt is 2 + 4 = 6. Only the
        // number column is tested here; a word placed beside the wrong number would go unnoticed.
        if (kModifierWords[i].number != i + 1) return false;
        longest = std::max(longest, kModifierWords[i].word.size());
    }
    return longest == kLongestModifierWord;
}

constexpr bool ShiftedCharactersDistinct() {
    for (std::size_t i = 0; i < kShiftedPairs.size(); ++i) {
        // Searches only behind position i, which finds every repeat from its earlier occurrence.
        // For the last character the search starts at the end of the string and finds nothing.
        if (kShiftedPairs.find(kShiftedPairs[i], i + 1) != std::string_view::npos) return false;
    }
    return true;
}

static_assert(RowsCoverRanges(), "key rows must run 0x01..0x2F and 0x5B..0x91 without gap");
static_assert(KeyNamesUnique(), "key names must be unique without regard to case");
static_assert(KeyNamesReadable(), "every key name must be reachable from a key text");
// The length must match exactly, not merely be large enough, so adding a longer name or removing
// the longest one means changing the constant as well.
static_assert(LongestKeyName() == kLongestKeyName, "kLongestKeyName must match the table");
static_assert(kKeyNames[kHelpLineKeyNumber - kFirstKeyRangeStart].name == "HelpLine");
static_assert(kKeyNames[kSpacebarKeyNumber - kFirstKeyRangeStart].name == "Spacebar");
static_assert(kKeyNames[kShiftKeyNumber - kFirstKeyRangeStart].name == "Shift");
static_assert(kKeyNames[kAltKeyNumber - kFirstKeyRangeStart].name == "Alt");
// Also fails when only kLongestModifierWord is out of step with the words, though the message
// speaks of their order.
static_assert(ModifierWordsInOrder(), "modifier words must be numbered 1..7 in order");
static_assert(kShiftedPairs.size() == 2 * kShiftedPairCount, "shifted pairs are 21 pairs of characters");
// Covers both halves of the pairs, so a character found in the string has one partner and is
// either unshifted or shifted, never both.
static_assert(ShiftedCharactersDistinct(), "a character may appear in one shifted pair only");

}  // namespace

// The span views a constant with static lifetime, so it stays valid for the whole run. It includes
// the rows with empty names, which a search by name has to allow for.
std::span<const KeyNameRow> KeyNameTable() { return kKeyNames; }

// Modifier number m is at index m - 1; there is no entry for 0, no modifier.
std::span<const ModifierWord> ModifierWords() { return kModifierWords; }

// Unshifted characters stand at even positions, each followed by its shifted one: '1' is at 2 and
// '!' at 3. Letters are not in the string.
std::string_view ShiftedPairs() { return kShiftedPairs; }

}  // namespace quip::tables
