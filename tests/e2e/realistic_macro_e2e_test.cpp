// A realistic macro of a few hundred lines (with an internal include file)
// that calls commands of every kind, reads and sets editor variables and
// uses set literals: it compiles without any diagnostic, its code decodes
// into whole instructions, and the calls that matter have their bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "call_bytes.h"
#include "harness.h"
#include "tables/instructions.h"

namespace {

using calltest::Bytes;
using calltest::Cat;
using calltest::Command;
using calltest::WithWord;
using e2e::Compile;
using e2e::Compiled;
using e2e::TempDir;
namespace op = quiptest::op;

// Each cfgint or cfgstr call here has a pattern in the test's table, with 138 for RightMargin, 20
// for BackupExt and 152 for Insert. The text declares procedures only. A global added here would
// take storage and shift the offsets the test expects, and a public procedure would change the
// expected count of five names.
constexpr std::string_view kSettingsInclude = R"quip(// Settings reached by number, for tools that step through them.

integer proc SwapMargin(integer margin)
    integer previous
    previous = QueryInt(cfgint(RightMargin))
    SetInt(cfgint(RightMargin), margin)
    return (previous)
end

proc ToggleInsertByNumber()
    ToggleInt(cfgint(Insert))
end

string proc BackupExtension()
    return (QueryStr(cfgstr(BackupExt)))
end

proc SetBackupExtension(string value)
    SetStr(cfgstr(BackupExt), value)
end
)quip";

// The globals' order and declared sizes fix the storage offsets used by the test: 8 for gHookId,
// 16 for gCommentPrefix, 26 for gWordChars and 60 for gTabStops. Locals matter too, since patterns
// hold the stack offsets of n and address in Main. Calls quoted in the test's table must keep
// their arguments, because the bytes expected for them are written out by hand.
constexpr std::string_view kWordTools = R"quip(// Word tools: navigation, commenting, trimming, counting and reporting for
// the current file, with its settings kept in editor variables.

constant kMaxWidth = 72

integer gWordCount, gLineCount, gHookId
integer gLastTicks = 0
string gCommentPrefix[8] = "// "
string gWordChars[32]
string gTabStops[32] = tabset('5 9 13 17 21 25')
string gStatus[80]

#include "settings.si"

forward proc ShowStatus()

// The characters that make words: letters, digits and the underscore.
public proc InitWordChars()
    gWordChars = chrset('a-zA-Z0-9_')
end

integer proc IsWordChar(integer c)
    return (Chr(c) in 'a'..'z', 'A'..'Z', '0'..'9', '_')
end

// Moves to the first character of the next word; returns whether it found one.
integer proc NextWordStart()
    while isWord() and Right()
    endwhile
    while not isWord()
        if not Right()
            if not Down()
                return (False)
            endif
            BegLine()
        endif
    endwhile
    return (True)
end

// Counts the words of the current line.
integer proc WordsOnLine()
    integer n, col, inside
    string line[255]

    line = GetText(1, CurrLineLen())
    n = 0
    inside = False
    for col = 1 to Length(line)
        if IsWordChar(Asc(line[col]))
            if not inside
                n = n + 1
                inside = True
            endif
        else
            inside = False
        endif
    endfor
    return (n)
end

// Counts words and lines of the whole file, keeping the cursor in place.
public proc CountWords()
    gWordCount = 0
    gLineCount = 0
    PushPosition()
    BegFile()
    repeat
        gWordCount = gWordCount + WordsOnLine()
        gLineCount = gLineCount + 1
    until not Down()
    PopPosition()
    Message("Words: ", gWordCount; "Lines:"; gLineCount)
end

// Comments or uncomments the lines of the marked block, or the current line.
proc ToggleComment()
    integer first, last, line
    string text[255]

    if isBlockMarked()
        first = Query(BlockBegLine)
        last = Query(BlockEndLine)
    else
        first = CurrLine()
        last = first
    endif
    PushPosition()
    for line = first to last
        GotoLine(line)
        text = GetText(1, CurrLineLen())
        if Pos(gCommentPrefix, text) == 1
            BegLine()
            DelChar(Length(gCommentPrefix))
        else
            BegLine()
            InsertText(gCommentPrefix, _INSERT_)
        endif
    endfor
    PopPosition()
end

// Removes blanks at the ends of every line of the file.
proc TrimFile()
    integer removed
    string before[255], after[255]

    removed = 0
    PushPosition()
    BegFile()
    repeat
        before = GetText(1, CurrLineLen())
        after = RTrim(before)
        if after <> before
            removed = removed + Length(before) - Length(after)
            BegLine()
            KillToEol()
            InsertText(after, _OVERWRITE_)
        endif
    until not Down()
    PopPosition()
    Message(Format("Removed ", removed:5, " blank(s)"))
end

// The tab width steps through 2, 4 and 8.
proc CycleTabWidth()
    case Query(TabWidth)
        when 2
            Set(TabWidth, 4)
        when 4
            Set(TabWidth, 8)
        otherwise
            Set(TabWidth, 2)
    endcase
    ShowStatus()
end

proc ToggleSettings()
    Toggle(ExpandTabs)
    Toggle(ShowLineNumbers)
    Set(Insert, not Query(Insert))
    ShowStatus()
end

// Moves down by a page of eight lines, or by the count the user gives.
proc MoveDown(integer count)
    if count == 0
        Down(8)
    else
        Down(count)
    endif
    Right(3)
    WordRight()
end

// Asks for a word and searches for it as a whole word.
proc FindWord()
    string word[64] = ""
    integer found

    if Ask("Find word:", word) and Length(word) > 0
        found = Find(word, "w")
        if not found
            Warn("Not found: ", word)
            Alarm()
        else
            MarkFoundText()
        endif
    endif
end

// Replaces tabs of the current line with blanks up to the tab stops.
proc DetabLine()
    integer col
    string line[255]

    line = GetText(1, CurrLineLen())
    col = Pos(Chr(9), line)
    while col > 0
        GotoPos(col)
        DelChar()
        InsertText(Format("":DistanceToTab(), " "), _INSERT_)
        line = GetText(1, CurrLineLen())
        col = Pos(Chr(9), line)
    endwhile
end

// The status line: file name, position, tab width and insert mode.
proc ShowStatus()
    gStatus = Format(SplitPath(CurrFilename(), _NAME_ | _EXT_):-20; CurrLine():6; CurrCol():4;
                     "tab"; Query(TabWidth):2; iif(Query(Insert), "ins", "ovr"))
    PutStrXY(1, Query(ScreenRows), gStatus, Query(StatusLineAttr))
end

// Timing of the last command, shown after each one.
public proc AfterCommand()
    integer now
    now = GetClockTicks()
    if now - gLastTicks > 18
        ShowStatus()
    endif
    gLastTicks = now
end

public proc DrawStatus()
    UpdateDisplay()
end

// Writes a report of the settings into a new buffer.
proc WriteReport()
    integer id
    string ext[32]

    id = CreateTempBuffer()
    if id == 0
        Warn("No buffer")
        return ()
    endif
    ext = CurrExt()
    AddLine(Format("Backup extension: ", Query(BackupExt)))
    AddLine(Format("Default extension: ", Query(DefaultExt)))
    AddLine(Format("Tab width:", Query(TabWidth):4:"0"))
    AddLine(Format("Right margin:", Query(RightMargin):6:" ":16))
    AddLine(Format("Screen:", Query(ScreenRows), "x", Query(ScreenCols)))
    AddLine(Format("Extension: ", ext:-8:"."))
    AddLine()
    BegFile()
    GotoBufferId(id)
end

// Reads a global integer kept by another macro.
integer proc SharedCounter()
    integer value
    value = GetGlobalInt("WordTools.Counter")
    SetGlobalInt("WordTools.Counter", value + 1)
    SetGlobalStr("WordTools.Last", CurrFilename())
    return (value)
end

proc Upcase()
    string word[64]
    word = GetWord()
    if Length(word)
        word = Upper(word)
        DelRightWord()
        InsertText(word, _INSERT_)
    endif
end

proc Main()
    integer i, n, address

    InitWordChars()
    Set(WordSet, gWordChars)
    Set(VarTabs, gTabStops)
    Set(BackupExt, ".bak")
    n = SharedCounter()
    address = Addr(n)
    for i = 1 to 3
        CountWords()
    endfor
    ToggleComment()
    TrimFile()
    CycleTabWidth()
    ToggleSettings()
    MoveDown(0)
    MoveDown(n)
    FindWord()
    DetabLine()
    Upcase()
    WriteReport()
    if NextWordStart()
        WriteLine("Next word at ", CurrLine(), ":", CurrCol(); address)
    endif
    Write(SubStr(CurrFilename(), 1); Str(n, 16))
    WriteLine()
    ToggleInsertByNumber()
    n = SwapMargin(kMaxWidth)
    SetBackupExtension(".old")
    Message(BackupExtension(), n)
end

proc WhenLoaded()
    gHookId = Hook(_AFTER_COMMAND_, AfterCommand)
    HookDisplay(DrawStatus, , , )
end

proc WhenPurged()
    if gHookId
        UnHook(AfterCommand)
    endif
end
)quip";

// The globals' storage comes first; the procedures follow from 176.
constexpr int kWordChars = 26, kTabStops = 60, kHookId = 8;
// Four integers of 4 bytes take 0 to 15, and each string takes its declared size plus a 2-byte
// length. So gCommentPrefix[8] ends at 26, gWordChars[32] at 60, gTabStops[32] at 94 and
// gStatus[80] at 176. Adding or resizing a global moves this value, and possibly the offsets
// above.
constexpr int kFirstProcedure = 176;
// The value lies outside 0 to 255, so it can't be confused with a real byte; that is why Pattern
// holds ints.
constexpr int kAny = -1;  // any byte, in a pattern

using Pattern = std::vector<int>;

// Widens each byte to an int. A byte 0xFF becomes 255, not -1, so bytes passed through here never
// turn into the wildcard.
Pattern Exactly(const Bytes& bytes) { return Pattern(bytes.begin(), bytes.end()); }

// The offsets of the instructions from `from` to the end of the code;
// empty when some byte is no instruction or one runs past the end.
std::vector<std::size_t> InstructionStarts(const Bytes& code, std::size_t from) {
    std::vector<std::size_t> starts;
    // The step is taken in the body, because instructions differ in length and only decoding one
    // tells where the next begins.
    for (std::size_t at = from; at < code.size();) {
        // The subspan hands over everything that is left, so the decoder can tell when an
        // instruction is cut off by the end of the code.
        std::size_t length = quip::InstructionLength(std::span(code).subspan(at));
        // This has to come before the step: a length of 0 would leave the position unchanged and
        // the loop would never end. The starts found so far are dropped, so a caller never works
        // with a partly decoded program.
        if (length == 0) return {};
        starts.push_back(at);
        at += length;
    }
    return starts;
}

// Whether the pattern occurs at one of the instruction starts.
bool Contains(const Bytes& code, const std::vector<std::size_t>& starts, const Pattern& pattern) {
    // Trying only instruction starts keeps operand bytes that happen to look like an opcode from
    // counting as a match. Only the first byte of the pattern has to be aligned; the rest may run
    // over several instructions.
    for (std::size_t at : starts) {
        // Keeps code[at + i] below within the code when a long pattern is tried near the end.
        if (at + pattern.size() > code.size()) continue;
        bool match = true;
        for (std::size_t i = 0; i < pattern.size() && match; ++i) {
            // The wildcard is tested first and accepts whatever byte stands there; otherwise the
            // byte is promoted to int and must be equal.
            match = pattern[i] == kAny || code[at + i] == pattern[i];
        }
        // One occurrence is enough, wherever it is. The answer doesn't tell which procedure holds
        // the match or how often it occurs.
        if (match) return true;
    }
    return false;
}

// The public table: name to code offset.
std::map<std::string, unsigned> Publics(const Bytes& table) {
    std::map<std::string, unsigned> out;
    // Entries start after the first 4 bytes. An entry has 14 bytes before its name, and the loop
    // ends when fewer than that remain.
    for (std::size_t at = 4; at + 14 <= table.size();) {
        // Words are stored low byte first: the bytes 0x2C, 0x01 read as 0x012C, or 300.
        const unsigned length = table[at] | (table[at + 1] << 8);
        const unsigned offset = table[at + 2] | (table[at + 3] << 8);
        const std::size_t nameLength = table[at + 13];
        // The name has no terminator, so its end comes from the length byte just before it. Were a
        // name listed twice, the later offset would replace the earlier one and the map would be
        // smaller than the table.
        out[std::string(table.begin() + static_cast<std::ptrdiff_t>(at + 14),
                        table.begin() + static_cast<std::ptrdiff_t>(at + 14 + nameLength))] = offset;
        // The length doesn't count its own two bytes: an entry with length 20 is followed by the
        // next one 22 bytes on. The 2 also moves the loop forward when the length is 0.
        at += 2 + length;
    }
    return out;
}

// Builds the 256-bit set expected for a set literal, one bit for each character or number. Both
// ends of a range are included and must lie in 0 to 255; a single member is written as a range
// such as {5, 5}.
Bytes SetBytes(std::initializer_list<std::pair<int, int>> ranges) {
    Bytes set(32, 0);
    for (auto [first, last] : ranges) {
        // Member c is bit c % 8 of byte c / 8, so 'a' (97) is bit 1 of byte 12. Bits are or-ed in
        // because members share bytes: tab stops 9 and 13 both fall in byte 1 and give 0x02 | 0x20
        // = 0x22.
        for (int c = first; c <= last; ++c) set[static_cast<std::size_t>(c / 8)] |= static_cast<std::uint8_t>(1 << (c % 8));
    }
    return set;
}

// Compiles the macro once and checks the result from the outside in: exit code and messages, entry
// points, public names, decoding, stored data, then single calls. The ASSERT lines guard steps
// that later ones rely on, while the EXPECT lines let the rest run, so one run can show several
// differences.
TEST(RealisticMacro, CompilesCleanlyWithTheExpectedCalls) {
    TempDir dir;
    // The include has to be in the directory before compiling, under the very name that the
    // #include line of the macro uses.
    dir.Write("settings.si", kSettingsInclude);
    Compiled compiled = Compile(dir, kWordTools);
    ASSERT_EQ(compiled.exitCode, 0) << compiled.output;
    // Checked apart from the exit code, so that a message printed by an otherwise successful
    // compile fails the test too.
    EXPECT_TRUE(e2e::Messages(compiled.output).empty()) << compiled.output;
    const Bytes& code = compiled.code;

    // Main, WhenLoaded and WhenPurged are defined; there is no MainMenu.
    for (int i = 0; i < 3; ++i) EXPECT_NE(compiled.entry[i], 0xFFFFFFFFu) << i;
    // 0xFFFFFFFF is the offset that marks an entry point the macro doesn't define.
    EXPECT_EQ(compiled.entry[3], 0xFFFFFFFFu);
    // Left non-const because operator[] is used for the lookups below; a name absent from the
    // table would read as offset 0.
    std::map<std::string, unsigned> publics = Publics(compiled.publics);
    // The five are InitWordChars, CountWords, AfterCommand and DrawStatus, declared public in the
    // macro, and the entry "++main++".
    ASSERT_EQ(publics.size(), 5u);
    EXPECT_EQ(publics["++main++"], compiled.entry[0]);

    // Every byte from the first procedure on belongs to a whole instruction.
    const std::vector<std::size_t> starts = InstructionStarts(code, kFirstProcedure);
    // An empty list means that decoding failed somewhere. Stopping here avoids a failure for every
    // pattern below, none of which could be found without starts.
    ASSERT_FALSE(starts.empty());

    // The tab stops preset by a set literal in the global's storage.
    EXPECT_EQ(Bytes(code.begin() + kTabStops, code.begin() + kTabStops + 34),
              Cat({{32, 0}, SetBytes({{5, 5}, {9, 9}, {13, 13}, {17, 17}, {21, 21}, {25, 25}})}));
    // InitWordChars stores a 32-byte character set.
    const Bytes wordChars = SetBytes({{'a', 'z'}, {'A', 'Z'}, {'0', '9'}, {'_', '_'}});
    // The 42 bytes are the whole procedure: 3 to address gWordChars, 1 to push, 3 for the inline
    // string's opcode and length, 32 of set data, 2 for the copy with its maximum length 32, and 1
    // to return.
    EXPECT_EQ(Bytes(code.begin() + publics["InitWordChars"], code.begin() + publics["InitWordChars"] + 42),
              Cat({WithWord(op::AddrGlobal, kWordChars), {op::Push}, WithWord(op::InlineString, 32), wordChars,
                   {op::StrCopy, 32, op::Return}}));

    // The code expected for an argument left out; HookDisplay(DrawStatus, , , ) needs it three
    // times after its first argument.
    const Bytes pushEmpty = {op::LoadSByte, 0xFF, op::PushInt};
    const struct {
        std::string_view what;
        Pattern pattern;
    } calls[] = {
        {"Hook(_AFTER_COMMAND_, AfterCommand)",
         Exactly(Cat({WithWord(op::LoadSWord, static_cast<int>(publics["AfterCommand"])), {op::PushInt},
                      Command(351), {op::StoreGlobalShort, kHookId}}))},
        {"HookDisplay(DrawStatus, , , )",
         Exactly(Cat({WithWord(op::LoadSWord, static_cast<int>(publics["DrawStatus"])), {op::PushInt}, pushEmpty,
                      pushEmpty, pushEmpty, Command(821)}))},
        {"CountWords()", Exactly(WithWord(op::Call, static_cast<int>(publics["CountWords"])))},
        {"Right(3)", Exactly({2, 2, 2})},
        {"Down(8)", {op::LoadSByte, 8, op::Push, kAny, op::RepeatCommand, 0xFE}},
        {"Down(count)", {op::LoadLocalShort, 12, op::JumpIfFalseShort, 5, op::Push, kAny, op::RepeatCommand, 0xFE}},
        {"DelChar(Length(gCommentPrefix))",
         {op::AddrGlobal, 16, 0, op::StrLength, op::JumpIfFalseShort, 5, op::Push, kAny, op::RepeatCommand, 0xFE}},
        {"Set(WordSet, gWordChars)", Exactly(Cat({WithWord(op::AddrGlobal, kWordChars), {op::SetStrVar, 17}}))},
        {"Query(BlockBegLine)", Exactly(Command(796))},
        {"Set(Insert, not Query(Insert))", {op::QueryAttr, 152, op::LogicalNot, op::SetVar, 152}},
        {"Toggle(ExpandTabs) Toggle(ShowLineNumbers)", {op::ToggleVar, 150, op::ToggleVar, 156}},
        {"Query(BackupExt) as an argument", {op::Push, op::QueryVar, 20, op::StrCopy, 0xFF}},
        {"WriteLine(...)", Exactly(Cat({Command(274), Command(275)}))},
        {"Message(...)", Exactly(Command(639))},
        {"QueryInt(cfgint(RightMargin))", Exactly(Cat({WithWord(op::LoadSWord, 138), {op::PushLong}, Command(768)}))},
        {"SetInt(cfgint(RightMargin), margin)",
         Exactly(Cat({WithWord(op::LoadSWord, 138), {op::PushLong, op::LoadLocalShort, 12}, Command(770)}))},
        {"QueryStr(cfgstr(BackupExt))", Exactly(Cat({{op::LoadSByte, 20, op::PushLong}, Command(769)}))},
        {"ToggleInt(cfgint(Insert))", Exactly(Cat({WithWord(op::LoadSWord, 152), {op::PushLong}, Command(772)}))},
        {"address = Addr(n)", Exactly(Cat({WithWord(op::AddrLocal, -8), {op::StoreLocalShort, 0xF4}}))},
    };
    // Each pattern is searched in the whole code, and the source text in `what` names the one that
    // is missing. Stack offsets in the patterns follow from the declarations: Main's i, n and
    // address lie at -4, -8 and -12, and -12 as a byte is 0xF4. Numbers above 127, such as 138 and
    // 152, are expected with a word load, while 20 fits the signed byte form.
    for (const auto& c : calls) EXPECT_TRUE(Contains(code, starts, c.pattern)) << c.what;
}

}  // namespace
