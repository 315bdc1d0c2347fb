// Binding values: how key tables, menus and command maps refer to a
// compiled action. A short body that only runs one one-byte built-in
// command, or only calls a procedure compiled before it, is not kept: the
// value names the command or the procedure instead.
#pragma once

#include <cstdint>

namespace quip {

// Below 0x90: the one-byte command with this opcode. From 256 on: a code
// offset plus 256 (the start of a body, or a procedure). -1: no action.
using BindingValue = std::int32_t;
inline constexpr BindingValue kNoBinding = -1;

struct Binding {
    BindingValue value = kNoBinding;
    // The bytes of the body the value points to; 0 when the value names a
    // command or a procedure and the body was taken out.
    int bodyLength = 0;
};

// The code offset a binding value of 256 or more stands for.
int BindingOffset(BindingValue value);

// The body from `start` to the current code offset has been closed (its
// return added). Chooses its binding value:
// - two bytes, the first a command below 0x90: that command; the body goes;
// - four bytes, a call of a procedure at a known offset: the procedure's
//   offset + 256; the body goes;
// - otherwise the body's offset + 256; the body stays.
Binding ChooseBindingValue(int start);

// Takes the body from `start` to the current offset out of the code, with
// the references recorded inside it.
void RemoveBody(int start);

}  // namespace quip
