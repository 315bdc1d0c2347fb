// Token kinds delivered by the lexer. The numbers are part of the compiler's
// data: kinds below 27 index the operator table of the expression compiler,
// and keyword kinds are stored in the keyword table.
#pragma once

#include <cstdint>

namespace quip {

enum class TokenKind : std::uint8_t {
    Invalid = 0,
    Identifier = 1,
    OpenBracket = 2,   // [
    OpenParen = 3,     // (
    Tilde = 4,         // ~
    Not = 5,
    Mod = 6,
    Slash = 7,         // /
    Star = 8,          // *
    Minus = 9,         // -
    Plus = 10,         // +
    Shr = 11,
    Shl = 12,
    Greater = 13,      // >
    GreaterEqual = 14, // >=
    LessEqual = 15,    // <=
    Less = 16,         // <
    NotEqual = 17,     // <>
    EqualEqual = 18,   // ==
    Ampersand = 19,    // &
    Caret = 20,        // ^
    Bar = 21,          // |
    In = 22,
    And = 23,
    Or = 24,
    Equals = 25,       // =
    Comma = 26,        // ,
    By = 28,
    Do = 29,
    If = 30,
    Abs = 31,
    Asc = 32,
    Chr = 33,
    Dll = 34,
    End = 35,
    For = 36,
    Iif = 37,
    Max = 38,
    Min = 39,
    Str = 40,
    Var = 41,
    Case = 42,
    Else = 43,
    Goto = 44,
    Halt = 45,
    Loop = 46,
    Menu = 47,
    Proc = 48,
    When = 49,
    Break = 50,
    Color = 51,
    EndDo = 52,
    EndIf = 53,
    Until = 54,
    While = 55,
    Binary = 56,
    CfgInt = 57,
    CfgStr = 58,
    ChrSet = 59,
    CmdMap = 60,
    Config = 61,
    ElseIf = 62,
    EndFor = 63,
    KeyDef = 64,
    Length = 65,
    Public = 66,
    Repeat = 67,
    Return = 68,
    SizeOf = 69,
    String = 70,
    TabSet = 71,
    DataDef = 72,
    EndCase = 73,
    EndLoop = 74,
    Forward = 75,
    HelpDef = 76,
    Integer = 77,
    KeyName = 78,
    MenuBar = 79,
    Constant = 80,
    Continue = 81,
    EndWhile = 82,
    Register = 83,
    EndConfig = 84,
    Otherwise = 85,
    Protected = 86,
    Defined = 87,      // a keyword only while a #if condition is evaluated
    EndOfFile = 89,
    Colon = 90,        // :
    Semicolon = 91,    // ;
    KeyNameToken = 92, // a key name, or the key-name start '<' first on a line
    StringLiteral = 93,
    Number = 94,
    CloseParen = 95,   // )
    CloseBracket = 96, // ]
    Dot = 98,          // .
    DotDot = 99,       // ..
    Dollar = 100,      // $
    Hash = 102,        // #
    LineEnd = 103,     // never delivered: line ends are skipped
    Blank = 104,       // never delivered: blanks are skipped
};

}  // namespace quip
