#include "driver/driver.h"

#include <array>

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


bool IsSeveralFiles(std::span<char* const> argv) {
    int sources = 0;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        std::string_view arg = argv[i];
        if (IsOptionArgument(arg)) continue;
        if (arg.starts_with('@') || arg.find_first_of("*?") != std::string_view::npos) return true;
        ++sources;
    }
    return sources > 1;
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
    g_code.hooks.lineEntry = &DebugLineEntry;
    SubscribeToCodeMoves(&MoveFixupOffsets);
    SubscribeToCodeMoves(&MoveLineEntries);
    SubscribeToCodeMoves(&MoveDefinitionOffsets);
    SubscribeToCodeMoves(&MoveHelpDataOffsets);
    g_usageHooks.variableClosed = &RecordScopeVariable;
    g_unitHooks.helpDef = &ParseHelpDef;
    g_unitHooks.dataDef = &ParseDataDef;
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
    g_debug.Reset();
    g_externals.Reset();
    g_helpData.Reset();
    InstallHooks();
}

void StartUp() {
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

CommandLineResult ParseCommandLine(std::span<char* const> argv) {
    Options& o = DriverOptions();
    std::size_t i = 1;
    for (; i < argv.size() && IsOptionArgument(argv[i]); ++i) {
        std::string_view arg = argv[i];
        std::string_view rest = arg.size() > 2 ? arg.substr(2) : std::string_view{};
        char letter = arg.size() > 1 ? ToLowerAscii(arg[1]) : '\0';
        switch (letter) {
        case '?': o.showSyntax = true; return CommandLineResult::ShowUsage;
        case 'd': DefineCommandLineSymbol(rest); break;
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
            SetQuiet(true);
            break;
        case 'i': o.internal = true; break;
        case 'a': o.bindTable = true; break;
        case 'c': o.configAsMacro = true; break;
        case '~': o.kindFE = true; break;
        case 'x': break;
        default:
            ReportNoPosition(Msg::InvalidOption, {arg});
            return CommandLineResult::ShowUsage;
        }
    }
    if (i == argv.size()) {
        if (argv.size() <= 1) return CommandLineResult::Menu;
        PrintTextLine("No source file specified");
        return CommandLineResult::ShowUsage;
    }
    std::string_view source = argv[i];
    if (o.burnIn) {
        if (source.find_first_of("*?") != std::string_view::npos) {
            PrintText("Can't burnin multiple files\n");
            return CommandLineResult::ShowUsage;
        }
        if (source.starts_with('@')) {
            PrintText("Option burnin needs a single source file, @ is invalid here\n");
            return CommandLineResult::ShowUsage;
        }
    }
    if (IsSeveralFiles(argv)) return CommandLineResult::SeveralFiles;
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
    if (o.burnIn) UiMacroSymbol()->value = 1;
    AllocateCodeBuffer();
    NameSourceFile(o);
    OpenSource(SourcePos{}, o.sourceName);
    g_driver.mainSourceOpened = true;
    ConsoleNewLine();
    PrintFileHeader(0);
    NameOutputFiles(o);
    OpenMapFile(o);
    CompileUnit();
    SetContext(Context::TopLevel);
    BuildPublicTable(g_unit.compiledAny || LastOpcode() != -1);
    RecordTotal(DefinitionKind::Publics, static_cast<int>(g_usage.publicTable.size()));
    RecordKeyTables();
    CloseScope(true);
    FinishFixups(true);
    WriteSideOutputs();
    if (!o.bindTable && g_diag.errorCount == 0) FinishCompilation();
    FinishRun();
}

void FinishRun() {
    if (g_driver.finishing) return;
    g_driver.finishing = true;
    CloseAllFiles();
    const Options& o = DriverOptions();
    if (!OutputCreated() && g_driver.mainSourceOpened && !o.burnIn && g_diag.exitLevel == 2 &&
        !o.outputName.empty()) {
        // No compiled file of an earlier run survives a failed compilation.
        if (platform::OsRemove(o.outputName) == platform::DeleteResult::Failed) {
            ReportNoPosition(Msg::ErrorErasingFile, {o.outputName});
        }
    }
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
