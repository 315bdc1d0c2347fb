// File search: one search at a time, with the last match kept for the
// callers that want its name or time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace quip {

struct FindState {
    platform::FoundFile found;  // the last match

    void Reset();
};

extern FindState g_find;

using FindHandle = platform::SearchHandle;
inline constexpr FindHandle kInvalidFind = platform::kInvalidSearch;

// Entries with the hidden, system or directory attribute are matches only
// when `attributes` asks for one of those.
FindHandle FindFirstMatch(std::uint32_t attributes, std::string_view pattern);
bool FindNextMatch(std::uint32_t attributes, FindHandle handle);
void FindCloseMatch(FindHandle handle);

std::string_view FoundFileName();
std::uint16_t FoundFileDosTime();
std::uint16_t FoundFileDosDate();

// Whether an ordinary file matches `pattern`; the match is then the last one.
bool FileExists(std::string_view pattern);

// The current time, UTC, as packed FAT time and date.
bool CurrentDosDateTime(std::uint16_t& time, std::uint16_t& date);

}  // namespace quip
