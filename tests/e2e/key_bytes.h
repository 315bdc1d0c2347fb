// Expected bytes of key tables and menu records, built by their layout
// rules, and the pieces of a compiled file the key and menu tests read.
//
// The key-table area: u16 table count, then the tables, the main table
// first. A table: u16 size counted from this field to its end (bit 15 for a
// keydef table), u16 0, then its top list and nested lists, or four zero
// bytes when it has no keys. A list: u8 name length (0 for the top list,
// else the name's length with its terminating zero), the name, u16 count,
// the keys (u16 each) and their values (u32 each). A key that begins
// sequences has the value 0x80000000 + the offset of its nested list from
// the start of the top list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "code_bytes.h"
#include "harness.h"

namespace keytest {

using quiptest::Bytes;
using quiptest::Cat;

// One entry of a list: the key and its value.
using Entry = std::pair<std::uint16_t, std::uint32_t>;

inline constexpr std::uint32_t kNested = 0x80000000;
inline constexpr std::uint32_t kCodeBias = 256;  // a value of code: offset + 256

inline Bytes U16(unsigned value) {
    Bytes out;
    e2e::PutU16(out, value);
    return out;
}

inline Bytes U32(std::uint32_t value) {
    Bytes out;
    e2e::PutU32(out, value);
    return out;
}

// A list; `name` empty for a top list, else the display text without its zero.
inline Bytes List(const std::vector<Entry>& entries, std::string_view name = {}, bool nested = false) {
    Bytes out;
    if (nested) {
        out.push_back(static_cast<std::uint8_t>(name.size() + 1));
        out.insert(out.end(), name.begin(), name.end());
        out.push_back(0);
    } else {
        out.push_back(0);
    }
    out = Cat({out, U16(static_cast<unsigned>(entries.size()))});
    for (const Entry& e : entries) out = Cat({out, U16(e.first)});
    for (const Entry& e : entries) out = Cat({out, U32(e.second)});
    return out;
}

inline Bytes Nested(std::string_view name, const std::vector<Entry>& entries) { return List(entries, name, true); }

// A table of the given lists (none: no keys).
inline Bytes Table(bool keyDef, const Bytes& lists) {
    const Bytes body = lists.empty() ? Bytes(4, 0) : lists;
    const unsigned size = static_cast<unsigned>(4 + body.size()) | (keyDef ? 0x8000u : 0u);
    return Cat({U16(size), U16(0), body});
}

inline Bytes Area(const std::vector<Bytes>& tables) {
    Bytes out = U16(static_cast<unsigned>(tables.size()));
    for (const Bytes& t : tables) out = Cat({out, t});
    return out;
}

inline unsigned ReadU16(const Bytes& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
inline std::uint32_t ReadU32(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(ReadU16(b, at)) | (static_cast<std::uint32_t>(ReadU16(b, at + 2)) << 16);
}

// The key-table section of an ordinary compiled file: after the 50-byte
// header and the dollar block (header offset 44), section 0's size (offset 26).
inline Bytes KeySectionOf(const Bytes& file) {
    if (file.size() < 50) return {};
    const std::size_t at = 50 + ReadU16(file, 44);
    const std::size_t size = ReadU16(file, 26);
    if (at + size > file.size()) return {};
    return Bytes(file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at + size));
}

// A menu record's header: 0xF7, flags, item count, width, history, x, y.
inline Bytes MenuHead(unsigned flags, unsigned count, unsigned width, unsigned history, unsigned x, unsigned y) {
    return Cat({{0xF7}, U16(flags), {static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(width),
                                     static_cast<std::uint8_t>(history)},
                U16(x), U16(y)});
}

// A text with its length byte before it.
inline Bytes Counted(std::string_view text) {
    Bytes out = {static_cast<std::uint8_t>(text.size())};
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

inline Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A menu record read back by its layout: the header, the name and title,
// the hotkey table (twice for a menu bar), the history body when it is
// computed, then per item: u32 flags, [u16 flags body], u8 hotkey position,
// counted text, [counted help], [u16 value body, i8 width], [u16 action,
// [u16 key text]].
struct MenuItemView {
    std::uint32_t flags = 0;
    int flagsBody = -1;
    unsigned hotkeyPosition = 0;
    std::string text;
    std::string help;
    int valueBody = -1;
    int valueWidth = 0;
    int action = -1;
    int keyAt = -1;      // where the key text's offset is stored
    int keyText = -1;    // that offset (0xFFFF: no key)
};

struct MenuView {
    unsigned flags = 0, count = 0, width = 0, history = 0, x = 0, y = 0;
    std::string name, title;
    std::string hotkeys, upperHotkeys;
    int historyBody = -1;
    std::vector<MenuItemView> items;
    std::size_t end = 0;  // one past the record
};

inline std::string CountedAt(const Bytes& b, std::size_t& at) {
    const std::size_t n = b.at(at);
    std::string text(b.begin() + static_cast<std::ptrdiff_t>(at + 1), b.begin() + static_cast<std::ptrdiff_t>(at + 1 + n));
    at += 1 + n;
    return text;
}

// `keysShown`, `menuBar`: as the header's flags 0x0100 and 0x0020 say.
inline MenuView ReadMenu(const Bytes& code, std::size_t at) {
    MenuView m;
    m.flags = ReadU16(code, at + 1);
    m.count = code.at(at + 3);
    m.width = code.at(at + 4);
    m.history = code.at(at + 5);
    m.x = ReadU16(code, at + 6);
    m.y = ReadU16(code, at + 8);
    at += 10;
    m.name = CountedAt(code, at);
    m.title = CountedAt(code, at);
    const bool menuBar = (m.flags & 0x0020) != 0;
    const bool keysShown = (m.flags & 0x0100) != 0;
    m.hotkeys.assign(code.begin() + static_cast<std::ptrdiff_t>(at), code.begin() + static_cast<std::ptrdiff_t>(at + m.count));
    at += m.count;
    if (menuBar) {
        m.upperHotkeys.assign(code.begin() + static_cast<std::ptrdiff_t>(at),
                              code.begin() + static_cast<std::ptrdiff_t>(at + m.count));
        at += m.count;
    }
    if ((m.flags & 0x0002) != 0) {
        m.historyBody = static_cast<int>(ReadU16(code, at));
        at += 2;
    }
    for (unsigned i = 0; i < m.count; ++i) {
        MenuItemView item;
        item.flags = ReadU32(code, at);
        at += 4;
        if ((item.flags & 0x10000000) != 0) {
            item.flagsBody = static_cast<int>(ReadU16(code, at));
            at += 2;
        }
        item.hotkeyPosition = code.at(at++);
        item.text = CountedAt(code, at);
        if ((item.flags & 0x01000000) != 0) item.help = CountedAt(code, at);
        if ((item.flags & 0x04000000) != 0) {
            item.valueBody = static_cast<int>(ReadU16(code, at));
            item.valueWidth = static_cast<std::int8_t>(code.at(at + 2));
            at += 3;
        }
        if ((item.flags & 0x02000000) != 0) {
            item.action = static_cast<int>(ReadU16(code, at));
            at += 2;
            if (keysShown) {
                item.keyAt = static_cast<int>(at);
                item.keyText = static_cast<int>(ReadU16(code, at));
                at += 2;
            }
        }
        m.items.push_back(item);
    }
    m.end = at;
    return m;
}

// The zero-terminated text at `at`.
inline std::string ZeroTerminatedAt(const Bytes& code, std::size_t at) {
    std::string text;
    while (at < code.size() && code[at] != 0) text.push_back(static_cast<char>(code[at++]));
    return text;
}

}  // namespace keytest
