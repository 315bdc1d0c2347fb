// Command maps: `cmdmap` blocks, which replace built-in commands of the
// editor by compiled actions and name a few hook actions. The options and
// entries are compiled where the block stands; the map's record follows
// them, and the map's symbol points to the record.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quip {

// The option slots of the record, in record order.
enum class CommandMapOption : std::uint8_t {
    Default = 0,
    Prologue = 1,
    Epilogue = 2,
    Startup = 3,
    Cleanup = 4,
    Flags = 5,
    KeyDef = 6,
};
inline constexpr std::size_t kCommandMapOptions = 7;

// A slot of an option that is not given; `flags` is 0 instead.
inline constexpr std::uint16_t kOptionNotGiven = 0xFFFF;

// The record: a 16-bit entry count and the option slots, then per entry the
// opcode byte of its command and, after all of them, its 16-bit action.
inline constexpr int kCommandMapRecordHead = 2 + 2 * static_cast<int>(kCommandMapOptions);
inline constexpr int kCommandMapEntryBytes = 1 + 2;
static_assert(kCommandMapRecordHead == 16);

// cmdmap Name { option "=" value } { "[" command "]" statements } end [Name]
// The handler of the unit loop, called with `cmdmap` current.
void CompileCommandMap();

}  // namespace quip
