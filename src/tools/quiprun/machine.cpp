/*
 * Interprets the code of a compiled macro file on three memory regions: a copy of the code that
 * also holds the globals, a stack that grows down, and a ring of scratch strings. Run builds the
 * first frame, then Step decodes one instruction at a time and Execute offers it to the command
 * code or to the instruction groups in turn. Values pass through the accumulator, with further
 * operands on the stack. Stop only clears running_, so the current instruction still finishes;
 * code that pops operands tests running_ before acting on them.
 */
#include "tools/quiprun/machine.h"

#include <algorithm>
#include <cstdio>

#include "tools/common/listing.h"
#include "tools/quiprun/builtins.h"
#include "tools/quiprun/semantics.h"

namespace quip::tools {

namespace {

// The return offset of the call the run starts with: returning to it ends
// the run.
constexpr std::uint32_t kHostReturn = 0xFFFFFFFF;
// Link words of a frame, at these offsets from the frame pointer.
constexpr std::uint32_t kParamBytesSlot = 0;
// Call pushes the return offset first and the parameter-bytes word last, which puts them at fp+8
// and fp+0 with the saved frame between them.
constexpr std::uint32_t kSavedFrameSlot = 4;
constexpr std::uint32_t kReturnSlot = 8;
constexpr std::uint32_t kWord = 4;
constexpr std::size_t kLengthBytes = 2;
constexpr std::size_t kMaxStringLength = 0xFFFF;
// Strings the machine produces live in a ring of slots, each consumed by the
// copy that follows the instruction that produced it.
constexpr std::size_t kScratchSlots = 16;
// A slot is a length word and 255 characters, 257 bytes in all. The seventeenth string overwrites
// the first, so a scratch address must be consumed before 16 more strings are made.
constexpr std::size_t kScratchSlotBytes = kLengthBytes + 255;
// A global used by a string operation (the machine's own use flag).
constexpr unsigned kStringUse = 4;

std::int32_t AsInt(std::uint32_t v) { return static_cast<std::int32_t>(v); }
std::uint32_t AsWord(std::int32_t v) { return static_cast<std::uint32_t>(v); }

// A maximum length taken from a run-time value.
std::size_t MaxLength(std::int32_t v) { return v < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(v), kMaxStringLength); }

}  // namespace

// The image is a copy, so stores to globals do not reach the file passed in. A second Run on the
// same machine starts with the globals as the first one left them.
Machine::Machine(const macro::MacroFile& file, const CodeMap& map, MachineOptions options)
    : map_(map),
      options_(options),
      image_(file.code),
      stack_(options.stackBytes),
      scratch_(kScratchSlots * kScratchSlotBytes) {}

// The bytes at `address` in whichever region holds all `width` of them.
std::uint8_t* Machine::Find(std::uint32_t address, std::size_t width) {
    auto inside = [&](std::uint32_t base, std::vector<std::uint8_t>& region) -> std::uint8_t* {
        if (address < base) return nullptr;
        // The offset is widened to 64 bits so that adding the width cannot wrap round and pass the
        // test. In a region of 100 bytes, width 4 fits at offset 96 but not at 97.
        std::uint64_t offset = address - base;
        return offset + width <= region.size() ? region.data() + offset : nullptr;
    };
    if (std::uint8_t* p = inside(kScratchBase, scratch_)) return p;
    if (std::uint8_t* p = inside(kStackBase, stack_)) return p;
    return inside(kImageBase, image_);
}

// Find for accesses that the program itself makes: a miss ends the run with a fault. Callers must
// still test for null, because Fault returns to them.
std::uint8_t* Machine::At(std::uint32_t address, std::size_t width) {
    if (std::uint8_t* p = Find(address, width)) return p;
    char buf[80];
    std::snprintf(buf, sizeof buf, "address 0x%08X (%zu bytes) lies outside memory", address, width);
    Fault(buf);
    return nullptr;
}

// Raises no fault and notes no use, so it also serves to describe arguments. A length of 5 at
// address A needs the bytes A+2 to A+6; on failure `out` is left unchanged.
bool Machine::PeekString(std::uint32_t address, std::string& out) {
    std::uint32_t n = 0;
    if (!Peek(address, kLengthBytes, n)) return false;
    const std::uint8_t* text = Find(address + kLengthBytes, n);
    if (text == nullptr) return false;
    out.assign(reinterpret_cast<const char*>(text), n);
    return true;
}

namespace {

std::uint32_t LittleEndian(const std::uint8_t* p, std::size_t width) {
    std::uint32_t value = 0;
    // Goes from the highest byte down: the bytes 34 12 give 0x12, then 0x1234.
    for (std::size_t i = width; i-- > 0;) value = (value << 8) | p[i];
    return value;
}

}  // namespace

// On failure `out` is 0 and the run is stopped, so a caller may go on with the value until its
// instruction ends.
bool Machine::Load(std::uint32_t address, std::size_t width, std::uint32_t& out) {
    const std::uint8_t* p = At(address, width);
    out = p != nullptr ? LittleEndian(p, width) : 0;
    return p != nullptr;
}

bool Machine::Peek(std::uint32_t address, std::size_t width, std::uint32_t& out) {
    const std::uint8_t* p = Find(address, width);
    out = p != nullptr ? LittleEndian(p, width) : 0;
    return p != nullptr;
}

bool Machine::Store(std::uint32_t address, std::size_t width, std::uint32_t value) {
    std::uint8_t* p = At(address, width);
    if (p == nullptr) return false;
    for (std::size_t i = 0; i < width; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
    return true;
}

bool Machine::ReadString(std::uint32_t address, std::string& out) {
    if (PeekString(address, out)) {
        NoteUse(address, kStringUse);
        return true;
    }
    // Not there: the faulting reads name what lies outside memory.
    std::uint32_t length = 0;
    // One of these two calls misses again, Load for the length word or At for the text, and its
    // fault carries the exact address and width.
    if (Load(address, kLengthBytes, length)) At(address + kLengthBytes, length);
    return false;
}

// Cuts the text to `max` and to what the length word can hold: "abcdef" with max 4 is stored as 04
// 00 and "abcd". At checks the length word and text together before the first write, so a string
// that does not fit in memory leaves the destination unchanged.
bool Machine::WriteString(std::uint32_t address, std::string_view text, std::size_t max) {
    std::size_t length = std::min({text.size(), max, kMaxStringLength});
    std::uint8_t* p = At(address, kLengthBytes + length);
    if (p == nullptr) return false;
    Store(address, kLengthBytes, static_cast<std::uint32_t>(length));
    std::copy_n(text.begin(), length, p + kLengthBytes);
    NoteUse(address, kStringUse);
    return true;
}

std::uint32_t Machine::ScratchString(std::string_view text) {
    auto address = static_cast<std::uint32_t>(kScratchBase + nextScratch_ * kScratchSlotBytes);
    nextScratch_ = (nextScratch_ + 1) % kScratchSlots;
    WriteString(address, text, kScratchSlotBytes - kLengthBytes);
    return address;
}

// Only addresses inside the image are noted, by code offset. The bits are or-ed, so a global used
// as integer and as string keeps both flags.
void Machine::NoteUse(std::uint32_t address, unsigned use) {
    if (address >= kImageBase && address - kImageBase < image_.size()) uses_[address - kImageBase] |= use;
}

void Machine::Push(std::uint32_t value) {
    // Tested before sp_ moves, so running out of stack ends as StackLimit and not as a memory
    // fault from Store.
    if (sp_ < kStackBase + kWord) {
        Stop(RunEnd::StackLimit, "stack limit of " + std::to_string(options_.stackBytes) + " bytes reached" + Where());
        return;
    }
    sp_ -= kWord;
    Store(sp_, kWord, value);
}

// The top of the operand stack; the stack of a procedure ends at its locals.
std::uint32_t Machine::Peek() {
    std::uint32_t value = 0;
    // The floor is the frame pointer, or the bottom of the locals once FrameSize has run. When sp_
    // has reached it, the next word is a local or a link word and no operand.
    if (sp_ + kWord > operandFloors_.back()) {
        Fault("operand stack underflow");
        return 0;
    }
    Load(sp_, kWord, value);
    return value;
}

std::uint32_t Machine::Pop() {
    std::uint32_t value = Peek();
    // After an underflow sp_ stays where it was and the caller gets 0.
    if (running_) sp_ += kWord;
    return value;
}

void Machine::Stop(RunEnd end, std::string message) {
    // The first reason wins: a later fault in the same instruction, perhaps caused by the 0 that a
    // failed read returned, must not replace it.
    if (!running_) return;
    running_ = false;
    outcome_.end = end;
    outcome_.message = std::move(message);
}

// " at code offset X in P": where the instruction being executed lies.
std::string Machine::Where() const {
    // current_ is used because pc_ already points past the instruction while it executes.
    const Procedure* p = map_.ProcedureContaining(current_);
    std::string where = " at code offset " + Hex4(current_);
    if (p != nullptr) where += " in " + map_.NameOf(*p);
    return where;
}

void Machine::Fault(std::string message) { Stop(RunEnd::Fault, message + Where()); }

void Machine::Record(CommandRecord record) {
    ++outcome_.commands;
    if (sink_) sink_(record);
}

// The call: return offset, caller's frame, parameter-bytes word.
void Machine::Call(std::size_t target, std::uint32_t returnOffset) {
    // The arguments already lie above these words. The parameter-bytes word starts at 0 and is
    // filled in by the callee's ParamBytes instruction, from which Return knows how much to drop.
    // The new floor keeps the callee from popping its own link words.
    Push(returnOffset);
    Push(fp_);
    Push(0);
    fp_ = sp_;
    operandFloors_.push_back(sp_);
    pc_ = target;
}

void Machine::Return() {
    std::uint32_t paramBytes = 0;
    std::uint32_t savedFrame = 0;
    std::uint32_t returnOffset = 0;
    // All three words are loaded before sp_ and fp_ change. Working from fp_ and not from sp_
    // discards the locals and any operands left over; with 8 parameter bytes, sp_ ends 8 bytes
    // above the first parameter's address.
    if (!Load(fp_ + kParamBytesSlot, kWord, paramBytes) || !Load(fp_ + kSavedFrameSlot, kWord, savedFrame) ||
        !Load(fp_ + kReturnSlot, kWord, returnOffset)) {
        return;
    }
    sp_ = fp_ + kFirstParameterOffset + paramBytes;
    fp_ = savedFrame;
    operandFloors_.pop_back();
    // Must be tested before pc_ is set, since the host's value is no code offset.
    if (returnOffset == kHostReturn) {
        Stop(RunEnd::Returned, {});
        return;
    }
    pc_ = returnOffset;
}

RunOutcome Machine::Run(std::size_t entry) {
    outcome_ = {};
    running_ = true;
    // The stack starts empty, with sp_ one past its last byte. The floor set here belongs to the
    // host and remains when the first frame is popped. current_ is set before the call so that a
    // push refused by a very small stack can name the entry.
    sp_ = static_cast<std::uint32_t>(kStackBase + stack_.size());
    fp_ = 0;
    operandFloors_ = {sp_};
    current_ = entry;
    Call(entry, kHostReturn);
    while (running_ && Step()) {
    }
    return outcome_;
}

bool Machine::Step() {
    current_ = pc_;
    // With a limit of 100, 100 instructions run and the next Step stops the run.
    if (outcome_.steps >= options_.stepLimit) {
        Stop(RunEnd::StepLimit, "step limit of " + std::to_string(options_.stepLimit) + " steps reached" + Where());
        return false;
    }
    ++outcome_.steps;
    Instruction ins = Decode(image_, pc_);
    if (!ins.Valid()) {
        Fault(pc_ < image_.size() ? std::string(ins.fault) : "execution left the code");
        return false;
    }
    // pc_ is moved on before the instruction executes, so that a jump, call or return can simply
    // overwrite it.
    pc_ = ins.End();
    return Execute(ins);
}

bool Machine::Execute(const Instruction& ins) {
    if (ins.IsCommand()) {
        CommandRecord record;
        record.offset = ins.offset;
        ExecuteCommand(*this, ins, record);
        // A command that stopped the run, for example by popping too much, is not recorded.
        if (running_) Record(std::move(record));
        return running_;
    }
    // A group returns false only for an opcode that is not its own, and must do so before it
    // touches the stack, because the next group gets the same instruction. True means claimed, not
    // successful; running_ tells whether the run goes on.
    if (ExecuteData(ins) || ExecuteArithmetic(ins) || ExecuteString(ins) || ExecuteFlow(ins) || ExecuteEditor(ins)) {
        return running_;
    }
    Fault("instruction " + std::string(InfoOf(ins.opcode).mnemonic) + " is not executable");
    return false;
}

// Literals, variables, addresses and the operand stack.
bool Machine::ExecuteData(const Instruction& ins) {
    std::uint32_t value = 0;
    // Both addresses are formed for every opcode but used only where they apply. Frame offsets may
    // be negative: with a = -4 the unsigned addition wraps and gives fp_ - 4.
    auto global = static_cast<std::uint32_t>(kImageBase + static_cast<std::uint32_t>(ins.a));
    auto local = fp_ + static_cast<std::uint32_t>(ins.a);
    switch (static_cast<Op>(ins.opcode)) {
    case Op::LoadZero: accumulator = 0; return true;
    case Op::LoadOne: accumulator = 1; return true;
    case Op::LoadSByte:
    case Op::LoadSWord:
    case Op::LoadDword: accumulator = ins.a; return true;
    // The length word of the string follows the opcode byte, hence the 1; the text is used in
    // place, within the image.
    case Op::InlineString: accumulator = AsInt(kImageBase + static_cast<std::uint32_t>(ins.offset) + 1); return true;
    case Op::LoadLocal:
    case Op::LoadLocalShort: Load(local, kWord, value); accumulator = AsInt(value); return true;
    case Op::LoadGlobal:
    case Op::LoadGlobalShort: Load(global, kWord, value); NoteUse(global, kIntegerUse); accumulator = AsInt(value); return true;
    case Op::StoreLocal:
    case Op::StoreLocalShort: Store(local, kWord, AsWord(accumulator)); return true;
    case Op::StoreGlobal:
    case Op::StoreGlobalShort: Store(global, kWord, AsWord(accumulator)); NoteUse(global, kIntegerUse); return true;
    case Op::AddrLocal: accumulator = AsInt(local); return true;
    case Op::AddrGlobal: accumulator = AsInt(global); return true;
    case Op::LoadIndirect:
        Load(AsWord(accumulator), kWord, value);
        NoteUse(AsWord(accumulator), kIntegerUse);
        accumulator = AsInt(value);
        return true;
    case Op::StoreIndirect: {
        std::uint32_t address = Pop();
        if (running_ && Store(address, kWord, AsWord(accumulator))) NoteUse(address, kIntegerUse);
        return true;
    }
    case Op::InitLocalString: Store(local, kLengthBytes, 0); return true;
    case Op::ArrayElement: {
        std::int32_t index = accumulator;
        std::uint32_t base = Pop();
        // ins.a is the number of elements, so with 10 of them the valid indexes are 0 to 9, and
        // element 3 lies 12 bytes past the base.
        if (index < 0 || index >= ins.a) {
            Fault("array index " + std::to_string(index) + " outside 0.." + std::to_string(ins.a - 1));
        }
        accumulator = AsInt(base + AsWord(index) * kWord);
        return true;
    }
    default: break;
    }
    return ExecuteStack(ins);
}

// The operand stack, and the argument pushes of calls.
bool Machine::ExecuteStack(const Instruction& ins) {
    switch (static_cast<Op>(ins.opcode)) {
    case Op::Push:
    case Op::PushByte:
    case Op::PushInt:
    case Op::PushLong:
    case Op::PushStrVal: Push(AsWord(accumulator)); return true;
    case Op::PushZero: Push(0); return true;
    case Op::PushOne: Push(1); return true;
    case Op::Drop: Pop(); return true;
    case Op::Dup: Push(Peek()); return true;
    case Op::Exchange: {
        std::uint32_t top = Pop();
        Push(AsWord(accumulator));
        accumulator = AsInt(top);
        return true;
    }
    case Op::TempResult:
    case Op::TempCString: {
        // The argument string goes into its temporary, whose address is pushed.
        std::string text;
        auto temporary = fp_ + static_cast<std::uint32_t>(ins.a);
        // ins.a is the temporary's frame offset and ins.b its maximum length. When the string
        // cannot be read or written nothing is pushed, as the run has then stopped.
        if (ReadString(AsWord(accumulator), text) && WriteString(temporary, text, static_cast<std::size_t>(ins.b))) {
            Push(temporary);
        }
        return true;
    }
    default: return false;
    }
}

// Integer operations: binary ones take the left operand from the stack.
bool Machine::ExecuteArithmetic(const Instruction& ins) {
    // The right operand is saved before Pop supplies the left one: for 7 - 2 the stack holds 7 and
    // the accumulator 2. One-operand operations must leave the stack alone.
    std::int32_t b = accumulator;
    switch (static_cast<Op>(ins.opcode)) {
    case Op::Increment: accumulator = WrapAdd(b, 1); return true;
    case Op::Decrement: accumulator = WrapSub(b, 1); return true;
    case Op::MakeBoolean: accumulator = b != 0; return true;
    case Op::Abs: accumulator = b < 0 ? WrapNeg(b) : b; return true;
    case Op::Complement: accumulator = ~b; return true;
    case Op::LogicalNot: accumulator = b == 0; return true;
    case Op::Negate: accumulator = WrapNeg(b); return true;
    case Op::Mul: accumulator = WrapMul(AsInt(Pop()), b); return true;
    case Op::Mod: accumulator = Remainder(AsInt(Pop()), b); return true;
    case Op::Div: accumulator = Divide(AsInt(Pop()), b); return true;
    case Op::Add: accumulator = WrapAdd(AsInt(Pop()), b); return true;
    case Op::Sub: accumulator = WrapSub(AsInt(Pop()), b); return true;
    case Op::BitAnd: accumulator = AsInt(Pop()) & b; return true;
    case Op::BitXor: accumulator = AsInt(Pop()) ^ b; return true;
    case Op::BitOr: accumulator = AsInt(Pop()) | b; return true;
    case Op::Shl: accumulator = ShiftLeft(AsInt(Pop()), b); return true;
    case Op::Shr: accumulator = ShiftRight(AsInt(Pop()), b); return true;
    case Op::Min: accumulator = std::min(AsInt(Pop()), b); return true;
    case Op::Max: accumulator = std::max(AsInt(Pop()), b); return true;
    case Op::Less: accumulator = AsInt(Pop()) < b; return true;
    case Op::Greater: accumulator = AsInt(Pop()) > b; return true;
    case Op::GreaterEqual: accumulator = AsInt(Pop()) >= b; return true;
    case Op::LessEqual: accumulator = AsInt(Pop()) <= b; return true;
    case Op::Equal: accumulator = AsInt(Pop()) == b; return true;
    case Op::NotEqual: accumulator = AsInt(Pop()) != b; return true;
    default: return false;
    }
}

namespace {

// The six string comparisons: the left string from the stack.
bool StringComparison(Op op, int order, std::int32_t& result) {
    switch (op) {
    case Op::StrLess: result = order < 0; return true;
    case Op::StrGreater: result = order > 0; return true;
    case Op::StrLessEqual: result = order <= 0; return true;
    case Op::StrGreaterEqual: result = order >= 0; return true;
    case Op::StrEqual: result = order == 0; return true;
    case Op::StrNotEqual: result = order != 0; return true;
    default: return false;
    }
}

// Only the low byte counts: 321 is 0x141 and gives "A".
std::string OneCharacter(std::int32_t c) { return std::string(1, static_cast<char>(c & 0xFF)); }

}  // namespace

// String operations; every store leaves the destination's address in the
// accumulator.
bool Machine::ExecuteString(const Instruction& ins) {
    auto op = static_cast<Op>(ins.opcode);
    std::string a;
    std::string b;
    std::uint32_t value = 0;
    auto max = static_cast<std::size_t>(ins.a);
    switch (op) {
    case Op::LoadByteAt: Load(AsWord(accumulator), 1, value); accumulator = AsInt(value); return true;
    case Op::StrLength: Load(AsWord(accumulator), kLengthBytes, value); accumulator = AsInt(value); return true;
    case Op::StrCopy:
    case Op::StrAppend: {
        std::uint32_t destination = Pop();
        // For StrCopy `a` stays empty, so a + b is the source alone. Both strings are copied out
        // before the write, so appending a string to itself works.
        if (!running_ || !ReadString(AsWord(accumulator), b) || (op == Op::StrAppend && !ReadString(destination, a))) return true;
        WriteString(destination, a + b, max);
        accumulator = AsInt(destination);
        return true;
    }
    case Op::StrCopyChar:
    case Op::StrAppendChar: {
        std::uint32_t destination = Pop();
        if (!running_ || (op == Op::StrAppendChar && !ReadString(destination, a))) return true;
        WriteString(destination, a + OneCharacter(accumulator), max);
        accumulator = AsInt(destination);
        return true;
    }
    case Op::StrCopyRuntime:
    case Op::StrCopyCharRuntime: {
        // The maximum occupies the accumulator here, so source and destination both come from the
        // stack, the source on top. In the character form that source word is the character code
        // and not an address.
        std::size_t runtimeMax = MaxLength(accumulator);
        std::uint32_t source = Pop();
        std::uint32_t destination = Pop();
        if (!running_) return true;
        if (op == Op::StrCopyRuntime) {
            if (!ReadString(source, b)) return true;
        } else {
            b = OneCharacter(AsInt(source));
        }
        WriteString(destination, b, runtimeMax);
        accumulator = AsInt(destination);
        return true;
    }
    case Op::SubString: {
        // The destination's address is already in the accumulator and stays there as the result.
        // From the top, the stack holds length, start and source.
        std::uint32_t destination = AsWord(accumulator);
        auto length = AsInt(Pop());
        auto start = AsInt(Pop());
        std::uint32_t source = Pop();
        if (running_ && ReadString(source, a)) WriteString(destination, Substring(a, start, length), max);
        return true;
    }
    case Op::SubStore:
    case Op::SubStoreRuntime: {
        // The plain form has the source in the accumulator and its limit in the instruction; the
        // run-time form has the limit in the accumulator and the source on top of the stack. Below
        // that, both hold destination, length and start.
        std::size_t limit = max;
        std::uint32_t source = AsWord(accumulator);
        if (op == Op::SubStoreRuntime) {
            limit = MaxLength(accumulator);
            source = Pop();
        }
        std::uint32_t destination = Pop();
        auto length = AsInt(Pop());
        auto start = AsInt(Pop());
        if (!running_ || !ReadString(source, b) || !ReadString(destination, a)) return true;
        WriteString(destination, SpliceString(a, start, length, b), limit);
        accumulator = AsInt(destination);
        return true;
    }
    default: break;
    }
    std::int32_t result = 0;
    // This trial only asks whether the opcode is a comparison. Popping first would take an operand
    // away from an instruction that belongs to a later group.
    if (!StringComparison(op, 0, result)) return false;
    std::uint32_t left = Pop();
    if (running_ && ReadString(left, a) && ReadString(AsWord(accumulator), b)) {
        StringComparison(op, CompareStrings(a, b), result);
        accumulator = result;
    }
    return true;
}

// Jumps, the repeat of a command, calls, frames, returns.
bool Machine::ExecuteFlow(const Instruction& ins) {
    auto target = JumpTarget(ins);
    auto to = target ? static_cast<std::size_t>(*target) : 0;
    switch (static_cast<Op>(ins.opcode)) {
    case Op::Jump:
    case Op::JumpShort: pc_ = to; return true;
    case Op::JumpIfTrue:
    case Op::JumpIfTrueShort: if (accumulator != 0) pc_ = to; return true;
    case Op::JumpIfFalse:
    case Op::JumpIfFalseShort: if (accumulator == 0) pc_ = to; return true;
    case Op::RepeatCommand: {
        // The count stays on top of the stack while rounds remain. From 3 it is rewritten as 2 and
        // then 1, with a jump each time; on reaching 0 it is popped and execution goes on.
        std::uint32_t count = Peek() - 1;
        if (!running_) return true;
        if (count != 0) {
            Store(sp_, kWord, count);
            pc_ = to;
        } else {
            Pop();
        }
        return true;
    }
    case Op::Call: Call(static_cast<std::size_t>(ins.a), static_cast<std::uint32_t>(ins.End())); return true;
    case Op::Return: Return(); return true;
    case Op::Halt: Stop(RunEnd::Halted, {}); return true;
    case Op::ParamBytes: Store(fp_ + kParamBytesSlot, kWord, AsWord(ins.a)); return true;
    case Op::FrameSize: {
        // The locals start zeroed, so that a run does not depend on what an
        // earlier frame left behind.
        auto bytes = static_cast<std::uint32_t>(ins.a);
        // One word must stay free below the locals: with 100 bytes left under the frame pointer,
        // 96 bytes of locals are accepted and 97 are not.
        if (fp_ - kStackBase < bytes + kWord) {
            Stop(RunEnd::StackLimit, "stack limit of " + std::to_string(options_.stackBytes) + " bytes reached" + Where());
            return true;
        }
        sp_ = fp_ - bytes;
        std::fill_n(stack_.begin() + (sp_ - kStackBase), bytes, 0);
        // The floor moves down with the locals, so that a surplus pop is an underflow and does not
        // return a local.
        operandFloors_.back() = sp_;
        return true;
    }
    default: return false;
    }
}

// What the editor does itself: menus, external procedures and editor
// variables, each recorded; variables keep the values set during the run.
bool Machine::ExecuteEditor(const Instruction& ins) {
    CommandRecord record;
    record.offset = ins.offset;
    record.name = std::string(InfoOf(ins.opcode).mnemonic);
    std::string text;
    switch (static_cast<Op>(ins.opcode)) {
    case Op::CallMenu: record.args = {Label('M', static_cast<std::size_t>(ins.a))}; accumulator = 0; break;
    case Op::CallMenuWithArg:
        ReadString(AsWord(accumulator), text);
        record.args = {Label('M', static_cast<std::size_t>(ins.a)), QuoteText(text)};
        accumulator = 0;
        break;
    // Remembers the stack level before the arguments. The marks form a stack, so an external call
    // among the arguments of another finds its own mark.
    case Op::BeginExternal: externalMarks_.push_back(sp_); return true;
    case Op::CallExternal: {
        // Each word pushed since the mark is an argument: a mark 8 bytes above sp_ gives two. They
        // are recorded from the top, the last one pushed first. Without a mark nothing is popped.
        std::uint32_t mark = externalMarks_.empty() ? sp_ : externalMarks_.back();
        if (!externalMarks_.empty()) externalMarks_.pop_back();
        record.args = {Label('E', static_cast<std::size_t>(ins.a))};
        while (running_ && sp_ < mark) record.args.push_back(std::to_string(AsInt(Pop())));
        accumulator = 0;
        break;
    }
    case Op::QueryAttr: accumulator = editorIntegers_[ins.a]; break;
    case Op::QueryVar: accumulator = AsInt(ScratchString(editorStrings_[ins.a])); text = QuoteText(editorStrings_[ins.a]); break;
    case Op::SetVar: editorIntegers_[ins.a] = accumulator; break;
    case Op::SetStrVar: ReadString(AsWord(accumulator), editorStrings_[ins.a]); break;
    // A non-zero value becomes 0 and 0 becomes 1, and the new value is also the result.
    case Op::ToggleVar: editorIntegers_[ins.a] = editorIntegers_[ins.a] == 0; accumulator = editorIntegers_[ins.a]; break;
    default: return false;
    }
    if (record.args.empty()) record.args = {std::to_string(ins.a)};
    record.result = text.empty() ? std::to_string(accumulator) : text;
    if (running_) Record(std::move(record));
    return true;
}

std::map<std::size_t, unsigned> Machine::Globals() const {
    std::map<std::size_t, unsigned> globals = map_.globals;
    for (const auto& [offset, use] : uses_) {
        // Run-time uses are added to the globals the analysis found. An unknown offset is taken in
        // only for an integer use, because reading an inline string notes a string use in the
        // image as well, and a literal is no global.
        if (globals.contains(offset) || (use & kIntegerUse) != 0) globals[offset] |= use;
    }
    return globals;
}

}  // namespace quip::tools
