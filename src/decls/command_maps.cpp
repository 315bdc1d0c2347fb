#include "decls/command_maps.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.h"
#include "base/console.h"
#include "base/diagnostics.h"
#include "codegen/block.h"
#include "codegen/code_buffer.h"
#include "codegen/expressions.h"
#include "codegen/fixups.h"
#include "codegen/statements.h"
#include "decls/bindings.h"
#include "decls/calls.h"
#include "decls/commands.h"
#include "decls/definition_log.h"
#include "decls/unit.h"
#include "source/lexer.h"
#include "symbols/symbols.h"

namespace quip {

namespace {

struct OptionWord {
    std::string_view word;
    CommandMapOption option;
};

// The option words (compared without regard to case), in slot order.
//   word         slot
constexpr std::array<OptionWord, kCommandMapOptions> kOptionWords = {{
    {"default",   CommandMapOption::Default},
    {"prologue",  CommandMapOption::Prologue},
    {"epilogue",  CommandMapOption::Epilogue},
    {"startup",   CommandMapOption::Startup},
    {"cleanup",   CommandMapOption::Cleanup},
    {"flags",     CommandMapOption::Flags},
    {"keydef",    CommandMapOption::KeyDef},
}};

constexpr bool OptionWordsInSlotOrder() {
    for (std::size_t i = 0; i < kOptionWords.size(); ++i) {
        if (static_cast<std::size_t>(kOptionWords[i].option) != i) return false;
    }
    return true;
}
static_assert(OptionWordsInSlotOrder());

// The `flags` slot holds 16 bits, written as a signed or an unsigned number.
constexpr std::int32_t kMinFlags = -0x8000;
constexpr std::int32_t kMaxFlags = 0xFFFF;
// An action value is a 16-bit field of the record.
constexpr std::int32_t kMaxAction = 0xFFFF;

struct Entry {
    int opcode;     // the command it replaces
    int action;     // binding value of its code
};

// What a command map has gathered up to its record.
struct MapBlock {
    std::string name;  // as written, for the name after `end`
    std::array<std::uint16_t, kCommandMapOptions> slots{};
    std::vector<Entry> entries;
    int largestFrame = 0;  // the largest frame any of its code needs

    MapBlock() {
        slots.fill(kOptionNotGiven);
        slots[static_cast<std::size_t>(CommandMapOption::Flags)] = 0;
    }
};

const OptionWord* FindOption(std::string_view word) {
    for (const OptionWord& o : kOptionWords) {
        if (EqualsIgnoringCase(o.word, word)) return &o;
    }
    return nullptr;
}

// The code of an option or an entry, compiled as a procedure without
// parameters: the frame instruction stays only when its code needs a frame
// (string results and temporaries), and the jumps inside it are resolved in
// its own scope.
template <typename Body>
void CompileAction(MapBlock& map, Body body) {
    BeginProcedureCode(0, vt::kInteger);
    body();
    EndProcedureCode(vt::kInteger, map.name);
    map.largestFrame = std::max(map.largestFrame, g_unit.frameSize);
}

// flags = constant
std::uint16_t FlagsValue() {
    // A value the slot cannot hold would reach the editor as another one.
    return static_cast<std::uint16_t>(ConstantInRange(kMinFlags, kMaxFlags));
}

// keydef = Name: a 16-bit reference to the key definition.
void KeyDefReference() {
    Symbol* s = LookupSymbol(g_lexer.token.text);
    if (s == nullptr || s->kind != SymbolKind::KeyDef) {
        ReportHere(Msg::TypeExpected, {ReferenceKindWord(SymbolKind::KeyDef)});
    } else {
        EmitDefinitionReference(*s);
    }
    GetNextToken();
}

// option "=" value. The hook options (default, prologue, epilogue, startup,
// cleanup) are one call of a procedure, menu or built-in command.
void CompileOption(MapBlock& map) {
    const OptionWord* option = FindOption(g_lexer.token.text);
    if (option == nullptr) {
        ReportHere(Msg::UndefinedSymbol, {g_lexer.token.text});
        GetNextToken();
        return;
    }
    GetNextToken();
    ExpectEquals();
    std::uint16_t& slot = map.slots[static_cast<std::size_t>(option->option)];
    if (option->option == CommandMapOption::Flags) {
        slot = FlagsValue();
        return;
    }
    slot = static_cast<std::uint16_t>(g_code.pc);
    if (option->option == CommandMapOption::KeyDef) {
        KeyDefReference();
    } else {
        CompileAction(map, [] { CompileCallByName(); });
    }
}

bool AtOption() {
    const TokenKind kind = g_lexer.token.kind;
    return kind != TokenKind::End && kind != TokenKind::OpenBracket && kind != TokenKind::EndOfFile;
}

// The command an entry replaces: a built-in command with a one-byte opcode.
// Commands without code of their own (Addr, Query, ...) have none to
// replace.
int EntryCommand() {
    const Token& t = g_lexer.token;
    const tables::CommandEntry* command = FindCommand(t.text);
    const int opcode = command == nullptr ? tables::cmd::kNoCode : command->opcode;
    if (opcode < 0 || opcode >= kOneByteCommandLimit) {
        ReportHere(Msg::UnknownCommand, {t.text});
        if (t.kind != TokenKind::CloseBracket) GetNextToken();
        return 0;
    }
    // As a call of it would be, an unsupported command is reported.
    if (command->note != nullptr) ReportHere(Msg::NotSupportedInWin32, {t.text, command->note});
    GetNextToken();
    return opcode;
}

// "[" command "]" statements
void CompileEntry(MapBlock& map) {
    GetNextToken();
    const int opcode = EntryCommand();
    ExpectCloseBracket();
    const int start = g_code.pc;
    CompileAction(map, [] { CompileStatements(); });
    // An empty entry keeps its lone return: the command then does nothing.
    const BindingValue action = ChooseBindingValue(start).value;
    if (action > kMaxAction) ReportHere(Msg::MacroTooLong);
    map.entries.push_back(Entry{opcode, action});
}

// The record: count, option slots, the opcode bytes, the actions. It is
// checked as a whole, so that a map that does not fit leaves no part of it.
void EmitRecord(const MapBlock& map) {
    const int count = static_cast<int>(map.entries.size());
    if (g_code.pc + kCommandMapRecordHead + kCommandMapEntryBytes * count > g_code.capacity) {
        ReportHere(Msg::MacroTooLong);
        return;
    }
    EmitWord(count);
    for (std::uint16_t slot : map.slots) EmitWord(slot);
    for (const Entry& e : map.entries) EmitByte(e.opcode);
    for (const Entry& e : map.entries) EmitWord(e.action);
}

// The map's symbol points to its record; the references made to it inside
// its own entries land there too.
void DefineCommandMap(Symbol& s, int record) {
    if (IsChain(s.address)) ResolveChain(record, s.address, g_fixups.global);
    s.address = record;
    s.flags |= sf::kDefinition;
}

}  // namespace

void CompileCommandMap() {
    SetContext(Context::CommandMap);
    ProgressDot();
    GetNextToken();
    MapBlock map;
    map.name = g_lexer.token.text;
    Symbol* s = DeclareDefinitionHere(vt::kNone, SymbolKind::CmdMap).symbol;
    const int start = g_code.pc;
    while (AtOption()) CompileOption(map);
    while (g_lexer.token.kind == TokenKind::OpenBracket) CompileEntry(map);
    const int record = g_code.pc;
    EmitRecord(map);
    DefineCommandMap(*s, record);
    ExpectEnd(map.name);
    RecordDefinition(Definition{DefinitionKind::CmdMap, s->name, start, g_code.pc - start, map.largestFrame, false,
                                true, s});
    SetContext(Context::TopLevel);
}

}  // namespace quip
