// The platform interface on Windows, through the ANSI ("A") functions of the
// Win32 API. File names there already ignore letter case, so names are used
// as given.

#include "platform/platform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <climits>
#include <cstdlib>
#include <limits>

namespace quip::platform {

namespace {

HANDLE ToHandle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

// A byte count for one Win32 call, which takes 32-bit counts.
DWORD ClampToDword(std::size_t size) {
    constexpr std::size_t kMax = std::numeric_limits<DWORD>::max();
    return static_cast<DWORD>(size < kMax ? size : kMax);
}

// Writes all of `size` bytes unless the handle fails.
bool WriteAll(HANDLE handle, const char* data, std::size_t size) {
    while (size > 0) {
        DWORD written = 0;
        if (!::WriteFile(handle, data, ClampToDword(size), &written, nullptr)) return false;
        if (written == 0) return false;
        data += written;
        size -= written;
    }
    return true;
}

// Packs a calendar time into FAT time and date words. Times before 1980
// become 1980-01-01 00:00:00; times after 2107 become the latest time the
// format holds.
void PackDosDateTime(const SYSTEMTIME& st, std::uint16_t& time, std::uint16_t& date) {
    if (st.wYear < 1980) {
        time = 0;
        date = (1 << 5) | 1;
        return;
    }
    if (st.wYear > 2107) {
        time = static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29);
        date = static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31);
        return;
    }
    time = static_cast<std::uint16_t>((st.wHour << 11) | (st.wMinute << 5) | (st.wSecond / 2));
    date = static_cast<std::uint16_t>(((st.wYear - 1980) << 9) | (st.wMonth << 5) | st.wDay);
}

bool IsDotEntry(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

void Describe(const WIN32_FIND_DATAA& data, FoundFile& found) {
    found.name = data.cFileName;
    found.attributes = data.dwFileAttributes &
                       (kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrDirectory | kAttrArchive);
    ULARGE_INTEGER written{};
    written.LowPart = data.ftLastWriteTime.dwLowDateTime;
    written.HighPart = data.ftLastWriteTime.dwHighDateTime;
    found.writeTime = static_cast<std::int64_t>(written.QuadPart);
    ++g_platform.entriesRead;
}

// Advances `search` past "." and ".." to the next real entry.
bool NextEntry(HANDLE search, WIN32_FIND_DATAA& data) {
    do {
        if (!::FindNextFileA(search, &data)) return false;
    } while (IsDotEntry(data.cFileName));
    return true;
}

// Appends `argument` to a command line so that the C runtime's parser of
// the child reads it back unchanged: arguments that are empty or hold
// blanks or quotes are quoted, a quote inside is escaped with a backslash,
// and backslashes are doubled where they precede a quote.
void AppendQuoted(std::string& line, const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
        line += argument;
        return;
    }
    line += '"';
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            line.append(backslashes * 2 + 1, '\\');
        } else {
            line.append(backslashes, '\\');
        }
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, '\\');
    line += '"';
}

}  // namespace

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

std::string FullPath(std::string_view name, std::size_t maxLength) {
    if (name.empty()) return {};
    const std::string path(name);
    // Room for the longest path the system handles and the terminating NUL.
    constexpr std::size_t kLongest = 32767;
    std::string buffer((maxLength < kLongest ? maxLength : kLongest) + 1, '\0');
    const DWORD length =
        ::GetFullPathNameA(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (length == 0 || length >= buffer.size() || length > maxLength) return {};
    buffer.resize(length);
    return buffer;
}

namespace {

// Whether `handle` is an open handle. GetFileType fails only on a handle
// that is not open; console handles answer FILE_TYPE_CHAR.
bool IsOpenHandle(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    ::SetLastError(NO_ERROR);
    return ::GetFileType(handle) != FILE_TYPE_UNKNOWN || ::GetLastError() == NO_ERROR;
}

}  // namespace

// The system heap needs no tuning for short runs.
void PrepareHeap() {}
void ExpectHeapUse(std::size_t /*size*/) {}

void MakePresent(void* /*block*/, std::size_t /*size*/) {}

// A standard handle that is missing, or whose value names no open handle
// (a parent can pass such a value), is replaced by the null device: the
// system may otherwise give that very value to a file opened later.
void EnsureStandardStreams() {
    constexpr DWORD kStreams[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (const DWORD stream : kStreams) {
        if (IsOpenHandle(::GetStdHandle(stream))) continue;
        const HANDLE null = ::CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, 0, nullptr);
        if (null != INVALID_HANDLE_VALUE) ::SetStdHandle(stream, null);
    }
}

// Only a console has a console mode: the null device is a character device
// as well, but no one reads prompts there.
bool StdoutIsConsole() {
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    return ::GetFileType(out) == FILE_TYPE_CHAR && ::GetConsoleMode(out, &mode) != 0;
}

void WriteStdout(const char* data, std::size_t size) {
    // Lines end with CR LF: each '\n' goes out as "\r\n", gathered in a
    // buffer so that the system is called once per buffer, not per line.
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
    char buffer[4096];
    std::size_t used = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (used + 2 > sizeof buffer) {
            if (!WriteAll(out, buffer, used)) return;
            used = 0;
        }
        if (data[i] == '\n') buffer[used++] = '\r';
        buffer[used++] = data[i];
    }
    WriteAll(out, buffer, used);
}

int ReadStdinChar() {
    unsigned char c = 0;
    DWORD got = 0;
    if (!::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &c, 1, &got, nullptr) || got != 1) return -1;
    return c;
}

FileHandle OsOpen(std::string_view name, OpenMode mode) {
    DWORD access = GENERIC_READ;
    DWORD disposition = OPEN_EXISTING;
    switch (mode) {
        case OpenMode::Read: break;
        case OpenMode::Update: access = GENERIC_READ | GENERIC_WRITE; break;
        case OpenMode::Create:
            access = GENERIC_READ | GENERIC_WRITE;
            disposition = CREATE_ALWAYS;
            break;
    }
    const std::string path(name);
    const HANDLE file = ::CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file == INVALID_HANDLE_VALUE ? kInvalidFile : reinterpret_cast<FileHandle>(file);
}

FileHandle OsCreateNew(std::string_view name, std::string_view likeName) {
    const std::string path(name);
    // The attributes of the file to be replaced, but never read-only: the
    // new file must stay writable until it is complete.
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if (!likeName.empty()) {
        const std::string like(likeName);
        const DWORD old = ::GetFileAttributesA(like.c_str());
        constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
        if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_DIRECTORY) == 0 && (old & kKept) != 0) {
            attributes = old & kKept;
        }
    }
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      CREATE_NEW, attributes, nullptr);
    return file == INVALID_HANDLE_VALUE ? kInvalidFile : reinterpret_cast<FileHandle>(file);
}

namespace {

FileFacts FactsOfHandle(HANDLE handle) {
    FileFacts facts;
    switch (::GetFileType(handle)) {
        case FILE_TYPE_DISK: break;
        case FILE_TYPE_CHAR:
        case FILE_TYPE_PIPE: facts.kind = FileKind::Other; return facts;
        default: facts.kind = FileKind::Unknown; return facts;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) {
        facts.kind = FileKind::Unknown;
        return facts;
    }
    facts.identity.volume = info.dwVolumeSerialNumber;
    facts.identity.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    const bool directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    facts.kind = directory ? FileKind::Directory : FileKind::Regular;
    facts.writable = !directory && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0;
    if (!directory) {
        facts.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    }
    return facts;
}

}  // namespace

// The read-only attribute comes with the other facts; `ask` costs nothing.
FileFacts OsExamine(std::string_view name, Writability /*ask*/) {
    const std::string path(name);
    // No access asked: this opens also files that others hold open, and
    // (with backup semantics) directories.
    const HANDLE handle = ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        FileFacts none;
        none.kind = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileKind::Missing
                                                                                   : FileKind::Unknown;
        return none;
    }
    const FileFacts facts = FactsOfHandle(handle);
    ::CloseHandle(handle);
    return facts;
}

FileFacts OsExamineOpen(FileHandle file) { return FactsOfHandle(ToHandle(file)); }

// Links are rare on Windows and a rename replaces the link itself there as
// elsewhere; the name is used as given.
std::string OsFinalName(std::string_view name) { return std::string(name); }

std::int64_t OsRead(FileHandle file, void* buffer, std::size_t size) {
    DWORD got = 0;
    if (!::ReadFile(ToHandle(file), buffer, ClampToDword(size), &got, nullptr)) {
        // A pipe whose writer has gone is at its end, not in error.
        return ::GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
    }
    return got;
}

std::int64_t OsReadAt(FileHandle file, std::int64_t offset, void* buffer, std::size_t size) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset));
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    DWORD got = 0;
    if (!::ReadFile(ToHandle(file), buffer, ClampToDword(size), &got, &at)) {
        return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
    }
    return got;
}

std::int64_t OsWrite(FileHandle file, const void* buffer, std::size_t size) {
    if (!WriteAll(ToHandle(file), static_cast<const char*>(buffer), size)) return -1;
    return static_cast<std::int64_t>(size);
}

std::int64_t OsWriteGather(FileHandle file, std::span<const std::span<const std::uint8_t>> pieces) {
    std::int64_t total = 0;
    for (const std::span<const std::uint8_t> piece : pieces) {
        if (OsWrite(file, piece.data(), piece.size()) < 0) return -1;
        total += static_cast<std::int64_t>(piece.size());
    }
    return total;
}

std::int64_t OsSeek(FileHandle file, std::int64_t offset, SeekOrigin origin) {
    DWORD method = FILE_BEGIN;
    switch (origin) {
        case SeekOrigin::Begin: method = FILE_BEGIN; break;
        case SeekOrigin::Current: method = FILE_CURRENT; break;
        case SeekOrigin::End: method = FILE_END; break;
    }
    LARGE_INTEGER distance{};
    distance.QuadPart = offset;
    LARGE_INTEGER position{};
    if (!::SetFilePointerEx(ToHandle(file), distance, &position, method)) return -1;
    return position.QuadPart;
}

bool OsClose(FileHandle file) { return ::CloseHandle(ToHandle(file)) != 0; }

DeleteResult OsRemove(std::string_view name) {
    const std::string path(name);
    if (::DeleteFileA(path.c_str())) return DeleteResult::Deleted;
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? DeleteResult::Missing
                                                                          : DeleteResult::Failed;
}

bool OsRename(std::string_view oldName, std::string_view newName) {
    const std::string from(oldName);
    const std::string to(newName);
    return ::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool OsRenewTime(std::string_view name) {
    const std::string path(name);
    const HANDLE handle = ::CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    const bool renewed = ::SetFileTime(handle, nullptr, &now, &now) != 0;
    ::CloseHandle(handle);
    return renewed;
}

SearchHandle SearchFirst(std::string_view pattern, FoundFile& found) {
    const std::string wanted(pattern);
    WIN32_FIND_DATAA data{};
    const HANDLE search = ::FindFirstFileA(wanted.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return kInvalidSearch;
    if (IsDotEntry(data.cFileName) && !NextEntry(search, data)) {
        ::FindClose(search);
        return kInvalidSearch;
    }
    Describe(data, found);
    return reinterpret_cast<SearchHandle>(search);
}

bool SearchNext(SearchHandle search, FoundFile& found) {
    if (search == kInvalidSearch) return false;
    WIN32_FIND_DATAA data{};
    if (!NextEntry(reinterpret_cast<HANDLE>(search), data)) return false;
    Describe(data, found);
    return true;
}

void SearchClose(SearchHandle search) {
    if (search == kInvalidSearch) return;
    ::FindClose(reinterpret_cast<HANDLE>(search));
}

void PackWriteTime(std::int64_t writeTime, std::uint16_t& time, std::uint16_t& date) {
    ULARGE_INTEGER written{};
    written.QuadPart = static_cast<ULONGLONG>(writeTime);
    FILETIME utc{};
    utc.dwLowDateTime = written.LowPart;
    utc.dwHighDateTime = written.HighPart;
    FILETIME local{};
    SYSTEMTIME st{};
    if (::FileTimeToLocalFileTime(&utc, &local) && ::FileTimeToSystemTime(&local, &st)) {
        PackDosDateTime(st, time, date);
    } else {
        time = 0;
        date = (1 << 5) | 1;
    }
}

bool IsDirectory(std::string_view path) {
    const std::string name(path);
    const DWORD attributes = ::GetFileAttributesA(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

FileKind KindOf(std::string_view path) { return OsExamine(path).kind; }

bool CurrentUtcDosDateTime(std::uint16_t& time, std::uint16_t& date) {
    SYSTEMTIME now{};
    ::GetSystemTime(&now);
    FILETIME fileTime{};
    WORD dosDate = 0;
    WORD dosTime = 0;
    if (!::SystemTimeToFileTime(&now, &fileTime) ||
        !::FileTimeToDosDateTime(&fileTime, &dosDate, &dosTime)) {
        return false;
    }
    time = dosTime;
    date = dosDate;
    return true;
}

int ProcessId() { return static_cast<int>(::GetCurrentProcessId()); }

std::optional<std::string> GetEnv(std::string_view name) {
    const std::string key(name);
    std::string value;
    DWORD size = ::GetEnvironmentVariableA(key.c_str(), nullptr, 0);
    // The value may change between the calls; ask again until it fits.
    while (size != 0) {
        value.assign(size, '\0');
        ::SetLastError(ERROR_SUCCESS);
        const DWORD length = ::GetEnvironmentVariableA(key.c_str(), value.data(), size);
        if (length < size) {
            if (length == 0 && ::GetLastError() != ERROR_SUCCESS) return std::nullopt;
            value.resize(length);
            return value;
        }
        size = length;
    }
    return std::nullopt;
}

int RunAndWait(std::string_view program, const std::vector<std::string>& arguments,
               int& systemError, std::string_view variable) {
    const std::string path(program);
    std::string commandLine;
    if (arguments.empty()) {
        AppendQuoted(commandLine, path);
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) commandLine += ' ';
        AppendQuoted(commandLine, arguments[i]);
    }

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The child inherits the standard handles; the compiler's own files are
    // opened non-inheritable, so they stay private. It inherits the
    // environment too, with `variable` set for it alone.
    const std::string name(variable);
    const std::optional<std::string> previous = variable.empty() ? std::nullopt : GetEnv(variable);
    if (!variable.empty()) ::SetEnvironmentVariableA(name.c_str(), "1");
    const bool started = ::CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                          nullptr, &startup, &process) != 0;
    const DWORD startError = ::GetLastError();
    if (!variable.empty()) ::SetEnvironmentVariableA(name.c_str(), previous ? previous->c_str() : nullptr);
    if (!started) {
        systemError = static_cast<int>(startError);
        return -1;
    }
    ::CloseHandle(process.hThread);
    DWORD exitCode = 0;
    const bool waited = ::WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                        ::GetExitCodeProcess(process.hProcess, &exitCode);
    if (!waited) systemError = static_cast<int>(::GetLastError());
    ::CloseHandle(process.hProcess);
    if (!waited) return -1;
    // Exception codes (0xC0000005 and the like) do not fit an int; they come
    // back as the largest one, so that no crash reads as "not started".
    return exitCode > static_cast<DWORD>(INT_MAX) ? INT_MAX : static_cast<int>(exitCode);
}

std::string ExecutablePath(std::string_view argv0) {
    char buffer[MAX_PATH + 1];
    DWORD n = ::GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    if (n == 0 || n >= sizeof buffer) return std::string(argv0);
    return std::string(buffer, n);
}

void YieldNow() { ::Sleep(0); }

std::int64_t MonotonicMilliseconds() { return static_cast<std::int64_t>(::GetTickCount64()); }

}  // namespace quip::platform
