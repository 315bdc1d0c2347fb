// The file layer: every file the compiler opens goes through a small table
// of slots, and every failure becomes a diagnostic naming the file.
//
// Replacing a file safely
// -----------------------
// A file opened with FileMode::Write never changes the file of that name
// while it is written. The slot writes a new work file in the same
// directory (a name of eight hexadecimal digits with the extension ".tmp"),
// and closing the slot does one of two things:
//
//   - the slot is marked delete-on-close (SetDeleteOnClose(slot, true), as
//     every output is while it is incomplete), or a write or seek on it
//     failed: the work file is removed and the old file stays as it was;
//   - otherwise the work file is renamed over the old file in one step, so
//     that a reader sees the old file or the complete new one, never a
//     mix; a process killed at any moment leaves the old file intact (and
//     at worst a stray work file). When the old file already holds exactly
//     the work file's bytes (an unchanged program compiled again), it is
//     kept instead, with its modification time renewed as a write would,
//     and the work file is removed: nothing is written to the disk, and a
//     build that compares times still sees a new file. Any difference, or
//     any failure while comparing, takes the rename.
//
// So a writer opens with FileMode::Write, marks the slot delete-on-close,
// writes, clears the mark when the content is complete, and closes (or
// leaves the closing to the run end). CloseAllFiles, which the run end
// calls on every path out of the program, fatal errors included, closes
// every slot the same way, so no work file outlives a run that was not
// killed.
//
// Safety rules of every FileMode::Write open:
//   - a file read in this run (opened with FileMode::Read: the sources,
//     their include files, list files) is never replaced: the open is
//     refused, and so is the rename at close when the file became an input
//     after the open;
//   - an existing file this process may not write (read-only, say) is
//     never replaced: the open is refused;
//   - a target that is a device or FIFO cannot be replaced: it is written
//     directly and never deleted;
//   - delete-on-close removes only work files, that is only files this run
//     created itself.
// A refused open reports error 306 "Error creating file '%s'" with the
// name (through every reporting variant; FileOpen stays silent).
//
// To patch an existing file (the editor executable), open it with
// FileMode::Update to read it (that open does not make it an input), then
// write the whole new content through a FileMode::Write slot for the same
// name; closing the Update slot first is not needed.
//
// Files opened with FileMode::Read or FileMode::Update must be ordinary
// files: a directory, device or FIFO is refused instead of being read (or
// waited for).
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/source_pos.h"
#include "platform/platform.h"

namespace quip {

inline constexpr int kNoFile = -1;
inline constexpr int kFileSlots = 10;
inline constexpr int kMapSlot = 0;  // slot 0 is reserved for the map file

enum class FileMode : char {
    Read = 'r',    // read only; the file is an input of this run
    Update = 'u',  // read and write an existing file
    Write = 'w',   // read and write a new file that replaces `name` at close
};

struct FileRecord {
    std::string name;                // full name, as opened (a replacement: the file replaced)
    bool inUse = false;
    platform::FileHandle handle = platform::kInvalidFile;
    bool deleteOnClose = false;      // a half-written output
    std::string workName;            // a replacement: the work file written in place of `name`
    bool failed = false;             // a write or seek failed: never commit the work file
    std::int64_t position = 0;       // where the next read or write goes
    std::int64_t length = 0;         // a replacement: the end of what was written
    std::int64_t replacedLength = -1;  // a replacement: the old file's length at the open (-1: none)
    bool alreadyCompared = false;    // a replacement whose writer compared the old file with it
};

// The outputs the run writes, each remembered by its slot once open.
enum class FileRole : std::uint8_t { Output, Header, Map, Editor };
inline constexpr std::size_t kFileRoles = 4;

struct FileTableState {
    std::array<FileRecord, kFileSlots> records;
    int openCount = 0;  // number of the most recently opened stack record (1..9)
    std::array<int, kFileRoles> roleSlots = {kNoFile, kNoFile, kNoFile, kNoFile};
    bool outputKept = false;     // the compiled output of this run was completed and kept
    std::vector<platform::FileIdentity> inputs;  // every file read in this run
    std::minstd_rand workNames;  // names of work files, seeded with the process id
    bool workNamesSeeded = false;

    void Reset();
};

extern FileTableState g_files;

// The slot of the most recently opened stack record (0: none open).
int OpenFileCount();
// The slot that holds the file of `role`, or kNoFile.
int RoleSlot(FileRole role);
void SetRoleSlot(FileRole role, int slot);
// Whether the compiled output of this run was completed and kept: its slot
// was closed without the delete-on-close mark and its content replaced the
// file of its name.
bool OutputKept();

// Opens into the next stack record; -1 on failure, without a report.
int FileOpen(FileMode mode, std::string_view name);
// As FileOpen; a failure is error 305 "Error opening file '%s'" without a
// position (306 for a refused replacement).
int FileOpenOrFail(FileMode mode, std::string_view name);
// As FileOpenOrFail, reported at `at` (an include file's name).
int FileOpenAt(SourcePos at, FileMode mode, std::string_view name);
// As FileOpen; a failure is error 306 "Error creating file '%s'".
int FileCreateOrFail(FileMode mode, std::string_view name);
// Creates a file in a fixed slot outside the stack (the map file's slot 0).
int FileCreateInSlot(int slot, FileMode mode, std::string_view name);
// Closes the file of `slot`; a replacement is committed or discarded (see
// the top of this file). False when closing, renaming or erasing failed
// (each also reported).
bool FileClose(int slot);
// Closes the most recently opened stack record and takes it off the stack.
void FileCloseTop();
std::int64_t FileRead(std::span<std::uint8_t> buffer, int slot);
// The length of the open file of `slot` (-1 when it cannot be told).
std::int64_t FileSize(int slot);
bool FileWrite(std::span<const std::uint8_t> data, int slot);
// Writes the pieces one after the other, in one system call where it can.
bool FileWriteGather(std::span<const std::span<const std::uint8_t>> pieces, int slot);
std::int64_t FileSeek(platform::SeekOrigin origin, std::int64_t offset, int slot);
bool FileErase(std::string_view name);
bool FileRename(std::string_view newName, std::string_view oldName);
bool FileRenameSlot(int toSlot, int fromSlot);

// Keeps the file `name` as it is when it already holds exactly the bytes of
// `pieces`, one after the other, and is a file a FileMode::Write open would
// replace (an ordinary file this process may write that was not read in
// this run): its modification time is renewed as a write would, and true
// is returned (with `role` Output, the output counts as kept). Otherwise,
// and on any failure while comparing, nothing is changed and false is
// returned: the caller then writes the file as a replacement. An
// unchanged program compiled again so makes no work file at all.
bool FileKeepIfUnchanged(std::string_view name, std::span<const std::span<const std::uint8_t>> pieces,
                         FileRole role);
// The writer of the replacement in `slot` compared the old file with its
// content already (FileKeepIfUnchanged, which did not keep it): closing the
// slot renames the work file without comparing the two again.
void SetAlreadyCompared(int slot);

// Marks or unmarks an open file for deletion when it is closed. Only a
// replacement's work file is ever deleted; on other files the mark has no
// effect.
void SetDeleteOnClose(int slot, bool on);

// Whether `name` is one of the files read in this run.
bool IsInputFile(std::string_view name);

enum class StaleRemoval { Removed, Missing, Kept, Failed };
// Removes the file `name` that an earlier run left, unless this run must
// keep it: a file read in this run, one the user protected (this process
// may not write it), and anything that is not an ordinary file are Kept.
StaleRemoval FileRemoveStale(std::string_view name);

// Closes every open file, from the top of the stack down to slot 0.
void CloseAllFiles();

}  // namespace quip
