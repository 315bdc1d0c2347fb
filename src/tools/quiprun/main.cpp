// quiprun: runs a compiled macro file on the reference machine and prints
// the global variables it leaves.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.h"
#include "output/macro_reader.h"
#include "tools/common/listing.h"
#include "tools/common/tool_files.h"
#include "tools/quiprun/machine.h"

namespace {

using namespace quip;

constexpr int kExitOk = 0;
constexpr int kExitStopped = 1;  // a limit or a fault ended the run
constexpr int kExitUsage = 2;    // bad arguments, unreadable files

constexpr std::string_view kUsage =
    "Usage: quiprun FILE.mac [-m FILE.map] [--trace] [--entry NAME]\n"
    "               [--steps N] [--stack BYTES]\n"
    "  Runs the file's Main (or the procedure NAME: an entry point, a public\n"
    "  procedure, a procedure of the map file, or a hex code offset), then\n"
    "  prints every global variable, one per line: \"Gxxxx = value\".\n"
    "  -m FILE.map   name procedures from this map file (default: the map\n"
    "                file beside FILE.mac, when there is one)\n"
    "  --trace       print each built-in command call as it happens\n"
    "  --steps N     stop after N instructions (default 10000000)\n"
    "  --stack BYTES stack size (default 1048576)\n"
    "  Exit code: 0 the run ended, 1 a limit or a fault stopped it, 2 usage.\n";

struct Arguments {
    std::string file;
    std::string map;
    std::string entry = "Main";
    bool trace = false;
    tools::MachineOptions options;
};

// The whole text must be a number that fits T: "12x", "" and an overflowing value all fail, and so
// does "-1" for the unsigned options. After a failure out may already have changed, since "12x"
// leaves 12 in it.
template <class T>
bool ParseNumber(std::string_view text, T& out, int base = 10) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return ec == std::errc{} && end == text.data() + text.size() && !text.empty();
}

// An option that needs a value but stands last has hasValue false, so it skips its own branch and
// reaches TakeFileArgument like a file name. A false from there, or a command line that names no
// macro file, makes main print the usage.
bool ParseArguments(int argc, char** argv, Arguments& a) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--trace") {
            a.trace = true;
        } else if (arg == "--entry" && hasValue) {
            a.entry = argv[++i];
        } else if (arg == "--steps" && hasValue) {
            if (!ParseNumber(argv[++i], a.options.stepLimit)) return false;
        } else if (arg == "--stack" && hasValue) {
            if (!ParseNumber(argv[++i], a.options.stackBytes)) return false;
        } else if (!tools::TakeFileArgument(argc, argv, i, a.file, a.map)) {
            return false;
        }
    }
    return !a.file.empty();
}

int Fail(const std::string& file, const std::string& message, int code) {
    return tools::ReportFailure("quiprun", file, message, code);
}

// The entry named `name`: a header entry, a named procedure, or an offset.
bool FindEntry(const macro::MacroFile& f, const tools::CodeMap& map, std::string_view name, std::size_t& out) {
    // Header entries come first, so they win over a map procedure of the same name. The bound
    // stops one short of kEntryCount, which keeps the last entry from being chosen by name.
    for (std::size_t i = 0; i + 1 < layout::kEntryCount; ++i) {
        if (EqualsIgnoringCase(name, layout::kEntryNames[i])) {
            out = f.entries[i];
            // A matching header name settles the search: when its slot holds kNoEntry the lookup
            // fails here, without trying the map or a hex offset.
            return f.entries[i] != layout::kNoEntry;
        }
    }
    for (const tools::Procedure& p : map.procedures) {
        if (!p.name.empty() && EqualsIgnoringCase(p.name, name)) {
            out = p.start;
            return true;
        }
    }
    // Hex comes last because a name made of hex digits, such as "ADD", must find its procedure
    // first. "1F" and "0x1F" both give offset 31, which has to lie inside the code.
    if (name.starts_with("0x") || name.starts_with("0X")) name.remove_prefix(2);
    return ParseNumber(name, out, 16) && out < f.code.size();
}

// An integer, or a string where the code or the run used the global as one.
std::string GlobalValue(const tools::Machine& m, std::size_t offset, unsigned use) {
    const auto& image = m.Image();
    std::uint32_t word = 0;
    // Builds the word from its highest byte down, so the image is read as little-endian; bytes
    // beyond the image's end count as 0.
    for (std::size_t i = 4; i-- > 0;) word = (word << 8) | (offset + i < image.size() ? image[offset + i] : 0);
    bool integer = (use & tools::kIntegerUse) != 0;
    // A string starts with a 16-bit length, the low half of the word, and its text follows at
    // offset + 2. Bytes 02 00 48 69 give length 2 and the text "Hi", while with kIntegerUse set
    // the same bytes print as 1766326274. A length that runs past the image also falls back to the
    // integer.
    std::size_t length = word & 0xFFFF;
    if (!integer && offset + 2 + length <= image.size()) {
        return tools::QuoteText(std::string_view(reinterpret_cast<const char*>(&image[offset + 2]), length));
    }
    return std::to_string(static_cast<std::int32_t>(word));
}

void PrintRecord(const tools::CommandRecord& r) {
    std::string line = "trace " + tools::Hex4(r.offset) + " " + r.name + "(";
    for (std::size_t i = 0; i < r.args.size(); ++i) line += (i ? ", " : "") + r.args[i];
    line += ")";
    if (!r.result.empty()) line += " = " + r.result;
    if (r.computed) line += " (computed)";
    std::printf("%s\n", line.c_str());
}

int Run(Arguments& a) {
    // Done after parsing, because the default map is derived from the macro file's path and must
    // not replace one given with -m.
    if (a.map.empty()) a.map = tools::MapFileBeside(a.file);
    tools::LoadedMacro m;
    std::string error;
    if (tools::LoadCompiledFile(a.file, a.map, m, error) != tools::LoadStatus::Loaded) return Fail(a.file, error, kExitUsage);
    const macro::MacroFile& file = m.file;
    const tools::CodeMap& map = m.code;
    std::size_t entry = 0;
    if (!FindEntry(file, map, a.entry, entry)) return Fail(a.file, "no procedure '" + a.entry + "' to run", kExitUsage);
    // The machine keeps a reference to the map, which lives inside m, so m has to outlive it.
    tools::Machine machine(file, map, a.options);
    // The sink must be in place before Run, since records are delivered while the code executes.
    if (a.trace) machine.OnCommand(PrintRecord);
    tools::RunOutcome outcome = machine.Run(entry);
    // The globals are printed before the outcome is examined, so a run ended by a limit or a fault
    // still shows the values it had reached.
    for (const auto& [offset, use] : machine.Globals()) {
        std::printf("G%s = %s\n", tools::Hex4(offset).c_str(), GlobalValue(machine, offset, use).c_str());
    }
    if (outcome.end == tools::RunEnd::Returned || outcome.end == tools::RunEnd::Halted) return kExitOk;
    // Pushes out the buffered trace and globals before the failure is reported, so that the
    // message follows them.
    std::fflush(stdout);
    return Fail(a.file, outcome.message, kExitStopped);
}

}  // namespace

int main(int argc, char** argv) {
    Arguments a;
    if (!ParseArguments(argc, argv, a)) {
        std::fputs(kUsage.data(), stderr);
        return kExitUsage;
    }
    return Run(a);
}
