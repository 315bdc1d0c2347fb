#include "driver/driver.h"

#include <algorithm>
#include <array>
#include <vector>

#include "codegen/code_buffer.h"
#include "codegen/expressions.h"
#include "codegen/fixups.h"
#include "codegen/statements.h"
#include "decls/unit.h"
#include "driver/batch.h"
#include "base/console.h"
#include "base/diagnostics.h"
#include "source/file_search.h"
#include "source/files.h"
#include "output/macro_file.h"
#include "output/naming.h"
#include "platform/platform.h"
#include "sideout/burn_in.h"
#include "sideout/config_area.h"
#include "sideout/bind_table.h"
#include "sideout/debug_info.h"
#include "sideout/map_file.h"
#include "decls/calls.h"
#include "decls/commands.h"
#include "decls/config.h"
#include "decls/definition_log.h"
#include "decls/externals.h"
#include "decls/variables.h"
#include "source/identifiers.h"
#include "source/lexer.h"
#include "source/preprocessor.h"
#include "source/source.h"
#include "symbols/symbols.h"
#include "symbols/usage.h"
#include "base/number_text.h"
#include "ui/help_data.h"
#include "ui/key_tables.h"
#include "ui/menus.h"

namespace quip {

DriverState g_driver;

void DriverState::Reset() { *this = DriverState{}; }

namespace {

// A -d name keeps as many characters as an identifier of the source does,
// so the name given on the command line matches the same name in the source.
constexpr std::size_t kMaxDefineName = 64;
constexpr std::size_t kChoiceLength = 10;
constexpr std::size_t kPromptNameLength = 254;

constexpr std::array<std::string_view, 21> kUsageLines = {
    "",
    "Syntax:  QUIPC32 [options] <source> [<source2> <source3> ...]",
    "",
    "source      - Macro source or interface filename.",
    "              If standalone macro, default extension is '.s'",
    "              If burning in a new configuration, default extension is '.ui'",
    "",
    "                               Options",
    "",
    "-b[Editor]  - Burn-in new interface into the editor",
    "              [Editor] is optional filename of Orvo executable",
    "              Default is 'kon32.exe'",
    "-s[Path]    - Same as -b, except the interface is written to disk",
    "              [Path] is optional path of where to write the interface",
    "-m[Mapfile] - Generate map file",
    "              [Mapfile] is optional name of map file",
    "              Default is <source> with '.map' extension",
    "-dSym[=Val] - Define symbol Sym and optionally define to constant value Val",
    "-v          - Generate macro debugger information",
    "-!          - No prompting",
    "-? or /?    - Show Syntax",
};

constexpr std::array<std::string_view, 4> kMenuLines = {
    "B - Burnin/Configure editor",
    "C - Compile stand-alone Macro",
    "? - Show command-line parameters",
    "",
};


// The source arguments, in order: those after the program name that are
// not options.
std::vector<std::string_view> SourceArguments(std::span<char* const> argv) {
    std::vector<std::string_view> sources;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        if (!IsOptionArgument(argv[i])) sources.emplace_back(argv[i]);
    }
    return sources;
}

bool IsSeveralFiles(std::span<char* const> argv) {
    std::vector<std::string_view> sources = SourceArguments(argv);
    for (std::string_view arg : sources) {
        if (arg.starts_with('@') || arg.find_first_of("*?") != std::string_view::npos) return true;
    }
    return sources.size() > 1;
}

// Runs the three-line menu; false when the program is to end without
// compiling (an empty answer or the end of input).
bool RunMenu() {
    Options& o = DriverOptions();
    while (true) {
        for (std::string_view line : kMenuLines) ConsolePrintLine(line);
        std::string answer = "?";
        if (!o.noPrompt && PromptLine(kChoiceLength, answer, "Choice: ") == 0) return false;
        ConsoleNewLine();
        switch (ToLowerAscii(answer[0])) {
        case '?': o.showSyntax = true; return true;
        case 'b':
            o.burnIn = true;
            if (!PromptName(o.sourceName, "Filename of interface file: ")) return false;
            NameEditorFile(o);
            PromptName(o.editorName, "Filename of The Pellmark Editor:  ");
            NameEditorFile(o);
            return true;
        case 'c': return PromptName(o.sourceName, "Name of source file to compile: ");
        default: break;
        }
    }
}

}  // namespace

bool IsOptionArgument(std::string_view arg) {
    if (arg.empty()) return false;
    if (arg[0] == '-') return true;
    if (arg[0] != '/') return false;
    // Where "/" also starts absolute paths, an argument that holds another
    // "/" or names an existing file is a file name, not an option.
    if (platform::kPathSeparator == '/') {
        return arg.find('/', 1) == std::string_view::npos && !platform::IsDirectory(arg) && !FileExists(arg);
    }
    return true;
}


void InstallHooks() {
    g_console.hooks.writeOut = &platform::WriteStdout;
    g_console.hooks.readChar = &platform::ReadStdinChar;
    g_diag.hooks.sourceName = &SourceName;
    g_diag.hooks.currentPosition = [] {
        const Token& t = g_lexer.token;
        return t.pos;
    };
    g_diag.hooks.finishRun = &FinishRun;
    g_code.hooks.codeTruncated = &DropLineEntriesFrom;
    SubscribeToCodeMoves(&MoveFixupOffsets);
    SubscribeToCodeMoves(&MoveLineEntries);
    SubscribeToCodeMoves(&MoveDefinitionOffsets);
    SubscribeToCodeMoves(&MoveHelpDataOffsets);
    g_usageHooks.variableClosed = &RecordScopeVariable;
    g_unitHooks.helpDef = &ParseHelpDef;
    g_unitHooks.dataDef = &ParseDataDef;
    g_unitHooks.keyAssignment = &ParseKeyAssignment;
    g_unitHooks.keyDef = &ParseKeyDefBlock;
    g_unitHooks.menu = &ParseMenu;
    g_source.hooks.sourceOpened = &DebugRecordSourceFile;
    g_source.hooks.sourceReturned = &DebugSourceReturned;
    g_source.hooks.debugSourceIndex = &DebugCurrentSourceIndex;
    g_identifiers.hooks.namedSymbolValue = &NamedConstantSymbolValue;
    g_preprocessor.hooks.constantExpression = &ConstantExpression;
    g_expressionHooks.procedureCall = &CompileProcedureCall;
    g_expressionHooks.commandCall = &CompileCommandCall;
    g_expressionHooks.assign = &Assign;
    g_expressionHooks.configNumber = &CompileConfigOperand;
    g_configSection.hooks.configArea = [] { return std::span<std::uint8_t>(g_config.bytes); };
    g_configSection.hooks.markInterface = [] { g_config.interfaceCompilation = true; };
    g_preprocessor.hooks.symbolExists = [](std::string_view name) { return LookupSymbol(name) != nullptr; };
    g_preprocessor.hooks.defineConstant = [] { DeclareConstants(true); };
}

void ResetCompilerState() {
    g_driver.Reset();
    ResetOptions();
    g_console.Reset();
    g_diag.Reset();
    g_files.Reset();
    g_find.Reset();
    platform::g_platform.Reset();
    g_source.Reset();
    g_lexer.Reset();
    g_identifiers.Reset();
    g_preprocessor.Reset();
    g_symbols.Reset();
    g_usage.Reset();
    g_code.Reset();
    g_fixups.Reset();
    g_temps.Reset();
    g_statements.Reset();
    g_unit.Reset();
    g_calls.Reset();
    g_configSection.Reset();
    ResetDefinitionLog();
    ResetBlock();
    g_macro.Reset();
    g_config.Reset();
    g_burnIn.Reset();
    g_debug.Reset();
    g_externals.Reset();
    g_helpData.Reset();
    g_keyTables.Reset();
    g_menus.Reset();
    InstallHooks();
}

void StartUp() {
    // Before any file is opened: a closed standard stream would otherwise
    // be taken by the first file, and console text would go into it.
    platform::EnsureStandardStreams();
    platform::PrepareHeap();
    if (platform::GetEnv(kBatchChildVariable)) g_driver.batchChild = true;
    InitializeSymbols();
    SetOutputIsConsole(platform::StdoutIsConsole());
    if (!g_console.isConsole) DriverOptions().noPrompt = true;
}

void PrintUsage() {
    for (std::string_view line : kUsageLines) ConsolePrintLine(line);
}

std::size_t PromptLine(std::size_t maxLength, std::string& line, std::string_view prompt) {
    ConsolePrint(prompt);
    ConsoleFlush();
    if (!ConsoleReadLine(maxLength, line)) line.clear();
    return line.size();
}

bool PromptName(std::string& name, std::string_view prompt) {
    ConsolePrint(prompt);
    if (!name.empty()) ConsolePrint("[" + name + "] ");
    ConsoleFlush();
    std::string line;
    if (!ConsoleReadLine(kPromptNameLength, line) || line.empty()) return false;
    SetName(name, line);
    return true;
}

void DefineCommandLineSymbol(std::string_view text) {
    std::size_t equals = text.find('=');
    std::string_view name = text.substr(0, std::min(equals, text.size()));
    name = name.substr(0, kMaxDefineName);
    std::int32_t value = 1;
    if (equals != std::string_view::npos) value = ParseNumberLiteral(text.substr(equals + 1));
    DeclareCommandLineConstant(name, value);
}

namespace {

// Handles one option argument; false when the scan ends there with the
// usage text (-? or an unknown letter). Only the `live` scan defines -d
// symbols, reports and switches the console to quiet; the options
// themselves come out the same in either scan.
bool ReadOption(std::string_view arg, bool live) {
    Options& o = DriverOptions();
    std::string_view rest = arg.size() > 2 ? arg.substr(2) : std::string_view{};
    char letter = arg.size() > 1 ? ToLowerAscii(arg[1]) : '\0';
    switch (letter) {
    case '?': o.showSyntax = true; return false;
    case 'd':
        if (live) DefineCommandLineSymbol(rest);
        break;
    case 'b':
        o.burnIn = true;
        if (!rest.empty()) SetName(o.editorName, rest);
        break;
    case 's':
        o.separateFiles = true;
        o.burnIn = true;
        if (!rest.empty()) SetName(o.editorName, rest);
        break;
    case 'm':
        o.mapFile = true;
        if (!rest.empty()) SetName(o.mapName, rest);
        break;
    case 'v': o.debugInfo = true; break;
    case '!': o.noPrompt = true; break;
    case 'q':
        o.quiet = true;
        if (live) SetQuiet(true);
        break;
    case 'i': o.internal = true; break;
    case 'a': o.bindTable = true; break;
    case 'c': o.configAsMacro = true; break;
    case '~': o.kindFE = true; break;
    case 'x': break;
    default:
        if (live) ReportNoPosition(Msg::InvalidOption, {arg});
        return false;
    }
    return true;
}

// The option scan; returns the index of the first argument after the
// options, or 0 when the scan ended with the usage text.
std::size_t ScanOptions(std::span<char* const> argv, bool live) {
    std::size_t i = 1;
    for (; i < argv.size() && IsOptionArgument(argv[i]); ++i) {
        if (!ReadOption(argv[i], live)) return 0;
    }
    return i;
}

// A -d symbol that fails ends the run at once, before the source is
// opened. So that the run end can then remove a stale compiled file as
// after every failed compilation, the options are first read in full
// without effects, and the source argument of a single-file command line
// is remembered.
void ScanAheadForTheRunEnd(std::span<char* const> argv) {
    std::size_t i = ScanOptions(argv, false);
    if (i == 0 || i == argv.size()) return;
    if (g_driver.batchChild || !IsSeveralFiles(argv)) g_driver.singleSource = argv[i];
}

// The checks of a burn-in source argument; false when it is refused.
bool IsSingleBurnInSource(std::string_view source) {
    if (source.find_first_of("*?") != std::string_view::npos) {
        PrintText("Can't burnin multiple files\n");
        return false;
    }
    if (source.starts_with('@')) {
        PrintText("Option burnin needs a single source file, @ is invalid here\n");
        return false;
    }
    return true;
}

}  // namespace

// A child of a batch takes its source argument literally ("@" and
// wildcards included) and never starts children of its own, so no list
// file or file name can make batches start batches without end. A second
// source argument (a list-file line naming two files) is refused.
CommandLineResult ParseCommandLine(std::span<char* const> argv) {
    Options& o = DriverOptions();
    ScanAheadForTheRunEnd(argv);
    g_driver.definingSymbols = true;
    std::size_t i = ScanOptions(argv, true);
    g_driver.definingSymbols = false;
    if (i == 0) return CommandLineResult::ShowUsage;
    if (i == argv.size()) {
        if (argv.size() <= 1) return CommandLineResult::Menu;
        PrintTextLine("No source file specified");
        return CommandLineResult::ShowUsage;
    }
    std::string_view source = argv[i];
    if (g_driver.batchChild) {
        std::vector<std::string_view> sources = SourceArguments(argv);
        if (sources.size() > 1) ReportNoPosition(Msg::SeveralSourcesInChild, {sources[1]});
    } else {
        if (o.burnIn && !IsSingleBurnInSource(source)) return CommandLineResult::ShowUsage;
        if (IsSeveralFiles(argv)) return CommandLineResult::SeveralFiles;
    }
    SetName(o.sourceName, source);
    for (std::string* name : {&o.sourceName, &o.outputName, &o.mapName, &o.editorName}) StripQuotes(*name);
    return CommandLineResult::SingleFile;
}

// The outputs besides the compiled file. The bind-table source stands for
// the compiled file and, like it, is not written after an error. The map
// file lists what was compiled, errors or not; it survives once it is
// complete, so a run that ends early leaves none behind.
void WriteSideOutputs() {
    const Options& o = CompilerOptions();
    if (o.bindTable && g_diag.errorCount == 0) {
        WriteBindSource();
        if (g_source.internalMode && o.debugInfo) WriteBindDebugInfo();
    }
    int map = RoleSlot(FileRole::Map);
    if (map != kNoFile) {
        WriteMapFile();
        SetDeleteOnClose(map, false);
    }
}

void CompileOneFile() {
    Options& o = DriverOptions();
    ForceInternalMode(o.internal);
    EnableDebugInfo(o.debugInfo);
    LogDefinitions(o.mapFile || o.bindTable || o.debugInfo);
    // Statements record line entries only for the debugger information.
    g_code.hooks.lineEntry = o.debugInfo ? &DebugLineEntry : nullptr;
    if (o.burnIn) UiMacroSymbol()->value = 1;
    AllocateCodeBuffer();
    NameSourceFile(o);
    const int source = OpenSource(SourcePos{}, o.sourceName);
    // The code buffer's pages that the source will surely fill are made
    // present at once. The heap is left to grow by faults: asking for the
    // pages a compilation's data fill saved less than a page a fault, while
    // growing the heap that far first touched one page more beyond them.
    if (source != kNoFile) ExpectCodeFor(FileSize(source));
    g_driver.mainSourceOpened = true;
    ConsoleNewLine();
    PrintFileHeader(0);
    NameOutputFiles(o);
    OpenMapFile(o);
    CompileUnit();
    SetContext(Context::TopLevel);
    BuildPublicTable(g_unit.compiledAny || LastOpcode() != -1);
    RecordTotal(DefinitionKind::Publics, static_cast<int>(g_usage.publicTable.size()));
    BuildKeyTables();
    CloseScope(true);
    FinishFixups(true);
    ResolveMenuKeys();
    WriteSideOutputs();
    if (!o.bindTable && g_diag.errorCount == 0) FinishCompilation();
    FinishRun();
}

namespace {

// Whether the run failed on a -d symbol of a single-file command line; the
// output is then named here, as the compilation would have named it.
bool NameOutputOfFailedDefine() {
    if (!g_driver.definingSymbols || g_driver.singleSource.empty()) return false;
    Options& o = DriverOptions();
    SetName(o.sourceName, g_driver.singleSource);
    StripQuotes(o.sourceName);
    NameSourceFile(o);
    NameOutputFiles(o);
    return true;
}

// No compiled file of an earlier run survives a failed compilation. The
// file layer keeps what must not be deleted: a file this run read (the
// output name may be the source's own), one the user protected, and
// anything that is not an ordinary file.
void RemoveStaleOutput() {
    const Options& o = DriverOptions();
    if (OutputKept() || o.burnIn || g_diag.exitLevel != 2) return;
    if (!g_driver.mainSourceOpened && !NameOutputOfFailedDefine()) return;
    if (o.outputName.empty()) return;
    if (FileRemoveStale(o.outputName) == StaleRemoval::Failed) ReportNoPosition(Msg::ErrorErasingFile, {o.outputName});
}

}  // namespace

void FinishRun() {
    if (g_driver.finishing) return;
    g_driver.finishing = true;
    CloseAllFiles();
    RemoveStaleOutput();
    EndPendingLine();
    ConsoleFlush();
    if (g_driver.exitHook != nullptr) g_driver.exitHook(g_diag.exitLevel);
    platform::EndProcess(g_diag.exitLevel);
}

void RunCompiler(int argc, char** argv) {
    InstallHooks();
    StartUp();
    std::span<char* const> args(argv, static_cast<std::size_t>(argc));
    CommandLineResult result = ParseCommandLine(args);
    SetQuiet(DriverOptions().quiet);
    switch (result) {
    case CommandLineResult::Menu:
        if (!RunMenu()) FinishRun();
        if (DriverOptions().showSyntax) {
            PrintUsage();
            FinishRun();
        }
        CompileOneFile();
        break;
    case CommandLineResult::SingleFile: CompileOneFile(); break;
    case CommandLineResult::SeveralFiles: CompileBatch(args); break;
    case CommandLineResult::ShowUsage:
        PrintUsage();
        RaiseExitLevel(2);
        break;
    }
    FinishRun();
}

}  // namespace quip
