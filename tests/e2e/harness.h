// Runs the quipc32 named by QUIPC32 (through QUIPC32_RUNNER, for example
// "wine", when set), or one of the tools beside it, in a temporary directory
// and captures what it prints.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// The banner, and the menu shown when the program runs without arguments.
inline const std::string kBanner = "Quip Compiler V4.50.9 - 2025 Sep 02 (12416)\n\n";
inline const std::string kMenu =
    "B - Burnin/Configure editor\n"
    "C - Compile stand-alone Macro\n"
    "? - Show command-line parameters\n"
    "\n";

using Bytes = std::vector<std::uint8_t>;

struct RunResult {
    int exitCode = -1;
    std::string output;  // standard output, with CR LF line ends made LF
    std::string errors;  // standard error (only the runner writes there)
};

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    void Write(std::string_view name, std::string_view content) const;
    void WriteBytes(std::string_view name, const Bytes& content) const;
    bool Exists(std::string_view name) const;
    Bytes Read(std::string_view name) const;
    void MakeDirectory(std::string_view name) const;

    // The full name of `name` in this directory as the program under test
    // prints it (a drive path under wine).
    std::string Full(std::string_view name) const;

private:
    std::string path_;
};

RunResult RunQuip(const TempDir& dir, const std::vector<std::string>& args, std::string_view input = {});

// Whether the program under test is the Windows build.
bool UnderWine();

// The tools beside the compiler, named by QUIPDIS and QUIPRUN or else the
// ones built with the tests: native programs, run directly (also when the
// compiler under test runs under wine).
bool HasTool(const char* variable);
RunResult RunTool(const TempDir& dir, const char* variable, const std::vector<std::string>& args);

// Little-endian helpers for expected bytes.
void PutU16(Bytes& out, unsigned value);
void PutU32(Bytes& out, std::uint32_t value);
void PutText(Bytes& out, std::string_view text);

// The expected compiled file of a plain macro: header, public table, code.
struct Public {
    std::string name;
    unsigned offset;
    unsigned kind;  // 0 public, 1 main entry, 2 protected
};
Bytes PublicTable(const std::vector<Public>& publics);
Bytes MacroFile(std::uint32_t mainOffset, const std::vector<Public>& publics, const Bytes& code,
                std::uint32_t whenLoaded = 0xFFFFFFFF, std::uint32_t whenPurged = 0xFFFFFFFF,
                std::uint32_t mainMenu = 0xFFFFFFFF);

std::string Hex(const Bytes& bytes);

// Compiles `source` as "t.s" (quietly, without prompts) and splits the
// compiled file. `code` is empty when no file was written.
struct Compiled {
    int exitCode = -1;
    std::string output;   // console output, without the banner (-q)
    Bytes file;           // the whole compiled file
    Bytes publics;        // the public-procedure table
    Bytes code;           // the code section
    std::uint32_t entry[4] = {};  // Main, WhenLoaded, WhenPurged, MainMenu
};
Compiled Compile(const TempDir& dir, std::string_view source, const std::vector<std::string>& extraArgs = {});

// The lines of the output, without their line ends.
std::vector<std::string> Lines(const std::string& output);

// The diagnostic lines of the output (without "File: " headers, lines of
// progress dots and the "Writing output" line).
std::vector<std::string> Diagnostics(const std::string& output);

// The diagnostic lines, also without lines of progress dots between them.
std::vector<std::string> Messages(const std::string& output);

}  // namespace e2e
