// What the code section of a compiled file holds: the procedures (found
// from the entry points, the public table, the key tables, every call and,
// when one is given, a map file), their instructions and jump labels, the
// global variables the code refers to, and everything else as data. The
// faults found on the way (an instruction that cannot be decoded, a jump that
// leaves its procedure, a procedure that never returns, an operand out of
// range) are collected for the verifier.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "output/macro_reader.h"
#include "tools/common/decoder.h"
#include "tools/common/map_file.h"

namespace quip::tools {

// The frame's link words lie below the parameters, which start here.
inline constexpr std::int32_t kFirstParameterOffset = 12;

struct Procedure {
    std::size_t start = 0;
    std::size_t end = 0;        // one past its last byte
    std::string name;           // empty when nothing names it
    std::int32_t paramBytes = 0;
    std::int32_t frameSize = 0;
    bool complete = false;      // decoding reached its final RETURN
};

// How the code uses a global variable.
inline constexpr unsigned kIntegerUse = 1;  // loaded or stored as a 32-bit integer
inline constexpr unsigned kAddressUse = 2;  // its address taken (strings, arrays, references)

struct Fault {
    std::size_t offset = 0;  // code offset
    std::string message;
};

struct CodeMap {
    std::size_t codeSize = 0;
    std::vector<Procedure> procedures;              // sorted by start
    std::map<std::size_t, Instruction> instructions;
    std::set<std::size_t> labels;                   // jump targets
    std::map<std::size_t, unsigned> globals;        // offsets the code refers to, with their uses
    std::set<std::size_t> menus;                    // menus called, and the MainMenu entry
    std::set<std::size_t> externals;                // entry records of external procedures
    std::vector<Fault> faults;                      // sorted by offset

    const Procedure* ProcedureAt(std::size_t start) const;
    const Procedure* ProcedureContaining(std::size_t offset) const;
    // The procedure's name, or "P" and its offset in hex.
    std::string NameOf(const Procedure& p) const;
    std::string ProcedureName(std::size_t start) const;
};

CodeMap AnalyzeCode(const macro::MacroFile& file, const MapFile* map = nullptr);

// Offsets in listings and names: four upper-case hex digits (more when larger).
std::string Hex4(std::size_t value);
// A label: its kind letter (P procedure, L jump target, G global, M menu, E
// external entry) and its offset.
std::string Label(char kind, std::size_t offset);

}  // namespace quip::tools
