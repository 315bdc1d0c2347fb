// The token record: the lexer keeps exactly one current token, which every
// parser reads.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/source_pos.h"
#include "tables/token_kind.h"

namespace quip {

inline constexpr std::size_t kMaxTokenText = 1024;
// The longest text kept in the token itself: every identifier (64
// characters at most) and every number fits; longer string literals and key
// names go to the heap.
inline constexpr std::size_t kInlineTokenText = 64;

// The first bytes of a short text as two words, the bytes after the text
// zero: a name of up to kTextHeadSize characters is compared in two steps.
inline constexpr std::size_t kTextHeadSize = 16;
using TextHead = std::array<std::uint64_t, 2>;

// For each length up to kTextHeadSize, the bits of the head's two words the
// text covers (on a little-endian load, the first byte is the lowest). The
// lexer reads words from its buffer the same way.
static_assert(std::endian::native == std::endian::little, "words of text are read low byte first");
constexpr std::array<TextHead, kTextHeadSize + 1> MakeHeadMasks() {
    std::array<TextHead, kTextHeadSize + 1> masks{};
    for (std::size_t n = 0; n <= kTextHeadSize; ++n) {
        for (std::size_t i = 0; i < n; ++i) masks[n][i / 8] |= std::uint64_t{0xFF} << (8 * (i % 8));
    }
    return masks;
}
inline constexpr auto kHeadMasks = MakeHeadMasks();

// The head of `text` (its first kTextHeadSize characters), for storing.
inline TextHead TextHeadOf(std::string_view text) {
    TextHead head{};
    std::memcpy(head.data(), text.data(), text.size() < kTextHeadSize ? text.size() : kTextHeadSize);
    return head;
}

// The head of the `n` characters at `from`, at most kTextHeadSize, where
// kTextHeadSize bytes may be read: the bytes after the text zero.
inline TextHead PaddedHead(const char* from, std::size_t n) {
    TextHead head;
    std::memcpy(head.data(), from, kTextHeadSize);
    const TextHead& mask = kHeadMasks[n];
    return {head[0] & mask[0], head[1] & mask[1]};
}

// The text of a token. Identifiers, numbers and punctuation, nearly every
// token, stay in the record itself, so reading one never allocates, and the
// lexer copies a word from its buffer with one fixed-size copy. A copy of a
// token keeps its own text: parsers hold copies while they read on.
class TokenText {
public:
    TokenText() = default;
    // A copy takes the heap string only when the text lives there: copies of
    // the current token are made for nearly every statement.
    TokenText(const TokenText& other) : size_(other.size_), long_(other.long_) {
        std::memcpy(inline_, other.inline_, sizeof inline_);
        if (long_) heap_ = other.heap_;
    }
    TokenText& operator=(const TokenText& other) {
        if (this == &other) return *this;
        size_ = other.size_;
        long_ = other.long_;
        std::memcpy(inline_, other.inline_, sizeof inline_);
        if (long_) heap_ = other.heap_;
        return *this;
    }
    ~TokenText() = default;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const char* data() const { return long_ ? heap_.data() : inline_; }
    const char* c_str() const { return data(); }
    char operator[](std::size_t i) const { return data()[i]; }
    char front() const { return data()[0]; }
    char back() const { return data()[size_ - 1]; }
    operator std::string_view() const { return {data(), size_}; }
    // The head of an inline text of at most kTextHeadSize characters, read
    // in two words (the bytes after the text, whatever they hold, masked).
    TextHead Head() const { return PaddedHead(inline_, size_); }
    std::string_view substr(std::size_t pos, std::size_t n = std::string_view::npos) const {
        return std::string_view(*this).substr(pos, n);
    }
    friend bool operator==(const TokenText& a, std::string_view b) { return std::string_view(a) == b; }

    void clear() {
        size_ = 0;
        long_ = false;
        inline_[0] = '\0';
    }
    void assign(std::string_view text) {
        if (text.size() > kInlineTokenText) {
            heap_.assign(text);
            long_ = true;
        } else {
            std::memcpy(inline_, text.data(), text.size());
            inline_[text.size()] = '\0';
            long_ = false;
        }
        size_ = static_cast<std::uint32_t>(text.size());
    }
    // The same for `n` (at most kInlineTokenText) bytes at `from`, where
    // kInlineTokenText bytes may be read: one copy of fixed size, of a head
    // for the short words most are.
    // A short text is stored as its head already masked, its terminator
    // one of the zeros: Head() then reads back exactly the two words stored,
    // which the processor hands on from its store queue (a byte stored over
    // a word just written would make the next word load wait for both).
    void AssignPadded(const char* from, std::size_t n) {
        if (n < kTextHeadSize) {
            AssignHead(PaddedHead(from, n), n);
            return;
        }
        std::memcpy(inline_, from, kInlineTokenText);
        inline_[n] = '\0';
        long_ = false;
        size_ = static_cast<std::uint32_t>(n);
    }
    // A text of `n` characters, fewer than kTextHeadSize, given as its
    // head (the bytes after the text zero).
    void AssignHead(const TextHead& head, std::size_t n) {
        std::memcpy(inline_, head.data(), kTextHeadSize);
        long_ = false;
        size_ = static_cast<std::uint32_t>(n);
    }
    void AssignChar(char c) {
        inline_[0] = c;
        inline_[1] = '\0';
        long_ = false;
        size_ = 1;
    }
    void push_back(char c) {
        if (!long_ && size_ == kInlineTokenText) {
            heap_.assign(inline_, size_);
            long_ = true;
        }
        if (long_) {
            heap_.push_back(c);
        } else {
            inline_[size_] = c;
            inline_[size_ + 1] = '\0';
        }
        ++size_;
    }

private:
    std::uint32_t size_ = 0;
    bool long_ = false;               // the text is in heap_
    char inline_[kInlineTokenText + 1] = {};
    std::string heap_;
};

// The number of an interned name (see source/identifiers.h).
using NameId = std::uint32_t;
inline constexpr NameId kNoName = 0xFFFFFFFF;

struct Token {
    TokenText text;              // identifier, number or punctuation characters,
                                 // string contents without quotes, or a key name
    int length = 0;              // characters in text; 0 for numbers
    TokenKind kind = TokenKind::Invalid;
    std::int32_t value = 0;      // value of a number token
    SourcePos pos;               // where its first character stands
    int sourceIndex = 0;         // debugger source number current at the token
    NameId name = kNoName;       // an identifier's interned name; kNoName for other texts
    std::uint32_t nameGeneration = 0;  // the name table's generation when `name` was set
};

}  // namespace quip
