#include "source/source.h"

#include "base/ascii.h"
#include "base/diagnostics.h"
#include "base/options.h"
#include "source/file_names.h"
#include "source/file_search.h"
#include "source/lexer.h"

namespace quip {

SourceState g_source;

// The hooks stay installed: they belong to the program, not to one run.
void SourceState::Reset() {
    SourceHooks installed = hooks;
    *this = SourceState{};
    hooks = installed;
}

bool IsInternalName(std::string_view name) { return EqualsIgnoringCase(SplitPath(name).extension, ".si"); }

int OpenSource(SourcePos at, std::string_view name) {
    SourceLevel& current = g_source.current;
    // Stored before the move, so that the mode travels with the parked record.
    current.savedInternal = g_source.internalMode;
    if (current.slot != kNoFile) g_source.saved[static_cast<std::size_t>(current.slot)] = std::move(current);

    int slot = at.line != 0 ? FileOpenAt(at, FileMode::Read, name)
                         : FileOpenOrFail(FileMode::Read, name);
    if (slot == kNoFile) return kNoFile;

    // The debugger information records every source file, with its full
    // name and time only when it is written (-v): completing the name and
    // finding the file's time cost a directory search.
    std::string completed(name);
    std::uint16_t date = 0;
    std::uint16_t time = 0;
    if (CompilerOptions().debugInfo) {
        completed.clear();
        MakeFileName(false, ".s", name, completed);
        if (FileExists(completed)) {
            date = FoundFileDosDate();
            time = FoundFileDosTime();
        }
    }
    if (g_source.hooks.sourceOpened != nullptr) g_source.hooks.sourceOpened(completed, date, time);

    g_source.names.emplace_back(name);
    SourceLevel fresh;
    fresh.buffer = std::make_unique<std::uint8_t[]>(kSourceBufferSize + kSourceBufferPadding);
    fresh.fileIndex = static_cast<int>(g_source.names.size()) - 1;
    fresh.line = 1;
    fresh.column = 0;
    fresh.lineStart = true;
    fresh.slot = slot;
    fresh.debugIndex = g_source.hooks.debugSourceIndex != nullptr ? g_source.hooks.debugSourceIndex() : 0;
    current = std::move(fresh);

    Token& token = g_lexer.token;
    token.pos = SourcePos{current.fileIndex, 1, 0};

    // Set before ReadChar: an empty file ends within that call, and CloseSource then restores the
    // including file's mode, which must be the last word.
    if (!g_source.internalForced) g_source.internalMode = IsInternalName(name);
    ReadChar();
    return slot;
}

void CloseSource() {
    if (OpenFileCount() <= 0 || g_source.current.slot == kNoFile) {
        Fatal(Msg::IncludeError);
        return;
    }
    SourceLevel& current = g_source.current;
    FileCloseTop();
    current.buffer.reset();
    current.slot = kNoFile;
    if (OpenFileCount() > 0) {
        // The count left after the close is the slot under which the level was parked. Its
        // currentChar returns with it, so reading resumes on the character current at the include.
        current = std::move(g_source.saved[static_cast<std::size_t>(OpenFileCount())]);
        if (!g_source.internalForced) g_source.internalMode = current.savedInternal;
    }
    if (g_source.hooks.sourceReturned != nullptr) g_source.hooks.sourceReturned();
}

void RefillAndReadChar() {
    SourceLevel& s = g_source.current;
    bool end = s.endReached || s.slot == kNoFile;
    if (!end) {
        // A failed read is the fatal "Error reading file": a source that
        // cannot be read to its end must not compile as if it had ended.
        std::int64_t n = FileRead(std::span(s.buffer.get(), kSourceRefillSize), s.slot);
        // A short read still delivers its bytes: a 5000-byte file gives 4095, then 905 with
        // endReached set, and the third call ends without reading.
        if (n < static_cast<std::int64_t>(kSourceRefillSize)) s.endReached = true;
        if (n <= 0) {
            end = true;
        } else {
            s.count = static_cast<std::size_t>(n);
            s.buffer[s.count] = kBufferSentinel;
            s.currentChar = s.buffer[0];
            s.readIndex = 1;
        }
    }
    if (end) {
        s.currentChar = kEndOfFileChar;
        s.atEnd = true;
        s.count = 0;
        s.readIndex = 0;
        // When an including file is restored, its character replaces the end marker stored above;
        // the marker stays only if no file is left open.
        CloseSource();
    }
    ++g_source.current.column;
}

bool ConsumeAnyLineEnd() {
    SourceLevel& s = g_source.current;
    if (!IsLineEndChar(s.currentChar)) return false;
    // Copied because the reads below may end this file and restore its includer, whose line must
    // not advance. Every opening gets a new number, so this holds even for a file including
    // itself.
    int fileIndex = s.fileIndex;
    if (s.currentChar == '\r') ReadChar();
    if (g_source.current.currentChar == '\n') ReadChar();
    SourceLevel& now = g_source.current;
    if (now.fileIndex == fileIndex) ++now.line;
    now.column = 1;
    now.lineStart = true;
    return true;
}

// Comments are skipped straight through the buffer, up to the line end, a
// NUL byte (which the search stops at too, and which is stepped over) or
// the buffer's end.
void SkipRestOfLine() {
    while (!IsLineEndChar(g_source.current.currentChar) && g_source.current.currentChar != kEndOfFileChar) {
        const std::size_t from = g_source.current.readIndex;
        const std::size_t n = NextStopInBuffer<'\n', '\r'>(from) - from;
        if (n > 0) SkipInBuffer(n);
        ReadChar();
    }
    ConsumeLineEnd();
}

// Gives false at the end of input, or when the limit cuts the line; the rest then stays in the
// stream.
bool ReadLineText(std::size_t maxLength, std::string& text) {
    text.clear();
    while (!IsLineEndChar(g_source.current.currentChar) && g_source.current.currentChar != kEndOfFileChar &&
           text.size() + 1 < maxLength) {
        text.push_back(static_cast<char>(g_source.current.currentChar));
        ReadChar();
    }
    return ConsumeLineEnd();
}

// An unknown number gives an empty view. The view points into `names`, which a later OpenSource
// may reallocate, so copy it to keep it.
std::string_view SourceName(int number) {
    if (number < 0 || static_cast<std::size_t>(number) >= g_source.names.size()) return {};
    return g_source.names[static_cast<std::size_t>(number)];
}

}  // namespace quip
