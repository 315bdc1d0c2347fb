// Checks of the keyword table.
#include <cstddef>

#include "tables/keywords.h"

namespace quip::tables {
namespace {

// Proves the keyword table sound while the program is built and hands it out as a span: a
// character outside a to z, or a repeated name, stops the compilation.
constexpr bool NamesAreLowerCaseAndUnique() {
    for (std::size_t i = 0; i < kKeywords.size(); ++i) {
        for (const char c : kKeywords[i].name) {
            if (c < 'a' || c > 'z') return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (kKeywords[j].name == kKeywords[i].name) return false;
        }
    }
    return true;
}
static_assert(NamesAreLowerCaseAndUnique());

}  // namespace

std::span<const Keyword> KeywordList() { return kKeywords; }

}  // namespace quip::tables
