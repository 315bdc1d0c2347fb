// The block being compiled: the declaration context the parsers stand in,
// and the frame and return bookkeeping of the current procedure-like block
// (procedure body, key assignment, menu, command map). The declarations set
// it; code generation reads it.
#pragma once

#include <cstdint>

#include "base/value_type.h"

namespace quip {

// Where the parsers stand; reset to TopLevel before each declaration.
enum class Context : std::uint8_t {
    TopLevel = 0,
    HelpData = 1,
    Config = 2,
    ProcBody = 3,
    KeyAssignment = 4,
    Menu = 5,
    CommandMap = 6,
};

inline constexpr int kMaxLocalData = 32767;

struct BlockState {
    Context context = Context::TopLevel;
    int start = 0;                       // code offset where the block began
    int localData = 0;                   // frame bytes of the locals declared so far
    int returnCount = 0;                 // return statements compiled in the block
    ValueType returnType = vt::kNone;    // what `return` gives back

    void Reset();
};

extern BlockState g_block;

// Read by every jump and every string literal: inline.
inline Context CurrentContext() { return g_block.context; }
void SetContext(Context context);
// Code is being compiled: a procedure body, key assignment, menu or
// command map (string literals are inline instructions there).
inline bool InCodeContext() { return g_block.context >= Context::ProcBody; }

// A new block starts at the current code offset, returning `returnType`.
void BeginBlock(ValueType returnType);
int BlockStart();
ValueType BlockReturnType();
int LocalDataSize();
// Reserves `bytes` more of local data in the frame (at most 32767 in all).
void AddLocalData(int bytes);
void CountReturn();

// Only for resetting between compilations.
void ResetBlock();

}  // namespace quip
