// The character stream over the main source and its include files: one
// current reading record, saved and restored around each include file.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/source_pos.h"
#include "source/files.h"
#include "source/token.h"

namespace quip {

inline constexpr int kEndOfFileChar = 256;      // the end-of-file marker
inline constexpr std::size_t kSourceBufferSize = 4096;
inline constexpr std::size_t kSourceRefillSize = 4095;
// Bytes allocated after the buffer, so that a word that ends inside the
// buffer can be copied into a token with one copy of fixed size.
inline constexpr std::size_t kSourceBufferPadding = kInlineTokenText;
// The byte stored after the last byte of every refill: neither a letter, a
// digit nor a blank, so the scanners' loops over letters and blanks stop at
// the buffer's end without counting.
inline constexpr std::uint8_t kBufferSentinel = 0;
static_assert(kSourceRefillSize < kSourceBufferSize, "a refill leaves room for the sentinel");

// The reading state of one source level.
struct SourceLevel {
    std::unique_ptr<std::uint8_t[]> buffer;
    std::size_t readIndex = 0;  // next byte in the buffer
    std::size_t count = 0;      // bytes of the last refill
    bool endReached = false;    // the last refill was short: the next one is the end
    int currentChar = 0;        // 0..255, or kEndOfFileChar
    bool atEnd = false;
    // Every token takes the position and the debugger's number of this
    // file. The line and the column, stored as words of their own at line
    // ends and at every character, lie apart, so that no wider load can
    // take them together: the processor could not serve it from the words
    // just stored and would wait for them to be written.
    int fileIndex = 0;
    int debugIndex = 0;         // the debugger's number of this file
    int line = 0;
    bool lineStart = false;     // no token read yet on this line
    bool savedInternal = false; // internal mode of this file while an include is open
    int column = 0;
    int slot = kNoFile;
};

// What the debugger information learns from the reader, installed by the
// driver: every source file opened (with its time stamp), every return to
// an including file, and the number it gives the file being read.
struct SourceHooks {
    void (*sourceOpened)(std::string_view name, std::uint16_t date, std::uint16_t time) = nullptr;
    void (*sourceReturned)() = nullptr;
    int (*debugSourceIndex)() = nullptr;
};

struct SourceState {
    SourceLevel current;
    std::array<SourceLevel, kFileSlots> saved;  // suspended levels, by file slot
    std::vector<std::string> names;             // name of each opened source, by number
    bool internalMode = true;                   // on at program start
    bool internalForced = false;                // -i: never recomputed
    SourceHooks hooks;

    void Reset();
};

extern SourceState g_source;

// Opens a source level; `at` is the position of an include directive's
// file name (line 0 for the main source and list files).
int OpenSource(SourcePos at, std::string_view name);
// -i: internal mode stays on in every file, whatever its extension.
inline void ForceInternalMode(bool forced) { g_source.internalForced = forced; }
void CloseSource();
void RefillAndReadChar();

// Makes the next character of the stream current.
inline void ReadChar() {
    SourceLevel& s = g_source.current;
    if (s.readIndex < s.count) {
        s.currentChar = s.buffer[s.readIndex++];
        ++s.column;
        return;
    }
    RefillAndReadChar();
}

// Makes the character `n` places ahead current, as `n` calls of ReadChar
// would, when all of them are in the buffer already (the scanners check
// this): the character that becomes current is the last of them.
inline void SkipInBuffer(std::size_t n) {
    SourceLevel& s = g_source.current;
    s.readIndex += n;
    s.currentChar = s.buffer[s.readIndex - 1];
    s.column += static_cast<int>(n);
}

inline bool IsLineEndChar(int c) { return c == '\n' || c == '\r'; }

// Finding the next of a few bytes in the buffer, eight bytes at a time: a
// byte equal to `c` in a word read low byte first is a zero byte of the
// word XOR `c` in every byte. For each zero byte, bit 7 of that byte is set
// in ZeroBytes (and perhaps in bytes above it, which a borrow from the zero
// byte reaches), so the lowest bit set always marks the first of them.
inline constexpr std::uint64_t kEachByte = 0x0101010101010101u;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080u;
constexpr std::uint64_t ZeroBytes(std::uint64_t w) { return (w - kEachByte) & ~w & kHighBits; }
static_assert(kBufferSentinel == 0, "the sentinel is a zero byte");

// The offset of the first byte from `from` on in the current level's buffer
// that is one of `Stops` or a NUL byte. The sentinel after the buffer's last
// byte is one (so `count` at the latest), and the padding after the buffer
// holds the bytes a load at the sentinel reads beyond it.
template <std::uint8_t... Stops>
std::size_t NextStopInBuffer(std::size_t from) {
    static_assert(kSourceRefillSize + 1 + sizeof(std::uint64_t) <= kSourceBufferSize + kSourceBufferPadding,
                  "a load at the sentinel stays inside the buffer's allocation");
    const std::uint8_t* const buffer = g_source.current.buffer.get();
    for (std::size_t at = from;; at += sizeof(std::uint64_t)) {
        std::uint64_t w = 0;
        std::memcpy(&w, buffer + at, sizeof w);
        const std::uint64_t stops = (ZeroBytes(w) | ... | ZeroBytes(w ^ (kEachByte * Stops)));
        if (stops != 0) return at + static_cast<std::size_t>(std::countr_zero(stops)) / 8;
    }
}

// Consumes one line end (CR LF, CR or LF) when one is current.
bool ConsumeAnyLineEnd();
// The same, with the common cases inline: an LF or a CR LF after which the
// next character is in the buffer.
inline bool ConsumeLineEnd() {
    SourceLevel& s = g_source.current;
    const int c = s.currentChar;
    if (c != '\n' && c != '\r') return false;
    std::size_t next = s.readIndex;
    if (c == '\r' && next < s.count && s.buffer[next] == '\n') ++next;
    if (next < s.count) {
        s.currentChar = s.buffer[next];
        s.readIndex = next + 1;
        ++s.line;
        s.column = 1;
        s.lineStart = true;
        return true;
    }
    return ConsumeAnyLineEnd();
}
void SkipRestOfLine();
// Copies at most maxLength - 1 characters up to the line end into `text`.
bool ReadLineText(std::size_t maxLength, std::string& text);

// The next token is no longer the first on its line.
inline void ClearLineStart() { g_source.current.lineStart = false; }

// The position of the current character.
inline SourcePos ReadingPosition() {
    const SourceLevel& s = g_source.current;
    return SourcePos{s.fileIndex, s.line, s.column};
}

// The name under which source file `number` was opened.
std::string_view SourceName(int number);

// Whether a file name's extension makes internal mode: ".si" in any case.
bool IsInternalName(std::string_view name);

}  // namespace quip
