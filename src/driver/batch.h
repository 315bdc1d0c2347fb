// Batch compilation: several files, wildcards and "@" list files are
// compiled by child compiler processes, one after another.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quip {

inline constexpr std::size_t kMaxChildArguments = 10000;

// Set in the environment of every child a batch starts. Such a child takes
// its one source argument literally and never starts children of its own.
inline constexpr std::string_view kBatchChildVariable = "QUIPC32_BATCH_CHILD";

void CompileBatch(std::span<char* const> argv);
// The files of one wildcard or list-file argument; false when a wildcard
// matches nothing (not reported here) or a list file could not be read
// (reported as a fatal error).
bool ExpandFileArgument(std::string_view argument, std::vector<std::string>& files);

}  // namespace quip
