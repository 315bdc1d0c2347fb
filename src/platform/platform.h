// The operating-system services the compiler needs, behind one small
// interface. platform_posix.cpp and platform_win32.cpp implement it; nothing
// else in the compiler includes an operating-system header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quip::platform {

// ---------------------------------------------------------------------------
// Path syntax of the host system.
//
// The names below avoid those of the Windows API, several of which are
// macros there.

// kNamesFoundAsSpelled: a name that exists is found by a search under the
// spelling it was asked with (POSIX); on Windows a search gives the
// spelling stored in the directory, which may differ in letter case.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
inline constexpr bool kHasDriveLetters = true;
inline constexpr bool kNamesFoundAsSpelled = false;
#else
inline constexpr char kPathSeparator = '/';
inline constexpr bool kHasDriveLetters = false;
inline constexpr bool kNamesFoundAsSpelled = true;
#endif

// True for every character that separates directories on this system
// ('\\' and '/' on Windows, '/' elsewhere).
bool IsPathSeparator(char c);

// The absolute form of `name` (relative names are taken from the current
// directory; "." and ".." components are folded). Empty on failure or when
// the result would be longer than `maxLength` characters.
std::string FullPath(std::string_view name, std::size_t maxLength = 255);

// ---------------------------------------------------------------------------
// Console.

// Makes sure standard input, output and error are open. A program started
// with one of them closed would otherwise hand that slot to the next file it
// opens (on POSIX the lowest free descriptor), and console text would go into
// that file. A closed stream is opened on the null device.
void EnsureStandardStreams();

// Sets up the heap for a short run that frees its memory only at the end
// (where the C library can be told so).
void PrepareHeap();
// Makes `size` more bytes of the heap present at once, where the system can
// be asked (see MakePresent): those the heap will hand out next, beyond any
// made present by an earlier request. Elsewhere nothing.
void ExpectHeapUse(std::size_t size);

// Makes the `size` bytes of writable memory from `block` on (a page-aligned
// address) present at once, where the system can be asked (a page made
// present on first touch costs a fault each, about twice as much on a
// virtual machine); elsewhere nothing.
void MakePresent(void* block, std::size_t size);

// Whether standard output is a console (a character device).
bool StdoutIsConsole();

// Writes raw bytes to standard output. Failures are ignored.
void WriteStdout(const char* data, std::size_t size);

// Reads one byte from standard input; -1 at the end of input or on error.
int ReadStdinChar();

// ---------------------------------------------------------------------------
// Files.

using FileHandle = std::intptr_t;
inline constexpr FileHandle kInvalidFile = -1;

enum class OpenMode {
    Read,    // read only, binary
    Update,  // read and write an existing file, binary
    Create,  // read and write, created if missing, truncated, binary
};

enum class SeekOrigin { Begin, Current, End };

// Opens a file. For Read and Update, when no file has exactly this name but
// one exists whose name differs only in letter case, that file is opened
// (on systems whose file names are case-sensitive). Opening never waits for
// a writer or a reader (a FIFO, a terminal): a file that would block is
// either refused or opened ready; callers examine its kind with
// OsExamineOpen.
FileHandle OsOpen(std::string_view name, OpenMode mode);

// Creates the file `name`, which must not exist yet, for reading and
// writing. When `likeName` names an existing file, the new file gets its
// permissions (and, where the system allows, its owner), so that a file
// replaced by the new one keeps them. kInvalidFile on failure (also when
// `name` exists).
FileHandle OsCreateNew(std::string_view name, std::string_view likeName);

// The identity of a file, the same under every name it has: the device and
// inode on POSIX, the volume serial number and file index on Windows.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FileIdentity&) const = default;
};

enum class FileKind {
    Missing,    // no such file
    Regular,    // an ordinary file
    Directory,
    Other,      // a device, FIFO, socket or console
    Unknown,    // it exists but cannot be examined
};

struct FileFacts {
    FileKind kind = FileKind::Missing;
    FileIdentity identity;  // valid for Regular, Directory and Other
    bool writable = false;  // this process may open it for writing (Regular only)
    std::int64_t size = 0;  // its length in bytes (Regular only)
};

// Whether OsExamine asks if the file may be written (a call of its own).
enum class Writability : bool { Skipped, Asked };

// What `name` names, symbolic links followed; `writable` stays false
// unless asked.
FileFacts OsExamine(std::string_view name, Writability ask = Writability::Asked);
// What the open `file` is.
FileFacts OsExamineOpen(FileHandle file);

// The name that holds the content of `name`: symbolic links are followed,
// so that replacing the file replaces what the link points to, not the
// link. `name` itself where there is no link or it does not resolve.
std::string OsFinalName(std::string_view name);

// Bytes read (0 at the end of the file), or -1 on error.
std::int64_t OsRead(FileHandle file, void* buffer, std::size_t size);
// The same from `offset` on, wherever the file's position stands (which
// this may move, on some systems).
std::int64_t OsReadAt(FileHandle file, std::int64_t offset, void* buffer, std::size_t size);

// Bytes written, or -1 on error.
std::int64_t OsWrite(FileHandle file, const void* buffer, std::size_t size);
// Writes the pieces one after the other, in as few system calls as the
// system allows; the bytes written in all, or -1 on error.
std::int64_t OsWriteGather(FileHandle file, std::span<const std::span<const std::uint8_t>> pieces);

// The new position, or -1 on error.
std::int64_t OsSeek(FileHandle file, std::int64_t offset, SeekOrigin origin);

bool OsClose(FileHandle file);

enum class DeleteResult { Deleted, Missing, Failed };
DeleteResult OsRemove(std::string_view name);

// Moves `oldName` to `newName`, replacing an existing `newName`.
bool OsRename(std::string_view oldName, std::string_view newName);
// Sets the modification and access times of the file `name` to now, as a
// write would; false when the system refuses.
bool OsRenewTime(std::string_view name);

// ---------------------------------------------------------------------------
// Directory search.

// File attribute bits, with the values of the FAT directory entry.
inline constexpr std::uint32_t kAttrReadOnly = 0x01;
inline constexpr std::uint32_t kAttrHidden = 0x02;
inline constexpr std::uint32_t kAttrSystem = 0x04;
inline constexpr std::uint32_t kAttrDirectory = 0x10;
inline constexpr std::uint32_t kAttrArchive = 0x20;

struct FoundFile {
    std::string name;            // the name only, as stored on disk
    std::uint32_t attributes{};  // kAttr* bits; a dot-file counts as hidden on POSIX
    std::int64_t writeTime{};    // last-write time, in the system's own units
};

// A last-write time as local time, packed FAT time and date. Converting
// reads the time zone, so it is done only for the callers that need it.
void PackWriteTime(std::int64_t writeTime, std::uint16_t& time, std::uint16_t& date);

using SearchHandle = std::intptr_t;
inline constexpr SearchHandle kInvalidSearch = -1;

// Starts a search for the entries that match `pattern`: a directory part
// (searched as written) and a last component that may hold the wildcards '*'
// and '?'. Names are matched without regard to letter case. Returns the
// first entry, or kInvalidSearch when nothing matches. Entries "." and ".."
// are never returned. A last component without wildcards that names an
// existing entry exactly gives that entry first (on POSIX without reading
// the directory; its other spellings follow from a directory listing).
SearchHandle SearchFirst(std::string_view pattern, FoundFile& found);
bool SearchNext(SearchHandle search, FoundFile& found);
void SearchClose(SearchHandle search);

// Whether `path` names an existing directory.
bool IsDirectory(std::string_view path);
// What `path` names (symbolic links followed), without the further
// questions of OsExamine.
FileKind KindOf(std::string_view path);

// ---------------------------------------------------------------------------
// What the layer keeps for one compilation.

// The entry names of a directory as read once (POSIX), kept for the
// compilation while the directory does not change: a name that does not
// exist exactly is looked up ignoring letter case in this list, so that a
// directory is read once however many such names are asked for. Windows
// searches with the system's own call, which needs no listing.
struct DirectoryListing {
    std::string directory;              // absolute path
    std::vector<std::string> names;     // in the directory's order
    std::int64_t changedSeconds = 0;    // the directory's modification time when read
    std::int64_t changedNanoseconds = 0;
    // Entries this process added or removed since the time above was taken:
    // the next look at the directory takes its new time without reading it.
    bool changedHere = false;
};

struct PlatformState {
    std::vector<DirectoryListing> listings;
    std::string currentDirectory;       // read once; the compiler never changes it
    std::uint64_t directoriesRead = 0;  // listings read (the scaling checks count them)
    std::uint64_t entriesRead = 0;      // directory entries read
    // The facts of the file opened last, answered by OsExamineOpen without
    // asking the system again: an open file's kind and identity never change.
    FileHandle examinedHandle = kInvalidFile;
    FileFacts examinedFacts;
    // The name OsExamine looked at last (POSIX), with what it found beyond
    // its facts: whether the name is a symbolic link, and the permissions
    // and owner of what it names. OsFinalName and OsCreateNew, which follow
    // it at once when a file is replaced, use them for that same name
    // instead of asking the system again. Any change the layer makes to a
    // file, and any open, forgets them.
    std::string examinedName;
    bool examinedLink = false;
    std::uint32_t examinedMode = 0;
    std::uint32_t examinedOwner = 0;
    std::uint32_t examinedGroup = 0;
    std::int64_t lastYield = -1;        // MonotonicMilliseconds of the last yield; -1: none yet
    std::uint64_t yields = 0;           // yields done
    std::uint32_t yieldCalls = 0;       // calls of YieldTimeSlice before the clock is first read
    // Where the part of the heap made present on request ends (systems that
    // are asked; see ExpectHeapUse): a later request goes on from there.
    std::uintptr_t heapPresentEnd = 0;

    void Reset();
};

extern PlatformState g_platform;

// ---------------------------------------------------------------------------
// Time.

// The current time in UTC as packed FAT time and date; false on failure.
bool CurrentUtcDosDateTime(std::uint16_t& time, std::uint16_t& date);

// ---------------------------------------------------------------------------
// Processes and environment.

int ProcessId();

std::optional<std::string> GetEnv(std::string_view name);

// Runs `program` with the argument vector `arguments` (arguments[0] is the
// child's own first argument) and waits until it ends. The child inherits
// this process's environment, plus the variable `variable` set to "1" when
// it is not empty. Returns the child's exit code (never negative: a child
// killed by a signal gives 128 plus the signal number, a code beyond the
// int range gives INT_MAX), or -1 when it could not be started; then
// `systemError` holds the system's error number.
int RunAndWait(std::string_view program, const std::vector<std::string>& arguments,
               int& systemError, std::string_view variable = {});

// The path of the running program's executable; `argv0` when the system
// cannot tell.
std::string ExecutablePath(std::string_view argv0);

// Gives the processor to other threads once, at once.
void YieldNow();

// A clock for measuring work, in milliseconds from an arbitrary start; it
// never goes back.
std::int64_t MonotonicMilliseconds();

// Gives the processor to other threads once, when at least
// kYieldInterval milliseconds of work passed since the last time (or since
// the clock was first read). The compiler calls it after every procedure;
// yielding each time made a compilation many times slower on a machine
// whose processors are all busy, and a short compilation now never yields.
// The clock is first read at the kYieldFirstReading-th call: that first
// reading costs a short compilation more than its whole yielding is worth
// (the system's two clock pages are made present then, about 20
// microseconds on a virtual machine, 1 % of a 60 KB program of 90
// procedures), and so many procedures of common size (about 90 KB of
// source) take well below the interval.
inline constexpr std::int64_t kYieldInterval = 10;
inline constexpr std::uint32_t kYieldFirstReading = 128;
void YieldTimeSlice();

// Ends the process with `code`. Standard output must be flushed before.
// The module states are not destroyed: the system takes back the memory of
// the whole process at once, and freeing it piece by piece first would
// only touch pages at the end of every run. (Builds with the address
// sanitizer exit normally, so that its leak check still runs.)
[[noreturn]] void EndProcess(int code);

}  // namespace quip::platform
