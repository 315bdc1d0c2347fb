// The file layer: every file the compiler opens goes through a small table
// of slots, and every failure becomes a diagnostic naming the file.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/source_pos.h"
#include "platform/platform.h"

namespace quip {

inline constexpr int kNoFile = -1;
inline constexpr int kFileSlots = 10;
inline constexpr int kMapSlot = 0;  // slot 0 is reserved for the map file

enum class FileMode : char {
    Read = 'r',    // read only
    Update = 'u',  // read and write an existing file
    Write = 'w',   // read and write, created or truncated
};

struct FileRecord {
    std::string name;                // full name, as opened
    bool inUse = false;
    platform::FileHandle handle = platform::kInvalidFile;
    bool deleteOnClose = false;      // a half-written output
};

struct FileTableState {
    std::array<FileRecord, kFileSlots> records;
    int openCount = 0;  // number of the most recently opened stack record (1..9)
    int outputSlot = kNoFile;
    int headerSlot = kNoFile;
    int mapSlot = kNoFile;
    int editorSlot = kNoFile;

    void Reset();
};

extern FileTableState g_files;

int FileOpen(FileMode mode, std::string_view name);
int FileOpenOrFail(FileMode mode, std::string_view name);
int FileOpenAt(SourcePos at, FileMode mode, std::string_view name);
int FileCreateOrFail(FileMode mode, std::string_view name);
bool FileClose(int slot);
std::int64_t FileRead(std::span<std::uint8_t> buffer, int slot);
bool FileWrite(std::span<const std::uint8_t> data, int slot);
std::int64_t FileSeek(platform::SeekOrigin origin, std::int64_t offset, int slot);
bool FileErase(std::string_view name);
bool FileRename(std::string_view newName, std::string_view oldName);
bool FileRenameSlot(int toSlot, int fromSlot);

// Marks or unmarks an open file for deletion when it is closed.
void SetDeleteOnClose(int slot, bool on);

// Closes every open file, from the top of the stack down to slot 0.
void CloseAllFiles();

}  // namespace quip
