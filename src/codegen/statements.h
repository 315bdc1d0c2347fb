// The statement compiler: every statement form of a procedure body, key
// assignment or command-map entry.
#pragma once

namespace quip {

// Loop bookkeeping, saved and restored around every loop.
struct LoopState {
    bool inLoop = false;
    int continueTarget = 0;  // code offset or chain identifier
    int breakChain = 0;      // chain of the break jumps, or kNewChain before the first
    bool exitSeen = false;   // a break, goto, halt or return was compiled (for loop)
};

struct StatementState {
    LoopState loop;
    int depth = 0;  // statements being compiled inside each other

    void Reset();
};

extern StatementState g_statements;

// Compiles statements up to a token that ends a statement list.
void CompileStatements();

}  // namespace quip
