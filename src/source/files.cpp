#include "source/files.h"

#include "base/diagnostics.h"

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

void ReportFileError(Msg id, int slot) { ReportNoPosition(id, {g_files.records[static_cast<std::size_t>(slot)].name}); }

}  // namespace

int OpenFileCount() { return g_files.openCount; }

int RoleSlot(FileRole role) { return g_files.roleSlots[static_cast<std::size_t>(role)]; }

void SetRoleSlot(FileRole role, int slot) {
    g_files.roleSlots[static_cast<std::size_t>(role)] = slot;
    if (role == FileRole::Output && slot != kNoFile) g_files.outputCreated = true;
}

bool OutputCreated() { return g_files.outputCreated; }

namespace {

// Opens `name` into `slot`; false when the system refused.
bool OpenInSlot(int slot, FileMode mode, std::string_view name) {
    FileRecord& record = g_files.records[static_cast<std::size_t>(slot)];
    record = FileRecord{};
    record.handle = platform::OsOpen(name, ToOpenMode(mode));
    if (record.handle == platform::kInvalidFile) return false;
    record.name = name;
    record.inUse = true;
    return true;
}

}  // namespace

int FileOpen(FileMode mode, std::string_view name) {
    if (g_files.openCount >= kStackTop) {
        ReportNoPosition(Msg::TooManyFilesOpen);
        return kNoFile;
    }
    int slot = ++g_files.openCount;
    return OpenInSlot(slot, mode, name) ? slot : kNoFile;
}

int FileCreateInSlot(int slot, FileMode mode, std::string_view name) {
    if (!IsValidSlot(slot) || g_files.records[static_cast<std::size_t>(slot)].inUse) {
        Fatal(Msg::InvalidFileHandle);
        return kNoFile;
    }
    if (OpenInSlot(slot, mode, name)) return slot;
    ReportNoPosition(Msg::ErrorCreatingFile, {name});
    return kNoFile;
}

int FileOpenOrFail(FileMode mode, std::string_view name) {
    int slot = FileOpen(mode, name);
    if (slot == kNoFile) ReportNoPosition(Msg::ErrorOpeningFile, {name});
    return slot;
}

int FileOpenAt(SourcePos at, FileMode mode, std::string_view name) {
    int slot = FileOpen(mode, name);
    if (slot == kNoFile) Report(Msg::ErrorOpeningFile, at, {name});
    return slot;
}

int FileCreateOrFail(FileMode mode, std::string_view name) {
    int slot = FileOpen(mode, name);
    if (slot == kNoFile) ReportNoPosition(Msg::ErrorCreatingFile, {name});
    return slot;
}

bool FileClose(int slot) {
    if (!IsValidSlot(slot)) {
        Fatal(Msg::InvalidFileHandle);
        return false;
    }
    FileRecord& record = g_files.records[static_cast<std::size_t>(slot)];
    if (!record.inUse) return true;
    record.inUse = false;
    bool ok = platform::OsClose(record.handle);
    record.handle = platform::kInvalidFile;
    if (!ok) ReportFileError(Msg::ErrorClosingFile, slot);
    if (record.deleteOnClose) {
        // A half-written output: try twice before giving up.
        if (platform::OsRemove(record.name) == platform::DeleteResult::Failed) {
            record.deleteOnClose = false;
            if (platform::OsRemove(record.name) == platform::DeleteResult::Failed) {
                ReportFileError(Msg::ErrorErasingFile, slot);
                return false;
            }
        }
        record.deleteOnClose = false;
    }
    return ok;
}

void FileCloseTop() {
    if (g_files.openCount <= 0) {
        Fatal(Msg::InvalidFileHandle);
        return;
    }
    FileClose(g_files.openCount);
    --g_files.openCount;
}

std::int64_t FileReadQuietly(std::span<std::uint8_t> buffer, int slot) {
    if (!IsValidSlot(slot) || !g_files.records[static_cast<std::size_t>(slot)].inUse) return -1;
    return platform::OsRead(g_files.records[static_cast<std::size_t>(slot)].handle, buffer.data(), buffer.size());
}

std::int64_t FileRead(std::span<std::uint8_t> buffer, int slot) {
    if (!IsValidSlot(slot) || !g_files.records[static_cast<std::size_t>(slot)].inUse) {
        Fatal(Msg::InvalidFileHandle);
        return 0;
    }
    std::int64_t n = platform::OsRead(g_files.records[static_cast<std::size_t>(slot)].handle, buffer.data(),
                                      buffer.size());
    if (n < 0) {
        ReportFileError(Msg::ErrorReadingFile, slot);
        return 0;
    }
    return n;
}

bool FileWrite(std::span<const std::uint8_t> data, int slot) {
    if (!IsValidSlot(slot) || !g_files.records[static_cast<std::size_t>(slot)].inUse) {
        Fatal(Msg::InvalidFileHandle);
        return false;
    }
    if (data.empty()) return true;
    std::int64_t n =
        platform::OsWrite(g_files.records[static_cast<std::size_t>(slot)].handle, data.data(), data.size());
    if (n < 0) {
        ReportFileError(Msg::ErrorWritingFile, slot);
        return false;
    }
    if (static_cast<std::size_t>(n) < data.size()) {
        ReportNoPosition(Msg::DiskFull);
        return false;
    }
    return true;
}

std::int64_t FileSeek(platform::SeekOrigin origin, std::int64_t offset, int slot) {
    if (!IsValidSlot(slot) || !g_files.records[static_cast<std::size_t>(slot)].inUse) {
        Fatal(Msg::InvalidFileHandle);
        return -1;
    }
    std::int64_t position = platform::OsSeek(g_files.records[static_cast<std::size_t>(slot)].handle, offset, origin);
    if (position < 0) ReportFileError(Msg::SeekError, slot);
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
    std::string newName = g_files.records[static_cast<std::size_t>(toSlot)].name;
    std::string oldName = g_files.records[static_cast<std::size_t>(fromSlot)].name;
    return FileRename(newName, oldName);
}

void SetDeleteOnClose(int slot, bool on) {
    if (IsValidSlot(slot)) g_files.records[static_cast<std::size_t>(slot)].deleteOnClose = on;
}

void CloseAllFiles() {
    for (int slot = kStackTop; slot >= 0; --slot) {
        if (g_files.records[static_cast<std::size_t>(slot)].inUse) FileClose(slot);
    }
}

}  // namespace quip
