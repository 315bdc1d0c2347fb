// Debugger information gathered during the compilation: the source files
// read and the code offset of each compiled statement line.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quip {

struct LineEntry {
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

    void Reset();
};

extern DebugInfoState g_debug;

// -v: the debugger information is collected and written.
inline void EnableDebugInfo(bool enabled) { g_debug.enabled = enabled; }

void DebugRecordSourceFile(std::string_view name, std::uint16_t date, std::uint16_t time);
void DebugSourceReturned();
inline int DebugCurrentSourceIndex() { return g_debug.currentSource; }

// Records a line entry for the current code offset.
void DebugLineEntry(int offset, int line);
// Moves the line entries with the code (a CodeMoveListener).
void MoveLineEntries(std::span<const int> points, int delta);

}  // namespace quip
