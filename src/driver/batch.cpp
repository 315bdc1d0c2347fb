#include "driver/batch.h"

#include "base/console.h"
#include "base/diagnostics.h"
#include "driver/driver.h"
#include "source/file_search.h"
#include "output/naming.h"
#include "platform/platform.h"
#include "source/source.h"

namespace quip {

namespace {

constexpr std::size_t kFixedArguments = 3;  // program, -q, -!
constexpr std::size_t kListLineLength = 254;

bool IsWildcardOrList(std::string_view arg) {
    return arg.starts_with('@') || arg.find_first_of("*?") != std::string_view::npos;
}

// The child argument vector holds at most 10000 entries, its end included;
// further words are dropped.
void Append(std::vector<std::string>& arguments, std::string_view text) {
    if (arguments.size() < kMaxChildArguments - 1) arguments.emplace_back(text);
}

// Splits a list-file entry at blanks into words.
void AppendWords(std::vector<std::string>& arguments, std::string_view entry) {
    std::size_t i = 0;
    while (i < entry.size()) {
        while (i < entry.size() && entry[i] == ' ') ++i;
        std::size_t start = i;
        while (i < entry.size() && entry[i] != ' ') ++i;
        if (i > start) Append(arguments, entry.substr(start, i - start));
    }
}

// Runs one child compiler and waits for it; false when it could not start.
bool RunChild(const std::string& program, const std::vector<std::string>& arguments) {
    ConsoleFlush();
    int error = 0;
    if (platform::RunAndWait(program, arguments, error) == -1) {
        PrintText(FormatMessage("error %d on %s\n", {error, program}));
        return false;
    }
    return true;
}

}  // namespace

bool ExpandFileArgument(std::string_view argument, std::vector<std::string>& files) {
    files.clear();
    if (argument.starts_with('@')) {
        // The final "." keeps a default extension away from the list file's name.
        std::string name = std::string(argument.substr(1)) + ".";
        OpenSource(SourcePos{}, name);
        std::string line;
        while (g_source.current.currentChar != kEndOfFileChar) {
            ReadLineText(kListLineLength, line);
            if (!line.empty()) files.push_back(line);
        }
        return true;
    }
    PathParts parts = SplitPath(argument);
    std::string directory = parts.drive + parts.directory;
    FindHandle search = FindFirstMatch(0, argument);
    if (search == kInvalidFind) return false;
    do {
        std::string entry = directory + std::string(FoundFileName());
        if (entry.find('.', directory.size()) == std::string::npos) entry += ".s";
        files.push_back(entry);
    } while (FindNextMatch(0, search));
    FindCloseMatch(search);
    return true;
}

void CompileBatch(std::span<char* const> argv) {
    PrintTextLine("Compiling multiple files...");
    std::string program = platform::ExecutablePath(argv.empty() ? "" : argv[0]);
    std::vector<std::string> arguments = {program, "-q", "-!"};
    bool burnInSeen = false;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        std::string_view arg = argv[i];
        Append(arguments, arg);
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
            ReportNoPosition(Msg::NoFilesMatching, {arg});
            return;
        }
        for (const std::string& entry : files) {
            arguments.resize(kFixedArguments);
            AppendWords(arguments, entry);
            if (!RunChild(program, arguments)) return;
        }
        arguments.resize(kFixedArguments);
    }
}

}  // namespace quip
