// The platform interface on POSIX systems.
//
// Source files are often written on systems whose file names ignore letter
// case, so a name that does not exist with its exact spelling is looked up
// again ignoring ASCII case, one path component at a time (see
// ResolveIgnoringCase). Directory searches match their wildcards the same
// way.

#include "platform/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sched.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <memory>

extern "C" char** environ;

namespace quip::platform {

namespace {

// The path components "." and "..", told character by character: in this
// module's size-optimized code a comparison of string views is a call that
// runs only for a name of one or two characters, so the code a compilation
// touched (and the pages it faulted in) depended on its directories' names.
bool IsDot(std::string_view c) { return c.size() == 1 && c[0] == '.'; }
bool IsDotDot(std::string_view c) { return c.size() == 2 && c[0] == '.' && c[1] == '.'; }

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

// Whether an unmatched pattern tail can match the end of a name: any run of
// '*', optionally followed by ".*" (so "*.*" also matches names without an
// extension and "name.*" matches "name", as on systems with extensions).
bool TailMatchesEmpty(std::string_view tail) {
    std::size_t i = 0;
    while (i < tail.size() && tail[i] == '*') ++i;
    if (i == tail.size()) return true;
    if (tail[i] != '.') return false;
    ++i;
    if (i == tail.size()) return false;
    while (i < tail.size() && tail[i] == '*') ++i;
    return i == tail.size();
}

// Matches `name` against `pattern` ('*' any run, '?' one character),
// ignoring ASCII letter case. Backtracks only to the latest '*', which is
// enough because an earlier '*' can never need to cover more.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
    constexpr std::size_t kNone = std::string_view::npos;
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starP = kNone;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || AsciiLower(pattern[p]) == AsciiLower(name[n]))) {
            ++p;
            ++n;
        } else if (starP != kNone) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    return TailMatchesEmpty(pattern.substr(p));
}

bool EntryExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

const DirectoryListing* Listing(const std::string& dir);

// The entry of directory `dir` whose name equals `component` ignoring ASCII
// case. When several do, the smallest name wins, so the choice does not
// depend on the directory's order.
std::optional<std::string> FindIgnoringCase(const std::string& dir, std::string_view component) {
    const DirectoryListing* listing = Listing(dir.empty() ? "." : dir);
    if (listing == nullptr) return std::nullopt;
    std::optional<std::string> best;
    for (const std::string& entryName : listing->names) {
        if (EqualIgnoringCase(entryName, component) && (!best || entryName < *best)) best = entryName;
    }
    return best;
}

// `path` with each component that does not exist with its exact spelling
// replaced by a directory entry whose name differs only in letter case.
// Components that exist as written are kept, so an exact name always wins.
// Empty components (repeated '/') are dropped. nullopt when some component
// exists in neither spelling.
std::optional<std::string> ResolveIgnoringCase(std::string_view path) {
    std::string resolved;
    if (!path.empty() && path.front() == '/') resolved = "/";
    std::size_t pos = 0;
    while (pos < path.size()) {
        std::size_t end = path.find('/', pos);
        if (end == std::string_view::npos) end = path.size();
        std::string_view component = path.substr(pos, end - pos);
        pos = end + 1;
        if (component.empty()) continue;

        const std::string parent = resolved;
        if (!resolved.empty() && resolved.back() != '/') resolved += '/';
        const std::size_t componentStart = resolved.size();
        resolved += component;
        if (IsDot(component) || IsDotDot(component) || EntryExists(resolved)) continue;
        if (errno != ENOENT) return std::nullopt;

        std::optional<std::string> onDisk = FindIgnoringCase(parent, component);
        if (!onDisk) return std::nullopt;
        resolved.replace(componentStart, std::string::npos, *onDisk);
    }
    return resolved;
}

// Packs a broken-down time into FAT time and date words. Times before 1980
// become 1980-01-01 00:00:00; times after 2107 become the latest time the
// format holds.
void PackDosDateTime(const std::tm& tm, std::uint16_t& time, std::uint16_t& date) {
    const int year = tm.tm_year + 1900;
    if (year < 1980) {
        time = 0;
        date = (1 << 5) | 1;
        return;
    }
    if (year > 2107) {
        time = static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29);
        date = static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31);
        return;
    }
    const int seconds = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second
    time = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (seconds / 2));
    date = static_cast<std::uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
}

int ToFd(FileHandle file) { return static_cast<int>(file); }

// ---------------------------------------------------------------------------
// Directory listings, kept for the compilation (see DirectoryListing).

// The current directory, asked for once per compilation; empty when the
// system cannot tell.
const std::string& CurrentDirectory() {
    std::string& cwd = g_platform.currentDirectory;
    if (!cwd.empty()) return cwd;
    std::string buffer(256, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return cwd;
        buffer.resize(buffer.size() * 2);
    }
    cwd = buffer.substr(0, buffer.find('\0'));
    return cwd;
}

// The absolute form of a directory name, the key of its listing.
std::string AbsoluteDirectory(std::string_view dir) {
    std::string path = !dir.empty() && dir.front() == '/' ? std::string(dir) : CurrentDirectory() + "/" + std::string(dir);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool SameStamp(const DirectoryListing& listing, const struct stat& st) {
    return listing.changedSeconds == st.st_mtim.tv_sec && listing.changedNanoseconds == st.st_mtim.tv_nsec;
}

void TakeStamp(DirectoryListing& listing, const struct stat& st) {
    listing.changedSeconds = st.st_mtim.tv_sec;
    listing.changedNanoseconds = st.st_mtim.tv_nsec;
    listing.changedHere = false;
}

// Reads the names of the directory `dir` into `listing`; false when it
// cannot be read.
bool ReadListing(const std::string& dir, const struct stat& st, DirectoryListing& listing) {
    DIR* stream = ::opendir(dir.c_str());
    if (stream == nullptr) return false;
    listing.names.clear();
    TakeStamp(listing, st);
    ++g_platform.directoriesRead;
    while (const dirent* entry = ::readdir(stream)) {
        ++g_platform.entriesRead;
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") listing.names.emplace_back(name);
    }
    ::closedir(stream);
    return true;
}

// The listing of directory `dir`, read when it was not read before in this
// compilation or the directory changed since; nullptr (with errno set) when
// `dir` is no directory that can be read.
const DirectoryListing* Listing(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) return nullptr;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return nullptr;
    }
    const std::string key = AbsoluteDirectory(dir);
    for (DirectoryListing& listing : g_platform.listings) {
        if (listing.directory != key) continue;
        if (listing.changedHere) TakeStamp(listing, st);
        if (SameStamp(listing, st) || ReadListing(dir, st, listing)) return &listing;
        return nullptr;
    }
    DirectoryListing fresh;
    fresh.directory = key;
    if (!ReadListing(dir, st, fresh)) return nullptr;
    g_platform.listings.push_back(std::move(fresh));
    return &g_platform.listings.back();
}

// The directory part of `path`: "." for a bare name, "/" for the root.
std::string_view DirectoryPart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    return path.substr(0, slash == 0 ? 1 : slash);
}

// Keeps a listing in step with an entry this process added or removed,
// so that its own outputs do not make the directory be read again. The
// directory's new time is taken at the next look at it, which needs it
// anyway: a compilation that writes its output and ends asks nothing more.
void NoteEntry(std::string_view path, bool added) {
    const std::size_t slash = path.rfind('/');
    const std::string dir(DirectoryPart(path));
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::string key = AbsoluteDirectory(dir);
    for (DirectoryListing& listing : g_platform.listings) {
        if (listing.directory != key) continue;
        std::vector<std::string>& names = listing.names;
        names.erase(std::remove(names.begin(), names.end(), name), names.end());
        if (added) names.emplace_back(name);
        listing.changedHere = true;
        return;
    }
}

// ---------------------------------------------------------------------------
// Searches

struct Search {
    std::string dir;            // the directory searched, as opened
    std::string pattern;        // the last component
    std::string exact;          // the entry found by its exact name, skipped in the listing
    std::size_t next = 0;       // the next name of the listing
};

bool HasWildcards(std::string_view pattern) { return pattern.find_first_of("*?") != std::string_view::npos; }

// Describes the entry `name` of the directory searched; false when it is
// gone.
bool DescribeEntry(const std::string& path, std::string_view name, FoundFile& found) {
    // A symbolic link is described by its target; a dangling one, which
    // the directory lists all the same, by itself.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) {
        struct stat target {};
        if (::stat(path.c_str(), &target) == 0) st = target;
    }
    std::uint32_t attributes = 0;
    if (S_ISDIR(st.st_mode)) attributes |= kAttrDirectory;
    if (S_ISREG(st.st_mode)) attributes |= kAttrArchive;
    if (name.front() == '.') attributes |= kAttrHidden;
    if ((st.st_mode & S_IWUSR) == 0) attributes |= kAttrReadOnly;
    found.name = std::string(name);
    found.attributes = attributes;
    found.writeTime = st.st_mtim.tv_sec;
    return true;
}

std::string EntryPath(const std::string& dir, std::string_view name) {
    std::string path = dir;
    if (path != "/") path.push_back('/');
    path.append(name);
    return path;
}

// The next entry of `listing` (the directory searched) that matches, and
// describes it.
bool NextMatch(Search& search, const DirectoryListing* listing, FoundFile& found) {
    if (listing == nullptr) return false;
    while (search.next < listing->names.size()) {
        const std::string& name = listing->names[search.next++];
        if (name == search.exact || !WildcardMatch(search.pattern, name)) continue;
        if (DescribeEntry(EntryPath(search.dir, name), name, found)) return true;
    }
    return false;
}

}  // namespace

bool IsPathSeparator(char c) { return c == '/'; }

std::string FullPath(std::string_view name, std::size_t maxLength) {
    if (name.empty()) return {};
    std::string joined;
    if (name.front() != '/') {
        const std::string& cwd = CurrentDirectory();
        if (cwd.empty()) return {};
        joined.reserve(cwd.size() + 1 + name.size());
        joined.append(cwd).push_back('/');
    }
    joined += name;

    // Fold the components lexically; ".." at the root stays at the root.
    // The result is never longer than the joined path.
    std::string result;
    result.reserve(joined.size());
    std::size_t pos = 0;
    while (pos < joined.size()) {
        std::size_t end = joined.find('/', pos);
        if (end == std::string::npos) end = joined.size();
        const std::string_view component = std::string_view(joined).substr(pos, end - pos);
        pos = end + 1;
        if (component.empty() || IsDot(component)) continue;
        if (IsDotDot(component)) {
            result.erase(result.empty() ? 0 : result.rfind('/'));
            continue;
        }
        result += '/';
        result += component;
    }
    // All components folded away: the root. (Appending rather than assigning
    // "/" keeps GCC 12 from a false -Wrestrict report in release builds.)
    if (result.empty()) result.push_back('/');
    if (result.size() > maxLength) return {};
    return result;
}

// A request for less than a page would spend a system call to save at
// most one fault: it is not made.
void MakePresent([[maybe_unused]] void* block, [[maybe_unused]] std::size_t size) {
#if defined(MADV_POPULATE_WRITE)
    if (block != nullptr && size >= static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))) {
        ::madvise(block, size, MADV_POPULATE_WRITE);
    }
#endif
}

// The part the module states' own construction fills, before the program
// starts: the name table's index and the keywords' entries, and a little
// room for the names of a small program (the rest of the entries' room is
// touched only by a large one).
constexpr std::size_t kConstructionHeapBytes = 12 * 1024;
// The part every run fills after that, whatever it compiles: the symbol
// tables' first records, the names of the files, the source's buffer and
// the comparison of the output.
constexpr std::size_t kStartUpHeapBytes = 16 * 1024;

// A page made present on first touch costs a fault each, which on a
// virtual machine is dearer than the work done on that page; asking for
// the pages a compilation will surely touch at once costs less. The pages
// are made present from the heap's top on, or from the end of the part
// made present before where that lies further, so that the next blocks the
// heap hands out lie on present pages; a system without the request
// ignores it. A byte taken from the top and given back tells where the top
// begins. Where the heap does not reach that far yet, a block taken and
// given back makes it (the heap then marks the rest of the top just behind
// the block, which faults that one page).
void ExpectHeapUse([[maybe_unused]] std::size_t size) {
#if defined(MADV_POPULATE_WRITE)
    if (size == 0) return;
    void* mark = std::malloc(1);
    if (mark == nullptr) return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto top = reinterpret_cast<std::uintptr_t>(mark) & ~(page - 1);
    const std::uintptr_t start = std::max(top, g_platform.heapPresentEnd);
    if (start + size > reinterpret_cast<std::uintptr_t>(::sbrk(0))) {
        // Volatile, so that the compiler keeps a block it sees unused.
        void* volatile probe = std::malloc(start + size - top);
        std::free(probe);
    }
    MakePresent(reinterpret_cast<void*>(start), size);
    g_platform.heapPresentEnd = (start + size + page - 1) & ~(page - 1);
    std::free(mark);
#endif
}

namespace {

// Runs before the module states are constructed (the constructors of the
// C++ objects come after those of a set priority).
[[gnu::constructor(101)]] void PopulateConstructionHeap() { ExpectHeapUse(kConstructionHeapBytes); }

}  // namespace

void PrepareHeap() {
#if defined(__GLIBC__)
    // A compilation is short and its memory is freed only at the end: the
    // heap grows in steps of 256 KB and is never handed back, which saves
    // the system calls of many small steps and of trimming at the exit.
    ::mallopt(M_TOP_PAD, 256 * 1024);
    ::mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
    ExpectHeapUse(kStartUpHeapBytes);
}

void EnsureStandardStreams() {
    // One poll tells which of the three are closed (POLLNVAL); where it
    // fails, each is asked on its own.
    pollfd streams[] = {{STDIN_FILENO, 0, 0}, {STDOUT_FILENO, 0, 0}, {STDERR_FILENO, 0, 0}};
    const bool polled = ::poll(streams, 3, 0) >= 0;
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        const bool closed = polled ? (streams[fd].revents & POLLNVAL) != 0 : ::fcntl(fd, F_GETFD) == -1 && errno == EBADF;
        if (!closed) continue;
        // The descriptors below `fd` are open by now, so the null device
        // takes `fd` itself. Where even it cannot be opened nothing better
        // is at hand, and the slot stays closed.
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

bool StdoutIsConsole() { return ::isatty(STDOUT_FILENO) == 1; }

void WriteStdout(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

int ReadStdinChar() {
    unsigned char c = 0;
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        if (got == 1) return c;
        if (got < 0 && errno == EINTR) continue;
        return -1;
    }
}

namespace {

// A name written with a final "." asks for no extension; the dot is not
// part of the file's name (as on Windows).
std::string WithoutTrailingDots(std::string_view name) {
    std::string path(name);
    std::size_t start = path.rfind('/');
    start = start == std::string::npos ? 0 : start + 1;
    std::string_view last = std::string_view(path).substr(start);
    if (IsDot(last) || IsDotDot(last)) return path;
    while (path.size() > start + 1 && path.back() == '.') path.pop_back();
    return path;
}

void ForgetExamined() { g_platform.examinedName.clear(); }

bool WasExamined(const std::string& path) { return !g_platform.examinedName.empty() && g_platform.examinedName == path; }

void RememberExamined(const std::string& path, bool link, const struct stat& st) {
    g_platform.examinedName = path;
    g_platform.examinedLink = link;
    g_platform.examinedMode = static_cast<std::uint32_t>(st.st_mode);
    g_platform.examinedOwner = static_cast<std::uint32_t>(st.st_uid);
    g_platform.examinedGroup = static_cast<std::uint32_t>(st.st_gid);
}

// The permissions and owner of the ordinary file `path`, which a new file
// that replaces it takes over; false when it is no ordinary file.
bool LikeFile(const std::string& path, struct stat& like) {
    if (WasExamined(path) && !g_platform.examinedLink) {
        like.st_mode = static_cast<mode_t>(g_platform.examinedMode);
        like.st_uid = static_cast<uid_t>(g_platform.examinedOwner);
        like.st_gid = static_cast<gid_t>(g_platform.examinedGroup);
    } else if (::stat(path.c_str(), &like) != 0) {
        return false;
    }
    return S_ISREG(like.st_mode);
}

FileFacts FactsOf(const struct stat& st) {
    FileFacts facts;
    facts.identity = FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    if (S_ISREG(st.st_mode)) {
        facts.kind = FileKind::Regular;
        facts.size = static_cast<std::int64_t>(st.st_size);
    } else if (S_ISDIR(st.st_mode)) {
        facts.kind = FileKind::Directory;
    } else {
        facts.kind = FileKind::Other;
    }
    return facts;
}

// Opening with O_NONBLOCK never waits (for the writer of a FIFO, say);
// once open the file is switched back to ordinary blocking reads. An
// ordinary file ignores the flag, so it keeps it and saves the calls.
int OpenWithoutWaiting(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK, 0666);
    if (fd < 0) return fd;
    struct stat st {};
    const bool examined = ::fstat(fd, &st) == 0;
    if (!examined || !S_ISREG(st.st_mode)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    g_platform.examinedHandle = examined ? static_cast<FileHandle>(fd) : kInvalidFile;
    if (examined) g_platform.examinedFacts = FactsOf(st);
    return fd;
}


}  // namespace

FileHandle OsOpen(std::string_view name, OpenMode mode) {
    int flags = O_CLOEXEC;
    switch (mode) {
        case OpenMode::Read: flags |= O_RDONLY; break;
        case OpenMode::Update: flags |= O_RDWR; break;
        case OpenMode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    }
    const std::string path = WithoutTrailingDots(name);
    ForgetExamined();
    int fd = OpenWithoutWaiting(path, flags);
    if (fd < 0 && errno == ENOENT && mode != OpenMode::Create) {
        if (const std::optional<std::string> resolved = ResolveIgnoringCase(path)) {
            fd = OpenWithoutWaiting(*resolved, flags);
        }
    }
    if (fd >= 0 && mode == OpenMode::Create) NoteEntry(path, true);
    return fd < 0 ? kInvalidFile : static_cast<FileHandle>(fd);
}

FileHandle OsCreateNew(std::string_view name, std::string_view likeName) {
    const std::string path = WithoutTrailingDots(name);
    const std::string likePath = WithoutTrailingDots(likeName);
    struct stat like {};
    const bool hasLike = !likeName.empty() && LikeFile(likePath, like);
    ForgetExamined();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return kInvalidFile;
    NoteEntry(path, true);
    if (hasLike) {
        // The owner first: changing it may clear set-id bits that the mode
        // then restores. Only a privileged process may give the file away;
        // for others the call fails harmlessly and the file stays theirs.
        if (::fchown(fd, like.st_uid, like.st_gid) != 0) errno = 0;
        ::fchmod(fd, like.st_mode & 07777);
    }
    return static_cast<FileHandle>(fd);
}

FileFacts OsExamine(std::string_view name, Writability ask) {
    const std::string path = WithoutTrailingDots(name);
    ForgetExamined();
    // lstat first: for a name that is no link it is the whole answer, and
    // it tells OsFinalName whether there is a link to follow.
    struct stat st {};
    bool link = false;
    bool found = ::lstat(path.c_str(), &st) == 0;
    if (found && S_ISLNK(st.st_mode)) {
        link = true;
        found = ::stat(path.c_str(), &st) == 0;
    }
    if (!found) {
        FileFacts none;
        none.kind = errno == ENOENT || errno == ENOTDIR ? FileKind::Missing : FileKind::Unknown;
        return none;
    }
    RememberExamined(path, link, st);
    FileFacts facts = FactsOf(st);
    // Asked with the effective ids, which decide what an open may do.
    facts.writable = ask == Writability::Asked && facts.kind == FileKind::Regular &&
                     ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
    return facts;
}

FileFacts OsExamineOpen(FileHandle file) {
    if (file == g_platform.examinedHandle) return g_platform.examinedFacts;
    struct stat st {};
    if (::fstat(ToFd(file), &st) != 0) return FileFacts{FileKind::Unknown, {}, false};
    return FactsOf(st);
}

std::string OsFinalName(std::string_view name) {
    std::string path = WithoutTrailingDots(name);
    struct stat st {};
    if (WasExamined(path) ? !g_platform.examinedLink : (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))) return path;
    std::unique_ptr<char, void (*)(void*)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real != nullptr ? std::string(real.get()) : path;
}

std::int64_t OsRead(FileHandle file, void* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(ToFd(file), buffer, size);
        if (got < 0 && errno == EINTR) continue;
        return got;
    }
}

std::int64_t OsReadAt(FileHandle file, std::int64_t offset, void* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::pread(ToFd(file), buffer, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        return got;
    }
}

std::int64_t OsWrite(FileHandle file, const void* buffer, std::size_t size) {
    const char* data = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = ::write(ToFd(file), data + done, size - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        done += static_cast<std::size_t>(written);
    }
    return static_cast<std::int64_t>(done);
}

// One writev for all the pieces (a write may take only part of them: the
// rest goes in the next round).
std::int64_t OsWriteGather(FileHandle file, std::span<const std::span<const std::uint8_t>> pieces) {
    constexpr std::size_t kMaxPieces = 16;
    std::int64_t total = 0;
    while (!pieces.empty()) {
        std::array<iovec, kMaxPieces> vector{};
        const std::size_t count = std::min(pieces.size(), kMaxPieces);
        for (std::size_t i = 0; i < count; ++i) {
            vector[i] = iovec{const_cast<std::uint8_t*>(pieces[i].data()), pieces[i].size()};
        }
        const ssize_t written = ::writev(ToFd(file), vector.data(), static_cast<int>(count));
        if (written < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        total += written;
        // Whole pieces written are dropped; a piece written in part is
        // finished on its own.
        auto left = static_cast<std::size_t>(written);
        std::size_t i = 0;
        while (i < count && left >= pieces[i].size()) left -= pieces[i++].size();
        if (i < count && left > 0) {
            const std::span<const std::uint8_t> rest = pieces[i].subspan(left);
            const std::int64_t n = OsWrite(file, rest.data(), rest.size());
            if (n < 0) return -1;
            total += n;
            ++i;
        }
        pieces = pieces.subspan(i);
    }
    return total;
}

std::int64_t OsSeek(FileHandle file, std::int64_t offset, SeekOrigin origin) {
    int whence = SEEK_SET;
    switch (origin) {
        case SeekOrigin::Begin: whence = SEEK_SET; break;
        case SeekOrigin::Current: whence = SEEK_CUR; break;
        case SeekOrigin::End: whence = SEEK_END; break;
    }
    return ::lseek(ToFd(file), static_cast<off_t>(offset), whence);
}

bool OsClose(FileHandle file) {
    if (file == g_platform.examinedHandle) g_platform.examinedHandle = kInvalidFile;
    return ::close(ToFd(file)) == 0;
}

DeleteResult OsRemove(std::string_view name) {
    const std::string path = WithoutTrailingDots(name);
    ForgetExamined();
    if (::unlink(path.c_str()) == 0) {
        NoteEntry(path, false);
        return DeleteResult::Deleted;
    }
    return errno == ENOENT ? DeleteResult::Missing : DeleteResult::Failed;
}

bool OsRename(std::string_view oldName, std::string_view newName) {
    const std::string from = WithoutTrailingDots(oldName);
    const std::string to = WithoutTrailingDots(newName);
    ForgetExamined();
    if (::rename(from.c_str(), to.c_str()) != 0) return false;
    NoteEntry(from, false);
    NoteEntry(to, true);
    return true;
}

bool OsRenewTime(std::string_view name) {
    const std::string path = WithoutTrailingDots(name);
    ForgetExamined();
    return ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0) == 0;
}

SearchHandle SearchFirst(std::string_view pattern, FoundFile& found) {
    auto search = std::make_unique<Search>();
    std::string_view namePattern = pattern;
    if (const std::size_t slash = pattern.rfind('/'); slash != std::string_view::npos) {
        search->dir = pattern.substr(0, slash == 0 ? 1 : slash);
        namePattern = pattern.substr(slash + 1);
    } else {
        // Appended, not assigned: GCC 12 misreads the assignment of a short
        // literal here as an overlapping copy (-Wrestrict).
        search->dir.push_back('.');
    }
    search->pattern = std::string(namePattern);

    // A name that exists as written is found without reading the directory.
    if (!namePattern.empty() && !HasWildcards(namePattern) &&
        DescribeEntry(std::string(pattern), namePattern, found)) {
        search->exact = search->pattern;
        return reinterpret_cast<SearchHandle>(search.release());
    }
    const DirectoryListing* listing = Listing(search->dir);
    if (listing == nullptr) {
        if (errno != ENOENT) return kInvalidSearch;
        const std::optional<std::string> resolved = ResolveIgnoringCase(search->dir);
        if (!resolved) return kInvalidSearch;
        search->dir = *resolved;
        listing = Listing(search->dir);
    }
    if (!NextMatch(*search, listing, found)) return kInvalidSearch;
    return reinterpret_cast<SearchHandle>(search.release());
}

bool SearchNext(SearchHandle search, FoundFile& found) {
    if (search == kInvalidSearch) return false;
    Search& s = *reinterpret_cast<Search*>(search);
    return NextMatch(s, Listing(s.dir), found);
}

void SearchClose(SearchHandle search) {
    if (search == kInvalidSearch) return;
    std::unique_ptr<Search> owned(reinterpret_cast<Search*>(search));
}

void PackWriteTime(std::int64_t writeTime, std::uint16_t& time, std::uint16_t& date) {
    std::tm local{};
    const auto seconds = static_cast<std::time_t>(writeTime);
    if (::localtime_r(&seconds, &local) != nullptr) {
        PackDosDateTime(local, time, date);
    } else {
        time = 0;
        date = (1 << 5) | 1;
    }
}

bool IsDirectory(std::string_view path) { return KindOf(path) == FileKind::Directory; }

FileKind KindOf(std::string_view path) {
    const std::string name(path);
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? FileKind::Missing : FileKind::Unknown;
    return FactsOf(st).kind;
}

bool CurrentUtcDosDateTime(std::uint16_t& time, std::uint16_t& date) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    if (now == static_cast<std::time_t>(-1) || ::gmtime_r(&now, &utc) == nullptr) return false;
    PackDosDateTime(utc, time, date);
    return true;
}

int ProcessId() { return static_cast<int>(::getpid()); }

std::optional<std::string> GetEnv(std::string_view name) {
    const std::string key(name);
    const char* value = std::getenv(key.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

namespace {

// This process's environment with `variable` set to "1" (replacing an
// entry of that name), or unchanged when `variable` is empty.
std::vector<std::string> ChildEnvironment(std::string_view variable) {
    std::vector<std::string> entries;
    const std::string prefix = std::string(variable) + "=";
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        if (variable.empty() || !std::string_view(*entry).starts_with(prefix)) entries.emplace_back(*entry);
    }
    if (!variable.empty()) entries.push_back(prefix + "1");
    return entries;
}

// The null-terminated vector of C strings that exec-like calls take.
std::vector<char*> PointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

int RunAndWait(std::string_view program, const std::vector<std::string>& arguments,
               int& systemError, std::string_view variable) {
    const std::string path(program);
    std::vector<std::string> storage = arguments;
    if (storage.empty()) storage.push_back(path);
    std::vector<char*> argv = PointersTo(storage);
    std::vector<std::string> environment = ChildEnvironment(variable);
    std::vector<char*> envp = PointersTo(environment);

    pid_t child = 0;
    const int spawnError = ::posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), envp.data());
    if (spawnError != 0) {
        systemError = spawnError;
        return -1;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            systemError = errno;
            return -1;
        }
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

std::string ExecutablePath(std::string_view argv0) {
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return std::string(argv0);
    return std::string(buffer, static_cast<std::size_t>(n));
}

void YieldNow() { ::sched_yield(); }

std::int64_t MonotonicMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    constexpr std::int64_t kMillisecondsPerSecond = 1000;
    constexpr std::int64_t kNanosecondsPerMillisecond = 1000000;
    return static_cast<std::int64_t>(now.tv_sec) * kMillisecondsPerSecond + now.tv_nsec / kNanosecondsPerMillisecond;
}

}  // namespace quip::platform
