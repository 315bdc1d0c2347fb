#include "source/files.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <optional>

#include "base/diagnostics.h"
#include "source/file_names.h"

namespace quip {

FileTableState g_files;

void FileTableState::Reset() { *this = FileTableState{}; }

namespace {

constexpr int kStackTop = kFileSlots - 1;

platform::OpenMode ToOpenMode(FileMode mode) {
    switch (mode) {
    case FileMode::Read: return platform::OpenMode::Read;
    case FileMode::Update: return platform::OpenMode::Update;
    case FileMode::Write: break;
    }
    return platform::OpenMode::Create;
}

bool IsValidSlot(int slot) { return slot >= 0 && slot < kFileSlots; }

FileRecord& RecordOf(int slot) { return g_files.records[static_cast<std::size_t>(slot)]; }

void ReportFileError(Msg id, int slot) { ReportNoPosition(id, {RecordOf(slot).name}); }

}  // namespace

int OpenFileCount() { return g_files.openCount; }

int RoleSlot(FileRole role) { return g_files.roleSlots[static_cast<std::size_t>(role)]; }

void SetRoleSlot(FileRole role, int slot) { g_files.roleSlots[static_cast<std::size_t>(role)] = slot; }

bool OutputKept() { return g_files.outputKept; }

namespace {

constexpr int kWorkNameAttempts = 16;
constexpr std::string_view kWorkExtension = ".tmp";

// How an open ended.
enum class OpenOutcome {
    Opened,
    Failed,       // the system refused
    NotOrdinary,  // a file to be read is a directory, device or FIFO
    Refused,      // a replacement would destroy an input or a protected file
};

bool IsInput(const platform::FileIdentity& identity) {
    return std::find(g_files.inputs.begin(), g_files.inputs.end(), identity) != g_files.inputs.end();
}

// A fresh name for a work file beside `target`: the hexadecimal text of the
// product of two successive numbers of the run's generator, which is seeded
// once with the process id, so that two compilers in one directory do not
// pick the same names.
std::string WorkFileName(std::string_view target) {
    if (!g_files.workNamesSeeded) {
        g_files.workNames.seed(static_cast<std::minstd_rand::result_type>(platform::ProcessId()));
        g_files.workNamesSeeded = true;
    }
    // The generator's numbers are below 2^31; the product keeps its low 32 bits.
    auto first = static_cast<std::uint32_t>(g_files.workNames());
    auto second = static_cast<std::uint32_t>(g_files.workNames());
    std::array<char, 8> digits{};
    auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), first * second, 16);
    (void)error;  // eight hexadecimal digits always hold 32 bits
    return DirectoryOf(target) + std::string(digits.data(), end) + std::string(kWorkExtension);
}

// Opens a new work file that is to replace `target` (an existing ordinary
// file when `replacesFile`).
OpenOutcome OpenWorkFile(FileRecord& record, std::string_view target, bool replacesFile) {
    for (int attempt = 0; attempt < kWorkNameAttempts; ++attempt) {
        std::string work = WorkFileName(target);
        record.handle = platform::OsCreateNew(work, replacesFile ? target : std::string_view{});
        if (record.handle != platform::kInvalidFile) {
            record.workName = std::move(work);
            return OpenOutcome::Opened;
        }
    }
    return OpenOutcome::Failed;
}

// Opens `record` for writing a replacement of `name` (see files.h).
OpenOutcome OpenReplacement(FileRecord& record, std::string_view name) {
    const platform::FileFacts facts = platform::OsExamine(name);
    switch (facts.kind) {
    case platform::FileKind::Missing: return OpenWorkFile(record, name, false);
    case platform::FileKind::Regular:
        if (IsInput(facts.identity) || !facts.writable) return OpenOutcome::Refused;
        record.replacedLength = facts.size;
        return OpenWorkFile(record, platform::OsFinalName(name), true);
    case platform::FileKind::Other:
        // A device or FIFO cannot be replaced: it is written as it is.
        record.handle = platform::OsOpen(name, platform::OpenMode::Create);
        return record.handle != platform::kInvalidFile ? OpenOutcome::Opened : OpenOutcome::Failed;
    case platform::FileKind::Directory: return OpenOutcome::Failed;
    case platform::FileKind::Unknown: break;
    }
    return OpenOutcome::Refused;
}

// Opens an existing ordinary file for reading (and with Update for
// writing); a file read with Read becomes an input of this run.
OpenOutcome OpenExisting(FileRecord& record, FileMode mode, std::string_view name) {
    record.handle = platform::OsOpen(name, ToOpenMode(mode));
    if (record.handle == platform::kInvalidFile) {
        // Some systems refuse to open a directory at all: the same message
        // as where it opens and is refused below.
        bool directory = platform::OsExamine(name).kind == platform::FileKind::Directory;
        return directory ? OpenOutcome::NotOrdinary : OpenOutcome::Failed;
    }
    const platform::FileFacts facts = platform::OsExamineOpen(record.handle);
    if (facts.kind != platform::FileKind::Regular) {
        platform::OsClose(record.handle);
        record.handle = platform::kInvalidFile;
        return OpenOutcome::NotOrdinary;
    }
    if (mode == FileMode::Read && !IsInput(facts.identity)) g_files.inputs.push_back(facts.identity);
    return OpenOutcome::Opened;
}

// Opens `name` into `slot`.
OpenOutcome OpenInSlot(int slot, FileMode mode, std::string_view name) {
    FileRecord& record = RecordOf(slot);
    record = FileRecord{};
    OpenOutcome outcome = mode == FileMode::Write ? OpenReplacement(record, name) : OpenExisting(record, mode, name);
    if (outcome != OpenOutcome::Opened) {
        record.handle = platform::kInvalidFile;
        return outcome;
    }
    record.name = name;
    record.inUse = true;
    return outcome;
}

// Reports a failed open of `name`: `failure` when the system refused, at
// `at` when given (else without a position).
void ReportOpenFailure(OpenOutcome outcome, Msg failure, std::optional<SourcePos> at, std::string_view name) {
    Msg id = failure;
    if (outcome == OpenOutcome::NotOrdinary) id = Msg::NotAnOrdinaryFile;
    if (outcome == OpenOutcome::Refused) id = Msg::ErrorCreatingFile;
    if (at) {
        Report(id, *at, {name});
    } else {
        ReportNoPosition(id, {name});
    }
}

// Takes the next stack record and opens `name` into it.
int OpenNext(FileMode mode, std::string_view name, OpenOutcome& outcome) {
    outcome = OpenOutcome::Failed;
    if (g_files.openCount >= kStackTop) {
        ReportNoPosition(Msg::TooManyFilesOpen);
        return kNoFile;
    }
    int slot = ++g_files.openCount;
    outcome = OpenInSlot(slot, mode, name);
    return outcome == OpenOutcome::Opened ? slot : kNoFile;
}

// Opens into the next stack record, reporting a failure by `failure`.
int OpenNextOrFail(FileMode mode, std::string_view name, Msg failure, std::optional<SourcePos> at) {
    OpenOutcome outcome = OpenOutcome::Failed;
    int slot = OpenNext(mode, name, outcome);
    if (slot == kNoFile) ReportOpenFailure(outcome, failure, at, name);
    return slot;
}

}  // namespace

int FileOpen(FileMode mode, std::string_view name) {
    OpenOutcome outcome = OpenOutcome::Failed;
    return OpenNext(mode, name, outcome);
}

int FileCreateInSlot(int slot, FileMode mode, std::string_view name) {
    if (!IsValidSlot(slot) || RecordOf(slot).inUse) {
        Fatal(Msg::InvalidFileHandle);
        return kNoFile;
    }
    OpenOutcome outcome = OpenInSlot(slot, mode, name);
    if (outcome == OpenOutcome::Opened) return slot;
    ReportOpenFailure(outcome, Msg::ErrorCreatingFile, std::nullopt, name);
    return kNoFile;
}

int FileOpenOrFail(FileMode mode, std::string_view name) {
    return OpenNextOrFail(mode, name, Msg::ErrorOpeningFile, std::nullopt);
}

int FileOpenAt(SourcePos at, FileMode mode, std::string_view name) {
    return OpenNextOrFail(mode, name, Msg::ErrorOpeningFile, at);
}

int FileCreateOrFail(FileMode mode, std::string_view name) {
    return OpenNextOrFail(mode, name, Msg::ErrorCreatingFile, std::nullopt);
}

namespace {

// Removes a replacement's work file; the file it was to replace stays.
// A failed deletion is tried once more before it is reported.
bool DiscardWorkFile(FileRecord& record) {
    bool removed = platform::OsRemove(record.workName) != platform::DeleteResult::Failed ||
                   platform::OsRemove(record.workName) != platform::DeleteResult::Failed;
    if (!removed) ReportNoPosition(Msg::ErrorErasingFile, {record.workName});
    record.workName.clear();
    return removed;
}

// Reads `buffer.size()` bytes of `file` from `offset` on; false when it
// cannot (an error, or the file ends first).
bool ReadExactlyAt(platform::FileHandle file, std::int64_t offset, std::span<std::uint8_t> buffer) {
    std::size_t got = 0;
    while (got < buffer.size()) {
        const std::int64_t n = platform::OsReadAt(file, offset + static_cast<std::int64_t>(got),
                                                  buffer.data() + got, buffer.size() - got);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// The stretch of an old file read at a time to compare it: a page. A block
// of that size is taken from memory the compilation gave back (the source's
// read buffer), while a larger one came from the heap's untouched top, each
// new page of which cost more than the few reads it saved.
constexpr std::size_t kCompareChunk = 4 * 1024;

// Whether the file `name` holds exactly `length` bytes as expected: an
// ordinary file, not read in this run, each chunk of which
// `matches(offset, chunk)` accepts (they come in order). Its facts (links
// followed) come with its open and are left in `facts`; the length is that
// of the open file, so all of it is compared. A failure to read counts as
// a difference.
template <typename Matches>
bool OldFileHolds(std::string_view name, std::int64_t length, Matches matches, platform::FileFacts& facts) {
    const platform::FileHandle old = platform::OsOpen(name, platform::OpenMode::Read);
    if (old == platform::kInvalidFile) return false;
    facts = platform::OsExamineOpen(old);
    bool same = facts.kind == platform::FileKind::Regular && !IsInput(facts.identity) && facts.size == length;
    // Left uninitialized: only what is read into it is ever touched.
    const auto buffer = same ? std::make_unique_for_overwrite<std::uint8_t[]>(kCompareChunk) : nullptr;
    for (std::int64_t done = 0; same && done < length;) {
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(length - done, kCompareChunk));
        const std::span<std::uint8_t> chunk(buffer.get(), n);
        same = ReadExactlyAt(old, done, chunk) && matches(done, chunk);
        done += static_cast<std::int64_t>(n);
    }
    platform::OsClose(old);
    return same;
}

// Whether the file that the complete, still open work file of `record`
// replaces holds the very same bytes. Recompiling an unchanged program
// makes the same output; the old file is then kept, which writes nothing
// to the disk.
bool OldFileMatches(const FileRecord& record, platform::FileFacts& facts) {
    std::unique_ptr<std::uint8_t[]> mine;  // the work file's chunk, made on the first
    const auto sameAsWork = [&](std::int64_t offset, std::span<const std::uint8_t> chunk) {
        if (!mine) mine = std::make_unique_for_overwrite<std::uint8_t[]>(kCompareChunk);
        return ReadExactlyAt(record.handle, offset, std::span(mine.get(), chunk.size())) &&
               std::memcmp(mine.get(), chunk.data(), chunk.size()) == 0;
    };
    return OldFileHolds(record.name, record.length, sameAsWork, facts);
}

// What is to become of a complete work file, decided while it is still
// open: the facts of the file it replaces (writability not asked), and
// whether that file holds the same bytes.
struct Commit {
    platform::FileFacts facts;
    bool unchanged = false;
};

// An old file that had the work file's length when the work file was
// opened is compared first, which settles an unchanged output with the
// facts of its open; any other is examined by name.
Commit PrepareCommit(const FileRecord& record) {
    Commit commit;
    commit.unchanged = !record.alreadyCompared && record.replacedLength == record.length &&
                       OldFileMatches(record, commit.facts);
    if (!commit.unchanged) commit.facts = platform::OsExamine(record.name, platform::Writability::Skipped);
    return commit;
}

// An unchanged old file is kept, its time renewed through any link as a
// write would (a build that compares times sees a new file), and the work
// file goes. False, with nothing changed but perhaps the time, when a step
// fails: the work file is then renamed over it as any other.
bool KeepUnchangedFile(FileRecord& record) {
    if (!platform::OsRenewTime(record.name)) return false;
    if (platform::OsRemove(record.workName) == platform::DeleteResult::Failed) return false;
    record.workName.clear();
    return true;
}

// Renames a complete work file over the file it replaces, unless that file
// became an input of this run after the work file was opened (an include
// file read later, say). The rename goes to the file a link of the name
// points to.
bool CommitWorkFile(FileRecord& record, const Commit& commit) {
    const bool regular = commit.facts.kind == platform::FileKind::Regular;
    if (regular && IsInput(commit.facts.identity)) {
        DiscardWorkFile(record);
        ReportNoPosition(Msg::ErrorCreatingFile, {record.name});
        return false;
    }
    if (commit.unchanged && KeepUnchangedFile(record)) return true;
    const std::string target = regular ? platform::OsFinalName(record.name) : record.name;
    if (platform::OsRename(record.workName, target)) {
        record.workName.clear();
        return true;
    }
    const std::string work = record.workName;
    DiscardWorkFile(record);
    ReportNoPosition(Msg::ErrorRenaming, {work, record.name});
    return false;
}

}  // namespace

bool FileClose(int slot) {
    if (!IsValidSlot(slot)) {
        Fatal(Msg::InvalidFileHandle);
        return false;
    }
    FileRecord& record = RecordOf(slot);
    if (!record.inUse) return true;
    record.inUse = false;
    const bool replacing = !record.workName.empty() && !record.deleteOnClose && !record.failed;
    const Commit commit = replacing ? PrepareCommit(record) : Commit{};
    bool ok = platform::OsClose(record.handle);
    record.handle = platform::kInvalidFile;
    if (!ok) {
        // Whatever went to the file may not have reached it.
        record.failed = true;
        ReportFileError(Msg::ErrorClosingFile, slot);
    }
    bool discard = record.deleteOnClose || record.failed;
    record.deleteOnClose = false;
    bool done = true;  // the work file was discarded or committed as asked
    if (!record.workName.empty()) done = discard ? DiscardWorkFile(record) : CommitWorkFile(record, commit);
    if (!discard && done && slot == RoleSlot(FileRole::Output)) g_files.outputKept = true;
    return ok && done;
}

void FileCloseTop() {
    if (g_files.openCount <= 0) {
        Fatal(Msg::InvalidFileHandle);
        return;
    }
    FileClose(g_files.openCount);
    --g_files.openCount;
}

namespace {

// The record of the open file of `slot`; for any other slot the fatal
// "Invalid file handle" and nullptr.
FileRecord* OpenRecordOrFail(int slot) {
    if (IsValidSlot(slot) && RecordOf(slot).inUse) return &RecordOf(slot);
    Fatal(Msg::InvalidFileHandle);
    return nullptr;
}

}  // namespace

std::int64_t FileRead(std::span<std::uint8_t> buffer, int slot) {
    FileRecord* record = OpenRecordOrFail(slot);
    if (record == nullptr) return 0;
    std::int64_t n = platform::OsRead(record->handle, buffer.data(), buffer.size());
    if (n < 0) {
        ReportFileError(Msg::ErrorReadingFile, slot);
        return 0;
    }
    record->position += n;
    return n;
}

std::int64_t FileSize(int slot) {
    FileRecord* record = OpenRecordOrFail(slot);
    if (record == nullptr) return -1;
    const platform::FileFacts facts = platform::OsExamineOpen(record->handle);
    return facts.kind == platform::FileKind::Unknown ? -1 : facts.size;
}

bool FileWrite(std::span<const std::uint8_t> data, int slot) {
    const std::span<const std::uint8_t> pieces[] = {data};
    return FileWriteGather(pieces, slot);
}

bool FileWriteGather(std::span<const std::span<const std::uint8_t>> pieces, int slot) {
    FileRecord* record = OpenRecordOrFail(slot);
    if (record == nullptr) return false;
    std::size_t size = 0;
    for (const std::span<const std::uint8_t> piece : pieces) size += piece.size();
    if (size == 0) return true;
    std::int64_t n = platform::OsWriteGather(record->handle, pieces);
    if (n >= 0 && static_cast<std::size_t>(n) == size) {
        record->position += n;
        record->length = std::max(record->length, record->position);
        return true;
    }
    // A replacement that missed a write is never committed.
    record->failed = true;
    if (n < 0) {
        ReportFileError(Msg::ErrorWritingFile, slot);
    } else {
        ReportNoPosition(Msg::DiskFull);
    }
    return false;
}

std::int64_t FileSeek(platform::SeekOrigin origin, std::int64_t offset, int slot) {
    FileRecord* record = OpenRecordOrFail(slot);
    if (record == nullptr) return -1;
    std::int64_t position = platform::OsSeek(record->handle, offset, origin);
    if (position < 0) {
        record->failed = true;
        ReportFileError(Msg::SeekError, slot);
    } else {
        record->position = position;
    }
    return position;
}

bool FileErase(std::string_view name) {
    if (platform::OsRemove(name) == platform::DeleteResult::Deleted) return true;
    ReportNoPosition(Msg::ErrorErasingFile, {name});
    return false;
}

bool FileRename(std::string_view newName, std::string_view oldName) {
    if (platform::OsRename(oldName, newName)) return true;
    ReportNoPosition(Msg::ErrorRenaming, {oldName, newName});
    return false;
}

bool FileRenameSlot(int toSlot, int fromSlot) {
    if (!IsValidSlot(toSlot) || !IsValidSlot(fromSlot)) {
        Fatal(Msg::InvalidFileHandle);
        return false;
    }
    std::string newName = RecordOf(toSlot).name;
    std::string oldName = RecordOf(fromSlot).name;
    return FileRename(newName, oldName);
}

void SetDeleteOnClose(int slot, bool on) {
    if (IsValidSlot(slot)) RecordOf(slot).deleteOnClose = on;
}

bool IsInputFile(std::string_view name) {
    const platform::FileFacts facts = platform::OsExamine(name);
    return facts.kind == platform::FileKind::Regular && IsInput(facts.identity);
}

bool FileKeepIfUnchanged(std::string_view name, std::span<const std::span<const std::uint8_t>> pieces,
                         FileRole role) {
    std::int64_t length = 0;
    for (const std::span<const std::uint8_t> piece : pieces) length += static_cast<std::int64_t>(piece.size());
    // The chunks come in order: the next byte to compare lies at `inPiece`
    // of piece `piece`.
    std::size_t piece = 0;
    std::size_t inPiece = 0;
    const auto samePieces = [&](std::int64_t /*offset*/, std::span<const std::uint8_t> chunk) {
        for (std::size_t done = 0; done < chunk.size();) {
            if (piece == pieces.size()) return false;
            const std::size_t step = std::min(chunk.size() - done, pieces[piece].size() - inPiece);
            // An empty piece may have no data at all: it is only stepped over.
            if (step > 0 && std::memcmp(chunk.data() + done, pieces[piece].data() + inPiece, step) != 0) return false;
            done += step;
            inPiece += step;
            if (inPiece == pieces[piece].size()) {
                ++piece;
                inPiece = 0;
            }
        }
        return true;
    };
    // Only a file a replacement would take the place of is kept: the
    // examination by name, which an earlier one of the same name answers,
    // settles a missing, protected or other-sized file before any open.
    const platform::FileFacts examined = platform::OsExamine(name);
    if (examined.kind != platform::FileKind::Regular || !examined.writable || examined.size != length) return false;
    platform::FileFacts opened;
    if (!OldFileHolds(name, length, samePieces, opened) || opened.identity != examined.identity) return false;
    if (!platform::OsRenewTime(name)) return false;
    if (role == FileRole::Output) g_files.outputKept = true;
    return true;
}

void SetAlreadyCompared(int slot) {
    if (IsValidSlot(slot)) RecordOf(slot).alreadyCompared = true;
}

StaleRemoval FileRemoveStale(std::string_view name) {
    const platform::FileFacts facts = platform::OsExamine(name);
    if (facts.kind == platform::FileKind::Missing) return StaleRemoval::Missing;
    if (facts.kind != platform::FileKind::Regular || !facts.writable || IsInput(facts.identity)) {
        return StaleRemoval::Kept;
    }
    switch (platform::OsRemove(name)) {
    case platform::DeleteResult::Deleted: return StaleRemoval::Removed;
    case platform::DeleteResult::Missing: return StaleRemoval::Missing;
    case platform::DeleteResult::Failed: break;
    }
    return StaleRemoval::Failed;
}

void CloseAllFiles() {
    for (int slot = kStackTop; slot >= 0; --slot) {
        if (RecordOf(slot).inUse) FileClose(slot);
    }
}

}  // namespace quip
