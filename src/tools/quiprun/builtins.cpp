#include "tools/quiprun/builtins.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "base/ascii.h"
#include "tools/common/listing.h"
#include "tools/quiprun/semantics.h"

namespace quip::tools {

namespace {

constexpr std::size_t kDefaultResultLength = 255;
constexpr std::uint32_t kStrPtrBias = 2;  // a `strptr` points past the length word

// One popped argument.
struct Argument {
    ParamPair param;
    std::uint32_t value = 0;
    std::optional<std::uint32_t> max;  // the maximum length of the two-word modes
    std::optional<std::string> text;   // the string, for string parameters
};

bool TakesTwoWords(ParamMode mode) {
    ParamMode base = pm::Base(mode);
    return base == pm::kStrRef || base == pm::kStrPtrRef || base == pm::kVarString;
}

bool PointsPastLength(ParamMode mode) {
    ParamMode base = pm::Base(mode);
    return base == pm::kStrPtr || base == pm::kStrPtrRef;
}

// Pops one argument as its mode pushed it.
Argument PopArgument(Machine& m, const ParamPair& param) {
    Argument a;
    a.param = param;
    if (pm::Base(param.mode) == pm::kAccumulator) {
        a.value = static_cast<std::uint32_t>(m.accumulator);
    } else {
        if (TakesTwoWords(param.mode)) a.max = m.Pop();
        a.value = m.Pop();
    }
    if (IsStringClass(param.type)) {
        std::uint32_t address = a.value - (PointsPastLength(param.mode) ? kStrPtrBias : 0);
        std::string s;
        if (m.PeekString(address, s)) a.text = s;
    }
    return a;
}

std::string FormatArgument(Machine& m, const Argument& a) {
    std::string text;
    if (a.text) {
        text = QuoteText(*a.text);
    } else if (a.param.type == vt::kProcName) {
        text = m.Map().ProcedureName(a.value & 0xFFFF);
    } else if ((a.param.type & vt::kReferenceMask) != 0) {
        text = Label('@', a.value & 0xFFFF);
    } else if ((a.param.type & vt::kByReference) != 0 && IsNumeric(a.param.type)) {
        std::uint32_t v = 0;
        text = m.Peek(a.value, 4, v) ? "&" + std::to_string(static_cast<std::int32_t>(v)) : "&?";
    } else {
        text = std::to_string(static_cast<std::int32_t>(a.value));
    }
    if (a.max) text += " max " + std::to_string(static_cast<std::int32_t>(*a.max));
    return text;
}

// The arguments of a call, as its kind pushes them: a formatted list leaves
// its one string in the accumulator; the numbered access to an editor
// variable pushes the variable's number (a value to set stays in the
// accumulator); every other call pushes its parameter list, the last
// parameter on top.
std::vector<Argument> PopArguments(Machine& m, const tables::CommandEntry& row) {
    using tables::CallKind;
    CallKind kind = row.Kind();
    if (kind == CallKind::FormattedList) return {PopArgument(m, {vt::kString, pm::kAccumulator})};
    if (kind >= CallKind::QueryInt && kind <= CallKind::ToggleInt) {
        std::vector<Argument> args = {PopArgument(m, {vt::kInteger, pm::kLong})};
        if (kind == CallKind::SetInt) args.push_back(PopArgument(m, {vt::kInteger, pm::kAccumulator}));
        if (kind == CallKind::SetStr) args.push_back(PopArgument(m, {vt::kString, pm::kAccumulator}));
        return args;
    }
    std::vector<Argument> args(row.params.size());
    for (std::size_t i = args.size(); i-- > 0;) args[i] = PopArgument(m, row.params[i]);
    return args;
}

struct Result {
    std::int32_t number = 0;
    std::string text;
    bool computed = false;
};

bool IsString(const Argument& a) { return a.text.has_value(); }
bool IsNumber(const Argument& a) { return IsNumeric(a.param.type); }
std::int32_t Number(const Argument& a) { return static_cast<std::int32_t>(a.value); }

std::string MapCase(std::string s, bool upper) {
    for (char& c : s) c = upper ? ToUpperAscii(c) : ToLowerAscii(c);
    return s;
}

// The pure functions the machine computes instead of returning a neutral
// value; each only when the parameter list has the shape it needs.
std::optional<Result> Compute(std::string_view name, bool stringResult, const std::vector<Argument>& args) {
    if (name.ends_with('+')) name.remove_suffix(1);
    std::size_t n = args.size();
    auto is = [&](std::string_view command) { return EqualsIgnoringCase(name, command); };
    // SubStr(s, start, length): the characters from start on (computed).
    if (is("SubStr") && stringResult && n == 3 && IsString(args[0]) && IsNumber(args[1]) && IsNumber(args[2])) {
        return Result{0, Substring(*args[0].text, Number(args[1]), Number(args[2])), true};
    }
    // Str(n, base): the number as text (computed).
    if (is("Str") && stringResult && n == 2 && IsNumber(args[0]) && IsNumber(args[1])) {
        return Result{0, NumberText(Number(args[0]), Number(args[1])), true};
    }
    // Val(s, base): the text as a number (computed).
    if (is("Val") && !stringResult && n == 2 && IsString(args[0]) && IsNumber(args[1])) {
        return Result{TextNumber(*args[0].text, Number(args[1])), {}, true};
    }
    // Upper(s), Lower(s): the string in one letter case (computed).
    if ((is("Upper") || is("Lower")) && stringResult && n == 1 && IsString(args[0])) {
        return Result{0, MapCase(*args[0].text, is("Upper")), true};
    }
    // LeftStr(s, n), RightStr(s, n): the first or last n characters (computed).
    if ((is("LeftStr") || is("RightStr")) && stringResult && n == 2 && IsString(args[0]) && IsNumber(args[1])) {
        const std::string& s = *args[0].text;
        auto count = static_cast<std::size_t>(std::clamp<std::int64_t>(Number(args[1]), 0, static_cast<std::int64_t>(s.size())));
        return Result{0, is("LeftStr") ? s.substr(0, count) : s.substr(s.size() - count), true};
    }
    return std::nullopt;
}

}  // namespace

void ExecuteCommand(Machine& m, const Instruction& ins, CommandRecord& record) {
    const tables::CommandEntry* row = CommandByNumber(ins.command);
    if (row == nullptr) {
        record.name = "#" + std::to_string(ins.command);
        m.accumulator = 0;
        record.result = "0";
        return;
    }
    record.name = std::string(row->name);
    std::vector<Argument> args = PopArguments(m, *row);
    for (const Argument& a : args) record.args.push_back(FormatArgument(m, a));
    bool stringResult = BaseOf(row->resultType) == vt::kString;
    bool writesOwnResult = stringResult && row->opcode < kFirstCopiedResultCommand;
    std::uint32_t temporary = writesOwnResult ? m.Pop() : 0;
    Result result = Compute(row->name, stringResult, args).value_or(Result{});
    record.computed = result.computed;
    if (stringResult) {
        std::size_t length = row->resultLength != 0 ? row->resultLength : kDefaultResultLength;
        result.text.resize(std::min(result.text.size(), length));
        if (writesOwnResult) {
            m.WriteString(temporary, result.text, length);
            m.accumulator = static_cast<std::int32_t>(temporary);
        } else {
            m.accumulator = static_cast<std::int32_t>(m.ScratchString(result.text));
        }
        record.result = QuoteText(result.text);
    } else {
        m.accumulator = result.number;
        record.result = std::to_string(result.number);
    }
}

}  // namespace quip::tools
