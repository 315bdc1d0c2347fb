// A position in the source: file number, line and column, each counted as
// the diagnostics print them.
#pragma once

namespace quip {

struct SourcePos {
    int file = 0;    // number of the source file (0 is the main source)
    int line = 0;
    int column = 0;

    friend constexpr bool operator==(const SourcePos&, const SourcePos&) = default;
};

// Symbols defined on the command line have no file: their messages print
// no "File: " header.
inline constexpr int kNoSourceFile = -1;
inline constexpr SourcePos kCommandLinePos = {kNoSourceFile, -1, -1};

}  // namespace quip
