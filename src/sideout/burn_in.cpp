#include "sideout/burn_in.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "base/ascii.h"
#include "base/console.h"
#include "base/diagnostics.h"
#include "base/little_endian.h"
#include "base/options.h"
#include "output/naming.h"
#include "sideout/config_area.h"
#include "source/file_names.h"
#include "source/files.h"
#include "tables/builtin_tables.h"

namespace quip {

BurnInState g_burnIn;

void BurnInState::Reset() { *this = BurnInState{}; }

namespace {

using Bytes = std::vector<std::uint8_t>;

// Console texts of the installation.
constexpr std::string_view kBurningInto = "Burning configuration into file '%s'";
constexpr std::string_view kBurnedIn = "Installation successful! Interface burned into editor.";
constexpr std::string_view kUnableToBurnIn = "Unable to burn in interface - continuing...";
constexpr std::string_view kAskSeparateFiles = "Create separate automatically-loaded interface file(s) instead? [Y/N] ";
constexpr std::string_view kSeparateFilesCreated = "Installation successful! Separate interface file(s) created.";
constexpr std::string_view kCreatingInterfaceFile = "Creating separate user-interface file '%s'";
constexpr std::string_view kCreatingSettingsFile = "Creating separate settings files '%s'";

// The two separate files, in the directory of the editor executable.
constexpr std::string_view kInterfaceFileName = "orvoui.dat";
constexpr std::string_view kSettingsFileName = "orvocfg.dat";

constexpr std::size_t kAnswerLength = 8;  // the prompt reads at most 7 characters

// Settings that ask for the separate files even without -s: these bits of
// the GuiStartupFlags setting (its low byte).
constexpr std::string_view kStartupFlagsSetting = "GuiStartupFlags";
constexpr std::uint8_t kSeparateFilesBits = 0x94;

constexpr char kHomeMark = '~';
constexpr std::string_view kDigitDirectoryReplacement = "ui";

// The largest editor whose size the base-size field holds.
constexpr std::uint64_t kMaxEditorSize = std::numeric_limits<std::uint32_t>::max();

// How this installation goes: -s and -! as given, and as the settings may
// switch them on.
struct InstallMode {
    std::span<const std::uint8_t> body;
    bool settings = false;  // the source has a config section
    bool separate = false;  // -s
    bool noPrompt = false;  // -!
};

// ---------------------------------------------------------------------------
// The interface payload: the header (the first bytes of the compiler's
// configuration area, with the source path) and the compiled interface.

// Records the source path in the compiler's configuration area, cut to the
// field with its terminating 0.
void StoreSourcePath(const InstallMode& mode) {
    const Options& o = CompilerOptions();
    std::string path = RecordedSourcePath(o.sourceName, HomeDirectory(), o.quiet && mode.noPrompt);
    path.resize(std::min(path.size(), ca::kSourcePathSize - 1));
    auto field = std::span(g_config.bytes).subspan(ca::kSourcePath, ca::kSourcePathSize);
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    std::copy(path.begin(), path.end(), field.begin());
}

Bytes InterfacePayload(const InstallMode& mode) {
    StoreSourcePath(mode);
    Bytes payload(kInterfaceHeaderSize + mode.body.size());
    std::copy_n(g_config.bytes.begin(), kInterfaceHeaderSize, payload.begin());
    std::copy(mode.body.begin(), mode.body.end(), payload.begin() + kInterfaceHeaderSize);
    payload[ca::kKind] = kCompilerKind;
    return payload;
}

// The settings file: the whole configuration area, marked as a copy.
Bytes SettingsImage() {
    Bytes image(g_config.bytes.begin(), g_config.bytes.end());
    image[ca::kKind] = tables::kKindSettingsCopy;
    return image;
}

// Whether the settings ask for the separate files (and no prompting).
bool SettingsAskForSeparateFiles() {
    for (const tables::EditorVariable& v : tables::EditorVariableTable()) {
        if (v.name == kStartupFlagsSetting) return (g_config.bytes[v.storage] & kSeparateFilesBits) != 0;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Files. Each output goes through a replacement slot of the file layer: a
// work file beside the target that is renamed over it only when complete.

// Gives back a stack record that a failed open took.
void ReleaseFailedOpen(int countBefore) {
    if (OpenFileCount() > countBefore) FileCloseTop();
}

// Opens the replacement of `name`, marked to be discarded until its content
// is complete. The editor's failure is the work file's; a separate file
// reports the creation of its own name.
int OpenReplacement(std::string_view name, bool isEditor) {
    const int before = OpenFileCount();
    const int slot = isEditor ? FileOpen(FileMode::Write, name) : FileCreateOrFail(FileMode::Write, name);
    if (slot == kNoFile) {
        ReleaseFailedOpen(before);
        if (isEditor) ReportNoPosition(Msg::CannotCreateWorkFile);
        return kNoFile;
    }
    SetDeleteOnClose(slot, true);
    return slot;
}

// Closes the replacement of `slot` (the top of the stack): it takes the
// target's place when all of it was written; otherwise it is discarded.
bool FinishReplacement(int slot, bool written) {
    SetDeleteOnClose(slot, !written);
    const bool closed = FileClose(slot);
    FileCloseTop();
    return written && closed;
}

// Reads the whole file of `slot`; nothing when it cannot be read whole.
std::optional<Bytes> ReadAll(int slot, std::string_view name) {
    const std::int64_t size = FileSeek(platform::SeekOrigin::End, 0, slot);
    if (size < 0 || FileSeek(platform::SeekOrigin::Begin, 0, slot) < 0) return std::nullopt;
    if (static_cast<std::uint64_t>(size) > kMaxEditorSize) {
        ReportNoPosition(Msg::OutOfMemory);
        return std::nullopt;
    }
    Bytes image(static_cast<std::size_t>(size));
    std::size_t got = 0;
    while (got < image.size()) {
        const std::int64_t n = FileRead(std::span(image).subspan(got), slot);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got == image.size()) return image;
    // The file ended before its size (it changed while read).
    ReportNoPosition(Msg::ErrorReadingFile, {name});
    return std::nullopt;
}

// The editor's image, read through an update slot (the editor must be an
// ordinary file this process may write) that is closed again at once.
std::optional<Bytes> ReadEditor(std::string_view name) {
    const int before = OpenFileCount();
    const int slot = FileOpenOrFail(FileMode::Update, name);
    if (slot == kNoFile) {
        ReleaseFailedOpen(before);
        return std::nullopt;
    }
    std::optional<Bytes> image = ReadAll(slot, name);
    FileCloseTop();
    return image;
}

// ---------------------------------------------------------------------------
// Burning into the editor.

void ReportAreaFault(AreaFault fault, std::string_view editor) {
    switch (fault) {
    case AreaFault::None: return;
    case AreaFault::NotFound: ReportNoPosition(Msg::ConfigAreaNotFound); return;
    case AreaFault::CutOff: ReportNoPosition(Msg::ConfigAreaCutOff, {editor}); return;
    case AreaFault::WrongVersion: ReportNoPosition(Msg::VersionMismatch); return;
    case AreaFault::BadBaseSize: ReportNoPosition(Msg::ConfigAreaBadBaseSize, {editor}); return;
    case AreaFault::FoundTwice: ReportNoPosition(Msg::ConfigAreaTwice, {editor}); return;
    }
}

struct Stamp {
    std::uint16_t time = 0;
    std::uint16_t date = 0;
};

// The settings of this compilation into the editor's area, with their time
// stamp and the kind byte of installed settings.
void PatchSettings(std::span<std::uint8_t> area, Stamp now) {
    PutLittleEndian(area, ca::kSettingsTime, now.time, 2);
    PutLittleEndian(area, ca::kSettingsDate, now.date, 2);
    area[ca::kKind] = CompilerOptions().kindFE ? tables::kKindInstalledMarked : kCompilerKind;
    std::copy(g_config.bytes.begin() + ca::kSettings, g_config.bytes.end(), area.begin() + ca::kSettings);
}

// The editor's own bytes with the new interface behind them; an interface
// appended earlier is dropped.
Bytes AppendInterface(const Bytes& image, const AreaLocation& at, const InstallMode& mode, Stamp now) {
    const Bytes payload = InterfacePayload(mode);
    Bytes out(at.baseSize + payload.size());
    std::copy_n(image.begin(), at.baseSize, out.begin());
    std::copy(payload.begin(), payload.end(), out.begin() + static_cast<std::ptrdiff_t>(at.baseSize));
    auto area = std::span(out).subspan(at.offset, kConfigAreaSize);
    PutLittleEndian(area, ca::kInterfaceTime, now.time, 2);
    PutLittleEndian(area, ca::kInterfaceDate, now.date, 2);
    PutLittleEndian(area, ca::kInterfaceSize, static_cast<std::uint32_t>(payload.size()), 4);
    return out;
}

// Writes `content` as the new editor: a work file renamed over it when
// complete, so the editor is the old file or the whole new one.
bool ReplaceEditor(std::string_view editor, std::span<const std::uint8_t> content) {
    const int slot = OpenReplacement(editor, true);
    if (slot == kNoFile) return false;
    return FinishReplacement(slot, FileWrite(content, slot));
}

// Patches the editor's image in memory and puts it in the editor's place.
bool BurnInto(std::string_view editor, Bytes image, const InstallMode& mode, Stamp now) {
    const AreaLocation at = LocateConfigArea(image);
    if (at.fault != AreaFault::None) {
        ReportAreaFault(at.fault, editor);
        return false;
    }
    if (mode.body.empty() && !mode.settings) return false;  // nothing to install
    auto area = std::span(image).subspan(at.offset, kConfigAreaSize);
    PutLittleEndian(area, ca::kBaseSize, static_cast<std::uint32_t>(at.baseSize), 4);
    if (mode.settings) PatchSettings(area, now);
    // Settings alone keep the interface appended earlier, and its stamps.
    Bytes content = mode.body.empty() ? std::move(image) : AppendInterface(image, at, mode, now);
    return ReplaceEditor(editor, content);
}

// Burns the interface into the editor executable.
bool BurnIn(const InstallMode& mode) {
    Stamp now;
    if (g_burnIn.hooks.currentTime == nullptr || !g_burnIn.hooks.currentTime(now.time, now.date)) {
        ReportNoPosition(Msg::TimeOfDayError);
        return false;
    }
    const std::string& editor = CompilerOptions().editorName;
    PrintTextLine("");
    PrintTextLine(FormatMessage(kBurningInto, {editor}));
    std::optional<Bytes> image = ReadEditor(editor);
    if (!image || !BurnInto(editor, std::move(*image), mode, now)) return false;
    PrintTextLine(kBurnedIn);
    return true;
}

// The burn-in reports its problems as warnings and goes on, so that the
// separate files can be offered after it.
bool BurnInLeniently(const InstallMode& mode) {
    const ReportMode previous = SetReportMode(ReportMode::Lenient);
    const bool done = BurnIn(mode);
    SetReportMode(previous);
    return done;
}

// ---------------------------------------------------------------------------
// The separate files.

struct SeparateFile {
    std::string_view announcement;  // printed with the name before it is created
    std::string name;
    Bytes content;
    int slot = kNoFile;
};

// Writes the interface file (when there is an interface) and the settings
// file (when the source has settings). Both are opened before either is
// written, so that a directory where one cannot be created gets neither.
bool WriteSeparateFiles(const InstallMode& mode) {
    const std::string directory = DirectoryOf(CompilerOptions().editorName);
    std::vector<SeparateFile> files;
    if (!mode.body.empty()) {
        files.push_back({kCreatingInterfaceFile, directory + std::string(kInterfaceFileName), InterfacePayload(mode)});
    }
    if (mode.settings) files.push_back({kCreatingSettingsFile, directory + std::string(kSettingsFileName), SettingsImage()});
    for (SeparateFile& f : files) {
        PrintTextLine(FormatMessage(f.announcement, {f.name}));
        f.slot = OpenReplacement(f.name, false);
        if (f.slot == kNoFile) return false;
    }
    bool written = true;
    for (SeparateFile& f : files) written = written && FileWrite(f.content, f.slot);
    // The last opened is the top of the stack: closed first.
    bool done = true;
    for (auto f = files.rbegin(); f != files.rend(); ++f) done = FinishReplacement(f->slot, written) && done;
    return done;
}

// Whether the separate files are to be written after the burn-in: always
// with -s, never with -!, else as the user answers.
bool WantSeparateFiles(const InstallMode& mode) {
    if (mode.separate) return true;
    PrintTextLine(kUnableToBurnIn);
    if (mode.noPrompt) return false;
    ConsolePrint(kAskSeparateFiles);
    ConsoleFlush();
    std::string answer;
    if (!ConsoleReadLine(kAnswerLength, answer)) answer.clear();
    return !answer.empty() && ToLowerAscii(answer[0]) == 'y';
}

}  // namespace

bool InstallInterface(std::span<const std::uint8_t> body) {
    Options& o = DriverOptions();
    NameEditorFile(o);
    InstallMode mode{body, g_config.interfaceCompilation, o.separateFiles, o.noPrompt};
    bool installed = !mode.separate && BurnInLeniently(mode);
    const bool switchedOn = SettingsAskForSeparateFiles();
    if (switchedOn) mode.separate = mode.noPrompt = true;
    if ((!installed || switchedOn) && WantSeparateFiles(mode) && WriteSeparateFiles(mode)) {
        installed = true;
        PrintTextLine(kSeparateFilesCreated);
    }
    if (!installed) ReportNoPosition(Msg::BurnInError, {o.editorName});
    return installed;
}

// ---------------------------------------------------------------------------
// Finding the configuration area.

AreaLocation LocateConfigArea(std::span<const std::uint8_t> image) {
    AreaLocation at;
    const auto& signature = tables::kSignatureBytes;
    const auto first = std::search(image.begin(), image.end(), signature.begin(), signature.end());
    if (first == image.end()) return at;
    at.offset = static_cast<std::size_t>(first - image.begin());
    const std::size_t areaEnd = at.offset + kConfigAreaSize;
    at.fault = AreaFault::CutOff;
    if (image.size() < areaEnd) return at;
    const auto area = image.subspan(at.offset, kConfigAreaSize);
    at.fault = AreaFault::WrongVersion;
    if (GetLittleEndian(area, ca::kVersion, 2) != kInternalVersion) return at;
    // A base size of 0: nothing was appended yet, the whole file is the
    // editor's own.
    at.baseSize = GetLittleEndian(area, ca::kBaseSize, 4);
    if (at.baseSize == 0) at.baseSize = image.size();
    at.fault = AreaFault::BadBaseSize;
    if (at.baseSize < areaEnd || at.baseSize > image.size() || image.size() > kMaxEditorSize) return at;
    // A second signature in the editor's own bytes makes the first one
    // doubtful; an interface appended behind them has one in its header.
    const auto own = image.subspan(areaEnd, at.baseSize - areaEnd);
    at.fault = AreaFault::FoundTwice;
    if (std::search(own.begin(), own.end(), signature.begin(), signature.end()) != own.end()) return at;
    at.fault = AreaFault::None;
    return at;
}

// ---------------------------------------------------------------------------
// The recorded source path.

std::string HomeDirectory() {
    if (auto profile = platform::GetEnv("USERPROFILE"); profile && !profile->empty()) return *profile;
    const std::string drive = platform::GetEnv("HOMEDRIVE").value_or("");
    const std::string path = platform::GetEnv("HOMEPATH").value_or("");
    if (!drive.empty() || !path.empty()) return drive + path;
    // Without the profile variables (a POSIX system): the usual home.
    return platform::GetEnv("HOME").value_or("");
}

std::string ContractHomePath(std::string_view path, std::string_view home) {
    // An empty home would be a prefix of every path.
    if (home.empty() || home.size() > path.size()) return std::string(path);
    if (!EqualsIgnoringCase(path.substr(0, home.size()), home)) return std::string(path);
    return kHomeMark + std::string(path.substr(home.size()));
}

std::string RecordedSourcePath(std::string_view source, std::string_view home, bool digitDirectoryToUi) {
    std::string path = ContractHomePath(source, home);
    if (!digitDirectoryToUi) return path;
    PathParts parts = SplitPath(path);
    std::string_view directory = parts.directory;
    if (directory.empty()) return path;
    // The directory that holds the source: its name lies between the last
    // two separators.
    const char separator = directory.back();
    std::string_view above = directory.substr(0, directory.size() - 1);
    std::size_t nameStart = above.size();
    while (nameStart > 0 && !platform::IsPathSeparator(above[nameStart - 1])) --nameStart;
    const bool digitFirst = nameStart < above.size() && above[nameStart] >= '0' && above[nameStart] <= '9';
    if (!digitFirst) return path;
    parts.directory = std::string(above.substr(0, nameStart)) + std::string(kDigitDirectoryReplacement) + separator;
    return JoinPath(parts);
}

}  // namespace quip
