/*
 * Keeps one record of the block being compiled. BeginBlock restarts the frame size and return
 * count but leaves the context alone, which SetContext changes separately.
 */
#include "codegen/block.h"

#include "base/diagnostics.h"
#include "codegen/code_buffer.h"

namespace quip {

BlockState g_block;

void BlockState::Reset() { *this = BlockState{}; }

void SetContext(Context context) { g_block.context = context; }

void BeginBlock(ValueType returnType) {
    g_block.start = g_code.pc;
    g_block.localData = 0;
    g_block.returnCount = 0;
    g_block.returnType = returnType;
}

int BlockStart() { return g_block.start; }
ValueType BlockReturnType() { return g_block.returnType; }
int LocalDataSize() { return g_block.localData; }

void AddLocalData(int bytes) {
    // Tested before adding, so a frame of exactly 32767 bytes still passes.
    if (g_block.localData + bytes > kMaxLocalData) Fatal(Msg::LocalDataTooLarge);
    g_block.localData += bytes;
}

void CountReturn() { ++g_block.returnCount; }

void ResetBlock() { g_block.Reset(); }

}  // namespace quip
