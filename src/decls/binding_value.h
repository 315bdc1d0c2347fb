// Binding values: the 32-bit value that stands for a compiled action in key
// tables, menus and command maps. A body that only runs one bare command or
// only calls a compiled procedure is replaced by what it does; any other body
// stays in the code and is named by its offset.
#pragma once

#include <cstdint>

namespace quip {

// The body that began at `bodyStart` has just been closed (its return is the
// last byte): returns its binding value, and removes the body from the code
// when the value makes it unnecessary.
//   - two bytes, the first a one-byte command: that command's opcode;
//   - a call of a procedure already compiled and a return: the procedure's
//     offset + 256;
//   - anything else: the body's offset + 256, and the body stays.
std::int32_t ChooseBindingValue(int bodyStart);

}  // namespace quip
