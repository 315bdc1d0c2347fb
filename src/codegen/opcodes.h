// The instruction set of the editor's macro interpreter: one table holds
// every instruction's name and operand widths; emitters, peepholes and
// listings all read it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quip {

enum class Op : std::uint8_t {
    InitLocalString = 146,
    CallExternal = 147,
    FixupRecord = 148,     // never emitted: the kind of label and reference fixups
    ParamBytes = 149,
    FrameSize = 150,
    Return = 151,
    Halt = 152,
    Call = 153,
    BeginExternal = 155,
    Drop = 156,
    Push = 157,
    PushByte = 158,
    PushInt = 159,
    PushLong = 160,
    PushStrVal = 161,
    TempResult = 162,
    TempCString = 163,
    PushZero = 144,
    PushOne = 145,
    LoadZero = 164,
    LoadOne = 165,
    LoadSByte = 166,
    LoadSWord = 167,
    LoadDword = 168,
    LoadLocal = 169,
    AddrLocal = 170,
    LoadLocalShort = 171,
    LoadGlobal = 172,
    LoadGlobalShort = 173,
    AddrGlobal = 174,
    LoadByteAt = 175,
    StrLength = 176,
    LoadIndirect = 178,
    StoreLocal = 179,
    StoreLocalShort = 180,
    StoreGlobal = 181,
    StoreGlobalShort = 182,
    StoreIndirect = 185,
    InlineString = 186,
    StrCopy = 188,
    StrCopyRuntime = 189,
    StrAppend = 190,
    StrCopyChar = 191,
    StrCopyCharRuntime = 192,
    StrAppendChar = 193,
    SubString = 194,
    SubStore = 196,
    SubStoreRuntime = 197,
    QueryAttr = 198,
    QueryVar = 199,
    SetVar = 200,
    SetStrVar = 201,
    ToggleVar = 202,
    Dup = 203,
    RepeatCommand = 204,
    Exchange = 205,
    Jump = 206,
    JumpIfTrue = 207,
    JumpIfFalse = 208,
    JumpShort = 209,
    JumpIfTrueShort = 210,
    JumpIfFalseShort = 211,
    Min = 212,
    Max = 213,
    Increment = 214,
    Decrement = 215,
    MakeBoolean = 216,
    Abs = 217,
    Complement = 218,
    LogicalNot = 219,
    Negate = 220,
    Mul = 221,
    Mod = 222,
    Div = 223,
    Add = 224,
    Sub = 225,
    BitAnd = 226,
    BitXor = 227,
    BitOr = 228,
    Shl = 229,
    Shr = 230,
    ArrayElement = 231,
    Less = 233,
    Greater = 234,
    GreaterEqual = 235,
    LessEqual = 236,
    StrLess = 237,
    StrGreater = 238,
    StrLessEqual = 239,
    StrGreaterEqual = 240,
    Equal = 241,
    NotEqual = 242,
    StrEqual = 243,
    StrNotEqual = 244,
    CallMenu = 246,
    CallMenuWithArg = 247,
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
    WordByte,     // 16 bits, then 8 bits
    CountedText,  // 16-bit length, then that many bytes
};

struct OpInfo {
    std::string_view name;  // empty: not an instruction of its own
    Operands operands;
};

// Built-in commands below this number are one opcode byte; larger ones are
// two bytes, the first from kTwoByteCommandBase + 1 on.
inline constexpr int kOneByteCommandLimit = 256;
inline constexpr int kTwoByteCommandBase = 247;
inline constexpr int kBuiltinCommandBytes = 110;  // opcodes 0..109 are built-in commands

const OpInfo& OpcodeInfo(std::uint8_t opcode);

// The length in bytes of the instruction that starts at `code[0]`.
int InstructionLength(const std::uint8_t* code);

// Operand bytes of a format; -1 for the counted-text format.
constexpr int OperandBytes(Operands o) {
    switch (o) {
    case Operands::None: return 0;
    case Operands::SByte:
    case Operands::Byte: return 1;
    case Operands::SWord:
    case Operands::Word: return 2;
    case Operands::Dword: return 4;
    case Operands::WordByte: return 3;
    case Operands::CountedText: return -1;
    }
    return 0;
}

}  // namespace quip
