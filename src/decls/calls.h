// Calls of user procedures, external procedures and menus, and the argument
// lists they share with the built-in commands: every argument checked by its
// parameter's type and pushed by its parameter's mode.
#pragma once

#include <span>
#include <string_view>

#include "symbols/symbols.h"

namespace quip {

struct CallState {
    bool inArguments = false;  // the arguments of a call are being compiled

    void Reset();
};

extern CallState g_calls;

// A call of a procedure, external procedure or menu: the current token is
// its name. Returns the type of the result.
ValueType CompileProcedureCall(Symbol& symbol);

// The arguments of a call up to (not including) its ")": one per parameter,
// separated by commas. The last `optionalCount` may be left out, and the
// command's name decides one default (SubStr's length).
void CompileArguments(std::string_view name, int optionalCount, std::span<const ParamPair> params);

// Whether the value being compiled is (part of) an argument of a call.
bool CompilingArguments();

// The word by which "'%s' type expected" names a keydef, cmdmap, menu,
// datadef or helpdef that a name should have been.
std::string_view ReferenceKindWord(SymbolKind kind);

}  // namespace quip
