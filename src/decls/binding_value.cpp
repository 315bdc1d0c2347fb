#include "decls/binding_value.h"

#include "codegen/code_buffer.h"
#include "tables/macro_layout.h"

namespace quip {

namespace {

namespace lk = layout::keys;

// A one-byte command and the return.
constexpr int kBareCommandBody = 2;
// The call instruction with its 16-bit target, and the return.
constexpr int kCallBody = 1 + OperandBytes(Operands::Word) + 1;
// A call target at or above this is a link of a forward-reference chain (or
// lies beyond what the value can name): the body must stay.
constexpr int kFirstNegativeWord = 0x8000;

}  // namespace

std::int32_t ChooseBindingValue(int bodyStart) {
    const std::int32_t atBody = bodyStart + static_cast<std::int32_t>(lk::kCodeBias);
    const int length = g_code.pc - bodyStart;
    // A body cut short by a full code buffer has no first byte to look at.
    if (length <= 0) return atBody;
    const std::uint8_t first = CodeByte(bodyStart);
    if (length == kBareCommandBody && first < lk::kCommandLimit) {
        TruncateCode(bodyStart);
        return first;
    }
    if (length == kCallBody && first == OpByte(Op::Call)) {
        const int target = ReadWord(bodyStart + 1);
        if (target < kFirstNegativeWord) {
            TruncateCode(bodyStart);
            return target + static_cast<std::int32_t>(lk::kCodeBias);
        }
    }
    return atBody;
}

}  // namespace quip
