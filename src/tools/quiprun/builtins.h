// Built-in commands on the reference machine. A call pops its arguments as
// the command table's parameter list says (the last parameter on top; the
// two-word modes `strref`, `strptrref` and `var string` pop the maximum
// length above the reference; mode 1 leaves its argument in the
// accumulator; a formatted list leaves its string there, and the numbered
// access to an editor variable pushes the number), records them, and
// returns a neutral value of the result type: 0, or the empty string. A string result goes where the compiled call
// expects it: commands below 1024 write it into the temporary pushed before
// the arguments and leave its address in the accumulator; the others leave a
// string in the accumulator for the copy that follows the call.
//
// A few pure functions are computed instead of recorded as neutral: SubStr,
// Str, Val, Upper, Lower, LeftStr and RightStr (each marked where it is
// implemented), and only when the table's parameter list has the shape the
// function needs. A number the table has no row for pops nothing.
#pragma once

#include "tools/common/decoder.h"
#include "tools/quiprun/machine.h"

namespace quip::tools {

// Runs the built-in command of `ins` on `m`; fills `record`.
void ExecuteCommand(Machine& m, const Instruction& ins, CommandRecord& record);

// The number at which commands stop writing their own string results.
inline constexpr int kFirstCopiedResultCommand = 1024;

}  // namespace quip::tools
