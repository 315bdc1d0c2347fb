#include "decls/config.h"

#include <array>
#include <optional>
#include <string>

#include "base/ascii.h"
#include "base/console.h"
#include "base/diagnostics.h"
#include "base/limits.h"
#include "base/little_endian.h"
#include "base/options.h"
#include "codegen/block.h"
#include "codegen/code_buffer.h"
#include "codegen/constants.h"
#include "codegen/expressions.h"
#include "decls/calls.h"
#include "decls/variables.h"
#include "source/lexer.h"
#include "source/preprocessor.h"
#include "source/source.h"
#include "symbols/symbols.h"
#include "symbols/usage.h"
#include "tables/config_area.h"

namespace quip {

ConfigSectionState g_configSection;

// The hooks stay installed: they belong to the program, not to one run.
void ConfigSectionState::Reset() {
    ConfigHooks installed = hooks;
    *this = ConfigSectionState{};
    hooks = installed;
}

namespace {

using tables::CallKind;
using tables::EditorVariable;
namespace cmd = tables::cmd;

// Variable numbers.
//
// A boolean or integer setting is numbered by its cell. A string setting is
// numbered by its row among the 25 string settings, in the order of their
// offsets (HelpFile 0 to PrinterFontName 24): the editor's list has a 26th
// entry, the end of the last setting, which no variable names. So cfgstr,
// Set and Query give every string variable with storage the number of the
// setting at its offset.
//
// Variables the editor does not use have no storage and so no number: Set
// compiles its value and stores it nowhere, Query and Toggle give 0 (the
// empty string for a string), and each use draws the variable's note. Such
// a variable has no number for cfgint or cfgstr either, nor has a variable
// reached through commands (except StartupVideoMode for cfgint): those are
// "Invalid config type" and "Invalid config string".

constexpr std::string_view kStartupVideoMode = "StartupVideoMode";
constexpr std::string_view kMouseBlockType = "MouseBlockType";
constexpr std::string_view kKbdPath = "KbdPath";
constexpr std::string_view kDefaultExt = "DefaultExt";

bool IsNumericVariable(const EditorVariable& v) { return v.type == vt::kBoolean || v.type == vt::kInteger; }

bool IsCellVariable(const EditorVariable& v) {
    return IsNumericVariable(v) && v.HasSetting() && tables::IsCellOffset(v.storage);
}

std::uint8_t CellOf(const EditorVariable& v) { return tables::CellNumber(v.storage); }

// The number cfgint gives: the cell, or a string variable's setting.
std::int32_t VariableNumber(const EditorVariable& v) {
    if (v.name == kStartupVideoMode) return static_cast<std::int32_t>(tables::kStartupVideoModeHighCell);
    if (IsCellVariable(v)) return CellOf(v);
    if (v.type == vt::kString) return StringSettingNumber(v.storage);
    Fatal(Msg::InvalidConfigType);
    return 0;
}

void CannotDo(std::string_view action, const EditorVariable& v) { ReportHere(Msg::CannotDo, {action, v.name}); }

// The value of a variable that stores nothing: 0, or the empty string.
void EmitNoValue(const EditorVariable& v) {
    if (v.type == vt::kString) {
        EmitStringLiteral("");
    } else {
        EmitLoadInteger(0);
    }
}

// Set(name, value)
ValueType SetVariable(const EditorVariable& v) {
    const bool byCommand = (v.access & tables::kVarSetByCommand) != 0;
    const bool readOnly = (v.access & tables::kVarByCommand) == tables::kVarQueryByCommand;
    if ((v.access & tables::kVarNoSet) != 0 || readOnly) CannotDo("Set", v);
    GetNextToken();
    ExpectComma();
    ExprValue value;
    if (byCommand) {
        NumericValue(value);
        EmitOpcode(Op::PushLong);
        EmitCommand(static_cast<int>(v.storage));
    } else if (IsNumericVariable(v)) {
        NumericValue(value);
        if (v.HasSetting()) Emit(Op::SetVar, CellOf(v));
    } else if (v.type == vt::kString) {
        StringExpression(value);
        CharacterToString(value);
        if (v.HasSetting()) Emit(Op::SetStrVar, StringSettingNumber(v.storage));
    } else {
        Fatal(Msg::InvalidConfigType);
    }
    return v.type;
}

// A string read inside the arguments of a call is copied into a temporary
// of its own, pushed before the read.
void QueryString(const EditorVariable& v) {
    const std::uint8_t number = StringSettingNumber(v.storage);
    if (!CompilingArguments()) {
        Emit(Op::QueryVar, number);
        return;
    }
    AllocateTemporary(kMaxStringLength);
    PushAccumulator();
    Emit(Op::QueryVar, number);
    Emit(Op::StrCopy, kMaxStringLength);
}

// Query(name)
ValueType QueryVariable(const EditorVariable& v) {
    const bool byCommand = (v.access & tables::kVarQueryByCommand) != 0;
    const bool writeOnly = (v.access & tables::kVarByCommand) == tables::kVarSetByCommand;
    if ((v.access & tables::kVarNoQuery) != 0 || writeOnly) CannotDo("Query", v);
    GetNextToken();
    if (byCommand) {
        // A variable that is also set by command is read by the next one.
        const bool alsoSet = (v.access & tables::kVarSetByCommand) != 0;
        EmitCommand(static_cast<int>(v.storage) + (alsoSet ? 1 : 0));
    } else if (!v.HasSetting()) {
        EmitNoValue(v);
    } else if (v.type == vt::kString) {
        QueryString(v);
    } else {
        Emit(Op::QueryAttr, CellOf(v));
    }
    return v.type;
}

// Toggle(name)
ValueType ToggleVariable(const EditorVariable& v) {
    if (v.type != vt::kBoolean) CannotDo("Toggle", v);
    GetNextToken();
    if (IsCellVariable(v)) {
        Emit(Op::ToggleVar, CellOf(v));
    } else {
        EmitNoValue(v);
    }
    return v.type;
}

// ---------------------------------------------------------------------------
// The config section

// The values a config section checks: booleans 0..1, the ranged cells their
// range; a value is checked whole, before it is cut to 16 bits.
std::optional<tables::SettingRange> RangeOf(const EditorVariable& v) {
    if (v.type == vt::kBoolean) return tables::SettingRange{0, 1};
    if (!IsCellVariable(v)) return std::nullopt;
    return tables::CellRange(CellOf(v));
}

// The console line after "Value out of range". The numbers are printed
// whole: a range reaches 65535 and a value may lie beyond 16 bits.
constexpr std::string_view kRangeLine = "min %ld  max %ld  actual %ld\n";

void CheckRange(const EditorVariable& v, std::int32_t value, SourcePos at) {
    const std::optional<tables::SettingRange> range = RangeOf(v);
    if (!range || (value >= range->minimum && value <= static_cast<std::int32_t>(range->maximum))) return;
    Report(Msg::ValueOutOfRange, at);
    PrintText(FormatMessage(kRangeLine, {static_cast<int>(range->minimum), static_cast<int>(range->maximum), value}));
}

std::span<std::uint8_t> ConfigArea() { return g_configSection.hooks.configArea(); }

void StoreCell(std::size_t cell, std::int32_t value) {
    PutLittleEndian(ConfigArea(), tables::CellOffset(cell), static_cast<std::uint32_t>(value) & 0xFFFF, 2);
}

// The names MouseBlockType is written with, and the values it stores for
// them: their constants 1, 2, 4 and 8 become 0 to 3.
constexpr std::array<std::string_view, 4> kMouseBlockNames = {"_INCLUSIVE_", "_NON_INCLUSIVE_", "_LINE_",
                                                              "_COLUMN_"};
constexpr std::array<std::int32_t, 4> kMouseBlockConstants = {1, 2, 4, 8};

std::int32_t MouseBlockTypeValue() {
    bool named = false;
    for (std::string_view name : kMouseBlockNames) named = named || EqualsIgnoringCase(name, g_lexer.token.text);
    if (!named) ReportHere(Msg::UnrecognizedMouseBlockType);
    const Token at = g_lexer.token;
    const std::int32_t constant = ConstantExpression();
    for (std::size_t i = 0; i < kMouseBlockConstants.size(); ++i) {
        if (constant == kMouseBlockConstants[i]) return static_cast<std::int32_t>(i);
    }
    Report(Msg::UnrecognizedMouseBlockType, at.pos);
    return 0;
}

// name "=" constant: a boolean or integer setting.
void NumericOption(const EditorVariable& v) {
    const Token at = g_lexer.token;
    const std::int32_t value = v.name == kMouseBlockType ? MouseBlockTypeValue() : ConstantExpression();
    CheckRange(v, value, at.pos);
    if (IsCellVariable(v)) StoreCell(CellOf(v), value);
}

// StartupVideoMode "=" constant: the high half in one cell, the low in the next.
void VideoModeOption() {
    const auto value = static_cast<std::uint32_t>(ConstantExpression());
    StoreCell(tables::kStartupVideoModeHighCell, static_cast<std::int32_t>(value >> 16));
    StoreCell(tables::kStartupVideoModeLowCell, static_cast<std::int32_t>(value & 0xFFFF));
}

bool EndsWithSeparator(const std::string& path) { return path.back() == '\\' || path.back() == '/'; }

// The keyboard path ends with a separator. When the text fills the setting,
// its last character makes room for the separator (the path cannot be kept
// whole either way, and the warning says so).
void CompleteKbdPath(std::string& text, std::size_t capacity, SourcePos at) {
    if (text.empty() || EndsWithSeparator(text)) return;
    if (text.size() >= capacity) {
        Report(Msg::StringTruncated, at);
        text.resize(capacity - 1);
    }
    text.push_back('\\');
}

// The text, its length and a terminating 0 into the setting; what lay
// behind an earlier, longer text stays (the length tells where it ends).
void StoreString(const tables::StringSetting& setting, const std::string& text) {
    std::span<std::uint8_t> area = ConfigArea();
    PutLittleEndian(area, setting.offset + 2u, static_cast<std::uint32_t>(text.size()), 2);
    std::size_t at = setting.offset + tables::kStringSettingHeader;
    for (char c : text) area[at++] = static_cast<std::uint8_t>(c);
    area[at] = 0;
}

// name "=" constant string: a string setting.
void StringOption(const EditorVariable& v) {
    const Token at = g_lexer.token;
    std::string text;
    ConstantStringText(text);
    if (!v.HasSetting()) return;
    const tables::StringSetting& setting = tables::StringSettings()[StringSettingNumber(v.storage)];
    if (text.size() > setting.capacity) {
        Report(Msg::StringTruncated, at.pos);
        text.resize(setting.capacity);
    }
    if (v.name == kKbdPath) CompleteKbdPath(text, setting.capacity, at.pos);
    if (v.name == kDefaultExt) {
        for (char& c : text) c = ToLowerAscii(c);
    }
    StoreString(setting, text);
}

// name "=" value
void OptionLine() {
    const EditorVariable* v = LookupEditorVariable();
    if (v == nullptr) {
        GetNextToken();
        return;
    }
    const bool videoMode = v->name == kStartupVideoMode;
    constexpr std::uint8_t kRefused = tables::kVarNoConfig | tables::kVarByCommand;
    if ((v->access & kRefused) != 0 && !videoMode) ReportHere(Msg::OptionInConfig);
    GetNextToken();
    ExpectEquals();
    if (videoMode) {
        VideoModeOption();
    } else if (IsNumericVariable(*v)) {
        NumericOption(*v);
    } else if (v->type == vt::kString) {
        StringOption(*v);
    } else {
        Fatal(Msg::InvalidConfigType);
    }
}

// An interface starts with its configuration: nothing may be compiled
// before it. In internal mode the -c option compiles the source as an
// ordinary macro, config section and all.
void MarkInterface() {
    if (g_source.internalMode && CompilerOptions().configAsMacro) return;
    g_configSection.hooks.markInterface();
    if (g_code.pc != 0) ReportHere(Msg::DeclarationsBeforeConfig);
}

}  // namespace

const EditorVariable* LookupEditorVariable() {
    const Token& t = g_lexer.token;
    const EditorVariable* v = FindEditorVariable(t.text);
    if (v == nullptr) {
        ReportHere(Msg::ConfigVariableExpected);
        return nullptr;
    }
    if (v->note != nullptr) ReportHere(Msg::NotUsedInWin32, {t.text, v->note});
    return v;
}

ValueType CompileVariableAccess(CallKind kind) {
    const EditorVariable* v = LookupEditorVariable();
    if (v == nullptr) {
        GetNextToken();
        return vt::kNone;
    }
    switch (kind) {
    case CallKind::Set: return SetVariable(*v);
    case CallKind::Query: return QueryVariable(*v);
    case CallKind::Toggle: return ToggleVariable(*v);
    default: Fatal(Msg::InvalidConfigType); return vt::kNone;
    }
}

ValueType CompileNumberedAccess(CallKind kind) {
    ExprValue number;
    NumericValue(number);
    EmitOpcode(Op::PushLong);
    ExprValue value;
    switch (kind) {
    case CallKind::QueryInt: EmitCommand(cmd::kQueryInt); return vt::kInteger;
    case CallKind::QueryStr: EmitCommand(cmd::kQueryStr); return vt::kString;
    case CallKind::SetInt:
        ExpectComma();
        NumericValue(value);
        EmitCommand(cmd::kSetInt);
        return vt::kInteger;
    case CallKind::SetStr:
        ExpectComma();
        StringExpression(value);
        CharacterToString(value);
        EmitCommand(cmd::kSetStr);
        return vt::kString;
    case CallKind::ToggleInt: EmitCommand(cmd::kToggleInt); return vt::kInteger;
    default: Fatal(Msg::InvalidConfigType); return vt::kNone;
    }
}

std::int32_t CompileConfigOperand(TokenKind keyword) {
    GetNextToken();
    ExpectOpenParen();
    const EditorVariable* v = LookupEditorVariable();
    std::int32_t number = 0;
    if (v != nullptr) number = keyword == TokenKind::CfgInt ? VariableNumber(*v) : StringSettingNumber(v->storage);
    GetNextToken();
    ExpectCloseParen();
    return number;
}

std::uint8_t StringSettingNumber(std::uint32_t storage) {
    std::optional<std::uint8_t> number = tables::FindStringSetting(storage);
    if (!number) Fatal(Msg::InvalidConfigString);
    return number.value_or(0);
}

void CompileConfigSection() {
    MarkInterface();
    GetNextToken();
    SetContext(Context::Config);
    ProgressDot();
    while (g_lexer.token.kind != TokenKind::EndConfig) {
        switch (g_lexer.token.kind) {
        case TokenKind::Constant: DeclareConstants(false); break;
        case TokenKind::Hash: HandleDirective(); break;
        case TokenKind::EndOfFile: ReportHere(Msg::UnexpectedEndOfFile); return;
        default: OptionLine(); break;
        }
    }
    GetNextToken();
    CloseScope(false);
}

}  // namespace quip
