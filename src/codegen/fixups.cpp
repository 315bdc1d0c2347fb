#include "codegen/fixups.h"

#include <algorithm>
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

void FixupTable::Clear() {
    records.clear();
    chainCounter = kFirstChain;
    chainHeads.clear();
    offsetHeads.clear();
    offsetBase = 0;
}

// The local table keeps its room from block to block: a program's blocks
// would otherwise allocate it anew each time.
void BeginBlockFixups() {
    g_fixups.local.Clear();
    g_fixups.local.offsetBase = g_code.pc;
    g_fixups.blockFirstGlobal = g_fixups.global.records.size();
}
void FixupsState::Reset() { *this = FixupsState{}; }

namespace {

// ---------------------------------------------------------------------------
// The destination index

constexpr int kNoRecord = -1;

// Makes room for list `slot`, and for kHeadsAhead more: the code offset of
// every jump is looked up as the code grows, a few bytes at a time. Kept
// out of HeadOf, which is called for every jump and every landing.
constexpr std::size_t kHeadsAhead = 256;
[[gnu::noinline]] void GrowHeads(std::vector<int>& heads, std::size_t slot) {
    heads.resize(slot + 1 + kHeadsAhead, kNoRecord);
}

// The list of heads that holds `destination`'s, and its slot there; no list
// when such records are not indexed (offsets in the global table).
[[gnu::always_inline]] inline std::vector<int>* HeadsOf(FixupTable& table, int destination, std::size_t& slot) {
    if (IsChain(destination)) {
        slot = static_cast<std::size_t>(kFirstChain - 1 - destination);
        return &table.chainHeads;
    }
    if (&table == &g_fixups.local && destination >= table.offsetBase) {
        slot = static_cast<std::size_t>(destination - table.offsetBase);
        return &table.offsetHeads;
    }
    return nullptr;
}

// The head of the list of records waiting for `destination`, made when it is
// new, or nullptr when such records are not indexed. The pointer is good
// until the next call.
int* HeadOf(FixupTable& table, int destination) {
    std::size_t slot = 0;
    std::vector<int>* heads = HeadsOf(table, destination, slot);
    if (heads == nullptr) return nullptr;
    if (slot >= heads->size()) GrowHeads(*heads, slot);
    return &(*heads)[slot];
}

// The same for a search: nullptr also when no record was ever listed for
// `destination`, so that asking about an offset beyond every listed one
// (the end of a long procedure) makes no room for it.
int* ExistingHeadOf(FixupTable& table, int destination) {
    std::size_t slot = 0;
    std::vector<int>* heads = HeadsOf(table, destination, slot);
    return heads != nullptr && slot < heads->size() ? &(*heads)[slot] : nullptr;
}

[[gnu::always_inline]] inline void Index(FixupTable& table, int index) {
    FixupRecord& r = table.records[static_cast<std::size_t>(index)];
    int* head = HeadOf(table, r.destination);
    r.next = head != nullptr ? *head : kNoRecord;
    if (head != nullptr) *head = index;
}

void Retarget(FixupTable& table, int index, int destination) {
    table.records[static_cast<std::size_t>(index)].destination = destination;
    Index(table, index);
}

// Calls `visit` for each active record whose destination is `key`; `visit`
// may retarget the record. Records still at `key` stay in its list.
template <typename Visit>
int ForEachTargeting(FixupTable& table, int key, Visit visit) {
    int* head = ExistingHeadOf(table, key);
    if (head == nullptr) return 0;
    int node = *head;
    *head = kNoRecord;
    int visited = 0;
    while (node != kNoRecord) {
        ++g_fixups.visits;
        FixupRecord& r = table.records[static_cast<std::size_t>(node)];
        int next = r.next;
        if (r.active && r.destination == key) {
            ++visited;
            visit(node);
            if (r.destination == key) Index(table, node);
        }
        node = next;
    }
    return visited;
}

// Takes record `index` out of its destination's list.
void Unlink(FixupTable& table, int index) {
    int* link = ExistingHeadOf(table, table.records[static_cast<std::size_t>(index)].destination);
    while (link != nullptr && *link != kNoRecord) {
        ++g_fixups.visits;
        if (*link == index) {
            *link = table.records[static_cast<std::size_t>(index)].next;
            return;
        }
        link = &table.records[static_cast<std::size_t>(*link)].next;
    }
}

void RebuildIndex(FixupTable& table) {
    g_fixups.visits += table.chainHeads.size() + table.offsetHeads.size() + table.records.size();
    table.chainHeads.assign(table.chainHeads.size(), kNoRecord);
    table.offsetHeads.assign(table.offsetHeads.size(), kNoRecord);
    for (std::size_t i = 0; i < table.records.size(); ++i) {
        if (table.records[i].active) Index(table, static_cast<int>(i));
    }
}

// The number of the sorted `points` below `offset`.
int CountBelow(std::span<const int> points, int offset) {
    return static_cast<int>(std::lower_bound(points.begin(), points.end(), offset) - points.begin());
}

// The same when few of the points are expected below `offset` (the
// shortened jumps between a forward jump and its destination): the first
// points are stepped over one by one, the rest searched.
int CountFewBelow(std::span<const int> points, int offset) {
    constexpr std::size_t kSteps = 4;
    std::size_t n = 0;
    while (n < kSteps && n < points.size() && points[n] < offset) ++n;
    return n < kSteps ? static_cast<int>(n) : static_cast<int>(n) + CountBelow(points.subspan(n), offset);
}

// Moves the offsets of records [first, end) of `table`; a destination
// below 0 is a chain identifier and does not move. Active records come in
// the order of their origins, so the points below an origin are counted
// on from the record before.
void MoveRecords(FixupTable& table, std::size_t first, std::span<const int> points, int delta) {
    g_fixups.visits += table.records.size() - std::min(first, table.records.size());
    std::size_t below = 0;
    for (std::size_t i = first; i < table.records.size(); ++i) {
        FixupRecord& r = table.records[i];
        if (!r.active) continue;
        const int origin = r.origin;
        if (origin >= 0) {
            while (below < points.size() && points[below] < origin) ++below;
            r.origin += delta * static_cast<int>(below);
        }
        // A destination at or after the origin (both as they were) has the
        // points below the origin below it too: only the points from there
        // on are searched.
        if (r.destination >= 0) {
            const std::size_t from = origin >= 0 && r.destination >= origin ? below : 0;
            r.destination += delta * (static_cast<int>(from) + CountBelow(points.subspan(from), r.destination));
        }
    }
}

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

// The checks of an end pass, in one walk over the records: a jump whose
// distance does not fit in 16 bits is reported first, wherever it lies;
// records out of origin order, or waiting for a chain nobody resolved, come
// next; a short-form record that fits the short distance last. False after
// an error.
//
// With `shortened` (the block's table), every jump that reaches a short
// distance while all is well becomes a two-byte jump, and every offset
// behind it moves down by one: the records come in origin order, so a
// record's origin has moved by the number of jumps shortened before it, and
// its destination by the number of those below it (all of them, for a
// forward jump). The origins of the shortened jumps are left there,
// ascending.
bool CheckRecords(const FixupTable& table, std::vector<int>* shortened) {
    g_fixups.visits += table.records.size();
    if (shortened != nullptr) shortened->clear();
    const FixupRecord* misplaced = nullptr;  // the first record out of order
    bool invalidShort = false;
    int previous = -1;
    for (const FixupRecord& r : table.records) {
        if (!r.active || r.origin == kNoOrigin) continue;
        if (IsJumpKind(r.kind) && std::abs(r.destination - r.origin) > kMaxJump) {
            RangeError(r);
            return false;
        }
        if (misplaced == nullptr && (r.origin < previous || r.destination < 0)) misplaced = &r;
        previous = r.origin;
        if (shortened == nullptr || misplaced != nullptr || invalidShort) continue;
        // Every jump shortened so far lies before this one, so below the
        // destination of a forward jump; only a backward one needs counting.
        const int before = static_cast<int>(shortened->size());
        const int origin = r.origin - before;
        const int destination =
            r.destination - (r.destination > r.origin ? before : CountBelow(*shortened, r.destination));
        const int distance = destination - origin;
        if (distance < kShortMin || distance > kShortMax) continue;
        if (!IsLongJump(r.kind)) {
            invalidShort = true;
            continue;
        }
        shortened->push_back(r.origin);
    }
    if (misplaced != nullptr) {
        UndefinedFixup(*misplaced);
        return false;
    }
    if (invalidShort) ReportHere(Msg::InvalidJump);
    return true;
}

void MoveCode(int from, int to, int length) {
    if (length > 0 && from != to) {
        std::memmove(g_code.bytes + to, g_code.bytes + from, static_cast<std::size_t>(length));
        g_fixups.visits += static_cast<std::uint64_t>(length);
    }
}

// Writes the displacements, compacting the block behind each short jump.
// The records keep the offsets they had before the shortening: the origins
// of the shortened jumps (ascending, as the records come) tell which records
// are short and how far each offset moves.
void PatchLocal(int start, int length) {
    g_fixups.visits += g_fixups.local.records.size();
    const std::span<const int> shortened = g_fixups.shortened;
    std::size_t removed = 0;  // jumps shortened before the record
    int copyPoint = start;    // old offset of the first byte not yet moved
    for (const FixupRecord& r : g_fixups.local.records) {
        if (!r.active || r.origin == kNoOrigin) continue;
        const bool isShort = removed < shortened.size() && shortened[removed] == r.origin;
        const int origin = r.origin - static_cast<int>(removed);
        // A destination at or after the origin has every shortened jump
        // below the origin below it too: only the later ones are counted.
        const int destination = r.destination >= r.origin
                                     ? r.destination - static_cast<int>(removed) -
                                           CountFewBelow(shortened.subspan(removed), r.destination)
                                     : r.destination - CountBelow(shortened, r.destination);
        const int displacement = destination - origin;
        if (isShort) {
            MoveCode(copyPoint, copyPoint - static_cast<int>(removed), r.origin + 1 - copyPoint);
            PatchByte(origin - 1, OpByte(ShortFormOf(static_cast<Op>(r.kind))));
            PatchByte(origin, displacement);
            copyPoint = r.origin + 2;
            ++removed;
        } else {
            if (displacement > kMaxJump) ReportHere(Msg::JumpTooFar);
            PatchWord(r.origin, displacement);
        }
    }
    const int end = start + length;
    MoveCode(copyPoint, copyPoint - static_cast<int>(removed), end - copyPoint);
    SetPc(end - static_cast<int>(removed));
}

void PatchGlobal() {
    g_fixups.visits += g_fixups.global.records.size();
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

namespace {

// AddFixup, inline in EmitJump, which makes most of the records.
[[gnu::always_inline]] inline int AddRecord(int destination, int origin, int kind, FixupTable& table) {
    if (destination == kNewChain) destination = NewChain(table);
    // The table grows by doubling (by kFixupGrowth records at least): growing
    // by a fixed step would copy a long table over and over.
    if (table.records.size() == table.records.capacity()) {
        g_fixups.visits += table.records.size();
        table.records.reserve(table.records.size() + std::max<std::size_t>(kFixupGrowth, table.records.size()));
    }
    // Written in place, member by member: a record built aside and copied
    // was read back in wider pieces than it was written, which waits for
    // each of its stores to reach the cache (a jump's longest delay).
    FixupRecord& r = table.records.emplace_back();
    r.kind = kind;
    r.origin = origin;
    r.destination = destination;
    r.pos = g_lexer.token.pos;
    Index(table, static_cast<int>(table.records.size() - 1));
    return destination;
}

}  // namespace

int AddFixup(int destination, int origin, int kind, FixupTable& table) {
    return AddRecord(destination, origin, kind, table);
}

int ResolveChain(int offset, int identifier, FixupTable& table) {
    return ForEachTargeting(table, identifier, [&](int i) { Retarget(table, i, offset); });
}

void MergeChain(int into, int from, FixupTable& table) { ResolveChain(into, from, table); }

void RedirectJumpsToEnd(int offset) { ResolveChain(offset, g_code.pc, g_fixups.local); }

void LandJumpsHere(int identifier) {
    if (ResolveChain(g_code.pc, identifier, CurrentFixupTable()) > 0) MarkJoinPoint();
}

bool IsTargeted(int offset) {
    return ForEachTargeting(g_fixups.local, offset, [](int) {}) > 0;
}

namespace {

// The index of the first global record made in the current block (the
// table may have shrunk below the mark since).
std::size_t FirstBlockGlobal() { return std::min(g_fixups.blockFirstGlobal, g_fixups.global.records.size()); }

// Deactivates the records of `table` from index `first` on whose origin lies
// between `low` and `high` (both excluded). Active records are made in the
// order of their origins, and code moves keep that order, so the scan runs
// backwards and stops at the first active record at or below `low`: code is
// discarded at its end, and a discard visits only the records behind it.
void DiscardRecords(FixupTable& table, std::size_t first, int low, int high) {
    for (std::size_t i = table.records.size(); i > first; --i) {
        FixupRecord& r = table.records[i - 1];
        ++g_fixups.visits;
        if (r.origin == kNoOrigin) continue;
        if (r.origin > low && r.origin < high) {
            r.active = false;
        } else if (r.active && r.origin <= low) {
            return;
        }
    }
}

}  // namespace

// Only the global records made in the current block can lie behind a move:
// the earlier ones refer from earlier code to the starts of definitions.
void MoveFixupOffsets(std::span<const int> points, int delta) {
    if (!g_fixups.endPass) {
        MoveRecords(g_fixups.local, 0, points, delta);
        RebuildIndex(g_fixups.local);
    }
    // Chains do not move, and only chains are indexed in the global table.
    MoveRecords(g_fixups.global, FirstBlockGlobal(), points, delta);
}

// Only the global records made in the current block can lie in its code.
void DiscardFixups(int low, int high) {
    DiscardRecords(g_fixups.local, 0, low, high);
    DiscardRecords(g_fixups.global, FirstBlockGlobal(), low, high);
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
    Unlink(table, static_cast<int>(table.records.size() - 1));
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
    int destination = AddRecord(target, g_code.pc, kind, table);
    EmitWord(kPlaceholder);
    // A jump to this jump goes straight to its target; a jump taken on the
    // opposite condition can never take this one, so it lands behind it.
    FixupTable& local = g_fixups.local;
    ForEachTargeting(local, start, [&](int i) {
        const FixupRecord& r = local.records[static_cast<std::size_t>(i)];
        if (r.origin == kNoOrigin) return;
        if (r.kind == kind || kind == kJump) {
            Retarget(local, i, destination);
        } else if (r.kind == Inverse(kind)) {
            Retarget(local, i, g_code.pc);
        }
    });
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
    if (global) {
        if (CheckRecords(g_fixups.global, nullptr)) PatchGlobal();
        return;
    }
    if (!CheckRecords(g_fixups.local, &g_fixups.shortened)) return;
    const int start = BlockStart();
    const int length = g_code.pc - start;
    // Every other holder of offsets follows the shortening now; the block's
    // own records are read as they are by PatchLocal and then dropped.
    g_fixups.endPass = true;
    if (!g_fixups.shortened.empty()) MoveCodeOffsets(g_fixups.shortened, -1);
    g_fixups.endPass = false;
    PatchLocal(start, length);
}

}  // namespace quip
