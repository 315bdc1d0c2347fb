#include "harness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "tools/common/verify.h"

namespace e2e {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "quipc32-e2e-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void TempDir::Write(std::string_view name, std::string_view content) const {
    std::ofstream out(fs::path(path_) / std::string(name), std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

void TempDir::WriteBytes(std::string_view name, const Bytes& content) const {
    Write(name, std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
}

bool TempDir::Exists(std::string_view name) const { return fs::exists(fs::path(path_) / std::string(name)); }

Bytes TempDir::Read(std::string_view name) const {
    std::ifstream in(fs::path(path_) / std::string(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void TempDir::MakeDirectory(std::string_view name) const { fs::create_directories(fs::path(path_) / std::string(name)); }

bool UnderWine() {
    const char* runner = std::getenv("QUIPC32_RUNNER");
    return runner != nullptr && *runner != '\0';
}

std::string TempDir::Full(std::string_view name) const {
    std::string full = path_ + "/" + std::string(name);
    if (!UnderWine()) return full;
    std::string windows = "Z:";
    for (char c : full) windows.push_back(c == '/' ? '\\' : c);
    return windows;
}

namespace {

RunResult RunOnce(const TempDir& dir, const std::vector<std::string>& args, std::string_view input);
RunResult RunCommand(const TempDir& dir, std::vector<std::string> command, std::string_view input);

// Whether a run under wine ended in a way the compiler never ends: an exit
// code beyond 2, a signal, output on standard error, wine's own message, or
// a failure without a word (the compiler prints the message behind every
// exit code but 0; wine that could not start the program at all has been
// seen to end with 1 and print nothing).
bool WineFailed(const RunResult& r) {
    return r.exitCode > 2 || r.exitCode < 0 || !r.errors.empty() ||
           r.output.find("wine client error") != std::string::npos || (r.exitCode != 0 && r.output.empty());
}

// One line per repeat on standard error: the arguments, the attempt about
// to start, the exit code of the dropped run and what wine wrote (its
// standard error and a client error in the output).
void LogRepeat(const std::vector<std::string>& args, int attempt, int attempts, const RunResult& dropped) {
    std::string command = "quipc32";
    for (const std::string& a : args) command += " " + a;
    std::string wrote = dropped.errors;
    if (std::size_t at = dropped.output.find("wine client error"); at != std::string::npos) {
        wrote += dropped.output.substr(at, dropped.output.find('\n', at) - at);
    }
    if (wrote.empty()) wrote = "nothing";
    while (!wrote.empty() && wrote.back() == '\n') wrote.pop_back();
    std::fprintf(stderr, "[wine repeat] %s: attempt %d of %d; the dropped run ended with %d and wine wrote: %s\n",
                 command.c_str(), attempt, attempts, dropped.exitCode, wrote.c_str());
}

}  // namespace

// Under wine a run can fail in wine itself (its server went away between
// two quick runs). The compiler never writes to standard error, so anything
// there comes from wine; such a run is repeated, twice at most. Every
// repeat is logged with the command and what wine wrote, so that flaky runs
// show in the test log instead of passing silently.
RunResult RunQuip(const TempDir& dir, const std::vector<std::string>& args, std::string_view input) {
    constexpr int kWineAttempts = 3;
    RunResult r = RunOnce(dir, args, input);
    for (int attempt = 2; attempt <= kWineAttempts && UnderWine() && WineFailed(r); ++attempt) {
        LogRepeat(args, attempt, kWineAttempts, r);
        r = RunOnce(dir, args, input);
    }
    return r;
}

namespace {

RunResult RunOnce(const TempDir& dir, const std::vector<std::string>& args, std::string_view input) {
    const char* program = std::getenv("QUIPC32");
    if (program == nullptr) throw std::runtime_error("QUIPC32 is not set");
    std::vector<std::string> command;
    if (UnderWine()) command.push_back(std::getenv("QUIPC32_RUNNER"));
    command.push_back(program);
    command.insert(command.end(), args.begin(), args.end());
    return RunCommand(dir, std::move(command), input);
}

RunResult RunCommand(const TempDir& dir, std::vector<std::string> command, std::string_view input) {
    std::string outPath = dir.Path() + "/.stdout";
    std::string inPath = dir.Path() + "/.stdin";
    std::string errPath = dir.Path() + "/.stderr";
    dir.Write(".stdin", input);
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.Path().c_str()) != 0) ::_exit(126);
        int in = ::open(inPath.c_str(), O_RDONLY);
        int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        std::vector<char*> argv;
        for (std::string& a : command) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    RunResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    Bytes raw = dir.Read(".stdout");
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
        result.output.push_back(static_cast<char>(raw[i]));
    }
    Bytes errors = dir.Read(".stderr");
    result.errors.assign(errors.begin(), errors.end());
    std::error_code ignored;
    fs::remove(outPath, ignored);
    fs::remove(inPath, ignored);
    fs::remove(errPath, ignored);
    return result;
}

}  // namespace

namespace {

// The program a tool variable names, else the one built with the tests.
std::string ToolPath(std::string_view variable) {
    const char* program = std::getenv(std::string(variable).c_str());
    if (program != nullptr && *program != '\0') return program;
#if defined(QUIPDIS_BUILT) && defined(QUIPRUN_BUILT)
    if (variable == "QUIPDIS") return QUIPDIS_BUILT;
    if (variable == "QUIPRUN") return QUIPRUN_BUILT;
#endif
    return {};
}

}  // namespace

bool HasTool(const char* variable) {
    std::string path = ToolPath(variable);
    return !path.empty() && fs::exists(path);
}

RunResult RunTool(const TempDir& dir, const char* variable, const std::vector<std::string>& args) {
    if (!HasTool(variable)) throw std::runtime_error(std::string(variable) + " names no program");
    std::vector<std::string> command = {ToolPath(variable)};
    command.insert(command.end(), args.begin(), args.end());
    return RunCommand(dir, std::move(command), {});
}

void PutU16(Bytes& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void PutU32(Bytes& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

void PutText(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

// The public table: total size, record count, then per record the bytes
// that follow the first field, the code offset, the kind, eight zero bytes,
// the name length and the name.
Bytes PublicTable(const std::vector<Public>& publics) {
    Bytes records;
    for (const Public& p : publics) {
        PutU16(records, static_cast<unsigned>(p.name.size()) + 12);
        PutU16(records, p.offset);
        records.push_back(static_cast<std::uint8_t>(p.kind));
        records.insert(records.end(), 8, 0);
        records.push_back(static_cast<std::uint8_t>(p.name.size()));
        PutText(records, p.name);
    }
    Bytes table;
    PutU16(table, static_cast<unsigned>(records.size()) + 4);
    PutU16(table, static_cast<unsigned>(publics.size()));
    table.insert(table.end(), records.begin(), records.end());
    return table;
}

// A plain compiled macro: the 50-byte header (signature, version, kind 0,
// four entry offsets, the section table, an empty dollar block), the public
// table and the code.
Bytes MacroFile(std::uint32_t mainOffset, const std::vector<Public>& publics, const Bytes& code,
                std::uint32_t whenLoaded, std::uint32_t whenPurged, std::uint32_t mainMenu) {
    Bytes table = PublicTable(publics);
    Bytes out = {0xFF, 0xFF, 'V', 'r', 'e', 'n', 'k'};
    PutU16(out, 0x3080);
    out.push_back(0);
    PutU32(out, mainOffset);
    PutU32(out, whenLoaded);
    PutU32(out, whenPurged);
    PutU32(out, mainMenu);
    PutU16(out, 0);  // key tables
    PutU32(out, 0);
    PutU16(out, static_cast<unsigned>(table.size()));  // publics
    PutU32(out, 0);
    PutU16(out, static_cast<unsigned>(code.size()));  // code
    PutU32(out, static_cast<std::uint32_t>(table.size()));
    PutU16(out, 0);  // dollar block: its size and the leading text length
    PutU32(out, 0);
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), code.begin(), code.end());
    return out;
}

std::string Hex(const Bytes& bytes) {
    std::ostringstream out;
    char buf[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02x", bytes[i]);
        out << (i ? " " : "") << buf;
    }
    return out.str();
}

namespace {

unsigned U16(const Bytes& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }

std::uint32_t U32(const Bytes& b, std::size_t at) { return U16(b, at) | (static_cast<std::uint32_t>(U16(b, at + 2)) << 16); }

}  // namespace

Compiled Compile(const TempDir& dir, std::string_view source, const std::vector<std::string>& extraArgs) {
    dir.Write("t.s", source);
    std::error_code ignored;
    fs::remove(fs::path(dir.Path()) / "t.mac", ignored);
    std::vector<std::string> args = {"-q", "-!"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    args.push_back("t.s");
    RunResult r = RunQuip(dir, args);
    Compiled c;
    c.exitCode = r.exitCode;
    c.output = r.output;
    if (!dir.Exists("t.mac")) return c;
    c.file = dir.Read("t.mac");
    // Every file the compiler writes is well formed: what quipdis --verify
    // checks, done in process.
    quip::tools::VerifyResult verified = quip::tools::VerifyMacroFile(c.file);
    if (!verified.ok) ADD_FAILURE() << "the compiled file does not verify: " << verified.message;
    if (c.file.size() < 50) return c;
    for (int i = 0; i < 4; ++i) c.entry[i] = U32(c.file, 10 + 4 * static_cast<std::size_t>(i));
    std::size_t dollar = U16(c.file, 44);
    std::size_t base = 50 + dollar;
    std::size_t keys = U16(c.file, 26);
    std::size_t publics = U16(c.file, 32);
    std::size_t code = U16(c.file, 38);
    std::size_t at = base + keys;
    if (at + publics + code > c.file.size()) return c;
    c.publics.assign(c.file.begin() + static_cast<std::ptrdiff_t>(at), c.file.begin() + static_cast<std::ptrdiff_t>(at + publics));
    at += publics;
    c.code.assign(c.file.begin() + static_cast<std::ptrdiff_t>(at), c.file.begin() + static_cast<std::ptrdiff_t>(at + code));
    return c;
}

std::vector<std::string> Lines(const std::string& output) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        lines.push_back(output.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> Diagnostics(const std::string& output) {
    std::vector<std::string> lines;
    for (std::string& line : Lines(output)) {
        bool dots = !line.empty() && line.find_first_not_of('.') == std::string::npos;
        if (!line.empty() && !dots && !line.starts_with("File: ") && !line.starts_with("Writing output")) {
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

std::vector<std::string> Messages(const std::string& output) {
    std::vector<std::string> lines;
    for (std::string& line : Diagnostics(output)) {
        if (line.find_first_not_of('.') != std::string::npos) lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace e2e
