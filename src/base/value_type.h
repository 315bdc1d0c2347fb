// Value types and push modes: the type codes shared by symbols, expressions,
// built-in command parameters and editor variables, and the modes that say
// how a call pushes each argument.
#pragma once

#include <cstdint>

namespace quip {

using ValueType = std::uint32_t;

// Value types: the low six bits are the base type, bits 0x30 its class, the
// higher bits modifiers.
namespace vt {
inline constexpr ValueType kNone = 0x00;
inline constexpr ValueType kBoolean = 0x11;
inline constexpr ValueType kInteger = 0x12;
inline constexpr ValueType kCharacter = 0x24;
inline constexpr ValueType kString = 0x28;
inline constexpr ValueType kProcName = 0x42;     // a procedure passed to a command
inline constexpr ValueType kProcedureBit = 0x40;  // the mark of kProcName
inline constexpr ValueType kRegister = 0x100;
inline constexpr ValueType kClassMask = 0x30;
inline constexpr ValueType kNumericClass = 0x10;
inline constexpr ValueType kStringClass = 0x20;
inline constexpr ValueType kArray = 0x200;
inline constexpr ValueType kIndirect = 0x400;
inline constexpr ValueType kByReference = 0x800;
inline constexpr ValueType kReferenceMask = 0x7000;
inline constexpr ValueType kKeyDefRef = 0x3000;
inline constexpr ValueType kCmdMapRef = 0x4000;
inline constexpr ValueType kMenuRef = 0x5000;
inline constexpr ValueType kDataDefRef = 0x6000;
inline constexpr ValueType kHelpDefRef = 0x7000;
// Composite codes.
inline constexpr ValueType kStringParam = kIndirect | kString;                   // 0x428
inline constexpr ValueType kVarInteger = kIndirect | kByReference | kInteger;    // 0xC12
inline constexpr ValueType kVarString = kIndirect | kByReference | kString;      // 0xC28
inline constexpr ValueType kIntegerArray = kArray | kIndirect | kByReference | kInteger;  // 0xE12
inline constexpr ValueType kAnyVariable = kByReference;                          // 0x800
inline constexpr ValueType kMenuOrIntegerVar = kMenuRef | kVarInteger;           // 0x5C12
inline constexpr ValueType kKeyDefParam = kKeyDefRef | kIndirect;                // 0x3400
inline constexpr ValueType kCmdMapParam = kCmdMapRef | kIndirect;                // 0x4400
inline constexpr ValueType kDataDefParam = kDataDefRef | kIndirect;              // 0x6400
inline constexpr ValueType kHelpDefParam = kHelpDefRef | kIndirect;              // 0x7400
static_assert(kStringParam == 0x428 && kVarInteger == 0xC12 && kVarString == 0xC28);
static_assert(kIntegerArray == 0xE12 && kMenuOrIntegerVar == 0x5C12);
}  // namespace vt

// The value a type describes, without modifiers: a `var integer` parameter
// holds an integer like a local does.
inline constexpr ValueType kBaseTypeMask = 0x3F;
constexpr ValueType BaseOf(ValueType t) { return t & kBaseTypeMask; }
constexpr ValueType ClassOf(ValueType t) { return t & vt::kClassMask; }
constexpr bool IsNumeric(ValueType t) { return ClassOf(t) == vt::kNumericClass; }
constexpr bool IsStringClass(ValueType t) { return ClassOf(t) == vt::kStringClass; }

// Push modes: the second word of a parameter pair. After the argument's value
// is in the accumulator, the mode decides what is pushed.
using ParamMode = std::uint32_t;
namespace pm {
inline constexpr ParamMode kAccumulator = 1;   // nothing pushed: the value stays in the accumulator
inline constexpr ParamMode kByte = 2;          // `byte`
inline constexpr ParamMode kWord = 3;          // `word`
inline constexpr ParamMode kLong = 4;          // `long`
inline constexpr ParamMode kStrVal = 5;        // `strval`
inline constexpr ParamMode kCStrVal = 6;       // `cstrval`: a 255-byte temporary for the command to fill
inline constexpr ParamMode kInteger = 7;       // ordinary push: default of integer parameters
inline constexpr ParamMode kOrdinary = 8;      // ordinary push
inline constexpr ParamMode kStrPtr = 11;       // `strptr`
inline constexpr ParamMode kStrRef = 12;       // `strref`
inline constexpr ParamMode kStrPtrRef = 13;    // `strptrref`
inline constexpr ParamMode kVarInteger = 14;   // ordinary push: default of `var integer`
inline constexpr ParamMode kString = 15;       // ordinary push: default of `string`
inline constexpr ParamMode kVarString = 16;    // `var string` of a user procedure: reference and maximum length
inline constexpr ParamMode kTempResult = 0x4000;  // + n: a temporary string of n bytes
inline constexpr ParamMode kTempLengthMask = 0x00FF;
inline constexpr ParamMode kMayBeEmpty = 0x8000;  // added to a mode: the argument may be left empty

constexpr ParamMode TempResult(std::uint32_t length) { return kTempResult + length; }
constexpr ParamMode Base(ParamMode mode) { return mode & ~kMayBeEmpty; }
constexpr bool IsTempResult(ParamMode mode) { return (Base(mode) & 0xFF00) == kTempResult; }
}  // namespace pm

// One parameter of a parameter list: its value type and its push mode.
struct ParamPair {
    ValueType type;
    ParamMode mode;
    friend constexpr bool operator==(const ParamPair&, const ParamPair&) = default;
};

}  // namespace quip
