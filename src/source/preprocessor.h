// Directives: #include, #define, conditional compilation and the message
// directives. They work on the token stream where a declaration, a
// statement or a similar item may begin.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/source_pos.h"

namespace quip {

// What directives need from the layers above the reader, installed by the
// driver: a constant expression (#if, #warning), whether a symbol exists
// (#ifdef), and the declaration of one constant whose name is the current
// token (#define).
struct DirectiveHooks {
    std::int32_t (*constantExpression)() = nullptr;
    bool (*symbolExists)(std::string_view name) = nullptr;
    void (*defineConstant)() = nullptr;
};

struct PreprocessorState {
    int conditionalDepth = 0;  // conditional blocks open, from #if.. to #endif
    DirectiveHooks hooks;

    void Reset();
};

extern PreprocessorState g_preprocessor;

// Called with the "#" token current; returns with the first token after
// the directive current.
void HandleDirective();
// The body of #warning: a warning-table name and a constant value.
void SetWarningFromDirective();
void SkipFalseBlock(bool stopAtElse, SourcePos opened);
// Reads the file name of include, ifexist and ifnexist: a string literal,
// or one in square brackets for the main source's directory.
bool ReadFileNameArgument(bool required, std::string& name, SourcePos& at);

}  // namespace quip
