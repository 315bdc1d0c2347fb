// The generator builds a small syntax tree, prints it as Quip source and
// evaluates it. Every loop is bounded by construction (a counter of its own,
// small constant bounds), so the evaluator needs no step limit.
//
// Not generated: a character `case` selector against a range of longer
// strings, whose compare order the language leaves open (see
// StringSelector).
#include "program_generator.h"

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string_view>

namespace e2e {

namespace {

using Int = std::int32_t;

// ---------------------------------------------------------------------------
// Language semantics (the evaluator's own)

Int Wrap(std::int64_t v) { return static_cast<Int>(static_cast<std::uint32_t>(v)); }

// Reduces a shift count to 0 .. 31, the range C++ defines for 32 bits: negative counts keep their
// low five bits, counts above 31 become 0. So -1 shifts by 31, while 32 and 33 both leave the
// value as it is.
int ShiftCount(Int c) { return c < 0 ? (c & 31) : (c <= 31 ? c : 0); }

// Applies one integer operator. Sums, differences and products are computed in 64 bits and
// wrapped, so 2147483647 + 1 gives -2147483648 without signed overflow in C++. Comparisons and
// logic give 1 or 0, and an operator not listed gives 0. EvalInt also uses it to turn the result
// of Compare into a truth value.
Int BinaryValue(std::string_view op, Int a, Int b) {
    if (op == "+") return Wrap(std::int64_t{a} + b);
    if (op == "-") return Wrap(std::int64_t{a} - b);
    if (op == "*") return Wrap(std::int64_t{a} * b);
    // Two cases must not reach the C++ operators: a zero divisor, which gives 0 here, and
    // -2147483648 by -1, whose quotient does not fit and stays -2147483648 with remainder 0.
    // Otherwise division rounds toward zero, so -7 / 2 is -3 and -7 mod 2 is -1.
    if (op == "/") return b == 0 ? 0 : (a == INT32_MIN && b == -1) ? a : a / b;
    if (op == "mod") return (b == 0 || (a == INT32_MIN && b == -1)) ? 0 : a % b;
    if (op == "&") return a & b;
    if (op == "|") return a | b;
    if (op == "^") return a ^ b;
    if (op == "shl") return Wrap(static_cast<std::uint32_t>(a) << ShiftCount(b));
    if (op == "shr") return a >> ShiftCount(b);
    if (op == "<") return a < b;
    if (op == ">") return a > b;
    if (op == "<=") return a <= b;
    if (op == ">=") return a >= b;
    if (op == "==") return a == b;
    if (op == "<>") return a != b;
    if (op == "and") return a != 0 && b != 0;
    if (op == "or") return a != 0 || b != 0;
    return 0;
}

// A smaller number binds tighter. Print compares the numbers of parent and operand to decide on
// parentheses, so the table must agree with the language's grammar, or the compiler would read
// another tree than the one evaluated. Each entry of kBinaryOps needs a row, since `at` throws on
// an unknown operator.
int Precedence(std::string_view op) {
    static const std::map<std::string_view, int> table = {
        {"*", 3},  {"/", 3},  {"mod", 3}, {"+", 5},  {"-", 5},  {"shl", 6}, {"shr", 6}, {"<", 7},   {">", 7},
        {"<=", 7}, {">=", 7}, {"==", 8},  {"<>", 8}, {"&", 9},  {"^", 10},  {"|", 11},  {"and", 13}, {"or", 14}};
    return table.at(op);
}

// Negative, zero or positive as `a` sorts before, with or after `b`. Bytes count as unsigned, and
// when one string is the start of the other the shorter comes first: "ab" against "abc" gives 2 -
// 3 = -1.
int Compare(const std::string& a, const std::string& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        int d = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
        if (d != 0) return d;
    }
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

std::string Truncate(std::string s, std::size_t max) {
    if (s.size() > max) s.resize(max);
    return s;
}

// Characters i .. i+n-1 that exist, counted from 1.
std::string Sub(const std::string& s, Int start, Int length) {
    std::string out;
    // The 64-bit sum keeps a start near 2147483647 from overflowing. Positions before 1 use up
    // length without giving characters: on "abcdef", start 0 and length 3 reach to min(0 + 3 - 1,
    // 6) = 2, and the copy begins at 1, so the result is "ab". A length of zero or less gives an
    // empty string.
    std::int64_t last = std::min<std::int64_t>(std::int64_t{start} + length - 1, static_cast<std::int64_t>(s.size()));
    for (std::int64_t p = std::max<std::int64_t>(start, 1); p <= last; ++p) out += s[static_cast<std::size_t>(p - 1)];
    return out;
}

// s[i:n] = with: the characters i .. i+n-1 replaced, blanks up to i.
std::string Splice(const std::string& s, Int start, Int length, const std::string& with) {
    // A start below 1 counts as 1. On "abc", start 6, length 1 and "x" give before = 5, so two
    // blanks are added ahead of the "x"; nothing follows it, since after = 6 lies past the end.
    std::size_t before = start < 1 ? 0 : static_cast<std::size_t>(start - 1);
    std::string out = s.substr(0, std::min(before, s.size()));
    // The padding is capped because a random start may be as large as an integer gets. The cap
    // changes no stored result: the variables written this way hold at most 40 characters, so
    // whatever stands behind 300 blanks is cut by StoreString.
    if (out.size() < before) out.append(std::min<std::size_t>(before - out.size(), 300), ' ');
    out += with;
    // The replaced part and its replacement may differ in length: "abcd", start 2, length 2 and
    // "x" give "axd". A negative length replaces nothing and only inserts.
    std::int64_t after = static_cast<std::int64_t>(before) + (length < 0 ? 0 : length);
    if (after < static_cast<std::int64_t>(s.size())) out += s.substr(static_cast<std::size_t>(after));
    return out;
}

// Decimal is signed, while the other bases show the 32 bits as unsigned: -1 in base 16 is
// FFFFFFFF. Base 0, which stands for `str` without a base argument, falls under decimal. The loop
// tests at its end so that 0 yields one digit.
std::string NumberText(Int n, Int base) {
    if (base < 2 || base > 36 || base == 10) return std::to_string(n);
    auto u = static_cast<std::uint32_t>(n);
    std::string out;
    do {
        out.insert(out.begin(), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[u % static_cast<std::uint32_t>(base)]);
        u /= static_cast<std::uint32_t>(base);
    } while (u != 0);
    return out;
}

// ---------------------------------------------------------------------------
// Expressions

enum class Kind {
    IntLit, IntVar, Unary, Binary, Abs, Min, Max, Iif, Length, StrCompare, In, Asc, Calc,  // integers
    StrLit, StrVar, Concat, Substr, Str, Chr, Join                                        // strings
};

struct Expr;
using ExprPtr = std::shared_ptr<Expr>;

// One item of `in`: the single value `lo`, or lo .. hi inclusive when `range` is set. `hi` is
// filled in either way and ignored for a single value.
struct Range {
    Int lo;
    Int hi;
    bool range;
};

// A node of the tree that both the evaluator and the printer walk; neither changes it. Which
// fields count depends on `kind`: Substr, for example, has its variable in `op`, its form in
// `value` and its two index expressions in `kids`.
struct Expr {
    Kind kind;
    std::string op;    // operator or variable name
    Int value = 0;     // literal, `str` base, substring form
    std::string text;  // string literal
    std::vector<ExprPtr> kids;
    std::vector<Range> items;  // `in`
    bool parens = false;       // printed in parentheses when an operand

    bool IsString() const { return kind >= Kind::StrLit; }
};

// The variables of one procedure activation by name, with the maximum lengths of strings. Lookups
// in expressions use `at`, which throws on an unknown name, so each name a Scope offers must have
// been entered here first.
struct Env {
    std::map<std::string, Int> ints;
    std::map<std::string, std::string> strs;
    std::map<std::string, std::size_t> maxima;
};

struct Program;
Int EvalInt(const Program& p, const Expr& e, Env& env);
std::string EvalStr(const Program& p, const Expr& e, Env& env);

// The bodies of the helper procedures, one expression per result. The same trees are printed into
// the source and evaluated at each call, which keeps the two in step.
struct Program {
    ExprPtr calcBody;  // integer proc Calc(integer ca, integer cb)
    ExprPtr joinBody;  // string proc Join(string jx, integer jn)
    ExprPtr bumpInt;   // proc Bump(var integer bn, var string bs): bx = ...
    ExprPtr bumpStr;   //                                          by = ...
};

// A call gets an Env of its own, so the body sees its parameters and nothing of the caller. The
// arguments come in already evaluated in the caller's Env.
Int CallCalc(const Program& p, Int a, Int b) {
    Env env;
    env.ints = {{"ca", a}, {"cb", b}};
    return EvalInt(p, *p.calcBody, env);
}

std::string CallJoin(const Program& p, const std::string& x, Int n) {
    Env env;
    env.ints = {{"jn", n}};
    env.strs = {{"jx", x}};
    env.maxima = {{"jx", 255}};
    return Truncate(EvalStr(p, *p.joinBody, env), 255);
}

// A reversed range such as 5 .. 4, which Membership can produce, matches nothing. Items may
// overlap, as the first hit settles the answer.
bool InItems(Int x, const std::vector<Range>& items) {
    for (const Range& r : items) {
        if (r.range ? (r.lo <= x && x <= r.hi) : x == r.lo) return true;
    }
    return false;
}

// Evaluates an integer tree by recursion. Expressions have no side effects, so the order in which
// operands are evaluated cannot change a result, and `and`, `or` and `iif` may leave operands out.
Int EvalInt(const Program& p, const Expr& e, Env& env) {
    auto kid = [&](std::size_t i) { return EvalInt(p, *e.kids[i], env); };
    switch (e.kind) {
    case Kind::IntLit: return e.value;
    case Kind::IntVar: return env.ints.at(e.op);
    case Kind::Unary: {
        Int v = kid(0);
        return e.op == "-" ? Wrap(-std::int64_t{v}) : e.op == "~" ? ~v : v == 0;
    }
    case Kind::Binary: {
        Int a = kid(0);
        if (e.op == "and" && a == 0) return 0;
        if (e.op == "or" && a != 0) return 1;
        return BinaryValue(e.op, a, kid(1));
    }
    case Kind::Abs: {
        Int v = kid(0);
        return v < 0 ? Wrap(-std::int64_t{v}) : v;
    }
    case Kind::Min: return std::min(kid(0), kid(1));
    case Kind::Max: return std::max(kid(0), kid(1));
    case Kind::Iif: return kid(0) != 0 ? kid(1) : kid(2);
    case Kind::Length: return static_cast<Int>(EvalStr(p, *e.kids[0], env).size());
    case Kind::StrCompare: {
        int c = Compare(EvalStr(p, *e.kids[0], env), EvalStr(p, *e.kids[1], env));
        return BinaryValue(e.op, c, 0);
    }
    case Kind::In: return InItems(kid(0), e.items);
    // `at` throws on an empty string, so whoever builds an Asc node must make sure its operand has
    // a character.
    case Kind::Asc: return static_cast<unsigned char>(EvalStr(p, *e.kids[0], env).at(0));
    case Kind::Calc: return CallCalc(p, kid(0), kid(1));
    default: return 0;
    }
}

std::string EvalStr(const Program& p, const Expr& e, Env& env) {
    switch (e.kind) {
    case Kind::StrLit: return e.text;
    case Kind::StrVar: return env.strs.at(e.op);
    // Cut after every concatenation and not just when stored, since `length` or a comparison may
    // take the value without a store.
    case Kind::Concat: return Truncate(EvalStr(p, *e.kids[0], env) + EvalStr(p, *e.kids[1], env), 255);
    case Kind::Substr: {
        const std::string& s = env.strs.at(e.op);
        Int start = EvalInt(p, *e.kids[0], env);
        // The single-character form ignores the second index, which the generator makes in every
        // form. For [i..j] the end becomes a length: 2 .. 4 gives 4 - 2 + 1 = 3 characters, and 2
        // .. 1 gives 0 and so an empty string.
        if (e.value == 1) return Sub(s, start, 1);
        Int end = EvalInt(p, *e.kids[1], env);
        return Sub(s, start, e.value == 0 ? end : Wrap(std::int64_t{end} - start + 1));
    }
    case Kind::Str: return NumberText(EvalInt(p, *e.kids[0], env), e.value);
    // Masking keeps the code within 65 .. 80, the letters A to P, even for negative values: -1 &
    // 15 is 15, which gives P. Print writes the same formula into the source, so the two must
    // change together.
    case Kind::Chr: return std::string(1, static_cast<char>(65 + (EvalInt(p, *e.kids[0], env) & 15)));
    case Kind::Join: return CallJoin(p, EvalStr(p, *e.kids[0], env), EvalInt(p, *e.kids[1], env));
    // Iif serves both types: the parent node calls either EvalInt or EvalStr on it, and that
    // decides how the two branches are evaluated. The condition is an integer in both.
    case Kind::Iif: return EvalInt(p, *e.kids[0], env) != 0 ? EvalStr(p, *e.kids[1], env) : EvalStr(p, *e.kids[2], env);
    default: return {};
    }
}

// A negative literal carries its own parentheses, so that it can stand behind any operator: `i -
// (-5)`.
std::string LiteralText(Int v) { return v < 0 ? "(" + std::to_string(v) + ")" : std::to_string(v); }

std::string Print(const Expr& e);

// An operand: in parentheses unless it is a primary (or when the generator
// chose to add them).
std::string Operand(const Expr& e, bool needParens) {
    std::string text = Print(e);
    return needParens || e.parens ? "(" + text + ")" : text;
}

// Binary and Concat are the kinds that print an operator between operands without closing the
// whole in parentheses. StrCompare and In bring their own, so they can stand anywhere as they are.
bool IsPrimary(const Expr& e) { return e.kind != Kind::Binary && e.kind != Kind::Concat; }

std::string PrintIn(const Expr& e) {
    std::string text = "(" + Operand(*e.kids[0], !IsPrimary(*e.kids[0])) + " in ";
    for (std::size_t i = 0; i < e.items.size(); ++i) {
        const Range& r = e.items[i];
        text += (i ? ", " : "") + LiteralText(r.lo) + (r.range ? " .. " + LiteralText(r.hi) : "");
    }
    return text + ")";
}

std::string Print(const Expr& e) {
    auto kid = [&](std::size_t i) { return Print(*e.kids[i]); };
    switch (e.kind) {
    case Kind::IntLit: return LiteralText(e.value);
    case Kind::IntVar:
    case Kind::StrVar: return e.op;
    case Kind::StrLit: return "\"" + e.text + "\"";
    // A unary operand of a unary operator gets parentheses too, so two minus signs print as -(-i)
    // and never as --i. `not` is a word and needs the blank.
    case Kind::Unary: return e.op + (e.op == "not" ? " " : "") + Operand(*e.kids[0], !IsPrimary(*e.kids[0]) || e.kids[0]->kind == Kind::Unary);
    case Kind::Binary: {
        int p = Precedence(e.op);
        const Expr& l = *e.kids[0];
        const Expr& r = *e.kids[1];
        // The left operand needs parentheses if it binds looser, the right one also if it binds
        // equally, because operators of one level group from the left. i - (j - k) keeps its
        // parentheses, while (i - j) - k prints as i - j - k; dropping the first pair would change
        // the value.
        bool lp = l.kind == Kind::Binary && Precedence(l.op) > p;
        bool rp = r.kind == Kind::Binary && Precedence(r.op) >= p;
        return Operand(l, lp) + " " + e.op + " " + Operand(r, rp);
    }
    case Kind::Abs: return "abs(" + kid(0) + ")";
    case Kind::Min: return "min(" + kid(0) + ", " + kid(1) + ")";
    case Kind::Max: return "max(" + kid(0) + ", " + kid(1) + ")";
    case Kind::Iif: return "iif(" + kid(0) + ", " + kid(1) + ", " + kid(2) + ")";
    case Kind::Length: return "length(" + kid(0) + ")";
    case Kind::StrCompare:
        return "(" + Operand(*e.kids[0], !IsPrimary(*e.kids[0])) + " " + e.op + " " + Operand(*e.kids[1], !IsPrimary(*e.kids[1])) + ")";
    case Kind::In: return PrintIn(e);
    case Kind::Asc: return "asc(" + kid(0) + ")";
    case Kind::Calc: return "Calc(" + kid(0) + ", " + kid(1) + ")";
    // Concatenation groups from the left as well, so a left operand that is itself a concatenation
    // can go without parentheses and a right one cannot.
    case Kind::Concat: return Operand(*e.kids[0], false) + " + " + Operand(*e.kids[1], !IsPrimary(*e.kids[1]));
    case Kind::Substr: {
        std::string start = Print(*e.kids[0]);
        if (e.value == 1) return e.op + "[" + start + "]";
        return e.op + "[" + start + (e.value == 0 ? ":" : " .. ") + kid(1) + "]";
    }
    case Kind::Str: return "str(" + kid(0) + (e.value != 0 ? ", " + std::to_string(e.value) : "") + ")";
    case Kind::Chr: return "chr(65 + (" + Operand(*e.kids[0], !IsPrimary(*e.kids[0])) + " & 15))";
    case Kind::Join: return "Join(" + kid(0) + ", " + kid(1) + ")";
    }
    return {};
}

// ---------------------------------------------------------------------------
// Generation

constexpr std::string_view kBinaryOps[] = {"+", "-",  "*",  "/",  "mod", "&",  "|",  "^",   "shl",
                                           "shr", "<", ">", "<=", ">=",  "==", "<>", "and", "or"};
constexpr std::string_view kCompareOps[] = {"<", ">", "<=", ">=", "==", "<>"};
constexpr Int kBigLiterals[] = {2147483647, 65536, 1048576, 123456789, -99999, 255, 256, -32769, 32767};
// No quote and no backslash, so that a text can be placed between quotes in the source without
// escaping.
constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ0123456789 ";

// What an expression may name where it is generated.
struct Scope {
    // Must not be empty for IntExpr, which draws a name from it unchecked; `strs` may be, and
    // StrOperator then falls back to literals.
    std::vector<std::string> ints;
    std::vector<std::string> strs;
    // Set for Main alone, so the helper procedures never call each other or themselves and every
    // call ends.
    bool calls = false;
};

// Draws random expressions from one seeded engine. Every draw advances that engine, so inserting,
// removing or reordering one changes what a given seed yields from there on. The depth shrinks
// with every level and ends in a literal or a variable, which bounds the tree.
class Generator {
public:
    explicit Generator(std::uint64_t seed) : rng_(seed) {}

    // Uniform in 0 .. n-1; n must be at least 1. The standard fixes the numbers of the engine but
    // leaves to each library how a distribution maps them, so a seed repeats its program with the
    // same standard library.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool Chance(int percent) { return Pick(100) < percent; }
    Int Between(Int lo, Int hi) { return std::uniform_int_distribution<Int>(lo, hi)(rng_); }

    template <class T, std::size_t N>
    const T& OneOf(const T (&items)[N]) { return items[Pick(static_cast<int>(N))]; }
    const std::string& OneOf(const std::vector<std::string>& items) { return items[static_cast<std::size_t>(Pick(static_cast<int>(items.size())))]; }

    static ExprPtr Make(Kind kind, std::string op = {}, std::vector<ExprPtr> kids = {}) {
        auto e = std::make_shared<Expr>();
        e->kind = kind;
        e->op = std::move(op);
        e->kids = std::move(kids);
        return e;
    }

    ExprPtr IntLiteral() {
        auto e = Make(Kind::IntLit);
        int r = Pick(10);
        // Six in ten literals are small, two in ten reach up to 1000 either way, and the rest are
        // large enough to make wrapping likely in products.
        e->value = r < 6 ? Between(-9, 20) : r < 8 ? Between(-1000, 1000) : OneOf(kBigLiterals);
        return e;
    }

    std::string Text(int maxLength) {
        std::string s;
        int n = Pick(maxLength + 1);
        for (int i = 0; i < n; ++i) s += kLetters[static_cast<std::size_t>(Pick(static_cast<int>(kLetters.size())))];
        return s;
    }

    ExprPtr StrLiteral() {
        auto e = Make(Kind::StrLit);
        e->text = Text(6);
        return e;
    }

    // An integer expression of at most `depth` levels.
    ExprPtr IntExpr(const Scope& scope, int depth) {
        // At depth 0 the node becomes a leaf without a draw for the 25 percent; above it, that
        // chance ends a branch early, so the trees vary in shape.
        if (depth <= 0 || Chance(25)) return Chance(50) ? IntLiteral() : Make(Kind::IntVar, OneOf(scope.ints));
        ExprPtr e = IntOperator(scope, depth - 1);
        e->parens = Chance(10);
        return e;
    }

    // Every random choice is made in its own statement, so that one seed
    // gives one program whatever order a compiler evaluates arguments in.
    ExprPtr IntOperator(const Scope& scope, int d) {
        int choice = Pick(12);
        if (choice < 4) {
            std::string op(OneOf(kBinaryOps));
            // C++ evaluates the elements of a braced list from left to right, so two
            // subexpressions drawn inside one keep their order. As arguments of an ordinary call
            // they would not, and a seed could give different programs.
            return Make(Kind::Binary, op, {IntExpr(scope, d), IntExpr(scope, d)});
        }
        switch (choice) {
        case 4: {
            static constexpr std::string_view kUnary[] = {"-", "~", "not"};
            std::string op(OneOf(kUnary));
            return Make(Kind::Unary, op, {IntExpr(scope, d)});
        }
        case 5: {
            static constexpr Kind kKinds[] = {Kind::Abs, Kind::Min, Kind::Max};
            Kind kind = OneOf(kKinds);
            if (kind == Kind::Abs) return Make(kind, {}, {IntExpr(scope, d)});
            return Make(kind, {}, {IntExpr(scope, d), IntExpr(scope, d)});
        }
        case 6: return Make(Kind::Iif, {}, {IntExpr(scope, d), Plain(scope, d), Plain(scope, d)});
        case 7: return Make(Kind::Length, {}, {StrExpr(scope, d)});
        case 8: {
            std::string op(OneOf(kCompareOps));
            return Make(Kind::StrCompare, op, {StrExpr(scope, d), StrExpr(scope, d)});
        }
        case 9: return Membership(scope, d);
        case 10: {
            // asc of a string that is never empty.
            auto z = Make(Kind::StrLit);
            z->text = "z";
            return Make(Kind::Asc, {}, {Make(Kind::Concat, {}, {StrExpr(scope, d), z})});
        }
        default:
            if (!scope.calls) return Make(Kind::Binary, "+", {IntExpr(scope, d), IntExpr(scope, d)});
            return Make(Kind::Calc, {}, {Plain(scope, d), Plain(scope, d)});
        }
    }

    // An integer expression where a value is consumed (a `return`, an
    // argument, a selector, a count, a bound): a truth value of `and`, `or`
    // or `<>` there is 1 or 0 like everywhere else.
    ExprPtr Plain(const Scope& scope, int depth) {
        return IntExpr(scope, depth);
    }

    ExprPtr Membership(const Scope& scope, int d) {
        auto e = Make(Kind::In, {}, {IntExpr(scope, d)});
        int n = 1 + Pick(3);
        for (int i = 0; i < n; ++i) {
            Int lo = Between(-5, 12);
            // The upper end may be one below the lower, as in 5 .. 4, which gives an empty range.
            Int hi = lo + Between(-1, 6);
            e->items.push_back({lo, hi, Chance(50)});
        }
        return e;
    }

    ExprPtr StrExpr(const Scope& scope, int depth) { return StrOperator(scope, depth); }

    ExprPtr StrOperator(const Scope& scope, int depth) {
        // Chance(50) stands first so that its draw happens whether or not the scope has strings;
        // without any, a literal takes the variable's place.
        if (depth <= 0 || Chance(25)) return Chance(50) || scope.strs.empty() ? StrLiteral() : Make(Kind::StrVar, OneOf(scope.strs));
        int d = depth - 1;
        switch (Pick(7)) {
        case 0:
        case 1: return Make(Kind::Concat, {}, {StrExpr(scope, d), StrExpr(scope, d)});
        case 2: {
            if (scope.strs.empty()) return StrLiteral();
            std::string var = OneOf(scope.strs);
            auto e = Make(Kind::Substr, var, {Plain(scope, d), Plain(scope, d)});
            e->value = Pick(3);  // 0 [i:n], 1 [i], 2 [i..j]
            return e;
        }
        case 3: {
            auto e = Make(Kind::Str, {}, {IntExpr(scope, d)});
            static constexpr Int kBases[] = {0, 0, 2, 8, 16};
            e->value = OneOf(kBases);
            return e;
        }
        case 4: return Make(Kind::Chr, {}, {IntExpr(scope, d)});
        case 5: return Make(Kind::Iif, {}, {IntExpr(scope, d), StrExpr(scope, d), StrExpr(scope, d)});
        default:
            if (!scope.calls) return Make(Kind::Concat, {}, {StrExpr(scope, d), StrExpr(scope, d)});
            return Make(Kind::Join, {}, {StrExpr(scope, d), Plain(scope, d)});
        }
    }

private:
    std::mt19937_64 rng_;
};

// ---------------------------------------------------------------------------
// Statements

enum class SKind { AssignInt, AssignStr, SubStore, If, While, Loop, Repeat, For, Do, CaseInt, CaseStr, Break, Continue, Bump };

struct Stmt;
using StmtPtr = std::shared_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

// One branch of a `case`. The second expression of a label is null when the label is a single
// value, and that null is what Interpreter and Printer test for.
struct When {
    std::vector<std::pair<ExprPtr, ExprPtr>> labels;  // label, or lo and hi of a range
    Block body;
};

// One node type for all statements, its fields reused by kind. For If, `e` and `blocks` run in
// parallel and an else block follows as the last; for loops, blocks[0] is the body; for the two
// case kinds, `whens` holds the branches and blocks[0] the `otherwise` part.
struct Stmt {
    SKind kind;
    std::string var;                 // target, loop counter, or Bump's arguments
    std::string var2;
    std::vector<ExprPtr> e;          // values, conditions, bounds
    std::vector<Block> blocks;       // bodies (if: one per branch, else last)
    std::vector<When> whens;
    bool hasElse = false;            // `else` / `otherwise`
    bool down = false;               // `downto`
    Int k = 0;                       // loop bound, step, substore form
};

// How a statement ended. Break and Continue travel out through If and Case until Interpreter::Body
// meets them, so they act on the innermost loop, and a loop itself always ends as Normal.
enum class Signal { Normal, Break, Continue };

// Executes the statement tree against `env`, which holds the final variable values afterwards. It
// must do just what Printer writes down for each statement, the counter handling of loops
// included, because GenerateProgram reports these values as the program's globals.
class Interpreter {
public:
    Interpreter(const Program& p, Env& env) : p_(p), env_(env) {}

    Signal Run(const Block& block) {
        for (const StmtPtr& s : block) {
            Signal sig = Execute(*s);
            if (sig != Signal::Normal) return sig;
        }
        return Signal::Normal;
    }

private:
    Int I(const ExprPtr& e) { return EvalInt(p_, *e, env_); }
    std::string S(const ExprPtr& e) { return EvalStr(p_, *e, env_); }

    // The string stores of all statements pass through here and are cut to the variable's maximum,
    // so a result of 50 characters leaves 40 in `s`.
    void StoreString(const std::string& var, const std::string& value) { env_.strs[var] = Truncate(value, env_.maxima.at(var)); }

    // The body of a loop: true when the loop goes on.
    bool Body(const Block& body) { return Run(body) != Signal::Break; }

    Signal Execute(const Stmt& s) {
        switch (s.kind) {
        case SKind::AssignInt: env_.ints[s.var] = I(s.e[0]); return Signal::Normal;
        case SKind::AssignStr: StoreString(s.var, S(s.e[0])); return Signal::Normal;
        case SKind::SubStore: {
            Int start = I(s.e[0]);
            // For the form [i] the second index exists in the tree but is neither evaluated here
            // nor printed.
            Int length = s.k == 1 ? 1 : I(s.e[1]);
            if (s.k == 2) length = Wrap(std::int64_t{length} - start + 1);
            StoreString(s.var, Splice(env_.strs.at(s.var), start, length, S(s.e[2])));
            return Signal::Normal;
        }
        case SKind::If:
            for (std::size_t i = 0; i < s.e.size(); ++i) {
                if (I(s.e[i]) != 0) return Run(s.blocks[i]);
            }
            return s.hasElse ? Run(s.blocks.back()) : Signal::Normal;
        case SKind::Bump: {
            // Models `var` parameters by copying in and out. bn is stored before bs is evaluated,
            // since the second assignment of the procedure sees the new bn: with bumpInt as bn +
            // 1, bumpStr as str(bn) and i at 4, i becomes 5 and the string "5". StoreString
            // applies the maximum of the argument.
            Env env;
            env.ints = {{"bn", env_.ints.at(s.var)}};
            env.strs = {{"bs", env_.strs.at(s.var2)}};
            env.maxima = {{"bs", env_.maxima.at(s.var2)}};
            env_.ints[s.var] = EvalInt(p_, *p_.bumpInt, env);
            env.ints["bn"] = env_.ints[s.var];
            StoreString(s.var2, EvalStr(p_, *p_.bumpStr, env));
            return Signal::Normal;
        }
        // The condition belongs to the jump node itself; Printer writes it as an `if` around the
        // keyword.
        case SKind::Break: return I(s.e[0]) != 0 ? Signal::Break : Signal::Normal;
        case SKind::Continue: return I(s.e[0]) != 0 ? Signal::Continue : Signal::Normal;
        case SKind::CaseInt:
        case SKind::CaseStr: return Case(s);
        default: return Loop(s);
        }
    }

    Signal Case(const Stmt& s) {
        bool numeric = s.kind == SKind::CaseInt;
        Int n = numeric ? I(s.e[0]) : 0;
        std::string text = numeric ? std::string() : S(s.e[0]);
        // Branches and labels are tried in source order and the first match alone runs: with `when
        // 1 .. 5` before `when 3`, the value 3 takes the first. A range with its ends reversed
        // matches nothing.
        for (const When& w : s.whens) {
            for (const auto& [lo, hi] : w.labels) {
                bool match = numeric ? (hi ? I(lo) <= n && n <= I(hi) : n == I(lo))
                                     : (hi ? Compare(S(lo), text) <= 0 && Compare(text, S(hi)) <= 0 : Compare(text, S(lo)) == 0);
                if (match) return Run(w.body);
            }
        }
        return s.hasElse ? Run(s.blocks[0]) : Signal::Normal;
    }

    Signal Loop(const Stmt& s) {
        // A reference into a std::map stays valid while other entries are added, so it survives
        // whatever the body does. The body cannot alter the counter either: integer stores go to
        // i, j and k, and a nested loop uses the counter of another depth. That is what makes each
        // loop end.
        Int& counter = env_.ints[s.var];
        const Block& body = s.blocks[0];
        switch (s.kind) {
        case SKind::While:
            counter = 0;
            while (counter < s.k && I(s.e[0]) != 0) {
                counter = Wrap(std::int64_t{counter} + 1);
                if (!Body(body)) break;
            }
            return Signal::Normal;
        case SKind::Loop:
            counter = 0;
            // The counter is raised before the test, so running to the bound leaves k + 1: with k
            // = 3 the body runs three times and the counter ends at 4, where `while` leaves 3. The
            // difference shows in the results, as w1 is copied to a global.
            while (true) {
                counter = Wrap(std::int64_t{counter} + 1);
                if (counter > s.k || !Body(body)) break;
            }
            return Signal::Normal;
        case SKind::Repeat:
            counter = 0;
            // Makes at least one pass, then goes on until the counter reaches k or the condition
            // holds; a break skips that test.
            do {
                counter = Wrap(std::int64_t{counter} + 1);
                if (!Body(body)) break;
            } while (!(counter >= s.k || I(s.e[0]) != 0));
            return Signal::Normal;
        case SKind::Do:
            // The count is evaluated once, so changes the body makes to its variables do not alter
            // the number of passes. Zero or less means none.
            for (Int n = I(s.e[0]); n > 0; --n) {
                if (!Body(body)) break;
            }
            return Signal::Normal;
        default: return For(s);
        }
    }

    Signal For(const Stmt& s) {
        env_.ints[s.var] = I(s.e[0]);
        // Evaluated after the counter has its start value, because the limit may read the counter:
        // `for f1 = 2 to f1 & 3` sees f1 = 2 and makes one pass. It is not evaluated again during
        // the loop.
        Int limit = I(s.e[1]);
        Int step = s.k;
        while (!(s.down ? env_.ints[s.var] < limit : limit < env_.ints[s.var])) {
            if (!Body(s.blocks[0])) break;
            Int& v = env_.ints[s.var];
            // Stepping after the body leaves the counter at the first value beyond the limit: 1 to
            // 3 by 2 passes 1 and 3 and ends at 5. A break leaves the current value. The step is
            // positive in both directions and negated here for `downto`.
            v = Wrap(std::int64_t{v} + (s.down ? -step : step));
        }
        return Signal::Normal;
    }

    const Program& p_;
    Env& env_;
};

// ---------------------------------------------------------------------------
// Statement generation and printing

struct LoopContext {
    int depth = 0;            // loops around the statement
    bool continueOk = false;  // the innermost loop is `while` or `loop`
};

// Draws random statements around the expressions of Generator. `nesting` falls by one inside each
// compound statement and so bounds the tree, while `loop` tells what surrounds a statement. Both
// referenced objects must outlive this one.
class StatementGenerator {
public:
    StatementGenerator(Generator& g, const Scope& scope) : g_(g), scope_(scope) {}

    Block Statements(int count, int nesting, LoopContext loop) {
        Block block;
        for (int i = 0; i < count; ++i) block.push_back(Statement(nesting, loop));
        return block;
    }

private:
    static constexpr int kExprDepth = 2;

    StmtPtr New(SKind kind) {
        auto s = std::make_shared<Stmt>();
        s->kind = kind;
        return s;
    }

    StmtPtr Statement(int nesting, LoopContext loop) {
        // Without nesting left only the simple statements remain.
        int choice = g_.Pick(nesting > 0 ? 14 : 5);
        // Choice 13 is a jump inside a loop and one more loop outside of any. It cannot come up
        // without nesting left, so the innermost statements hold no jumps.
        if (loop.depth > 0 && choice == 13) return Jump(loop);
        switch (choice) {
        case 0:
        case 1: return AssignInt();
        case 2: return AssignStr();
        case 3: return SubStore();
        case 4: return Bump();
        case 5: return If(nesting, loop);
        case 6:
        case 7: return Case(nesting, loop);
        case 8: return For(nesting, loop);
        case 9: return Do(nesting, loop);
        default: return Loop(nesting, loop);
        }
    }

    StmtPtr AssignInt() {
        auto s = New(SKind::AssignInt);
        s->var = g_.OneOf(kTargets);
        s->e = {g_.IntExpr(scope_, kExprDepth)};
        return s;
    }

    StmtPtr AssignStr() {
        auto s = New(SKind::AssignStr);
        s->var = g_.OneOf(scope_.strs);
        s->e = {g_.StrExpr(scope_, kExprDepth)};
        return s;
    }

    StmtPtr SubStore() {
        auto s = New(SKind::SubStore);
        s->var = g_.OneOf(scope_.strs);
        s->k = g_.Pick(3);
        s->e = {g_.Plain(scope_, 1), g_.Plain(scope_, 1), g_.StrExpr(scope_, 2)};
        return s;
    }

    StmtPtr Bump() {
        auto s = New(SKind::Bump);
        s->var = g_.OneOf(kTargets);
        s->var2 = g_.OneOf(scope_.strs);
        return s;
    }

    StmtPtr If(int nesting, LoopContext loop) {
        auto s = New(SKind::If);
        int branches = 1 + g_.Pick(3);
        // Each pass adds one condition and its block, the pairing by index that Interpreter and
        // Printer rely on; the else block may come only after all of them.
        for (int i = 0; i < branches; ++i) {
            s->e.push_back(g_.IntExpr(scope_, kExprDepth));
            s->blocks.push_back(Statements(1 + g_.Pick(2), nesting - 1, loop));
        }
        s->hasElse = g_.Chance(50);
        if (s->hasElse) s->blocks.push_back(Statements(1 + g_.Pick(2), nesting - 1, loop));
        return s;
    }

    // A literal label of the selector's class; one character literals are
    // characters in a procedure, which compare like one-character strings.
    ExprPtr Label(bool numeric) {
        if (numeric) {
            auto e = Generator::Make(Kind::IntLit);
            e->value = g_.Between(-3, 12);
            return e;
        }
        auto e = Generator::Make(Kind::StrLit);
        e->text = g_.Text(3);
        return e;
    }

    // A string selector that is no character: how a character selector
    // compares with a range of longer strings is left open.
    ExprPtr StringSelector() {
        ExprPtr e = g_.StrExpr(scope_, 2);
        bool character = e->kind == Kind::Chr || (e->kind == Kind::StrLit && e->text.size() == 1);
        if (!character) return e;
        auto empty = Generator::Make(Kind::StrLit);
        return Generator::Make(Kind::Concat, {}, {e, empty});
    }

    StmtPtr Case(int nesting, LoopContext loop) {
        bool numeric = g_.Chance(60);
        auto s = New(numeric ? SKind::CaseInt : SKind::CaseStr);
        s->e = {numeric ? g_.Plain(scope_, 2) : StringSelector()};
        int whens = 1 + g_.Pick(3);
        for (int i = 0; i < whens; ++i) {
            When w;
            int labels = 1 + g_.Pick(3);
            for (int l = 0; l < labels; ++l) {
                ExprPtr lo = Label(numeric);
                // The two ends are independent draws, so a range may be reversed, and labels of
                // different branches may overlap.
                ExprPtr hi = g_.Chance(40) ? Label(numeric) : nullptr;
                w.labels.emplace_back(lo, hi);
            }
            w.body = Statements(1 + g_.Pick(2), nesting - 1, loop);
            s->whens.push_back(std::move(w));
        }
        s->hasElse = g_.Chance(50);
        if (s->hasElse) s->blocks.push_back(Statements(1, nesting - 1, loop));
        return s;
    }

    // Numbers the counter by loop depth, so nested loops never share one: a `for` inside an
    // outermost `while` uses f2 beside w1. Loops that follow each other do share, which works
    // because each sets its counter at its start. The depth must stay within the counters that
    // Main declares.
    std::string Counter(char letter, const LoopContext& loop) const { return std::string(1, letter) + std::to_string(loop.depth + 1); }

    StmtPtr For(int nesting, LoopContext loop) {
        auto s = New(SKind::For);
        s->var = Counter('f', loop);
        s->down = g_.Chance(30);
        Int from = g_.Between(-2, 4);
        auto a = Generator::Make(Kind::IntLit);
        a->value = from;
        ExprPtr b = Generator::Make(Kind::IntLit);
        // A draw of -1 puts the limit on the wrong side of the start, for a loop without a pass:
        // from 2 up to 1, or from 2 down to 3. Otherwise the distance is at most 4, giving no more
        // than five passes.
        b->value = s->down ? from - g_.Between(-1, 4) : from + g_.Between(-1, 4);
        // This limit is computed at run time, yet the mask of 3, filled in on the next line, keeps
        // it within 0 .. 3. With starts of -2 to 4 the loop makes at most six passes, whatever the
        // expression yields.
        if (g_.Chance(25)) b = Generator::Make(Kind::Binary, "&", {g_.Plain(scope_, 1), Generator::Make(Kind::IntLit)});
        if (b->kind == Kind::Binary) b->kids[1]->value = 3;
        s->e = {a, b};
        s->k = g_.Chance(30) ? g_.Between(2, 3) : 1;
        s->blocks = {Statements(1 + g_.Pick(3), nesting - 1, {loop.depth + 1, false})};
        return s;
    }

    StmtPtr Do(int nesting, LoopContext loop) {
        auto s = New(SKind::Do);
        ExprPtr n = Generator::Make(Kind::IntLit);
        n->value = g_.Between(0, 3);
        if (g_.Chance(30)) {
            auto three = Generator::Make(Kind::IntLit);
            three->value = 3;
            // Masked to 0 .. 3, since no counter bounds this loop.
            n = Generator::Make(Kind::Binary, "&", {g_.Plain(scope_, 1), three});
        }
        s->e = {n};
        s->blocks = {Statements(1 + g_.Pick(3), nesting - 1, {loop.depth + 1, false})};
        return s;
    }

    StmtPtr Loop(int nesting, LoopContext loop) {
        static constexpr SKind kKinds[] = {SKind::While, SKind::Loop, SKind::Repeat};
        auto s = New(g_.OneOf(kKinds));
        s->var = Counter('w', loop);
        // This bound ends the loop after at most four passes, whatever the random condition does.
        s->k = g_.Between(1, 4);
        s->e = {g_.IntExpr(scope_, 2)};
        // Repeat gets no `continue`, like For and Do. In While and Loop the counter is raised
        // ahead of the generated statements, so a `continue` cannot skip the step that ends the
        // loop.
        bool continueOk = s->kind != SKind::Repeat;
        s->blocks = {Statements(1 + g_.Pick(3), nesting - 1, {loop.depth + 1, continueOk})};
        return s;
    }

    StmtPtr Jump(LoopContext loop) {
        auto s = New(loop.continueOk && g_.Chance(40) ? SKind::Continue : SKind::Break);
        s->e = {g_.IntExpr(scope_, 2)};
        return s;
    }

    // The integer variables that assignments and Bump may write. A loop counter among them could
    // keep a loop from ending.
    static inline const std::vector<std::string> kTargets = {"i", "j", "k"};
    Generator& g_;
    const Scope& scope_;
};

// Writes the statement tree as source, two blanks per level. What it adds around the random parts,
// such as the counter lines of loops, has its match in Interpreter::Loop; a change to one needs
// the same change in the other.
class Printer {
public:
    // The type is written e2e::Block because the method of the same name hides it inside this
    // class.
    std::string Block(const e2e::Block& block, int indent) {
        std::string out;
        for (const StmtPtr& s : block) out += Statement(*s, indent);
        return out;
    }

private:
    static std::string Pad(int indent) { return std::string(static_cast<std::size_t>(indent) * 2, ' '); }

    std::string Line(int indent, const std::string& text) { return Pad(indent) + text + "\n"; }

    std::string Statement(const Stmt& s, int n) {
        switch (s.kind) {
        case SKind::AssignInt:
        case SKind::AssignStr: return Line(n, s.var + " = " + Print(*s.e[0]));
        case SKind::SubStore: {
            std::string index = s.k == 1 ? Print(*s.e[0]) : Print(*s.e[0]) + (s.k == 0 ? ":" : " .. ") + Print(*s.e[1]);
            return Line(n, s.var + "[" + index + "] = " + Print(*s.e[2]));
        }
        case SKind::Bump: return Line(n, "Bump(" + s.var + ", " + s.var2 + ")");
        case SKind::Break:
        case SKind::Continue:
            return Line(n, "if " + Print(*s.e[0])) + Line(n + 1, s.kind == SKind::Break ? "break" : "continue") + Line(n, "endif");
        case SKind::If: return If(s, n);
        case SKind::CaseInt:
        case SKind::CaseStr: return Case(s, n);
        default: return Loop(s, n);
        }
    }

    std::string If(const Stmt& s, int n) {
        std::string out;
        for (std::size_t i = 0; i < s.e.size(); ++i) {
            out += Line(n, (i == 0 ? "if " : "elseif ") + Print(*s.e[i])) + Block(s.blocks[i], n + 1);
        }
        if (s.hasElse) out += Line(n, "else") + Block(s.blocks.back(), n + 1);
        return out + Line(n, "endif");
    }

    std::string Case(const Stmt& s, int n) {
        std::string out = Line(n, "case " + Print(*s.e[0]));
        for (const When& w : s.whens) {
            std::string labels;
            for (const auto& [lo, hi] : w.labels) {
                labels += (labels.empty() ? "" : ", ") + Print(*lo) + (hi ? " .. " + Print(*hi) : "");
            }
            out += Line(n + 1, "when " + labels) + Block(w.body, n + 2);
        }
        if (s.hasElse) out += Line(n + 1, "otherwise") + Block(s.blocks[0], n + 2);
        return out + Line(n, "endcase");
    }

    std::string Loop(const Stmt& s, int n) {
        const std::string& c = s.var;
        std::string k = std::to_string(s.k);
        std::string body = Block(s.blocks[0], n + 1);
        switch (s.kind) {
        case SKind::While:
            // The condition is always put in parentheses. Without them `w1 < 3 and i or j` would
            // group as `(w1 < 3 and i) or j`, and a true j would keep the loop going past its
            // bound.
            return Line(n, c + " = 0") + Line(n, "while " + c + " < " + k + " and " + Operand(*s.e[0], true)) +
                   Line(n + 1, c + " = " + c + " + 1") + body + Line(n, "endwhile");
        case SKind::Loop:
            // The bound check stands ahead of the body, so the generated statements run at most k
            // times: with k = 2 the third round only raises the counter to 3 and breaks.
            return Line(n, c + " = 0") + Line(n, "loop") + Line(n + 1, c + " = " + c + " + 1") + Line(n + 1, "if " + c + " > " + k) +
                   Line(n + 2, "break") + Line(n + 1, "endif") + body + Line(n, "endloop");
        case SKind::Repeat:
            return Line(n, c + " = 0") + Line(n, "repeat") + Line(n + 1, c + " = " + c + " + 1") + body +
                   Line(n, "until " + c + " >= " + k + " or " + Operand(*s.e[0], true));
        case SKind::Do: return Line(n, "do " + Print(*s.e[0]) + " times") + body + Line(n, "enddo");
        default: {
            // The step has no sign for `downto` either, since the keyword gives the direction; a
            // step of 1 is left out.
            std::string step = s.k != 1 ? " by " + std::to_string(s.k) : "";
            return Line(n, "for " + c + " = " + Print(*s.e[0]) + (s.down ? " downto " : " to ") + Print(*s.e[1]) + step) + body +
                   Line(n, "endfor");
        }
        }
    }
};

// Generated strings hold letters, digits, blanks and minus signs only,
// which quiprun prints as they are, between quotes.
std::string Quote(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

// Globals g0..g5 at 0..0x14, gs at 0x18 (62 bytes), gt at 0x56.
GeneratedProgram GenerateProgram(std::uint64_t seed) {
    Generator g(seed);
    Program p;
    // Each helper gets a scope of just its own parameters, the names that CallCalc, CallJoin and
    // the Bump case enter into their Env. The helpers are drawn before Main, and moving these
    // lines would change the program of every seed.
    p.calcBody = g.Plain({{"ca", "cb"}, {}, false}, 2);
    p.joinBody = g.StrExpr({{"jn"}, {"jx"}, false}, 2);
    p.bumpInt = g.IntExpr({{"bn"}, {}, false}, 2);
    p.bumpStr = g.StrExpr({{"bn"}, {"bs"}, false}, 2);

    // These names must exist both in `env` below and in the declarations of Main in the source
    // text.
    Scope main{{"i", "j", "k", "w1", "w2", "f1", "f2"}, {"s", "t"}, true};
    StatementGenerator statements(g, main);
    // Three to six statements at nesting 2, which limits loops to two deep and thus to the
    // counters w1, w2, f1 and f2.
    Block body = statements.Statements(3 + g.Pick(4), 2, {});
    ExprPtr final = g.IntExpr(main, 3);

    Env env;
    // Must equal the lengths declared for s and t in the source text, or the evaluator and the
    // compiled program would cut strings differently.
    env.maxima = {{"s", 40}, {"t", 12}};
    env.ints = {{"w1", 0}, {"w2", 0}, {"w3", 0}, {"f1", 0}, {"f2", 0}, {"f3", 0}};
    std::string init;
    for (const char* v : {"i", "j", "k"}) {
        // The starting value goes into both `env` and the source, so the two begin from the same
        // state.
        Int value = g.Between(-50, 50);
        env.ints[v] = value;
        init += std::string("  ") + v + " = " + LiteralText(value) + "\n";
    }
    for (const char* v : {"s", "t"}) {
        std::string text = g.Text(8);
        env.strs[v] = Truncate(text, env.maxima[v]);
        init += std::string("  ") + v + " = \"" + text + "\"\n";
    }
    Interpreter(p, env).Run(body);
    // Evaluated after the statements have run, as the source assigns g5 at the end of Main.
    Int last = EvalInt(p, *final, env);

    GeneratedProgram out;
    Printer printer;
    // Main works on local variables and copies them to the globals at its end. gs and gt are
    // declared longer than s and t, 60 against 40 and 20 against 12, so these copies lose nothing.
    out.source = "integer g0, g1, g2, g3, g4, g5\n"
                 "string gs[60], gt[20]\n"
                 "integer proc Calc(integer ca, integer cb)\n"
                 "  return(" + Print(*p.calcBody) + ")\n"
                 "end\n"
                 "string proc Join(string jx, integer jn)\n"
                 "  return(" + Print(*p.joinBody) + ")\n"
                 "end\n"
                 "proc Bump(var integer bn, var string bs)\n"
                 "  bn = " + Print(*p.bumpInt) + "\n"
                 "  bs = " + Print(*p.bumpStr) + "\n"
                 "end\n"
                 "proc Main()\n"
                 "  integer i, j, k, w1, w2, w3, f1, f2, f3\n"
                 "  string s[40], t[12]\n"
                 "  w1 = 0\n  w2 = 0\n  w3 = 0\n  f1 = 0\n  f2 = 0\n  f3 = 0\n" +
                 init + printer.Block(body, 1) +
                 "  g0 = i\n  g1 = j\n  g2 = k\n  g3 = f1\n  g4 = w1\n"
                 "  g5 = " + Print(*final) + "\n"
                 "  gs = s\n  gt = t\n"
                 "end\n";
    // The keys are the hexadecimal offsets of the globals: six integers of 4 bytes fill 0x00 to
    // 0x17, so gs starts at 0x18, and its 62 bytes put gt at 0x18 + 0x3E = 0x56. Another global or
    // another length for gs moves the keys behind it.
    out.globals = {{"G0000", std::to_string(env.ints["i"])},  {"G0004", std::to_string(env.ints["j"])},
                   {"G0008", std::to_string(env.ints["k"])},  {"G000C", std::to_string(env.ints["f1"])},
                   {"G0010", std::to_string(env.ints["w1"])}, {"G0014", std::to_string(last)},
                   {"G0018", Quote(env.strs["s"])},           {"G0056", Quote(env.strs["t"])}};
    return out;
}

}  // namespace e2e
