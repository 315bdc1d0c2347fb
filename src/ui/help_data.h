// Help and data definitions, and the compressed form of a list of text
// lines (the text-line table) that they and the dollar lines of a compiled
// file are stored in.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quip {

// The text-line table: u16 line count, the frequent-byte table, then a
// stream of 4-bit codes, two to a byte (the first in the low four bits).
// Per line: its length as two codes (high first), then its bytes.
inline constexpr std::size_t kFrequentBytes = 14;
namespace tl {
inline constexpr std::uint8_t kEscape = 14;  // the next two codes are a literal byte, high first
inline constexpr std::uint8_t kRun = 15;     // next code n: n + 2 repetitions of the byte encoded after it
inline constexpr std::size_t kMinRun = 2;
inline constexpr std::size_t kMaxRun = 17;
}  // namespace tl

struct TextLineTable {
    std::vector<std::uint8_t> bytes;  // empty for no lines at all
    std::size_t longest = 0;          // length of the longest line
};

// Lines longer than 255 bytes must have been cut before: the length field
// holds one byte.
TextLineTable BuildTextLineTable(std::span<const std::string> lines);

struct HelpDataState {
    int keyAssignments = -1;  // code offset of the KeyAssignments help's text lines

    void Reset();
};

extern HelpDataState g_helpData;

// The handlers of the unit loop, each called with its keyword current.
void ParseHelpDef();
void ParseDataDef();

// Where the editor finds the text of the help definition named
// KeyAssignments: the code offset of its text-line table (the lines its
// key-assignment display decodes), -1 when there is none.
int KeyAssignmentsOffset();

// Code moved: the recorded offset follows (a CodeMoveListener).
void MoveHelpDataOffsets(std::span<const int> points, int delta);

}  // namespace quip
