// Forward references: jumps, labels and references to definitions not yet
// compiled are fixup records, chained under negative chain identifiers and
// patched when their targets are known.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/source_pos.h"
#include "codegen/code_buffer.h"

namespace quip {

inline constexpr int kNewChain = -1;
inline constexpr int kNoOrigin = -1;
inline constexpr int kFirstChain = -3;
inline constexpr int kFixupGrowth = 64;
// The kind of label records and of 16-bit references to definitions: a
// byte that is never an emitted opcode.
inline constexpr int kLabelOrReference = 148;

struct FixupRecord {
    bool active = true;
    int kind = 0;         // jump opcode, short jump opcode, or kLabelOrReference
    int origin = kNoOrigin;  // offset of the 16-bit operand to patch
    int destination = 0;  // code offset, or a chain identifier (below -3)
    SourcePos pos;        // the token current when the record was made
    int next = -1;        // the next record with the same destination (the index lists)
};

struct FixupTable {
    std::vector<FixupRecord> records;
    int chainCounter = kFirstChain;
    // The records by destination, as lists linked through the records, so
    // that resolving a chain or threading a jump visits only the records it
    // changes: one list per chain, and in the block's local table one per
    // code offset from `offsetBase` on (offsets are looked up only there).
    std::vector<int> chainHeads;
    std::vector<int> offsetHeads;
    int offsetBase = 0;

    void Reset();
    // Empties the table as Reset does, keeping the room of its lists.
    void Clear();
};

struct FixupsState {
    FixupTable local;   // the block being compiled
    FixupTable global;  // references to definitions; jumps at the top level
    std::size_t blockFirstGlobal = 0;  // the first global record made in the current block
    bool valueContext = false;  // jumps are emitted plainly, without peepholes
    // The end pass of a block runs: the block's records are patched as they
    // stand and dropped, so a code move leaves them alone.
    bool endPass = false;
    std::vector<int> shortened;  // the end pass: origins of the jumps made short
    // Records and index slots visited and code bytes moved: the work the
    // scaling checks count, which must grow linearly with the program.
    std::uint64_t visits = 0;

    void Reset();
};

extern FixupsState g_fixups;

// Switches the value context on or off for a scope: while a value is produced
// for a store or a result, jumps are emitted plainly.
class ValueContextGuard {
public:
    explicit ValueContextGuard(bool on) : saved_(g_fixups.valueContext) { g_fixups.valueContext = on; }
    ~ValueContextGuard() { g_fixups.valueContext = saved_; }
    ValueContextGuard(const ValueContextGuard&) = delete;
    ValueContextGuard& operator=(const ValueContextGuard&) = delete;

private:
    bool saved_;
};

inline bool IsChain(int destination) { return destination < kFirstChain; }

// A new procedure-like block begins: its local table starts empty.
void BeginBlockFixups();

int NewChain(FixupTable& table);
int AddFixup(int destination, int origin, int kind, FixupTable& table);
// Gives every record of the chain the offset; returns how many it resolved.
int ResolveChain(int offset, int identifier, FixupTable& table);
bool IsTargeted(int offset);
// Both tables follow a move of the code (a CodeMoveListener): every offset
// moves by `delta` for each of the sorted `points` below it.
void MoveFixupOffsets(std::span<const int> points, int delta);
// The records waiting for chain `from` wait for `into` instead.
void MergeChain(int into, int from, FixupTable& table);
// The jumps to the current end of the block land on the return at `offset`.
void RedirectJumpsToEnd(int offset);
void DiscardFixups(int low, int high);
// Throws away the code from `offset` on, and the fixups of jumps and
// references in it, so that no record is left pointing into code that is
// gone (constant folding, operands replaced by their value). Every constant
// operand comes here, nearly always with no code to throw away: inline.
inline void DiscardCodeFrom(int offset) {
    if (offset < g_code.pc) DiscardFixups(offset - 1, g_code.pc + 1);
    SetPc(offset);
}
void DropLastFixup();

// The table of the current declaration context.
FixupTable& CurrentFixupTable();

// Emits a jump of `kind` (206, 207 or 208) to `target`: a code offset, a
// chain identifier, or kNewChain. Returns the destination.
int EmitJump(bool conditional, int target, int kind);
// The jumps of a chain land at the current code offset. This is a join
// point: when any jump lands here, no peephole may look back past it.
void LandJumpsHere(int identifier);

struct Token;

// Defines the label named by `name` (a token, for its text and position).
void DefineLabel(const Token& name);
void GotoLabel(int kind);

// The end pass of a block (local) or of the compilation (global).
void FinishFixups(bool global);

}  // namespace quip
