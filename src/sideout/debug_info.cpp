#include "sideout/debug_info.h"

#include <algorithm>

namespace quip {

DebugInfoState g_debug;

void DebugInfoState::Reset() { *this = DebugInfoState{}; }

void DebugRecordSourceFile(std::string_view name, std::uint16_t date, std::uint16_t time) {
    int parent = g_debug.sources.empty() ? -1 : g_debug.currentSource;
    if (!g_debug.sources.empty()) g_debug.sourceStack.push_back(g_debug.currentSource);
    g_debug.sources.push_back(DebugSourceFile{std::string(name), date, time, parent});
    g_debug.currentSource = static_cast<int>(g_debug.sources.size()) - 1;
}

void DebugSourceReturned() {
    if (g_debug.sourceStack.empty()) return;
    g_debug.currentSource = g_debug.sourceStack.back();
    g_debug.sourceStack.pop_back();
}

void DebugLineEntry(int offset, int line) {
    if (!g_debug.enabled) return;
    g_debug.lines.push_back(LineEntry{offset, line});
}

// Line entries are recorded in code order, and a move happens only inside
// the block being compiled, at the end of the table: the walk goes back from
// the end and stops at the first entry below the first point.
void MoveLineEntries(std::span<const int> points, int delta) {
    if (points.empty()) return;
    for (auto entry = g_debug.lines.rbegin(); entry != g_debug.lines.rend() && entry->offset > points.front(); ++entry) {
        auto below = std::lower_bound(points.begin(), points.end(), entry->offset) - points.begin();
        entry->offset += delta * static_cast<int>(below);
    }
}

}  // namespace quip
