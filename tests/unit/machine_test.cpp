// The reference machine: integer and string operations, frames and calls,
// built-in command records, editor variables, and the limits and faults
// that end a run.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <stdexcept>
#include <ostream>
#include <string>
#include <vector>

#include "macro_builder.h"
#include "tools/common/code_map.h"
#include "tools/quiprun/machine.h"

namespace quip::tools {
namespace {

using handmade::Assembler;
using handmade::Bytes;

// Runs `code` from offset `entry` (default: the label "Main", else 0).
struct Ran {
    // Does the whole run during construction: assemble, analyse, execute. Tests then just read the
    // outcome, the records and the final memory image. The options default to the machine's own
    // limits.
    explicit Ran(Assembler a, MachineOptions options = {}) {
        code = a.Finish();
        file.code = code;
        std::size_t entry = 0;
        try {
            // A missing "Main" label makes At throw std::out_of_range; the empty handler keeps
            // entry at 0, so a program without labels starts at its first byte.
            entry = a.At("Main");
        } catch (const std::out_of_range&) {
        }
        file.entries = {static_cast<std::uint32_t>(entry), 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
        map = AnalyzeCode(file);
        machine = std::make_unique<Machine>(file, map, options);
        // Registered before Run so that commands are recorded from the first step on. The callback
        // captures this object's address, so a Ran must stay where it was built while its machine
        // can still run.
        machine->OnCommand([this](const CommandRecord& r) { records.push_back(r); });
        outcome = machine->Run(entry);
    }

    std::int32_t Global(std::size_t at) const {
        const auto& image = machine->Image();
        std::uint32_t v = 0;
        // Reads four bytes, low byte first in memory, by starting at the highest: 05 00 00 00
        // gives 5 and FF FF FF FF gives -1. The index is decremented inside the condition because
        // an unsigned one can never drop below 0.
        for (std::size_t i = 4; i-- > 0;) v = (v << 8) | image[at + i];
        return static_cast<std::int32_t>(v);
    }

    std::string String(std::size_t at) const {
        const auto& image = machine->Image();
        // A string is a two-byte length, low byte first, followed by its characters; `at` must be
        // the offset of that length. The declared maximum is not stored in these bytes, so callers
        // cannot read it here.
        std::size_t length = image[at] | (image[at + 1] << 8);
        return std::string(image.begin() + static_cast<std::ptrdiff_t>(at + 2),
                           image.begin() + static_cast<std::ptrdiff_t>(at + 2 + length));
    }

    Bytes code;
    macro::MacroFile file;
    CodeMap map;
    std::unique_ptr<Machine> machine;
    std::vector<CommandRecord> records;
    RunOutcome outcome;
};

// Main: acc = left OP right, stored into the global at 0.
std::int32_t Binary(Op op, std::int32_t left, std::int32_t right) {
    Assembler a;
    // The left operand goes through the accumulator onto the stack and the right one stays in the
    // accumulator, which is where binary operations find them. Swapping the two loads would turn
    // -7 / 2 into 2 / -7.
    a.Integer(0).Label("Main").Emit(Op::LoadDword, left).Emit(Op::Push).Emit(Op::LoadDword, right).Emit(op);
    a.Emit(Op::StoreGlobalShort, 0).Emit(Op::Return);
    Ran r(a);
    EXPECT_EQ(r.outcome.end, RunEnd::Returned) << r.outcome.message;
    return r.Global(0);
}

// One operation with its operands and expected accumulator. In the table, Shl by -31 uses -31 & 31
// = 1 and gives 2, while Shr by 40 leaves -8 as it is. Mod takes the sign of the left operand: -7
// mod 3 is -1 and 7 mod -3 is 1.
struct BinaryCase {
    Op op;
    std::int32_t left;
    std::int32_t right;
    std::int32_t result;
};

// Integers wrap at 32 bits; division truncates, and a divisor 0 gives 0;
// shift counts from 32 up shift nothing and negative ones use their low five
// bits; comparisons are signed.
const BinaryCase kBinaryCases[] = {
    {Op::Add, INT32_MAX, 1, INT32_MIN},     {Op::Sub, INT32_MIN, 1, INT32_MAX},   {Op::Mul, 65536, 65536, 0},
    {Op::Mul, -7, 6, -42},                  {Op::Div, -7, 2, -3},                 {Op::Mod, -7, 3, -1},
    {Op::Mod, 7, -3, 1},                    {Op::Div, 5, 0, 0},                   {Op::Mod, 5, 0, 0},
    {Op::Div, INT32_MIN, -1, INT32_MIN},    {Op::Mod, INT32_MIN, -1, 0},          {Op::Shl, 1, 31, INT32_MIN},
    {Op::Shl, 1, 32, 1},                    {Op::Shl, 1, -31, 2},                 {Op::Shr, -8, 1, -4},
    {Op::Shr, -8, 40, -8},                  {Op::BitAnd, 12, 10, 8},              {Op::BitOr, 12, 10, 14},
    {Op::BitXor, 12, 10, 6},                {Op::Less, -1, 0, 1},                 {Op::Greater, -1, 0, 0},
    {Op::LessEqual, 3, 3, 1},               {Op::GreaterEqual, 2, 3, 0},          {Op::Equal, 4, 4, 1},
    {Op::NotEqual, 4, 4, 0},                {Op::Min, -5, 3, -5},                 {Op::Max, -5, 3, 3},
};

TEST(Machine, IntegerOperations) {
    for (const BinaryCase& c : kBinaryCases) {
        EXPECT_EQ(Binary(c.op, c.left, c.right), c.result)
            << MnemonicOf(c.op) << " " << c.left << ", " << c.right;
    }
}

TEST(Machine, UnaryOperations) {
    struct Case {
        Op op;
        std::int32_t value;
        std::int32_t result;
    };
    // INT32_MIN has no positive counterpart in 32 bits, so Abs returns it unchanged. Complement
    // flips the bits, turning 0 into -1, whereas LogicalNot yields just 0 or 1.
    const Case cases[] = {{Op::Increment, INT32_MAX, INT32_MIN}, {Op::Decrement, 0, -1}, {Op::MakeBoolean, -9, 1},
                          {Op::Abs, -5, 5},                      {Op::Abs, INT32_MIN, INT32_MIN}, {Op::Complement, 0, -1},
                          {Op::LogicalNot, 7, 0},                {Op::LogicalNot, 0, 1},  {Op::Negate, 5, -5}};
    for (const Case& c : cases) {
        Assembler a;
        a.Integer(0).Label("Main").Emit(Op::LoadDword, c.value).Emit(c.op).Emit(Op::StoreGlobalShort, 0).Emit(Op::Return);
        EXPECT_EQ(Ran(a).Global(0), c.result) << MnemonicOf(c.op) << " " << c.value;
    }
}

// Global strings: a 20-character destination at 0 and a 3-character one at 22.
Assembler StringProgram(const std::function<void(Assembler&)>& body) {
    Assembler a;
    // The first string takes 2 length bytes plus 20 characters, which puts the second at 22. The
    // bodies use these offsets as plain numbers, so a changed maximum here moves the second string
    // away from them.
    a.String("", 20).String("", 3).Label("Main");
    body(a);
    a.Emit(Op::Return);
    return a;
}

TEST(Machine, StringStoresAreCutAtTheirMaximum) {
    Ran r(StringProgram([](Assembler& a) {
        a.Emit(Op::AddrGlobal, 0).Emit(Op::Push).Text("abcdef").Emit(Op::StrCopy, 20);
        // The maximum comes from the instruction, not from the string's declaration: six
        // characters are there and the limit is 8, so XY fits and Z is dropped.
        a.Emit(Op::Push).Text("XYZ").Emit(Op::StrAppend, 8);  // the store left the address in acc
        a.Emit(Op::AddrGlobal, 22).Emit(Op::Push).Text("long").Emit(Op::StrCopy, 3);
        // The string already holds its three characters, so the Q is dropped and "lon" stays.
        a.Emit(Op::Push).Emit(Op::LoadSByte, 'Q').Emit(Op::StrAppendChar, 3);
    }));
    ASSERT_EQ(r.outcome.end, RunEnd::Returned) << r.outcome.message;
    EXPECT_EQ(r.String(0), "abcdefXY");
    EXPECT_EQ(r.String(22), "lon");
}

TEST(Machine, RunTimeMaximumForms) {
    Ran r(StringProgram([](Assembler& a) {
        // Address and text are both pushed and the maximum is in the accumulator, here 4, which
        // cuts "abcdef" to "abcd". The character form below takes the same order, with the
        // character in place of the text.
        a.Emit(Op::AddrGlobal, 0).Emit(Op::Push).Text("abcdef").Emit(Op::Push).Emit(Op::LoadSByte, 4).Emit(Op::StrCopyRuntime);
        a.Emit(Op::AddrGlobal, 22).Emit(Op::Push).Emit(Op::LoadSByte, 'z').Emit(Op::Push).Emit(Op::LoadOne);
        a.Emit(Op::StrCopyCharRuntime);
    }));
    ASSERT_EQ(r.outcome.end, RunEnd::Returned) << r.outcome.message;
    EXPECT_EQ(r.String(0), "abcd");
    EXPECT_EQ(r.String(22), "z");
}

// Positions count from 1. Start 0 with length 2 covers positions 0 and 1, and just the latter
// exists, giving "a"; start -5 with length 10 covers -5 to 4 and gives "abcd".
struct SubstringCase {
    std::int32_t start;
    std::int32_t length;
    const char* result;
};

// The characters at positions start .. start+length-1 that exist.
const SubstringCase kSubstrings[] = {{2, 3, "bcd"}, {1, 99, "abcdef"}, {0, 2, "a"}, {-5, 10, "abcd"},
                                     {6, 1, "f"},   {7, 1, ""},         {3, 0, ""},  {3, -2, ""}};

TEST(Machine, Substrings) {
    for (const SubstringCase& c : kSubstrings) {
        Ran r(StringProgram([&](Assembler& a) {
            // SubString expects text, start and length on the stack in this order and the
            // destination address in the accumulator; its operand is the destination's maximum.
            a.Text("abcdef").Emit(Op::Push).Emit(Op::LoadDword, c.start).Emit(Op::Push).Emit(Op::LoadDword, c.length);
            a.Emit(Op::Push).Emit(Op::AddrGlobal, 0).Emit(Op::SubString, 20);
        }));
        ASSERT_EQ(r.outcome.end, RunEnd::Returned) << r.outcome.message;
        EXPECT_EQ(r.String(0), c.result) << c.start << ", " << c.length;
    }
}

// Unlike in a substring read, a start of 0 counts as 1 with the length kept, so 0:2 replaces "ab".
// A negative length replaces nothing: 5:-1 inserts "xyz" before "ef", and the cut at 8 leaves
// "abcdxyze". A start past the end fills up with blanks; at 9 the "z" itself falls beyond the cut.
struct SpliceCase {
    std::int32_t start;
    std::int32_t length;
    const char* with;
    const char* result;
};

// s[start:length] = with on "abcdef", cut at 8 characters.
const SpliceCase kSplices[] = {{2, 3, "XY", "aXYef"},      {1, 1, "Q", "Qbcdef"}, {7, 0, "gh", "abcdefgh"},
                               {9, 1, "z", "abcdef  "},    {0, 2, "12", "12cdef"}, {3, 0, "++", "ab++cdef"},
                               {2, 99, "", "a"},           {5, -1, "xyz", "abcdxyze"}};

TEST(Machine, SubstringStores) {
    for (const SpliceCase& c : kSplices) {
        Ran r(StringProgram([&](Assembler& a) {
            // The 20 here lets the starting text in whole; the cut at 8 under test comes from
            // SubStore. Start, length and address are then pushed in that order, with the
            // replacement in the accumulator.
            a.Emit(Op::AddrGlobal, 0).Emit(Op::Push).Text("abcdef").Emit(Op::StrCopy, 20);
            a.Emit(Op::LoadDword, c.start).Emit(Op::Push).Emit(Op::LoadDword, c.length).Emit(Op::Push);
            a.Emit(Op::AddrGlobal, 0).Emit(Op::Push).Text(c.with).Emit(Op::SubStore, 8);
        }));
        ASSERT_EQ(r.outcome.end, RunEnd::Returned) << r.outcome.message;
        EXPECT_EQ(r.String(0), c.result) << c.start << ":" << c.length << " = " << c.with;
    }
}

TEST(Machine, StringComparisonsAndReads) {
    struct Case {
        Op op;
        const char* left;
        const char* right;
        std::int32_t result;
    };
    // Strings compare byte by byte as unsigned values: "B" (66) is below "a" (97), and 0x80 is
    // above "z", which a signed comparison would reverse. A string that is a prefix of the other
    // is the smaller one.
    const Case cases[] = {{Op::StrLess, "ab", "abc", 1},  {Op::StrLess, "B", "a", 1},      {Op::StrGreater, "\x80", "z", 1},
                          {Op::StrEqual, "ab", "ab", 1},  {Op::StrNotEqual, "ab", "aB", 1}, {Op::StrLessEqual, "b", "a", 0},
                          {Op::StrGreaterEqual, "", "", 1}};
    for (const Case& c : cases) {
        Ran r(StringProgram([&](Assembler& a) {
            a.Text(c.left).Emit(Op::Push).Text(c.right).Emit(c.op).Emit(Op::StoreGlobalShort, 0);
        }));
        EXPECT_EQ(r.Global(0), c.result) << MnemonicOf(c.op) << " " << c.left << " " << c.right;
    }
    Ran r(StringProgram([](Assembler& a) {
        a.Text("hello").Emit(Op::StrLength).Emit(Op::StoreGlobalShort, 0);
        // Text leaves the address of the string's length in the accumulator; the two increments
        // step over the two length bytes to the "h".
        a.Text("hello").Emit(Op::Increment).Emit(Op::Increment).Emit(Op::LoadByteAt).Emit(Op::StoreGlobalShort, 4);
    }));
    EXPECT_EQ(r.Global(0), 5);
    EXPECT_EQ(r.Global(4), 'h');
}

// Fact(n) with a parameter, a local, recursion; a `var integer` parameter
// stored through; the frame's locals start zeroed.
TEST(Machine, CallsFramesAndParameters) {
    Assembler a;
    // Global 0 receives the factorial, 4 is the target of Set, and 8 starts at -1 so that a 0
    // found there must come from the fresh local.
    a.Integer(0).Integer(0).Integer(-1);
    a.Label("Fact").Emit(Op::ParamBytes, 4).Emit(Op::FrameSize, 4);
    a.Emit(Op::LoadLocalShort, -4).Emit(Op::StoreGlobalShort, 8);  // a fresh local is 0
    a.Emit(Op::LoadLocalShort, 12).Emit(Op::Push).Emit(Op::LoadOne).Emit(Op::LessEqual).Jump(Op::JumpIfFalseShort, "more");
    a.Emit(Op::LoadOne).Emit(Op::Return);
    // The first push keeps n for the multiplication, the second passes n - 1. After the call the
    // argument is gone from the stack, so Mul pairs n with the returned value in the accumulator.
    a.Label("more").Emit(Op::LoadLocalShort, 12).Emit(Op::Push).Emit(Op::Decrement).Emit(Op::Push).Call("Fact");
    a.Emit(Op::Mul).Emit(Op::Return);
    // The last argument pushed lies at fp+12 and the one before it at fp+16, so 16 is the address
    // of the target and 12 the value to store.
    a.Label("Set").Emit(Op::ParamBytes, 8).Emit(Op::LoadLocalShort, 16).Emit(Op::Push).Emit(Op::LoadLocalShort, 12);
    a.Emit(Op::StoreIndirect).Emit(Op::Return);
    a.Label("Main").Emit(Op::LoadSByte, 10).Emit(Op::Push).Call("Fact").Emit(Op::StoreGlobalShort, 0);
    a.Emit(Op::AddrGlobal, 4).Emit(Op::Push).Emit(Op::LoadSByte, 77).Emit(Op::Push).Call("Set").Emit(Op::Return);
    Ran r(a);
    ASSERT_EQ(r.outcome.end, RunEnd::Returned) << r.outcome.message;
    EXPECT_EQ(r.Global(0), 3628800);
    EXPECT_EQ(r.Global(4), 77);
    EXPECT_EQ(r.Global(8), 0);
}

TEST(Machine, ArrayElements) {
    Assembler a;
    a.Integer(5).Integer(6).Integer(7).Integer(0);
    // The operand 3 is the number of elements, and index 2 selects the four bytes at offset 8,
    // holding 7. Index 3 equals the count and faults.
    a.Label("Main").Emit(Op::AddrGlobal, 0).Emit(Op::Push).Emit(Op::LoadSByte, 2).Emit(Op::ArrayElement, 3);
    a.Emit(Op::LoadIndirect).Emit(Op::StoreGlobalShort, 12);
    a.Emit(Op::AddrGlobal, 0).Emit(Op::Push).Emit(Op::LoadSByte, 3).Emit(Op::ArrayElement, 3).Emit(Op::Return);
    Ran r(a);
    EXPECT_EQ(r.Global(12), 7);
    EXPECT_EQ(r.outcome.end, RunEnd::Fault);
    // The four integers fill 0000 to 000F, so Main starts at 0010 and the second ArrayElement
    // lands at 0022; any instruction added before it changes this message.
    EXPECT_EQ(r.outcome.message, "array index 3 outside 0..2 at code offset 0022 in Main");
}

// AddLine with arguments is command 331: a string by value, then a long.
TEST(Machine, BuiltInCommandsAreRecorded) {
    Assembler a;
    a.Integer(0).Label("Main").Text("line").Emit(Op::PushStrVal).Emit(Op::LoadSByte, 3).Emit(Op::PushLong).Command(331);
    a.Emit(Op::StoreGlobalShort, 0).Command(787).Emit(Op::Return);
    Ran r(a);
    ASSERT_EQ(r.outcome.end, RunEnd::Returned) << r.outcome.message;
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.records[0].name, "AddLine+");
    // Arguments appear in the order they were pushed, strings in quotes and numbers as plain
    // decimals. A command without a known name is recorded as "#" and its number.
    EXPECT_EQ(r.records[0].args, (std::vector<std::string>{"\"line\"", "3"}));
    EXPECT_EQ(r.records[0].result, "0");
    EXPECT_FALSE(r.records[0].computed);
    EXPECT_EQ(r.records[1].name, "#787");
    EXPECT_EQ(r.Global(0), 0);
}

// SubStr (774, below 1024) writes its result into the temporary pushed
// before its arguments; Str is computed the same way.
TEST(Machine, PureFunctionsAreComputed) {
    Assembler a;
    a.String("", 20).String("", 20).Label("Main");
    // The destination address is pushed first and lies below the arguments. Position 2 with length
    // 3 of "abcdef" gives "bcd", which ends up in memory and, in quotes, in the record.
    a.Emit(Op::AddrGlobal, 0).Emit(Op::Push).Text("abcdef").Emit(Op::PushStrVal).Emit(Op::LoadSByte, 2).Emit(Op::PushInt);
    a.Emit(Op::LoadSByte, 3).Emit(Op::PushInt).Command(774);
    a.Emit(Op::AddrGlobal, 22).Emit(Op::Push).Emit(Op::LoadSByte, -42).Emit(Op::PushLong).Emit(Op::LoadZero);
    a.Emit(Op::PushInt).Command(780).Emit(Op::Return);
    Ran r(a);
    ASSERT_EQ(r.outcome.end, RunEnd::Returned) << r.outcome.message;
    EXPECT_EQ(r.String(0), "bcd");
    EXPECT_EQ(r.String(22), "-42");
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_TRUE(r.records[0].computed);
    EXPECT_EQ(r.records[0].result, "\"bcd\"");
}

// WriteLine (275) is a formatted list: its one string is in the accumulator.
TEST(Machine, FormattedListTakesTheAccumulator) {
    Assembler a;
    // The pushed 1 is not an argument in the record and is still on the stack after the command.
    // Drop removes it; on an empty stack Drop would end the run with an underflow.
    a.Label("Main").Emit(Op::LoadOne).Emit(Op::Push).Text("hi").Command(275).Emit(Op::Drop).Emit(Op::Return);
    Ran r(a);
    ASSERT_EQ(r.outcome.end, RunEnd::Returned) << r.outcome.message;
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0].name, "WriteLine");
    EXPECT_EQ(r.records[0].args, (std::vector<std::string>{"\"hi\""}));
}

// A repeated command runs as often as the count on the stack says.
TEST(Machine, RepeatedCommand) {
    Assembler a;
    // The label stands after the push, so the jump back repeats the command without reloading the
    // count of 3.
    a.Label("Main").Emit(Op::LoadSByte, 3).Emit(Op::Push).Label("cmd").Command(2).Jump(Op::RepeatCommand, "cmd");
    a.Emit(Op::Return);
    Ran r(a);
    ASSERT_EQ(r.outcome.end, RunEnd::Returned) << r.outcome.message;
    EXPECT_EQ(r.records.size(), 3u);
}

TEST(Machine, EditorVariablesKeepTheirValues) {
    Assembler a;
    a.Integer(0).Integer(0).Label("Main").Emit(Op::LoadSByte, 9).Emit(Op::SetVar, 158).Emit(Op::QueryAttr, 158);
    // Toggling a variable that was not set before leaves 1 in the accumulator. Setting, querying
    // and toggling each add a record, hence three.
    a.Emit(Op::StoreGlobalShort, 0).Emit(Op::ToggleVar, 90).Emit(Op::StoreGlobalShort, 4).Emit(Op::Return);
    Ran r(a);
    EXPECT_EQ(r.Global(0), 9);
    EXPECT_EQ(r.Global(4), 1);
    EXPECT_EQ(r.records.size(), 3u);
}

// A program, its limits and the way it must end. The program is a function, so a test builds its
// own Assembler when it runs; options hold the step limit, then the stack limit in bytes.
struct StopCase {
    const char* name;
    std::function<Assembler()> program;
    MachineOptions options;
    RunEnd end;
    const char* message;
};

// GoogleTest finds this overload by argument type and prints the case name; otherwise it would
// fall back to dumping the bytes of the struct.
void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

// Offsets in the messages name the instruction that failed: LoadSByte takes two bytes, so the bad
// load is at 0002. Running past the single LoadOne stops at 0001, outside the code, and that
// message names no procedure.
const StopCase kStops[] = {
    {"StepLimit", [] { return std::move(Assembler().Label("Main").Jump(Op::JumpShort, "Main")); }, {100, 4096},
     RunEnd::StepLimit, "step limit of 100 steps reached at code offset 0000 in Main"},
    {"StackLimit", [] { return std::move(Assembler().Label("Main").Call("Main")); }, {1000000, 120}, RunEnd::StackLimit,
     "stack limit of 120 bytes reached at code offset 0000 in Main"},
    {"FrameBeyondTheStack", [] { return std::move(Assembler().Label("Main").Emit(Op::FrameSize, 500).Emit(Op::Return)); },
     {1000, 256}, RunEnd::StackLimit, "stack limit of 256 bytes reached at code offset 0000 in Main"},
    {"Underflow", [] { return std::move(Assembler().Label("Main").Emit(Op::Drop).Emit(Op::Return)); }, {}, RunEnd::Fault,
     "operand stack underflow at code offset 0000 in Main"},
    {"BadAddress", [] { return std::move(Assembler().Label("Main").Emit(Op::LoadSByte, 5).Emit(Op::LoadIndirect).Emit(Op::Return)); },
     {}, RunEnd::Fault, "address 0x00000005 (4 bytes) lies outside memory at code offset 0002 in Main"},
    {"LeavesTheCode", [] { return std::move(Assembler().Label("Main").Emit(Op::LoadOne)); }, {}, RunEnd::Fault,
     "execution left the code at code offset 0001"},
    {"Halt", [] { return std::move(Assembler().Label("Main").Emit(Op::Halt)); }, {}, RunEnd::Halted, ""},
};

class MachineStops : public ::testing::TestWithParam<StopCase> {};

TEST_P(MachineStops, WithAClearMessage) {
    Ran r(GetParam().program(), GetParam().options);
    EXPECT_EQ(r.outcome.end, GetParam().end);
    EXPECT_EQ(r.outcome.message, GetParam().message);
}

// The case names become part of the test names, so they must be unique and hold just letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Machine, MachineStops, ::testing::ValuesIn(kStops),
                         [](const ::testing::TestParamInfo<StopCase>& c) { return c.param.name; });

}  // namespace
}  // namespace quip::tools
