#include "output/naming.h"

#include <algorithm>
#include <array>

#include "base/console.h"
#include "base/diagnostics.h"
#include "base/limits.h"
#include "base/options.h"
#include "source/file_search.h"
#include "source/files.h"
#include "platform/platform.h"
#include "source/source.h"

namespace quip {

namespace {

// Default extensions.
constexpr std::string_view kSourceExtension = ".s";
constexpr std::string_view kInternalExtension = ".si";
constexpr std::string_view kInterfaceExtension = ".ui";
constexpr std::string_view kMacroExtension = ".mac";
constexpr std::string_view kHeaderExtension = ".h";
constexpr std::string_view kMapExtension = ".map";
constexpr std::string_view kBindSourceExtension = ".c";
constexpr std::string_view kEditorExtension = ".exe";

// Base names of the editor executable, tried in this order after the first
// of the three older one-letter names, which is the initial default.
constexpr std::array<std::string_view, 5> kEditorCandidates = {"wyn32", "kon32", "o", "e", "q"};
constexpr std::string_view kInitialEditorBase = "o";

}  // namespace

void NameSourceFile(Options& o) {
    std::string_view extension = o.burnIn ? kInterfaceExtension
                                 : (o.internal ? kInternalExtension : kSourceExtension);
    if (SplitPath(o.sourceName).extension.empty()) SetName(o.sourceName, o.sourceName + std::string(extension));
    MakeFileName(false, extension, o.sourceName, o.sourceName);
}

void NameOutputFiles(Options& o) {
    if (o.bindTable) {
        MakeFileName(true, kBindSourceExtension, o.sourceName, o.outputName);
        MakeFileName(true, kHeaderExtension, o.sourceName, o.headerName);
    } else {
        MakeFileName(true, kMacroExtension, o.sourceName, o.outputName);
    }
}

void NameMapFile(Options& o) {
    MakeFileName(false, kMapExtension, o.sourceName, o.mapName);
}

void NameEditorFile(Options& o) {
    bool search = o.editorName.empty();
    MakeFileName(true, kEditorExtension, kInitialEditorBase, o.editorName);
    if (!search) return;
    for (std::string_view candidate : kEditorCandidates) {
        if (FileExists(o.editorName)) break;
        o.editorName.clear();
        MakeFileName(true, kEditorExtension, candidate, o.editorName);
    }
}

namespace {

void AnnounceOutputFile(const Options& o) {
    PrintTextLine(FormatMessage("Writing output to file '%s'", {o.outputName}));
}

// Opens the output already named.
int OpenNamedOutput(const Options& o) {
    int slot = FileOpenOrFail(FileMode::Write, o.outputName);
    if (slot == kNoFile) return kNoFile;
    SetRoleSlot(FileRole::Output, slot);
    SetDeleteOnClose(slot, true);
    AnnounceOutputFile(o);
    return slot;
}

}  // namespace

void OpenOutputFile(Options& o) {
    NameOutputFiles(o);
    OpenNamedOutput(o);
}

// An old file with the very same bytes is kept before any work file is
// made: recompiling an unchanged program, the common case of a build, then
// writes nothing. The name is made again, as OpenOutputFile makes it: a
// directory that now holds the output's name takes the file inside.
void WriteOutputFile(Options& o, std::span<const std::span<const std::uint8_t>> parts) {
    NameOutputFiles(o);
    if (FileKeepIfUnchanged(o.outputName, parts, FileRole::Output)) {
        AnnounceOutputFile(o);
        return;
    }
    int slot = OpenNamedOutput(o);
    if (slot == kNoFile) return;
    SetAlreadyCompared(slot);
    FileWriteGather(parts, slot);
    SetDeleteOnClose(slot, false);
}

void OpenMapFile(Options& o) {
    // Without -m the map file's name is never used; naming it would cost a
    // search of its directory.
    if (!o.mapFile) return;
    NameMapFile(o);
    // The map file takes slot 0, outside the stack of source levels.
    int slot = FileCreateInSlot(kMapSlot, FileMode::Write, o.mapName);
    if (slot == kNoFile) return;
    SetRoleSlot(FileRole::Map, slot);
    SetDeleteOnClose(slot, true);
}

}  // namespace quip
