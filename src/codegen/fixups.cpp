#include "codegen/fixups.h"

#include <cstdlib>
#include <cstring>

#include "codegen/block.h"
#include "codegen/code_buffer.h"
#include "base/diagnostics.h"
#include "source/lexer.h"
#include "symbols/symbols.h"

namespace quip {

FixupsState g_fixups;

void FixupTable::Reset() { *this = FixupTable{}; }
void FixupsState::Reset() { *this = FixupsState{}; }

namespace {

constexpr int kMaxJump = 32767;
constexpr int kShortMin = -128;
constexpr int kShortMax = 127;
constexpr int kPlaceholder = 2;

constexpr int kJump = OpByte(Op::Jump);
constexpr int kJumpIfTrue = OpByte(Op::JumpIfTrue);
constexpr int kJumpIfFalse = OpByte(Op::JumpIfFalse);

bool IsLongJump(int kind) { return kind == kJump || kind == kJumpIfTrue || kind == kJumpIfFalse; }

bool IsShortJump(int kind) {
    return kind == OpByte(Op::JumpShort) || kind == OpByte(Op::JumpIfTrueShort) ||
           kind == OpByte(Op::JumpIfFalseShort);
}

bool IsJumpKind(int kind) { return IsLongJump(kind) || IsShortJump(kind); }

int Inverse(int kind) { return kind == kJumpIfTrue ? kJumpIfFalse : kJumpIfTrue; }

void RangeError(const FixupRecord& r) {
    Report(Msg::JumpRangeTooLarge, r.pos);
}

void UndefinedFixup(const FixupRecord& r) {
    ReportHere(Msg::UndefinedFixup, {r.origin, r.destination});
}

// Range and order checks of the end pass; false after an error.
bool CheckRecords(const FixupTable& table) {
    for (const FixupRecord& r : table.records) {
        if (r.active && r.origin != kNoOrigin && IsJumpKind(r.kind) && std::abs(r.destination - r.origin) > kMaxJump) {
            RangeError(r);
            return false;
        }
    }
    int previous = -1;
    for (const FixupRecord& r : table.records) {
        if (!r.active || r.origin == kNoOrigin) continue;
        if (r.origin < previous || r.destination < 0) {
            UndefinedFixup(r);
            return false;
        }
        previous = r.origin;
    }
    return true;
}

// Makes every jump that reaches a short distance a two-byte jump; every
// offset behind it moves down by one. Later records see the moved offsets.
void ShortenJumps() {
    for (FixupRecord& r : g_fixups.local.records) {
        if (!r.active || r.origin == kNoOrigin) continue;
        int distance = r.destination - r.origin;
        if (distance < kShortMin || distance > kShortMax) continue;
        if (!IsLongJump(r.kind)) {
            ReportHere(Msg::InvalidJump);
            return;
        }
        int origin = r.origin;
        MoveCodeOffsets(origin, -1);
        r.kind = OpByte(ShortFormOf(static_cast<Op>(r.kind)));
    }
}

void MoveCode(int from, int to, int length) {
    if (length > 0 && from != to) {
        std::memmove(g_code.bytes.get() + to, g_code.bytes.get() + from, static_cast<std::size_t>(length));
    }
}

// Writes the displacements, compacting the block behind each short jump.
void PatchLocal(int start, int length) {
    int removed = 0;
    int copyPoint = start;  // old offset of the first byte not yet moved
    for (const FixupRecord& r : g_fixups.local.records) {
        if (!r.active || r.origin == kNoOrigin) continue;
        int oldOrigin = r.origin + removed;
        int displacement = r.destination - r.origin;
        if (IsShortJump(r.kind)) {
            MoveCode(copyPoint, copyPoint - removed, oldOrigin + 1 - copyPoint);
            PatchByte(r.origin - 1, r.kind);
            PatchByte(r.origin, displacement);
            copyPoint = oldOrigin + 2;
            ++removed;
        } else {
            if (displacement > kMaxJump) ReportHere(Msg::JumpTooFar);
            PatchWord(oldOrigin, displacement);
        }
    }
    int end = start + length;
    MoveCode(copyPoint, copyPoint - removed, end - copyPoint);
    SetPc(end - removed);
}

void PatchGlobal() {
    for (const FixupRecord& r : g_fixups.global.records) {
        if (!r.active || r.origin == kNoOrigin) continue;
        if (r.origin >= g_code.pc) {
            UndefinedFixup(r);
            return;
        }
        PatchWord(r.origin, r.destination);
    }
}

}  // namespace

int NewChain(FixupTable& table) {
    --table.chainCounter;
    if (table.chainCounter >= 0) ReportHere(Msg::FixupTableOverflow);
    return table.chainCounter;
}

int AddFixup(int destination, int origin, int kind, FixupTable& table) {
    if (destination == kNewChain) destination = NewChain(table);
    if (table.records.size() == table.records.capacity()) table.records.reserve(table.records.size() + kFixupGrowth);
    const Token& t = g_lexer.token;
    table.records.push_back(FixupRecord{true, kind, origin, destination, t.pos});
    return destination;
}

int ResolveChain(int offset, int identifier, FixupTable& table) {
    int resolved = 0;
    for (FixupRecord& r : table.records) {
        if (r.active && r.destination == identifier) {
            r.destination = offset;
            ++resolved;
        }
    }
    return resolved;
}

void LandJumpsHere(int identifier) {
    if (ResolveChain(g_code.pc, identifier, CurrentFixupTable()) > 0) MarkJoinPoint();
}

bool IsTargeted(int offset) {
    for (const FixupRecord& r : g_fixups.local.records) {
        if (r.active && r.destination == offset) return true;
    }
    return false;
}

void ShiftFixups(int delta, int after, FixupTable& table) {
    for (FixupRecord& r : table.records) {
        if (!r.active) continue;
        if (r.origin > after) r.origin += delta;
        if (r.destination > after) r.destination += delta;
    }
}

void MoveFixupOffsets(int after, int delta) {
    ShiftFixups(delta, after, g_fixups.local);
    ShiftFixups(delta, after, g_fixups.global);
}

void DiscardFixups(int low, int high) {
    for (FixupTable* table : {&g_fixups.local, &g_fixups.global}) {
        for (FixupRecord& r : table->records) {
            if (r.origin > low && r.origin < high) r.active = false;
        }
    }
}

FixupTable& CurrentFixupTable() {
    return CurrentContext() == Context::TopLevel ? g_fixups.global : g_fixups.local;
}

void DropLastFixup() {
    FixupTable& table = CurrentFixupTable();
    if (table.records.empty()) {
        Fatal(Msg::FixupError);
        return;
    }
    table.records.pop_back();
}

int EmitJump(bool conditional, int target, int kind) {
    if (target > 0 && std::abs(target - g_code.pc) > kMaxJump) {
        Fatal(Msg::JumpRangeTooLarge);
    }
    FixupTable& table = CurrentFixupTable();
    if (g_fixups.valueContext) {
        EmitRawOpcode(kind);
        int d = AddFixup(target, g_code.pc, kind, table);
        EmitWord(kPlaceholder);
        return d;
    }
    int start = g_code.pc;
    // A logical NOT before a conditional jump is dropped and the jump
    // inverted; not when another jump lands between the two, since that
    // jump's value would then be tested the wrong way round.
    if (conditional && kind != kJump && LastOpcode() == OpByte(Op::LogicalNot) && !IsTargeted(start)) {
        RemoveLastInstruction();
        kind = Inverse(kind);
        if (target > 0 && target >= g_code.pc) --target;
    }
    EmitRawOpcode(kind);
    int destination = AddFixup(target, g_code.pc, kind, table);
    EmitWord(kPlaceholder);
    // A jump to this jump goes straight to its target; a jump taken on the
    // opposite condition can never take this one, so it lands behind it.
    for (FixupRecord& r : g_fixups.local.records) {
        if (!r.active || r.destination != start || r.origin == kNoOrigin) continue;
        if (r.kind == kind || kind == kJump) {
            r.destination = destination;
        } else if (r.kind == Inverse(kind)) {
            r.destination = g_code.pc;
        }
    }
    return destination;
}

void DefineLabel(const Token& name) {
    Symbol* label = LookupLabel(name.text);
    if (label == nullptr) {
        label = DeclareSymbol(name.pos, 0, g_symbols.local, name.text).symbol;
        label->kind = SymbolKind::Label;
        label->type = vt::kNone;
        label->flags = sf::kDefinition;
        label->address = AddFixup(g_code.pc, kNoOrigin, kLabelOrReference, g_fixups.local);
    } else if (!label->Has(sf::kDefined)) {
        ResolveChain(g_code.pc, label->address, g_fixups.local);
        label->address = g_code.pc;
        label->flags |= sf::kDefinition;
    } else {
        Report(Msg::DuplicateLabel, name.pos, {name.text});
    }
    ClearLastOpcode();
}

void GotoLabel(int kind) {
    Symbol* label = LookupLabel(g_lexer.token.text);
    if (label == nullptr) {
        label = DeclareCurrentToken(0).symbol;
        label->kind = SymbolKind::Label;
        label->type = vt::kNone;
        label->flags = sf::kUsed;
        label->address = EmitJump(false, kNewChain, kind);
    } else {
        EmitJump(false, label->address, kind);
    }
    GetNextToken();
}

void FinishFixups(bool global) {
    if (g_diag.errorCount > 0) return;
    FixupTable& table = global ? g_fixups.global : g_fixups.local;
    if (!CheckRecords(table)) return;
    if (global) {
        PatchGlobal();
        return;
    }
    int start = BlockStart();
    int length = g_code.pc - start;
    ShortenJumps();
    PatchLocal(start, length);
}

}  // namespace quip
