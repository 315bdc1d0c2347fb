#include "sideout/debug_info.h"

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

void MoveLineEntries(int after, int delta) {
    for (LineEntry& entry : g_debug.lines) {
        if (entry.offset > after) entry.offset += delta;
    }
}

}  // namespace quip
