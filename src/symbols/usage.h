// Usage analysis when a scope closes, and the table of public procedures
// that the compiled macro file carries.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace quip {

struct Symbol;

// What the usage analysis hands to the layers above, installed by the
// driver: every variable of a scope that closes, for the debugger
// information (constants and register records themselves are left out).
struct UsageHooks {
    void (*variableClosed)(const Symbol& symbol, bool global) = nullptr;
};

extern UsageHooks g_usageHooks;

inline constexpr int kPublicTableLimit = 8000;
inline constexpr int kPublicHeaderBytes = 4;

enum class PublicKind : std::uint8_t { Public = 0, MainEntry = 1, Protected = 2 };

struct UsageState {
    std::vector<std::uint8_t> publicTable = std::vector<std::uint8_t>(kPublicHeaderBytes, 0);
    int publicCount = 0;

    void Reset();
};

extern UsageState g_usage;

void CloseScope(bool global);
// `withMainEntry`: the unit compiled code (a procedure or key assignment, or
// code is pending in the buffer), so the table opens with the main entry.
void BuildPublicTable(bool withMainEntry);
void AddPublic(PublicKind kind, int offset, std::string_view name);

}  // namespace quip
