// A position in the source: file number, line and column, each counted as
// the diagnostics print them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace quip {

struct SourcePos {
    int file = 0;    // number of the source file (0 is the main source)
    int line = 0;
    int column = 0;

    friend constexpr bool operator==(const SourcePos&, const SourcePos&) = default;
};

// Sets `to`, its file and line written as one word. A copy of a position
// reads those two as one word; written one by one just before (the lexer
// sets the token's position, and the parser copies it at once), that read
// waits until both writes reach the cache.
inline void SetPos(SourcePos& to, int file, int line, int column) {
    static_assert(std::is_trivially_copyable_v<SourcePos>);
    static_assert(offsetof(SourcePos, file) == 0 && offsetof(SourcePos, line) == sizeof(int));
    const auto f = static_cast<std::uint32_t>(file);
    const auto l = static_cast<std::uint32_t>(line);
    const std::uint64_t word = std::endian::native == std::endian::little ? (std::uint64_t{l} << 32 | f)
                                                                        : (std::uint64_t{f} << 32 | l);
    std::memcpy(static_cast<void*>(&to), &word, sizeof word);
    to.column = column;
}

// Symbols defined on the command line have no file: their messages print
// no "File: " header.
inline constexpr int kNoSourceFile = -1;
inline constexpr SourcePos kCommandLinePos = {kNoSourceFile, -1, -1};

}  // namespace quip
