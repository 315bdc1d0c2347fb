// The editor's built-in names: the command table and the editor-variable
// table. Both are constant data; the symbol module searches them by name.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/value_type.h"

namespace quip::tables {

using quip::ParamPair;

// Call kinds of the command table (bits 0..4 of CommandEntry::kind).
enum class CallKind : std::uint8_t {
    Ordinary = 0,
    NoArguments = 1,  // with arguments, the next row is used instead
    Query = 2,
    Toggle = 3,
    Set = 4,
    QueryInt = 5,
    QueryStr = 6,
    SetInt = 7,
    SetStr = 8,
    ToggleInt = 9,
    FormattedList = 10,
};
inline constexpr std::uint8_t kCallKindMask = 0x1F;
inline constexpr std::uint8_t kRepeatable = 0x40;

// Command opcodes that the compiler emits by number, and the bounds of the
// opcode space. Opcodes 0..109 are one byte; 110..255 are the interpreter's
// own instructions; 256..1402 are emitted as two bytes.
namespace cmd {
inline constexpr std::int16_t kNoCode = -1;      // emits nothing (Addr, Set, Query, Toggle)
inline constexpr std::int16_t kUnsupported = 0;  // rows with a note: never emitted
inline constexpr std::int16_t kFormat = 0;       // the formatted string stays in the accumulator
inline constexpr std::int16_t kLastOneByte = 109;
inline constexpr std::int16_t kFirstTwoByte = 256;
inline constexpr std::int16_t kLastTwoByte = 1402;
// A string result of a command from here on comes back in the accumulator
// and is copied into the caller's temporary; lower commands write it there.
inline constexpr std::int16_t kFirstResultInAccumulator = 1024;

inline constexpr std::int16_t kWrite = 274;
inline constexpr std::int16_t kWriteLine = 275;
inline constexpr std::int16_t kQueryInt = 768;
inline constexpr std::int16_t kQueryStr = 769;
inline constexpr std::int16_t kSetInt = 770;
inline constexpr std::int16_t kSetStr = 771;
inline constexpr std::int16_t kToggleInt = 772;
inline constexpr std::int16_t kStr = 780;
inline constexpr std::int16_t kKeyName = 833;
inline constexpr std::int16_t kChrSet = 854;

// The formatting steps of a formatted argument list. They have no names in
// the command table and no row may use their numbers.
inline constexpr std::int16_t kFormatWidth = 787;   // pad or cut a string item to a width
inline constexpr std::int16_t kFormatNumber = 788;  // a number item to text of a width
inline constexpr std::int16_t kFormatBase = 799;    // the radix of the next number item
inline constexpr std::int16_t kFormatFill = 800;    // the fill character of the next item
inline constexpr std::array<std::int16_t, 4> kFormatSteps = {kFormatWidth, kFormatNumber,
                                                             kFormatBase, kFormatFill};
}  // namespace cmd

// One row of the command table.
struct CommandEntry {
    bool hidden;                       // found only in internal mode
    std::string_view name;
    std::uint32_t resultType;          // ValueType of the result, 0 for none
    std::uint8_t resultLength;         // maximum length of a string result
    std::int16_t opcode;               // -1: no code of its own
    std::uint8_t kind;                 // CallKind | kRepeatable
    std::uint8_t optionalCount;        // trailing parameters that may be left out
    std::span<const ParamPair> params; // empty: no parameter list
    const char* note;                  // nullptr, or why the command is not supported

    constexpr CallKind Kind() const { return static_cast<CallKind>(kind & kCallKindMask); }
    constexpr bool IsRepeatable() const { return (kind & kRepeatable) != 0; }
};

// Access flags of an editor variable.
inline constexpr std::uint8_t kVarNoSet = 0x01;           // Set refuses it
inline constexpr std::uint8_t kVarNoQuery = 0x02;         // Query refuses it
inline constexpr std::uint8_t kVarNoConfig = 0x04;        // a config section refuses it
inline constexpr std::uint8_t kVarSetByCommand = 0x08;    // Set calls the command `storage`
inline constexpr std::uint8_t kVarQueryByCommand = 0x10;  // Query calls `storage` (+ 1 with kVarSetByCommand)
inline constexpr std::uint8_t kVarByCommand = kVarSetByCommand | kVarQueryByCommand;

// One row of the editor-variable table.
struct EditorVariable {
    bool hidden;            // found only in internal mode
    std::string_view name;
    std::uint8_t access;    // access flags
    std::uint32_t type;     // 0x11 boolean, 0x12 integer, 0x28 string
    std::uint32_t storage;  // offset in the configuration area, command opcode, or 0
    const char* note;       // nullptr, or present when the editor does not use it

    // Reached through commands: storage is an opcode.
    constexpr bool ByCommand() const { return (access & kVarByCommand) != 0; }
    // Kept in the settings block: storage is the offset of a cell or of a
    // string setting.
    constexpr bool HasSetting() const { return !ByCommand() && storage != 0; }
};

inline constexpr std::size_t kCommandCount = 797;
inline constexpr std::size_t kEditorVariableCount = 278;

// Both tables are sorted by name without regard to letter case (a variant row
// follows its kind-1 row directly). Each table is indexed by name: an index
// of open addressing on the name's NameHash (base/hash.h), each slot a row
// number + 1 (0: empty), at most half of them used, so that a name is found,
// or known to be absent, in a probe or two.
template <std::size_t Slots>
using NameSlots = std::array<std::uint16_t, Slots>;
inline constexpr std::size_t kCommandNameSlots = 2048;
inline constexpr std::size_t kEditorVariableNameSlots = 1024;
// For each letter a..z, bit L set when a name of that first letter has L
// characters (bit 63: 63 or more), so that most names a program declares
// are known to be no built-in name without a search.
using LengthMasks = std::array<std::uint64_t, 26>;
inline constexpr std::size_t kLongNameBit = 63;
constexpr std::uint64_t LengthBit(std::size_t length) {
    return std::uint64_t{1} << (length < kLongNameBit ? length : kLongNameBit);
}

std::span<const CommandEntry> CommandTable();
// The row named `name` without regard to case (`hash` is its NameHash), or
// nullptr; hidden and variant rows included.
const CommandEntry* FindCommandRow(std::string_view name, std::uint32_t hash);
const LengthMasks& CommandLengthMasks();
// The row a call with arguments uses after a row of kind NoArguments. It is
// reached only that way, never by its name.
bool IsVariantRow(const CommandEntry& row);

std::span<const EditorVariable> EditorVariableTable();
const EditorVariable* FindEditorVariableRow(std::string_view name, std::uint32_t hash);
const LengthMasks& EditorVariableLengthMasks();

}  // namespace quip::tables
