// The code buffer: one byte array for the code and the global data of the
// compiled macro. Offsets into it are the addresses of the macro.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "symbols/symbols.h"
#include "tables/instructions.h"

namespace quip {

inline constexpr int kCodeCapacity = 65504;
inline constexpr int kNoLastOpcode = -1;

// A holder of code offsets (fixups, debugger line entries, and later key
// tables and menus) follows every move of the code: each of its offsets
// changes by `delta` for each of the sorted `points` that lies below it (a
// byte removed at point p moves everything above p down by one).
using CodeMoveListener = void (*)(std::span<const int> points, int delta);
inline constexpr std::size_t kMaxCodeMoveListeners = 8;

// What code generation tells the modules above it, installed by the driver:
// the holders of code offsets, and the line entries of the debugger
// information (only when it is written).
struct CodeHooks {
    std::array<CodeMoveListener, kMaxCodeMoveListeners> moveListeners{};
    std::size_t moveListenerCount = 0;
    void (*lineEntry)(int offset, int line) = nullptr;
    // The code from `offset` to the end was taken back: the line entries
    // recorded for it go with it.
    void (*codeTruncated)(int offset) = nullptr;
};

struct CodeBufferState {
    // The program's own block of kCodeCapacity bytes, zero where the
    // compilation has not written (AllocateCodeBuffer); null before it.
    std::uint8_t* bytes = nullptr;
    int capacity = 0;
    int pc = 0;                    // next byte to write
    int lastOpcode = kNoLastOpcode;  // offset of the last opcode, or no look-back
    // The last opcode even across a join point: a jump landing here stops
    // every peephole from looking back, but the end of a procedure still
    // needs to know whether the code before the join ends in a return.
    int lastInstruction = kNoLastOpcode;
    CodeHooks hooks;
    std::uint64_t bytesMoved = 0;  // bytes moved by RemoveCode (the scaling checks count them)
    bool blockUsed = false;        // a compilation of this process has written into the block

    void Reset();
};

extern CodeBufferState g_code;

void AllocateCodeBuffer();
// The main source has `sourceBytes` bytes: the pages its code will surely
// reach are made present at once rather than one fault at a time.
void ExpectCodeFor(std::int64_t sourceBytes);

// Emit primitives; each reports "Macro too long" when the buffer is full.
// "Macro too long": the buffer has no room for what is emitted.
void CodeBufferFull();
// The primitives below are inline: every instruction goes through them.
inline void EmitByte(int value) {
    if (g_code.pc > g_code.capacity - 1) {
        CodeBufferFull();
        return;
    }
    g_code.bytes[static_cast<std::size_t>(g_code.pc++)] = static_cast<std::uint8_t>(value);
}
// A 16-bit operand, low byte first.
inline void EmitWord(int value) {
    if (g_code.pc > g_code.capacity - 2) {
        CodeBufferFull();
        return;
    }
    std::uint8_t* at = g_code.bytes + g_code.pc;
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    g_code.pc += 2;
}
void EmitWordChecked(int value);  // code and data offsets: above 65535 is too long
void EmitDword(std::int32_t value);
inline void EmitRawOpcode(int opcode) {
    g_code.lastOpcode = g_code.pc;
    g_code.lastInstruction = g_code.pc;
    EmitByte(opcode);
}
inline void EmitOpcode(Op op) { EmitRawOpcode(OpByte(op)); }
// An instruction with a one-byte operand, the commonest form, written after
// one check of the room.
inline void EmitOpcodeAndByte(Op op, int operand) {
    if (g_code.pc > g_code.capacity - 2) {
        EmitOpcode(op);
        EmitByte(operand);
        return;
    }
    std::uint8_t* at = g_code.bytes + g_code.pc;
    g_code.lastOpcode = g_code.pc;
    g_code.lastInstruction = g_code.pc;
    at[0] = OpByte(op);
    at[1] = static_cast<std::uint8_t>(operand);
    g_code.pc += 2;
}
// An instruction with one operand, written in the instruction's own format:
// the operand's width and signedness come from the instruction table (inline,
// so that a constant instruction picks its format when it is compiled); code
// and data offsets (the unsigned word operands) above 65535 are too long.
void InvalidOperandError();
inline void Emit(Op op, std::int32_t operand) {
    switch (OperandsOf(op)) {
    case Operands::SByte:
    case Operands::Byte: EmitOpcodeAndByte(op, operand); return;
    default: break;
    }
    EmitOpcode(op);
    switch (OperandsOf(op)) {
    case Operands::SWord: EmitWord(operand); break;
    case Operands::Word: EmitWordChecked(operand); break;
    case Operands::Dword: EmitDword(operand); break;
    default: InvalidOperandError(); break;
    }
}
// An instruction with a frame offset and a maximum length: the temporary
// strings that a built-in command fills or receives.
void EmitWithLength(Op op, int offset, int length);
// The array-element instruction: a read passes the element count, a store
// the array's size in bytes (files the editor loads hold both meanings).
void EmitArrayElementRead(int elementCount);
void EmitArrayElementStore(int arrayBytes);
void EmitBytes(std::span<const std::uint8_t> bytes);
inline int LastOpcode() {
    return g_code.lastOpcode == kNoLastOpcode ? -1 : g_code.bytes[static_cast<std::size_t>(g_code.lastOpcode)];
}
// The opcode of the last instruction, also when a jump lands behind it.
inline int LastInstruction() {
    return g_code.lastInstruction == kNoLastOpcode ? -1
                                                   : g_code.bytes[static_cast<std::size_t>(g_code.lastInstruction)];
}
inline void ClearLastOpcode() {
    g_code.lastOpcode = kNoLastOpcode;
    g_code.lastInstruction = kNoLastOpcode;
}
inline void RemoveLastInstruction() {
    if (g_code.lastOpcode != kNoLastOpcode) g_code.pc = g_code.lastOpcode;
    ClearLastOpcode();
}
inline void SetPc(int offset) {
    g_code.pc = offset;
    ClearLastOpcode();
}
// Makes the instruction at `offset` the last one again (after code behind it
// was taken back).
inline void SetLastOpcode(int offset) {
    g_code.lastOpcode = offset;
    g_code.lastInstruction = offset;
}
// A jump lands at the current offset: no peephole may look back past it.
inline void MarkJoinPoint() { g_code.lastOpcode = kNoLastOpcode; }

// Adds a holder of code offsets; it follows every move from now on.
void SubscribeToCodeMoves(CodeMoveListener listener);
// Every holder moves its offsets: by `delta` for each point below them.
void MoveCodeOffsets(std::span<const int> points, int delta);
// Takes `count` bytes at `offset` out of the code: what follows moves down,
// offsets and all.
void RemoveCode(int offset, int count);
// A statement starts at `offset` on source line `line`. Inline: the hook is
// installed only when the debugger information is written, and every
// statement asks.
inline void RecordLineEntry(int offset, int line) {
    if (g_code.hooks.lineEntry != nullptr) g_code.hooks.lineEntry(offset, line);
}
// Takes back the code from `offset` to the end (a body that turned out to be
// unnecessary), with the references and line entries recorded inside it.
void TruncateCode(int offset);

inline std::uint8_t CodeByte(int offset) { return g_code.bytes[static_cast<std::size_t>(offset)]; }
inline void PatchByte(int offset, int value) {
    if (offset >= 0 && offset < g_code.capacity) g_code.bytes[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(value);
}
void PatchWord(int offset, int value);
int ReadWord(int offset);

// Shared generation steps.
// A push right after loading 0 or 1 becomes the one-byte push of that value.
inline void PushAccumulator() {
    switch (LastOpcode()) {
    case OpByte(Op::LoadZero): PatchByte(g_code.lastOpcode, OpByte(Op::PushZero)); break;
    case OpByte(Op::LoadOne): PatchByte(g_code.lastOpcode, OpByte(Op::PushOne)); break;
    default: EmitOpcode(Op::Push); break;
    }
}
// Pushes the value just pushed once more. A 0 or 1 pushed by the one-byte
// push never reached the accumulator, so that push is repeated instead.
void PushAgain();
void EmitLoadInteger(std::int32_t value);
void EmitStringLiteral(std::string_view text);
// A load or store of a variable; a local within a byte's reach of the frame,
// nearly every one, is written inline.
inline constexpr int kShortLocalMin = -128;
inline constexpr int kShortLocalMax = 127;
inline bool IsShortLocal(const Symbol& s) {
    return !s.global && s.address >= kShortLocalMin && s.address <= kShortLocalMax;
}
void EmitLoadVariableSlowly(const Symbol& symbol);
void EmitStoreVariableSlowly(const Symbol& symbol);
inline void EmitLoadVariable(const Symbol& symbol) {
    if (IsShortLocal(symbol)) {
        EmitOpcodeAndByte(Op::LoadLocalShort, symbol.address);
    } else {
        EmitLoadVariableSlowly(symbol);
    }
}
inline void EmitStoreVariable(const Symbol& symbol) {
    if (IsShortLocal(symbol)) {
        EmitOpcodeAndByte(Op::StoreLocalShort, symbol.address);
    } else {
        EmitStoreVariableSlowly(symbol);
    }
}
void EmitAddressOf(const Symbol& symbol);
void EmitLoadLengthSlot(const Symbol& symbol);
void EmitCommand(int number);
void EmitDefinitionReference(Symbol& symbol);

}  // namespace quip
