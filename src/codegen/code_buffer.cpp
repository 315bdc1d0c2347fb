#include "codegen/code_buffer.h"

#include <algorithm>
#include <cstring>

#include "codegen/block.h"
#include "codegen/fixups.h"
#include "base/diagnostics.h"
#include "platform/platform.h"
#include "symbols/symbols.h"

namespace quip {

CodeBufferState g_code;

// The hooks stay installed: they belong to the program, not to one run;
// so does what the code block holds.
void CodeBufferState::Reset() {
    CodeHooks installed = hooks;
    const bool used = blockUsed;
    *this = CodeBufferState{};
    hooks = installed;
    blockUsed = used;
}

void SubscribeToCodeMoves(CodeMoveListener listener) {
    CodeHooks& h = g_code.hooks;
    for (std::size_t i = 0; i < h.moveListenerCount; ++i) {
        // A listener registered twice would apply the same move twice to its offsets, so a
        // repeated subscription changes nothing.
        if (h.moveListeners[i] == listener) return;
    }
    if (h.moveListenerCount < h.moveListeners.size()) h.moveListeners[h.moveListenerCount++] = listener;
}

void MoveCodeOffsets(std::span<const int> points, int delta) {
    for (std::size_t i = 0; i < g_code.hooks.moveListenerCount; ++i) g_code.hooks.moveListeners[i](points, delta);
}

void RemoveCode(int offset, int count) {
    int end = g_code.pc;
    int tail = end - (offset + count);
    if (tail > 0) {
        std::memmove(g_code.bytes + offset, g_code.bytes + offset + count, static_cast<std::size_t>(tail));
        g_code.bytesMoved += static_cast<std::uint64_t>(tail);
    }
    const int last = offset + count - 1;
    MoveCodeOffsets(std::span<const int>(&last, 1), -count);
    SetPc(end - count);
}

void TruncateCode(int offset) {
    // Runs before SetPc, because the old pc is the upper end of the range whose fixups go.
    DiscardFixups(offset - 1, g_code.pc);
    if (g_code.hooks.codeTruncated != nullptr) g_code.hooks.codeTruncated(offset);
    SetPc(offset);
}

namespace {

constexpr int kShortGlobalMax = 255;
constexpr int kMaxOffset = 65535;
constexpr int kLengthSlotDistance = 4;

bool IsShortOperand(const Symbol& s) {
    return s.global ? (s.address >= 0 && s.address <= kShortGlobalMax) : IsShortLocal(s);
}

// A write that ends exactly at the capacity still fits.
bool Fits(int bytes) { return g_code.pc <= g_code.capacity - bytes; }

// The block starts on a page, which is what asking for its pages at once
// (ExpectCodeFor) takes.
constexpr std::size_t kCodePageSize = 4096;

// The code is written into one block of the program's own, zero when the
// program starts: its pages are made present only as the code reaches
// them, so a small program never touches (nor clears) the most of it, and
// taking it costs no system call (a block mapped apart cost a call and a
// mapping of its own, about as much as three pages). It is kept apart from
// CodeBufferState, whose initialized members would take the block into the
// program file's data; it outlives the compilations of one process, so a
// later one clears it first (CodeBufferState::blockUsed).
alignas(kCodePageSize) std::array<std::uint8_t, kCodeCapacity> g_codeBlock{};

}  // namespace

void AllocateCodeBuffer() {
    if (g_code.blockUsed) g_codeBlock.fill(0);
    g_code.blockUsed = true;
    g_code.bytes = g_codeBlock.data();
    g_code.capacity = kCodeCapacity;
    g_code.pc = 0;
    g_code.lastOpcode = kNoLastOpcode;
}

// Realistic programs compile to about 0.4 bytes of code per source byte;
// a quarter leaves room for comments and declarations, since a page made
// present and never used costs about half of what the fault it saves
// would have.
constexpr std::int64_t kSourceBytesPerCodeByte = 4;

void ExpectCodeFor(std::int64_t sourceBytes) {
    if (!g_code.bytes || sourceBytes <= 0) return;
    const std::int64_t expected = std::min<std::int64_t>(sourceBytes / kSourceBytesPerCodeByte, g_code.capacity);
    platform::MakePresent(g_code.bytes, static_cast<std::size_t>(expected));
}

void CodeBufferFull() { ReportHere(Msg::MacroTooLong); }

void EmitWordChecked(int value) {
    // The word is emitted even after the report, so the instruction keeps its full length.
    if (value > kMaxOffset) ReportHere(Msg::MacroTooLong);
    EmitWord(value);
}

void EmitDword(std::int32_t value) {
    // Room for all four bytes is tested at once, so the value is written whole or not at all and
    // the loop can store without further tests.
    if (!Fits(4)) {
        CodeBufferFull();
        return;
    }
    auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) g_code.bytes[static_cast<std::size_t>(g_code.pc++)] = static_cast<std::uint8_t>(v >> (8 * i));
}

void InvalidOperandError() { Fatal(Msg::InvalidOperand); }

void EmitWithLength(Op op, int offset, int length) {
    if (OperandsOf(op) != Operands::SWordByte) {
        Fatal(Msg::InvalidOperand);
        return;
    }
    EmitOpcode(op);
    EmitWord(offset);
    EmitByte(length);
}

void EmitArrayElementRead(int elementCount) { Emit(Op::ArrayElement, elementCount); }

void EmitArrayElementStore(int arrayBytes) { Emit(Op::ArrayElement, arrayBytes); }

void EmitBytes(std::span<const std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) EmitByte(b);
}

// Low byte first, as ReadWord expects; a negative value is stored in two's complement, so -2
// becomes FE FF.
void PatchWord(int offset, int value) {
    PatchByte(offset, value & 0xFF);
    PatchByte(offset + 1, (value >> 8) & 0xFF);
}

int ReadWord(int offset) { return CodeByte(offset) | (CodeByte(offset + 1) << 8); }

void PushAgain() {
    int last = LastOpcode();
    // After PushZero or PushOne the same opcode byte is repeated; after anything else a plain Push
    // is emitted.
    if (last == OpByte(Op::PushZero) || last == OpByte(Op::PushOne)) {
        EmitRawOpcode(last);
    } else {
        EmitOpcode(Op::Push);
    }
}

// Tries the forms from narrowest to widest: 127 fits LoadSByte, 128 needs LoadSWord, and 40000
// needs LoadDword because the word operand is signed.
void EmitLoadInteger(std::int32_t value) {
    if (value == 0) {
        EmitOpcode(Op::LoadZero);
    } else if (value == 1) {
        EmitOpcode(Op::LoadOne);
    } else if (value >= -128 && value <= 127) {
        Emit(Op::LoadSByte, value);
    } else if (value >= -32768 && value <= 32767) {
        Emit(Op::LoadSWord, value);
    } else {
        Emit(Op::LoadDword, value);
    }
}

// Inside code the text is an inline-string instruction; at the top level
// and in data sections it is the bare counted text.
void EmitStringLiteral(std::string_view text) {
    // Only the opcode depends on the context; the length word and the characters follow in both
    // cases.
    if (InCodeContext()) EmitOpcode(Op::InlineString);
    EmitWord(static_cast<int>(text.size()));
    EmitBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

namespace {

// The four forms of one variable instruction: global or local, with a
// one-byte or a full operand.
struct VariableForms {
    Op globalLong;
    Op globalShort;
    Op localLong;
    Op localShort;
};

constexpr VariableForms kLoadForms = {Op::LoadGlobal, Op::LoadGlobalShort, Op::LoadLocal, Op::LoadLocalShort};
constexpr VariableForms kStoreForms = {Op::StoreGlobal, Op::StoreGlobalShort, Op::StoreLocal, Op::StoreLocalShort};

void EmitVariableInstruction(const Symbol& s, const VariableForms& forms) {
    const bool isShort = IsShortOperand(s);
    const Op op = s.global ? (isShort ? forms.globalShort : forms.globalLong)
                           : (isShort ? forms.localShort : forms.localLong);
    if (isShort) {
        EmitOpcodeAndByte(op, s.address);
        return;
    }
    EmitOpcode(op);
    // Only a global address is checked against 65535; a local one is written as it stands.
    if (s.global) {
        EmitWordChecked(s.address);
    } else {
        EmitWord(s.address);
    }
}

}  // namespace

void EmitLoadVariableSlowly(const Symbol& s) { EmitVariableInstruction(s, kLoadForms); }

void EmitStoreVariableSlowly(const Symbol& s) { EmitVariableInstruction(s, kStoreForms); }

void EmitAddressOf(const Symbol& s) {
    if (s.global) {
        Emit(Op::AddrGlobal, s.address);
    } else {
        Emit(Op::AddrLocal, s.address);
    }
}

// The length slot lies 4 below the variable's address. A temporary symbol stands for it, so that
// EmitLoadVariable works from the slot's address and not the variable's.
void EmitLoadLengthSlot(const Symbol& s) {
    Symbol slot;
    slot.global = s.global;
    slot.address = s.address - kLengthSlotDistance;
    EmitLoadVariable(slot);
}

void EmitCommand(int number) {
    // Narrowing to 16 bits makes 0xFFFF and -1 the same number, and for both nothing is emitted.
    auto n = static_cast<std::int16_t>(number);
    if (n == -1) return;
    CommandBytes encoded = EncodeCommand(static_cast<std::uint16_t>(n));
    EmitRawOpcode(encoded.bytes[0]);
    if (encoded.count == 2) EmitByte(encoded.bytes[1]);
}

void EmitDefinitionReference(Symbol& s) {
    if (s.Has(sf::kDefined)) {
        EmitWordChecked(s.address);
        return;
    }
    // Until the symbol is defined, its address field carries the result of the latest AddFixup,
    // which the next reference passes back in. The call comes before EmitWord, while pc is still
    // the offset of the word about to be written.
    s.address = AddFixup(s.address, g_code.pc, kLabelOrReference, g_fixups.global);
    EmitWord(s.address);
}

}  // namespace quip
