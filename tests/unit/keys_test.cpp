// Key texts, key codes, key names and display texts.
#include "tables/keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tables/named_constants.h"

namespace quip {
namespace {

using S = KeyParseStatus;

struct ParseCase {
    std::string_view text;
    KeyParseStatus status;
    KeyCode code;
    std::string_view keyWord;  // checked for failures with a message
};

const ParseCase kParseCases[] = {
    // Letters with Ctrl or Alt are lower-cased; the modifier word ignores case.
    {"Ctrl A", S::kKey, 0x0261, ""},
    {"Ctrl a", S::kKey, 0x0261, ""},
    {"ctrl a", S::kKey, 0x0261, ""},
    {"Alt X", S::kKey, 0x0478, ""},
    {"CtrlShift a", S::kKey, 0x0361, ""},
    // Shift alone folds into the character when the keyboard has a shifted form.
    {"Shift a", S::kKey, 0x0041, ""},
    {"Shift A", S::kKey, 0x0041, ""},
    {"Shift 1", S::kKey, 0x0021, ""},
    {"Shift `", S::kKey, 0x007E, ""},
    {"Shift [", S::kKey, 0x007B, ""},
    {"Shift /", S::kKey, 0x003F, ""},
    {"Shift ~", S::kKey, 0x017E, ""},
    // Plain characters, also a digit and the "=" of a "<=>" token.
    {"a", S::kKey, 0x0061, ""},
    {"A", S::kKey, 0x0041, ""},
    {"1", S::kKey, 0x0031, ""},
    {"=", S::kKey, 0x003D, ""},
    // Named keys.
    {"F1", S::kKey, 0x1070, ""},
    {"f24", S::kKey, 0x1087, ""},
    {"Escape", S::kKey, 0x101B, ""},
    {"Enter", S::kKey, 0x100D, ""},
    {"LeftBtn", S::kKey, 0x1001, ""},
    {"Control", S::kKey, 0x1011, ""},
    {"HelpLine", S::kKey, 0x100E, ""},
    {"ScrollLock", S::kKey, 0x1091, ""},
    {"SEPARATOR", S::kKey, 0x106C, ""},
    {"CtrlAlt Del", S::kKey, 0x162E, ""},
    // A modifier word alone names the key of that name.
    {"Shift", S::kKey, 0x1110, ""},
    {"Alt", S::kKey, 0x1412, ""},
    {"Shift Shift", S::kKey, 0x1110, ""},
    // Spacebar is the space character, under the character rules.
    {"Spacebar", S::kKey, 0x0020, ""},
    {"Shift Spacebar", S::kKey, 0x0120, ""},
    {"Ctrl Spacebar", S::kKey, 0x0220, ""},
    // Prefixes: named keys get the prefix bit, keypad digits and grey
    // operators stay the characters they type.
    {"GreyEnter", S::kKey, 0x900D, ""},
    {"greyENTER", S::kKey, 0x900D, ""},
    {"Ctrl GreyCursorUp", S::kKey, 0x9226, ""},
    {"KeyPad5", S::kKey, 0x2035, ""},
    {"keypad.", S::kKey, 0x202E, ""},
    {"Shift KeyPad5", S::kKey, 0x2135, ""},
    {"Grey*", S::kKey, 0x802A, ""},
    {"Grey/", S::kKey, 0x802F, ""},
    {"Grey-", S::kKey, 0x802D, ""},
    // Words are separated by any run of blanks and tabs.
    {"  F1 \t", S::kKey, 0x1070, ""},
    {"Ctrl\t \tA", S::kKey, 0x0261, ""},
    // Numeric key codes in every radix form, cut to 16 bits.
    {"12", S::kNumericKey, 0x000C, ""},
    {"4208", S::kNumericKey, 0x1070, ""},
    {"0x1B", S::kNumericKey, 0x001B, ""},
    {"1Bh", S::kNumericKey, 0x001B, ""},
    {"27", S::kNumericKey, 0x001B, ""},
    {"11011b", S::kNumericKey, 0x001B, ""},
    {"0x11070", S::kNumericKey, 0x1070, ""},
    {"4608", S::kNumericKey, 0x1200, ""},
    // Failures reported with the whole text.
    {"12b", S::kUnknownKey, kNoKey, "12b"},
    {"27 x", S::kUnknownKey, kNoKey, "27"},
    {"65535", S::kUnknownKey, kNoKey, "65535"},  // would be the absent key
    {"KeyPadEnter", S::kUnknownKey, kNoKey, "KeyPadEnter"},
    {"KeyPad*", S::kUnknownKey, kNoKey, "KeyPad*"},
    {"Grey5", S::kUnknownKey, kNoKey, "Grey5"},
    {"GreyF1", S::kUnknownKey, kNoKey, "GreyF1"},
    {"Grey", S::kUnknownKey, kNoKey, "Grey"},
    {"Ctrl", S::kUnknownKey, kNoKey, "Ctrl"},
    {"CtrlShift", S::kUnknownKey, kNoKey, "CtrlShift"},
    {"F25", S::kUnknownKey, kNoKey, "F25"},
    {"F1 F2", S::kUnknownKey, kNoKey, "F1"},
    {"Break", S::kUnknownKey, kNoKey, "Break"},
    // Failures after a modifier word name the key word.
    {"Ctrl A B", S::kUnknownKeyWord, kNoKey, "A"},
    {"Ctrl Foo", S::kUnknownKeyWord, kNoKey, "Foo"},
    {"Alt KeyPad*", S::kUnknownKeyWord, kNoKey, "KeyPad*"},
    // No word at all.
    {"", S::kEmpty, kNoKey, ""},
    {" \t ", S::kEmpty, kNoKey, ""},
};

class ParseKeyTextTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseKeyTextTest, GivesCodeOrFailure) {
    const ParseCase& c = GetParam();
    const KeyParse result = ParseKeyText(c.text);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.code, c.code) << std::hex << result.code;
    EXPECT_EQ(result.Succeeded(), c.code != kNoKey);
    if (c.status == S::kUnknownKey || c.status == S::kUnknownKeyWord) {
        EXPECT_EQ(result.keyWord, c.keyWord);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, ParseKeyTextTest, ::testing::ValuesIn(kParseCases));

TEST(ParseKeyText, RefusesTextsLongerThanTheWorkingBuffer) {
    const std::string atLimit = std::string(kMaxKeyTextLength - 2, ' ') + "F1";
    EXPECT_EQ(ParseKeyText(atLimit).code, 0x1070);

    for (const std::size_t length : {kMaxKeyTextLength + 1, std::size_t{1024}}) {
        const std::string text = std::string(length - 2, ' ') + "F1";
        const KeyParse result = ParseKeyText(text);
        EXPECT_EQ(result.status, S::kTooLong) << length;
        EXPECT_EQ(result.code, kNoKey);
        EXPECT_EQ(KeyParseMessage(result.status), quip::Msg::KeyTextTooLong);
    }
}

TEST(KeyMessages, CodesAndTextsOfEachFailure) {
    const struct {
        KeyParseStatus status;
        int code;
        std::string_view text;
    } cases[] = {
        {S::kUnknownKey, 213, "unknown key <%s>"},
        // A text of blanks is no key either: reported, not passed over.
        {S::kEmpty, 213, "unknown key <%s>"},
        {S::kTooLong, 213, "key text longer than %d characters"},
        {S::kUnknownKeyWord, 213, "unknown key '%s' in <%s>"},
    };
    for (const auto& c : cases) {
        const auto message = KeyParseMessage(c.status);
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(quip::InfoOf(*message).code, c.code);
        EXPECT_EQ(quip::InfoOf(*message).text, c.text);
    }
    for (const KeyParseStatus quiet : {S::kKey, S::kNumericKey}) {
        EXPECT_FALSE(KeyParseMessage(quiet).has_value());
    }
    EXPECT_EQ(quip::InfoOf(quip::Msg::OrvoKeyName).code, 5);
    EXPECT_EQ(quip::InfoOf(quip::Msg::OrvoKeyName).text, "Orvo name for key <%s> is <%s>");
}

struct NameCase {
    KeyCode code;
    std::string_view name;
    bool named;
};

const NameCase kNameCases[] = {
    {0x0261, "Ctrl A", true},
    {0x0361, "CtrlShift A", true},
    {0x0041, "A", true},
    {0x0061, "a", true},
    {0x0021, "!", true},
    {0x017E, "Shift ~", true},
    {0x1070, "F1", true},
    {0x100D, "Enter", true},
    {0x900D, "GreyEnter", true},
    {0x9226, "Ctrl GreyCursorUp", true},
    {0x2035, "KeyPad5", true},
    {0x802A, "Grey*", true},
    {0x162E, "CtrlAlt Del", true},
    {0x1011, "Control", true},
    {0x0020, "Spacebar", true},
    {0x0120, "Shift Spacebar", true},
    // The bare modifier keys drop their own bit; with another modifier they keep it.
    {0x1110, "Shift", true},
    {0x1412, "Alt", true},
    {0x1512, "AltShift Alt", true},
    {0x1210, "Ctrl Shift", true},
    // A named key without a key number is Break.
    {0x1000, "Break", true},
    {0x1200, "Ctrl Break", true},
    // A named key that does not take Grey shows without it.
    {0x9070, "F1", true},
    // Hexadecimal fallback: empty names, control characters.
    {0x9019, "0x9019", false},
    {0x1019, "0x1019", false},
    {0x000C, "0xc", false},
    {0x001B, "0x1b", false},
    {0x0000, "0x0", false},
    {0x0200, "0x200", false},
};

class KeyCodeToNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(KeyCodeToNameTest, WritesNameOrFallback) {
    const NameCase& c = GetParam();
    const KeyName name = KeyCodeToName(c.code);
    EXPECT_EQ(name.text.View(), c.name);
    EXPECT_EQ(name.named, c.named);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyCodeToNameTest, ::testing::ValuesIn(kNameCases));

// Every key a text can name, under every modifier, prints as a name that
// parses back to the same code.
TEST(KeyCodeToName, NamesParseBackToTheirCodes) {
    std::vector<std::string> keyWords;
    for (const tables::KeyNameRow& row : tables::KeyNameTable()) {
        if (row.name.empty()) continue;
        const std::string name(row.name);
        if (row.name.size() > 1) keyWords.push_back(name);
        if (row.prefix == tables::KeyPrefix::kGrey) keyWords.push_back(std::string(tables::kGreyPrefix) + name);
        if (row.prefix == tables::KeyPrefix::kKeyPad) keyWords.push_back(std::string(tables::kKeyPadPrefix) + name);
    }
    for (char c = '!'; c <= '~'; ++c) keyWords.emplace_back(1, c);

    std::vector<std::string> prefixes = {""};
    for (const tables::ModifierWord& m : tables::ModifierWords()) prefixes.push_back(std::string(m.word) + " ");
    for (const std::string& modifier : prefixes) {
        for (const std::string& word : keyWords) {
            const std::string text = modifier + word;
            const KeyParse parsed = ParseKeyText(text);
            ASSERT_EQ(parsed.status, S::kKey) << text;
            const KeyName name = KeyCodeToName(parsed.code);
            ASSERT_TRUE(name.named) << text;
            EXPECT_EQ(ParseKeyText(name.text.View()).code, parsed.code) << text << " -> " << name.text.View();
        }
    }
}

// The numeric code of a named key draws a note with its name.
TEST(KeyCodeToName, NumericCodeGetsTheNameForTheNote) {
    const KeyParse parsed = ParseKeyText("4208");
    ASSERT_EQ(parsed.status, S::kNumericKey);
    const KeyName name = KeyCodeToName(parsed.code);
    EXPECT_TRUE(name.named);
    EXPECT_EQ(name.text.View(), "F1");
}

struct DisplayCase {
    KeyCode first;
    KeyCode second;
    std::string_view bytes;
    std::size_t displayLength;
};

const DisplayCase kDisplayCases[] = {
    // One key: a modifier byte stands for the word and a blank.
    {0x0261, kNoKey, "\x02" "A", 6},
    {0x0061, kNoKey, "A", 1},
    {0x1070, kNoKey, "F1", 2},
    {0x900D, kNoKey, "GreyEnter", 9},
    {0x162E, kNoKey, "\x06" "Del", 11},
    {0x0120, kNoKey, "\x01" "Spacebar", 14},
    {0x1200, kNoKey, "\x02" "Break", 10},
    {0x2035, kNoKey, "KeyPad5", 7},
    // A missing second key recorded as 0.
    {0x0261, 0, "\x02" "A", 6},
    // Two Ctrl letters: the second shows as the bare letter.
    {0x026B, 0x0262, "\x02" "K B", 8},
    {0x026B, 0x1070, "\x02" "K F1", 9},
    {0x026B, 0x0362, "\x02" "K \x03" "B", 18},
    {0x046B, 0x0462, "\x04" "K \x04" "B", 11},
    {0x1070, 0x0262, "F1 \x02" "B", 9},
    // A key without a name writes nothing.
    {0x000C, kNoKey, "", 0},
    {0x026B, 0x000C, "", 0},
    {0x9019, 0x0261, "", 0},
    {kNoKey, kNoKey, "", 0},
};

class KeyDisplayTextTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(KeyDisplayTextTest, WritesCompactText) {
    const DisplayCase& c = GetParam();
    const KeyDisplay display = KeyDisplayText(c.first, c.second);
    EXPECT_EQ(display.bytes.View(), c.bytes);
    EXPECT_EQ(display.displayLength, c.displayLength);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyDisplayTextTest, ::testing::ValuesIn(kDisplayCases));

TEST(IsHelpLineKey, AnyModifiersButNoOtherFlags) {
    EXPECT_TRUE(IsHelpLineKey(0x100E));
    EXPECT_TRUE(IsHelpLineKey(0x170E));
    EXPECT_TRUE(IsHelpLineKey(ParseKeyText("Ctrl HelpLine").code));
    EXPECT_FALSE(IsHelpLineKey(0x900E));
    EXPECT_FALSE(IsHelpLineKey(0x000E));
    EXPECT_FALSE(IsHelpLineKey(0x100F));
}

// The flag bits are also named constants of the language; both must agree.
TEST(KeyFlags, AgreeWithTheNamedConstants) {
    const struct {
        std::string_view name;
        std::uint8_t flag;
    } cases[] = {
        {"keyshift", keyflag::kShift},     {"keyctrl", keyflag::kCtrl},
        {"keyalt", keyflag::kAlt},         {"keyaltgr", keyflag::kAltGr},
        {"keyvirtual", keyflag::kNamed},   {"keykeypad", keyflag::kKeyPad},
        {"keyscrolllock", keyflag::kScrollLock}, {"keyenhanced", keyflag::kGrey},
    };
    for (const auto& c : cases) {
        bool found = false;
        for (const tables::NamedConstant& constant : tables::NamedConstantTable()) {
            if (constant.name != c.name) continue;
            EXPECT_EQ(constant.value, c.flag) << c.name;
            found = true;
        }
        EXPECT_TRUE(found) << c.name;
    }
}

}  // namespace
}  // namespace quip
