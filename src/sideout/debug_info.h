// Debugger information: gathered during the compilation (the source files
// read and the code offset of each compiled statement line), and written
// behind the code of the compiled file as a 50-byte header and text records
// of the files, procedures, variables and lines.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quip {

struct LineEntry {
    int file;    // number of the source the statement stands in (1 = main)
    int offset;  // code offset of the statement
    int line;    // its source line
};

struct DebugSourceFile {
    std::string name;
    std::uint16_t date = 0;
    std::uint16_t time = 0;
    int parent = -1;  // the file that included it
};

struct DebugInfoState {
    bool enabled = false;                 // -v
    std::vector<DebugSourceFile> sources;
    int currentSource = 0;                // number of the source being read
    std::vector<int> sourceStack;         // including sources while an include is read
    std::vector<LineEntry> lines;
    std::uint64_t linesMoved = 0;         // line entries visited by moves (the scaling checks count them)

    void Reset();
};

extern DebugInfoState g_debug;

inline constexpr std::size_t kDebugHeaderSize = 50;
inline constexpr std::size_t kDebugHeaderCopied = 9;  // signature and version of the configuration area
inline constexpr std::uint8_t kDebugHeaderMark = 4;   // the byte after them

// -v: the debugger information is collected and written.
inline void EnableDebugInfo(bool enabled) { g_debug.enabled = enabled; }

void DebugRecordSourceFile(std::string_view name, std::uint16_t date, std::uint16_t time);
void DebugSourceReturned();
inline int DebugCurrentSourceIndex() { return g_debug.currentSource; }

// Records a line entry for the current code offset, in the source of the
// current token.
void DebugLineEntry(int offset, int line);
// Moves the line entries with the code (a CodeMoveListener).
void MoveLineEntries(std::span<const int> points, int delta);
// The code from `offset` on was taken back: its line entries go.
void DropLineEntriesFrom(int offset);

// The debugger information of this compilation: the header, then each
// record as a length byte and its text.
std::vector<std::uint8_t> DebugInfoBytes();
// Appends it to the file open in `slot`.
void WriteDebugInfo(int slot);

}  // namespace quip
