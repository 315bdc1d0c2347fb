// The instruction set, read from tables/instructions.def: the Op names, the
// operand format of every opcode byte, the long and short forms, and the
// encoding of built-in command numbers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quip {

enum class Op : std::uint8_t {
#define INSTRUCTION(name, opcode, mnemonic, operands) name = opcode,
#define SHORT_FORM(longForm, shortForm)
#include "tables/instructions.def"
#undef INSTRUCTION
#undef SHORT_FORM
};

constexpr std::uint8_t OpByte(Op op) { return static_cast<std::uint8_t>(op); }

// Operand formats.
enum class Operands : std::uint8_t {
    None,
    SByte,        // signed 8 bits
    Byte,         // unsigned 8 bits
    SWord,        // signed 16 bits
    Word,         // unsigned 16 bits
    Dword,        // 32 bits
    SWordByte,    // signed 16 bits, then unsigned 8 bits
    CountedText,  // 16-bit length, then that many bytes
};

// Operand bytes of a format; the counted text's own bytes are not counted.
constexpr int OperandBytes(Operands o) {
    switch (o) {
    case Operands::None: return 0;
    case Operands::SByte:
    case Operands::Byte: return 1;
    case Operands::SWord:
    case Operands::Word:
    case Operands::CountedText: return 2;
    case Operands::Dword: return 4;
    case Operands::SWordByte: return 3;
    }
    return 0;
}

// Built-in commands: numbers below kOneByteCommandLimit are one opcode
// byte (the table uses 0..109); larger ones are two bytes, the first
// kTwoByteCommandBase + number / 256.
inline constexpr int kOneByteCommandLimit = 256;
inline constexpr int kTwoByteCommandBase = 247;
inline constexpr int kOneByteCommandCount = 110;  // opcodes 0..109
inline constexpr int kLastCommandNumber = 1402;
inline constexpr int kFirstTwoByteCommandByte = kTwoByteCommandBase + 1;                       // 248
inline constexpr int kLastTwoByteCommandByte = kTwoByteCommandBase + kLastCommandNumber / 256;  // 252

// What one opcode byte is.
enum class OpcodeClass : std::uint8_t { Undefined, Command, TwoByteCommand, Instruction };

struct OpcodeInfo {
    OpcodeClass kind = OpcodeClass::Undefined;
    std::string_view mnemonic;
    Operands operands = Operands::None;
};

namespace detail {

struct InstructionRow {
    Op op;
    std::string_view mnemonic;
    Operands operands;
};

inline constexpr InstructionRow kInstructionRows[] = {
#define INSTRUCTION(name, opcode, mnemonic, operands) {Op::name, mnemonic, Operands::operands},
#define SHORT_FORM(longForm, shortForm)
#include "tables/instructions.def"
#undef INSTRUCTION
#undef SHORT_FORM
};

struct ShortFormRow {
    Op longForm;
    Op shortForm;
};

inline constexpr ShortFormRow kShortFormRows[] = {
#define INSTRUCTION(name, opcode, mnemonic, operands)
#define SHORT_FORM(longForm, shortForm) {Op::longForm, Op::shortForm},
#include "tables/instructions.def"
#undef INSTRUCTION
#undef SHORT_FORM
};

constexpr std::array<OpcodeInfo, 256> BuildOpcodeTable() {
    std::array<OpcodeInfo, 256> table{};
    for (int c = 0; c < kOneByteCommandCount; ++c) table[static_cast<std::size_t>(c)] = {OpcodeClass::Command, {}, Operands::None};
    for (int c = kFirstTwoByteCommandByte; c <= kLastTwoByteCommandByte; ++c) {
        table[static_cast<std::size_t>(c)] = {OpcodeClass::TwoByteCommand, {}, Operands::Byte};
    }
    for (const InstructionRow& row : kInstructionRows) {
        table[OpByte(row.op)] = {OpcodeClass::Instruction, row.mnemonic, row.operands};
    }
    return table;
}

constexpr bool RowsAreSortedAndUnique() {
    for (std::size_t i = 1; i < std::size(kInstructionRows); ++i) {
        if (OpByte(kInstructionRows[i - 1].op) >= OpByte(kInstructionRows[i].op)) return false;
    }
    return true;
}

// Instructions and built-in command bytes never share an opcode byte.
constexpr bool InstructionsAvoidCommandBytes() {
    for (const InstructionRow& row : kInstructionRows) {
        int c = OpByte(row.op);
        if (c < kOneByteCommandCount || (c >= kFirstTwoByteCommandByte && c <= kLastTwoByteCommandByte)) return false;
    }
    return true;
}

// A short form has the same operand kind with one byte less.
constexpr bool ShortFormsAreShorter() {
    constexpr auto table = BuildOpcodeTable();
    for (const ShortFormRow& row : kShortFormRows) {
        int longBytes = OperandBytes(table[OpByte(row.longForm)].operands);
        int shortBytes = OperandBytes(table[OpByte(row.shortForm)].operands);
        if (longBytes != 2 || shortBytes != 1) return false;
    }
    return true;
}

static_assert(RowsAreSortedAndUnique(), "instruction rows must be sorted by opcode, without repeats");
static_assert(std::size(kInstructionRows) == 95);
static_assert(InstructionsAvoidCommandBytes());
static_assert(ShortFormsAreShorter());

}  // namespace detail

inline constexpr std::array<OpcodeInfo, 256> kOpcodeTable = detail::BuildOpcodeTable();

constexpr const OpcodeInfo& InfoOf(std::uint8_t opcode) { return kOpcodeTable[opcode]; }
constexpr Operands OperandsOf(Op op) { return kOpcodeTable[OpByte(op)].operands; }
constexpr std::string_view MnemonicOf(Op op) { return kOpcodeTable[OpByte(op)].mnemonic; }

namespace detail {
// By opcode byte: the short form's byte, or the byte itself.
constexpr std::array<std::uint8_t, 256> BuildShortFormTable() {
    std::array<std::uint8_t, 256> table{};
    for (std::size_t b = 0; b < table.size(); ++b) table[b] = static_cast<std::uint8_t>(b);
    for (const ShortFormRow& row : kShortFormRows) table[OpByte(row.longForm)] = OpByte(row.shortForm);
    return table;
}
inline constexpr std::array<std::uint8_t, 256> kShortFormTable = BuildShortFormTable();
}  // namespace detail

// The short form of a long instruction, or the instruction itself when it
// has none: a table lookup, made for every jump a block's end shortens.
constexpr Op ShortFormOf(Op op) { return static_cast<Op>(detail::kShortFormTable[OpByte(op)]); }
static_assert(ShortFormOf(Op::Jump) == Op::JumpShort && ShortFormOf(Op::JumpIfFalse) == Op::JumpIfFalseShort &&
              ShortFormOf(Op::JumpShort) == Op::JumpShort && ShortFormOf(Op::Add) == Op::Add);

// The length of the instruction at the start of `code`; 0 when the bytes
// end before it does or the first byte is no instruction.
constexpr std::size_t InstructionLength(std::span<const std::uint8_t> code) {
    if (code.empty()) return 0;
    const OpcodeInfo& info = kOpcodeTable[code[0]];
    if (info.kind == OpcodeClass::Undefined) return 0;
    std::size_t length = 1 + static_cast<std::size_t>(OperandBytes(info.operands));
    if (info.operands == Operands::CountedText && code.size() >= 3) length += code[1] | (code[2] << 8);
    return length <= code.size() ? length : 0;
}

// The bytes of built-in command `number` (a negative number emits nothing).
struct CommandBytes {
    std::array<std::uint8_t, 2> bytes{};
    std::size_t count = 0;
};
constexpr CommandBytes EncodeCommand(int number) {
    if (number < 0) return {};
    if (number < kOneByteCommandLimit) return {{static_cast<std::uint8_t>(number), 0}, 1};
    return {{static_cast<std::uint8_t>(kTwoByteCommandBase + (number >> 8)), static_cast<std::uint8_t>(number & 0xFF)}, 2};
}
static_assert(EncodeCommand(1133).bytes == std::array<std::uint8_t, 2>{251, 109});

}  // namespace quip
