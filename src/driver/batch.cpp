#include "driver/batch.h"

#include <algorithm>

#include "base/ascii.h"
#include "base/console.h"
#include "base/diagnostics.h"
#include "driver/driver.h"
#include "output/naming.h"
#include "platform/platform.h"
#include "source/file_search.h"
#include "source/source.h"

namespace quip {

namespace {

constexpr std::size_t kFixedArguments = 3;  // program, -q, -!
constexpr std::size_t kListLineLength = 254;
constexpr int kFailedChildLevel = 2;  // the exit level of a failed compilation

bool IsWildcardOrList(std::string_view arg) {
    return arg.starts_with('@') || arg.find_first_of("*?") != std::string_view::npos;
}

// The child argument vector holds at most 10000 entries, its end included.
// One more argument ends the batch with a fatal error: dropping it could
// drop the very source name.
bool Append(std::vector<std::string>& arguments, std::string_view text) {
    if (arguments.size() < kMaxChildArguments - 1) {
        arguments.emplace_back(text);
        return true;
    }
    ReportNoPosition(Msg::ChildArgumentsFull, {static_cast<int>(kMaxChildArguments)});
    return false;
}

// Splits a list-file entry at blanks into words.
bool AppendWords(std::vector<std::string>& arguments, std::string_view entry) {
    std::size_t i = 0;
    while (i < entry.size()) {
        while (i < entry.size() && entry[i] == ' ') ++i;
        std::size_t start = i;
        while (i < entry.size() && entry[i] != ' ') ++i;
        if (i > start && !Append(arguments, entry.substr(start, i - start))) return false;
    }
    return true;
}

// Runs one child compiler and waits for it; false when it could not start.
// The batch ends with the highest exit level of its children, so that a
// script compiling several files sees a failed one. A child that ends with
// a code beyond 2 (it crashed or was killed) counts as failed, level 2,
// which keeps the batch within the compiler's own exit codes.
bool RunChild(const std::string& program, const std::vector<std::string>& arguments) {
    ConsoleFlush();
    int error = 0;
    int code = platform::RunAndWait(program, arguments, error, kBatchChildVariable);
    if (code == -1) {
        PrintText(FormatMessage("error %d on %s\n", {error, program}));
        return false;
    }
    RaiseExitLevel(std::min(code, kFailedChildLevel));
    return true;
}

// Orders wildcard matches as a case-insensitive file system lists them: by
// the ASCII upper-case form of the name, then (for names that differ only
// in case) by the bytes of the name. Directory order is arbitrary on POSIX
// systems, and a user expects the same order everywhere.
bool ListsBefore(const std::string& a, const std::string& b) {
    int folded = CompareIgnoringCase(a, b);
    return folded != 0 ? folded < 0 : a < b;
}

// The entries of an "@" list file: one per non-empty line, in file order.
// The list is bounded: at most as many entries as a child argument vector
// has room for, and text only (a NUL byte marks a binary file), so that a
// huge or binary file ends the batch at once instead of filling memory.
// False after such a fatal error (which returns only in tests).
bool ReadListFile(std::string_view argument, std::vector<std::string>& files) {
    // The final "." keeps a default extension away from the list file's name.
    std::string_view shown = argument.substr(1);
    std::string name = std::string(shown) + ".";
    if (OpenSource(SourcePos{}, name) == kNoFile) return false;
    std::string line;
    while (g_source.current.currentChar != kEndOfFileChar) {
        ReadLineText(kListLineLength, line);
        if (line.find('\0') != std::string::npos) {
            ReportNoPosition(Msg::ListFileNotText, {shown});
            return false;
        }
        if (line.empty()) continue;
        if (files.size() == kMaxChildArguments) {
            ReportNoPosition(Msg::TooManyListEntries, {shown, static_cast<int>(kMaxChildArguments)});
            return false;
        }
        files.push_back(line);
    }
    return true;
}

// The ordinary files that match a wildcard, sorted, each with the pattern's
// drive and directory; ".s" is added to a name without extension. False
// when nothing matches.
bool ExpandWildcard(std::string_view pattern, std::vector<std::string>& files) {
    FindHandle search = FindFirstMatch(0, pattern);
    if (search == kInvalidFind) return false;
    std::vector<std::string> names;
    do {
        names.emplace_back(FoundFileName());
    } while (FindNextMatch(0, search));
    FindCloseMatch(search);
    std::sort(names.begin(), names.end(), ListsBefore);
    PathParts parts = SplitPath(pattern);
    for (const std::string& name : names) {
        std::string entry = parts.drive + parts.directory + name;
        if (name.find('.') == std::string::npos) entry += ".s";
        files.push_back(entry);
    }
    return true;
}

}  // namespace

bool ExpandFileArgument(std::string_view argument, std::vector<std::string>& files) {
    files.clear();
    if (!argument.starts_with('@')) return ExpandWildcard(argument, files);
    return ReadListFile(argument, files);
}

void CompileBatch(std::span<char* const> argv) {
    PrintTextLine("Compiling multiple files...");
    std::string program = platform::ExecutablePath(argv.empty() ? "" : argv[0]);
    std::vector<std::string> arguments = {program, "-q", "-!"};
    bool burnInSeen = false;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        std::string_view arg = argv[i];
        if (!Append(arguments, arg)) return;
        if (IsOptionArgument(arg)) {
            if (arg.size() > 1 && (arg[1] == 'b' || arg[1] == 's')) burnInSeen = true;
            continue;
        }
        if (!IsWildcardOrList(arg)) {
            if (!RunChild(program, arguments)) return;
            burnInSeen = false;
            arguments.resize(kFixedArguments);
            continue;
        }
        if (burnInSeen) {
            PrintText("Can't burnin multiple files\n");
            return;
        }
        std::vector<std::string> files;
        if (!ExpandFileArgument(arg, files)) {
            if (!arg.starts_with('@')) ReportNoPosition(Msg::NoFilesMatching, {arg});
            return;
        }
        for (const std::string& entry : files) {
            arguments.resize(kFixedArguments);
            if (!AppendWords(arguments, entry) || !RunChild(program, arguments)) return;
        }
        arguments.resize(kFixedArguments);
    }
}

}  // namespace quip
