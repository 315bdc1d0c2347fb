// Character services: letter case by the ASCII rules (other bytes are left
// alone), and the case-insensitive name comparison of the language.
#pragma once

#include <string_view>

namespace quip {

constexpr char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }
constexpr char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }

constexpr bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ToUpperAscii(a[i]) != ToUpperAscii(b[i])) return false;
    }
    return true;
}

// Orders names by their upper-case forms, byte by byte; a proper prefix
// comes first. Negative, zero or positive like a three-way comparison.
constexpr int CompareIgnoringCase(std::string_view a, std::string_view b) {
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        int d = static_cast<unsigned char>(ToUpperAscii(a[i])) - static_cast<unsigned char>(ToUpperAscii(b[i]));
        if (d != 0) return d;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace quip
