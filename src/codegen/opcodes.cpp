/*
 * Describes each instruction by its opcode byte and works out how many bytes an encoded
 * instruction takes. The instructions are listed in a sparse, sorted row list that is checked at
 * compile time and then spread into a table of 256 entries indexed directly by the byte. Both
 * lookups at the end read that constant table, so they need no set-up call and no search. A wrong
 * operand kind in a row gives a wrong length, and code that steps from one instruction to the next
 * by that length would lose its place.
 */
#include "codegen/opcodes.h"

#include <algorithm>

namespace quip {

namespace {

// One line of the list below. The name is a view, which stays valid because the rows give it
// string literals.
struct OpRow {
    std::uint8_t code;
    std::string_view name;
    Operands operands;
};

// opcode  name               operands
constexpr OpRow kOpRows[] = {
    {144, "PUSH0",            Operands::None},
    {145, "PUSH1",            Operands::None},
    {146, "INITLOCALSTR",     Operands::SWord},
    {147, "CALLEXTERNAL",     Operands::Word},
    {149, "PARAMBYTES",       Operands::Word},
    {150, "FRAMESIZE",        Operands::Word},
    {151, "RETURN",           Operands::None},
    {152, "HALT",             Operands::None},
    {153, "CALL",             Operands::Word},
    {155, "BEGINEXTERNAL",    Operands::None},
    {156, "DROP",             Operands::None},
    {157, "PUSH",             Operands::None},
    {158, "PUSHBYTE",         Operands::None},
    {159, "PUSHINT",          Operands::None},
    {160, "PUSHLONG",         Operands::None},
    {161, "PUSHSTRVAL",       Operands::None},
    {162, "TEMPRESULT",       Operands::WordByte},
    {163, "TEMPCSTR",         Operands::WordByte},
    {164, "LOAD0",            Operands::None},
    {165, "LOAD1",            Operands::None},
    {166, "LDLITBYTE",        Operands::SByte},
    {167, "LDLITINT",         Operands::SWord},
    {168, "LDLITLONG",        Operands::Dword},
    {169, "LOADLOCAL",        Operands::SWord},
    {170, "ADDRLOCAL",        Operands::SWord},
    {171, "LOADLOCALS",       Operands::SByte},
    {172, "LOADGLOBAL",       Operands::Word},
    {173, "LOADGLOBALS",      Operands::Byte},
    {174, "ADDRGLOBAL",       Operands::Word},
    {175, "LOADBYTEAT",       Operands::None},
    {176, "STRLENGTH",        Operands::None},
    {178, "LOADINDIRECT",     Operands::None},
    {179, "STORELOCAL",       Operands::SWord},
    {180, "STORELOCALS",      Operands::SByte},
    {181, "STOREGLOBAL",      Operands::Word},
    {182, "STOREGLOBALS",     Operands::Byte},
    {185, "STOREINDIRECT",    Operands::None},
    {186, "LDSTRING",         Operands::CountedText},
    {188, "STRCOPY",          Operands::Byte},
    {189, "STRCOPYRT",        Operands::None},
    {190, "STRAPPEND",        Operands::Byte},
    {191, "STRCOPYCHAR",      Operands::Byte},
    {192, "STRCOPYCHARRT",    Operands::None},
    {193, "STRAPPENDCHAR",    Operands::Byte},
    {194, "SUBSTRING",        Operands::Byte},
    {196, "SUBSTORE",         Operands::Byte},
    {197, "SUBSTORERT",       Operands::None},
    {198, "QUERYATTR",        Operands::Byte},
    {199, "QUERYVAR",         Operands::Byte},
    {200, "SETVAR",           Operands::Byte},
    {201, "SETSTRVAR",        Operands::Byte},
    {202, "TOGGLEVAR",        Operands::Byte},
    {203, "DUP",              Operands::None},
    {204, "REPEATCMD",        Operands::SByte},
    {205, "EXCHANGE",         Operands::None},
    {206, "JUMP",             Operands::SWord},
    {207, "JUMPTRUE",         Operands::SWord},
    {208, "JUMPFALSE",        Operands::SWord},
    {209, "JUMPS",            Operands::SByte},
    {210, "JUMPTRUES",        Operands::SByte},
    {211, "JUMPFALSES",       Operands::SByte},
    {212, "MIN",              Operands::None},
    {213, "MAX",              Operands::None},
    {214, "INC",              Operands::None},
    {215, "DEC",              Operands::None},
    {216, "MAKEBOOL",         Operands::None},
    {217, "ABS",              Operands::None},
    {218, "COMPLEMENT",       Operands::None},
    {219, "NOT",              Operands::None},
    {220, "NEGATE",           Operands::None},
    {221, "MUL",              Operands::None},
    {222, "MOD",              Operands::None},
    {223, "DIV",              Operands::None},
    {224, "ADD",              Operands::None},
    {225, "SUB",              Operands::None},
    {226, "AND",              Operands::None},
    {227, "XOR",              Operands::None},
    {228, "OR",               Operands::None},
    {229, "SHL",              Operands::None},
    {230, "SHR",              Operands::None},
    {231, "ARRAYELEMENT",     Operands::Word},
    {233, "LT",               Operands::None},
    {234, "GT",               Operands::None},
    {235, "GE",               Operands::None},
    {236, "LE",               Operands::None},
    {237, "STRLT",            Operands::None},
    {238, "STRGT",            Operands::None},
    {239, "STRLE",            Operands::None},
    {240, "STRGE",            Operands::None},
    {241, "EQ",               Operands::None},
    {242, "NE",               Operands::None},
    {243, "STREQ",            Operands::None},
    {244, "STRNE",            Operands::None},
    {246, "CALLMENU",         Operands::Word},
    {247, "CALLMENUARG",      Operands::Word},
};

// Comparing neighbours is enough: when each code is greater than the one before, no two rows
// anywhere can share one. The test is `>=`, so 147 followed by 149 passes, while 147 followed by
// 147 or 146 fails. A repeat must not get through, since the later row would silently replace the
// earlier one in MakeTable.
constexpr bool RowsAreSortedAndUnique() {
    for (std::size_t i = 1; i < std::size(kOpRows); ++i) {
        if (kOpRows[i - 1].code >= kOpRows[i].code) return false;
    }
    return true;
}
static_assert(RowsAreSortedAndUnique(), "opcode rows must be sorted by opcode, without repeats");
// Catches a row lost or added by accident, which the order check would accept. Change the number
// together with the list.
static_assert(std::size(kOpRows) == 95);

// The full table by opcode: built-in commands below 110 take no operands;
// the bytes 248..252 start a two-byte built-in command.
constexpr std::array<OpInfo, 256> MakeTable() {
    // Bytes that get neither a row nor a command entry keep this value-initialized OpInfo. One of
    // them is 148, which the fixup records use as kLabelOrReference and which therefore must not
    // become an opcode here.
    std::array<OpInfo, 256> table{};
    for (const OpRow& row : kOpRows) table[row.code] = OpInfo{row.name, row.operands};
    // Starts one past the base, so the entry of the base byte itself stays as the rows left it.
    // The loop runs after the rows, so a row added for one of these five bytes would be
    // overwritten.
    for (int c = kTwoByteCommandBase + 1; c <= kTwoByteCommandBase + 5; ++c) {
        table[static_cast<std::size_t>(c)] = OpInfo{"COMMAND", Operands::Byte};
    }
    return table;
}

// Being constexpr, the table is complete before any code runs, so even initializers of other
// static objects can use it.
constexpr auto kOpTable = MakeTable();

}  // namespace

// The index needs no range check, because a byte cannot exceed 255 and the table has 256 entries.
// The reference stays valid for the whole run.
const OpInfo& OpcodeInfo(std::uint8_t opcode) { return kOpTable[opcode]; }

// `code` must point at the opcode byte of an instruction, not into its operands. One byte is read,
// or three for counted text, so those must lie within the buffer.
int InstructionLength(const std::uint8_t* code) {
    const OpInfo& info = kOpTable[code[0]];
    // The text length follows the opcode as 16 bits, low byte first, and the 3 covers the opcode
    // and that count. With count bytes 5 and 1 the text has 5 + 256 = 261 bytes and the
    // instruction 264.
    if (info.operands == Operands::CountedText) return 3 + (code[1] | (code[2] << 8));
    // The 1 is the opcode itself. JUMP with its 16-bit operand takes 3 bytes and JUMPS with its
    // single byte takes 2, which is the one byte gained when a jump is shortened.
    return 1 + OperandBytes(info.operands);
}

}  // namespace quip
