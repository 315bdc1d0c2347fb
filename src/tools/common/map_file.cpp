#include "tools/common/map_file.h"

#include <charconv>

#include "tables/map_layout.h"

namespace quip::tools {

namespace lm = layout::map;

namespace {

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

// The last blank-separated number of `s`, removed from it.
bool TakeLastNumber(std::string_view& s, long& out) {
    s = TrimRight(s);
    std::size_t blank = s.find_last_of(' ');
    std::string_view digits = blank == std::string_view::npos ? s : s.substr(blank + 1);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    if (ec != std::errc{} || end != digits.data() + digits.size() || digits.empty()) return false;
    s.remove_suffix(digits.size());
    return true;
}

// The map kind whose label opens `line`, or the count of kinds.
std::size_t KindOf(std::string_view line) {
    for (std::size_t k = 0; k < lm::kKindLabels.size(); ++k) {
        if (line.starts_with(lm::kKindLabels[k])) return k;
    }
    return lm::kKindLabels.size();
}

// label, public mark, name, code size, stack size.
bool ParseEntry(std::string_view line, MapEntry& e) {
    e.kind = KindOf(line);
    if (e.kind == lm::kKindLabels.size() || line.size() <= lm::kLabelWidth) return false;
    e.isPublic = line[lm::kLabelWidth] == lm::kPublicMark;
    std::string_view rest = line.substr(lm::kLabelWidth + 1);
    if (!TakeLastNumber(rest, e.stackSize) || !TakeLastNumber(rest, e.codeSize)) return false;
    e.name = std::string(TrimLeft(TrimRight(rest)));
    return true;
}

}  // namespace

// Definition lines open with a kind label; the heading lines do not, and
// the summary starts at its title line.
bool ParseMapFile(std::string_view text, MapFile& out, std::string& error) {
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = TrimRight(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        if (line.find(lm::kSummaryTitle) != std::string_view::npos) break;
        if (KindOf(line) == lm::kKindLabels.size()) continue;
        MapEntry e;
        if (!ParseEntry(line, e)) {
            error = "map file line " + std::to_string(lineNumber) + " is no definition line: " + std::string(line);
            return false;
        }
        out.entries.push_back(std::move(e));
    }
    return true;
}

}  // namespace quip::tools
