#include "tools/common/decoder.h"

#include <algorithm>
#include <vector>

namespace quip::tools {

namespace {

std::int32_t Signed8(std::uint8_t b) { return static_cast<std::int8_t>(b); }
std::int32_t Signed16(std::uint8_t lo, std::uint8_t hi) { return static_cast<std::int16_t>(lo | (hi << 8)); }
std::int32_t Unsigned16(std::uint8_t lo, std::uint8_t hi) { return lo | (hi << 8); }

// Reads the operands of `ins` from the bytes after its opcode; `op` points
// at the first operand byte and holds at least the format's bytes.
void ReadOperands(Instruction& ins, const std::uint8_t* op) {
    switch (ins.operands) {
    case Operands::None: break;
    case Operands::SByte: ins.a = Signed8(op[0]); break;
    case Operands::Byte: ins.a = op[0]; break;
    case Operands::SWord: ins.a = Signed16(op[0], op[1]); break;
    case Operands::Word:
    case Operands::CountedText: ins.a = Unsigned16(op[0], op[1]); break;
    case Operands::Dword:
        ins.a = static_cast<std::int32_t>(static_cast<std::uint32_t>(op[0]) | (static_cast<std::uint32_t>(op[1]) << 8) |
                                          (static_cast<std::uint32_t>(op[2]) << 16) |
                                          (static_cast<std::uint32_t>(op[3]) << 24));
        break;
    case Operands::SWordByte:
        ins.a = Signed16(op[0], op[1]);
        ins.b = op[2];
        break;
    }
}

}  // namespace

// One instruction at `at`: a one-byte command, a two-byte command (its
// number from both bytes), or a table instruction with its operands.
Instruction Decode(std::span<const std::uint8_t> code, std::size_t at) {
    Instruction ins;
    ins.offset = at;
    if (at >= code.size()) {
        ins.fault = "no instruction past the end of the code";
        return ins;
    }
    ins.opcode = code[at];
    const OpcodeInfo& info = InfoOf(ins.opcode);
    ins.kind = info.kind;
    ins.operands = info.operands;
    if (info.kind == OpcodeClass::Undefined) {
        ins.fault = "undefined opcode";
        return ins;
    }
    std::size_t length = InstructionLength(code.subspan(at));
    if (length == 0) {
        ins.fault = "instruction runs past the end of the code";
        return ins;
    }
    ReadOperands(ins, &code[at + 1]);
    if (info.kind == OpcodeClass::Command) ins.command = ins.opcode;
    if (info.kind == OpcodeClass::TwoByteCommand) {
        ins.command = (ins.opcode - kTwoByteCommandBase) * 256 + ins.a;
        if (ins.command > kLastCommandNumber) {
            ins.fault = "built-in command number beyond the last command";
            return ins;
        }
    }
    if (info.operands == Operands::CountedText) {
        ins.textAt = at + 1 + static_cast<std::size_t>(OperandBytes(info.operands));
        ins.textLength = static_cast<std::size_t>(ins.a);
    }
    ins.length = length;
    return ins;
}

bool IsJump(const Instruction& ins) {
    return ins.Is(Op::Jump) || ins.Is(Op::JumpShort) || IsConditionalJump(ins) || ins.Is(Op::RepeatCommand);
}

bool IsConditionalJump(const Instruction& ins) {
    return ins.Is(Op::JumpIfTrue) || ins.Is(Op::JumpIfFalse) || ins.Is(Op::JumpIfTrueShort) ||
           ins.Is(Op::JumpIfFalseShort);
}

// The target of a jump: its operand field's offset plus the displacement.
std::optional<std::int64_t> JumpTarget(const Instruction& ins) {
    if (!ins.Valid() || !IsJump(ins)) return std::nullopt;
    return static_cast<std::int64_t>(ins.offset) + 1 + ins.a;
}

bool IsGlobalInteger(const Instruction& ins) {
    return ins.Is(Op::LoadGlobal) || ins.Is(Op::LoadGlobalShort) || ins.Is(Op::StoreGlobal) ||
           ins.Is(Op::StoreGlobalShort);
}

bool IsLocalInteger(const Instruction& ins) {
    return ins.Is(Op::LoadLocal) || ins.Is(Op::LoadLocalShort) || ins.Is(Op::StoreLocal) ||
           ins.Is(Op::StoreLocalShort);
}

bool HasFrameOperand(const Instruction& ins) {
    return IsLocalInteger(ins) || ins.Is(Op::AddrLocal) || ins.Is(Op::InitLocalString) || ins.Is(Op::TempResult) ||
           ins.Is(Op::TempCString);
}

// The table's rows by opcode; the first row of a number names it. Opcode 0
// marks rows that emit no code of their own (`Format`, whose list is its
// result, and the commands that are not supported), so it names no row.
const tables::CommandEntry* CommandByNumber(int number) {
    static const std::vector<const tables::CommandEntry*> byNumber = [] {
        std::vector<const tables::CommandEntry*> rows(static_cast<std::size_t>(kLastCommandNumber) + 1, nullptr);
        for (const tables::CommandEntry& row : tables::CommandTable()) {
            if (row.opcode <= 0 || row.opcode > kLastCommandNumber) continue;
            auto& slot = rows[static_cast<std::size_t>(row.opcode)];
            if (slot == nullptr) slot = &row;
        }
        return rows;
    }();
    if (number < 0 || number > kLastCommandNumber) return nullptr;
    return byNumber[static_cast<std::size_t>(number)];
}

}  // namespace quip::tools
