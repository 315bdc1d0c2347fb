/*
 * Runs platform searches through an attribute filter. FindFirstMatch and FindNextMatch have each
 * entry written into the shared g_find, from which the FoundFile functions read, so a name or time
 * must be taken before another search overwrites it. A caller given a valid handle ends with
 * FindCloseMatch; FileExists does the whole cycle itself.
 */
#include "source/file_search.h"

namespace quip {

FindState g_find;

void FindState::Reset() { *this = FindState{}; }

namespace {

constexpr std::uint32_t kSpecialAttributes =
    platform::kAttrHidden | platform::kAttrSystem | platform::kAttrDirectory;

// Asking for one special attribute lets all entries through, ordinary files included; it does not
// select that attribute alone.
bool IsMatch(std::uint32_t wanted, const platform::FoundFile& file) {
    return (wanted & kSpecialAttributes) != 0 || (file.attributes & kSpecialAttributes) == 0;
}

}  // namespace

FindHandle FindFirstMatch(std::uint32_t attributes, std::string_view pattern) {
    FindHandle handle = platform::SearchFirst(pattern, g_find.found);
    if (handle == kInvalidFind) return kInvalidFind;
    while (!IsMatch(attributes, g_find.found)) {
        if (!platform::SearchNext(handle, g_find.found)) {
            // The caller gets no handle to close, so the search must end here.
            platform::SearchClose(handle);
            return kInvalidFind;
        }
    }
    return handle;
}

// The handle stays open at the end of the search, and g_find may then hold an entry the filter
// rejected.
bool FindNextMatch(std::uint32_t attributes, FindHandle handle) {
    if (handle == kInvalidFind) return false;
    while (platform::SearchNext(handle, g_find.found)) {
        if (IsMatch(attributes, g_find.found)) return true;
    }
    return false;
}

void FindCloseMatch(FindHandle handle) {
    if (handle != kInvalidFind) platform::SearchClose(handle);
}

// The view points into g_find, so copy it before searching again.
std::string_view FoundFileName() { return g_find.found.name; }
// The time is converted when asked for: converting reads the time zone.
namespace {

struct PackedTime {
    std::uint16_t time = 0;
    std::uint16_t date = 0;
};

PackedTime FoundFilePackedTime() {
    PackedTime packed;
    platform::PackWriteTime(g_find.found.writeTime, packed.time, packed.date);
    return packed;
}

}  // namespace

std::uint16_t FoundFileDosTime() { return FoundFilePackedTime().time; }

std::uint16_t FoundFileDosDate() { return FoundFilePackedTime().date; }

bool FileExists(std::string_view pattern) {
    FindHandle handle = FindFirstMatch(0, pattern);
    if (handle == kInvalidFind) return false;
    FindCloseMatch(handle);
    return true;
}

bool CurrentDosDateTime(std::uint16_t& time, std::uint16_t& date) {
    return platform::CurrentUtcDosDateTime(time, date);
}

}  // namespace quip
