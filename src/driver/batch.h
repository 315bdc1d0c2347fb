// Batch compilation: several files, wildcards and "@" list files are
// compiled by child compiler processes, one after another.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quip {

inline constexpr std::size_t kMaxChildArguments = 10000;

void CompileBatch(std::span<char* const> argv);
// The files of one wildcard or list-file argument; false when a wildcard
// matches nothing.
bool ExpandFileArgument(std::string_view argument, std::vector<std::string>& files);

}  // namespace quip
