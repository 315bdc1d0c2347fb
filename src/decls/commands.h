// Calls of the editor's built-in commands: ordinary calls with their
// argument lists, repeat counts and formatted argument lists, the editor
// variable forms (compiled by decls/config), and calls by name.
#pragma once

#include "base/value_type.h"
#include "tables/builtin_tables.h"

namespace quip {

// The current token is the name of `command`: compiles the whole call up to
// and including its ")" and returns the type of its result.
ValueType CompileCommandCall(const tables::CommandEntry& command);

// The call of a command without a parameter list, "(" read: nothing, or a
// repeat count for a repeatable command.
void CompileRepeatCount(const tables::CommandEntry& command);

// A formatted argument list and the command `opcode` that takes it.
void CompileFormatCommand(int opcode);
// Items separated by "," or ";" (which is also the item " "), each a string
// or a number with an optional width, fill character and base; the text of
// all items ends in the accumulator.
void CompileFormatList();

// The current token names a procedure, a menu or a built-in command (a
// command map entry, a menu item): compiles the call and returns the type of
// its result. Any other name is "Undefined symbol" (fatal).
ValueType CompileCallByName();

}  // namespace quip
