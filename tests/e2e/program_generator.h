// Random Quip programs for the differential test: integer and string
// expressions, conditions, loops, `case`, substring stores and calls of small
// procedures, together with the values their globals must hold afterwards,
// computed by the generator's own evaluator of the language.
//
// The evaluator follows the language's meaning, not the compiled code: `and`
// and `or` give 1 or 0, integers wrap at 32 bits, and where the meaning is
// left to the machine (a divisor 0 gives 0, shift counts, substring bounds,
// substring stores) it takes the reference machine's documented choices.
// Constructs whose compiled code is known to compute something else are not
// generated (see the note in program_generator.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

struct GeneratedProgram {
    std::string source;
    // The globals as quiprun prints them: "G0000" and "42", or a quoted string.
    std::vector<std::pair<std::string, std::string>> globals;
};

GeneratedProgram GenerateProgram(std::uint64_t seed);

}  // namespace e2e
