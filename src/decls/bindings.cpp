#include "decls/bindings.h"

#include "codegen/code_buffer.h"
#include "tables/instructions.h"
#include "tables/macro_layout.h"

namespace quip {

namespace {

namespace lk = layout::keys;

constexpr int kBareCommandBody = 2;    // the command and the return
// The call instruction with its 16-bit target, and the return.
constexpr int kProcedureCallBody = 1 + OperandBytes(Operands::Word) + 1;

}  // namespace

int BindingOffset(BindingValue value) { return value - static_cast<BindingValue>(lk::kCodeBias); }

Binding ChooseBindingValue(int start) {
    const int length = g_code.pc - start;
    const int first = length > 0 ? CodeByte(start) : OpByte(Op::Return);
    if (length == kBareCommandBody && first < static_cast<int>(lk::kCommandLimit)) {
        RemoveBody(start);
        return Binding{first, 0};
    }
    // A call whose target is still a chain of forward references (a
    // negative placeholder) keeps its body: the procedure is not there yet.
    if (length == kProcedureCallBody && first == OpByte(Op::Call)) {
        const auto target = static_cast<std::int16_t>(ReadWord(start + 1));
        if (target >= 0) {
            RemoveBody(start);
            return Binding{target + static_cast<BindingValue>(lk::kCodeBias), 0};
        }
    }
    return Binding{start + static_cast<BindingValue>(lk::kCodeBias), length};
}

// The body's jumps, references and line entries go with its bytes.
void RemoveBody(int start) {
    if (start >= g_code.pc) return;
    TruncateCode(start);
}

}  // namespace quip
