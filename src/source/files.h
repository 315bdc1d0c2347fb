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

// The outputs the run writes, each remembered by its slot once open.
enum class FileRole : std::uint8_t { Output, Header, Map, Editor };
inline constexpr std::size_t kFileRoles = 4;

struct FileTableState {
    std::array<FileRecord, kFileSlots> records;
    int openCount = 0;  // number of the most recently opened stack record (1..9)
    std::array<int, kFileRoles> roleSlots = {kNoFile, kNoFile, kNoFile, kNoFile};
    bool outputCreated = false;  // the compiled output was created in this run

    void Reset();
};

extern FileTableState g_files;

// The slot of the most recently opened stack record (0: none open).
int OpenFileCount();
// The slot that holds the file of `role`, or kNoFile.
int RoleSlot(FileRole role);
void SetRoleSlot(FileRole role, int slot);
// Whether the compiled output was created in this run.
bool OutputCreated();

int FileOpen(FileMode mode, std::string_view name);
int FileOpenOrFail(FileMode mode, std::string_view name);
int FileOpenAt(SourcePos at, FileMode mode, std::string_view name);
int FileCreateOrFail(FileMode mode, std::string_view name);
// Creates a file in a fixed slot outside the stack (the map file's slot 0).
int FileCreateInSlot(int slot, FileMode mode, std::string_view name);
bool FileClose(int slot);
// Closes the most recently opened stack record and takes it off the stack.
void FileCloseTop();
// Reads without reporting a failure: -1 when the read failed.
std::int64_t FileReadQuietly(std::span<std::uint8_t> buffer, int slot);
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
