// The reserved words of the language and their token kinds.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "tables/token_kind.h"

namespace quip::tables {

// Pairs the reserved words of the language with their token kinds in one constant array. Code can
// read the array directly in constant expressions, or take it at run time as a span. The rows
// follow the kinds and are not sorted by name, so a binary search by name would fail. A new word
// needs its row and a higher count together.
struct Keyword {
    // Views a string literal, so a row owns no memory. A digit, underscore or capital here stops
    // the build.
    std::string_view name;  // lower case
    TokenKind kind;
};

// Must equal the number of rows below. With more rows than this the array does not compile. With
// 67 and the same 66 rows, the last row would get an empty name, which the build check accepts
// because it has no character to refuse and no equal before it.
inline constexpr std::size_t kKeywordCount = 66;

// In the order of their kinds. Names are lower case; the lexer matches them
// ignoring case. A constant here, so that the name table's first state can
// be worked out when the program is built.
inline constexpr std::array<Keyword, kKeywordCount> kKeywords = {{
//   name          kind
    {"not",        TokenKind::Not},
    {"mod",        TokenKind::Mod},
    {"shr",        TokenKind::Shr},
    {"shl",        TokenKind::Shl},
    {"in",         TokenKind::In},
    {"and",        TokenKind::And},
    {"or",         TokenKind::Or},
    {"by",         TokenKind::By},
    {"do",         TokenKind::Do},
    {"if",         TokenKind::If},
    {"abs",        TokenKind::Abs},
    {"asc",        TokenKind::Asc},
    {"chr",        TokenKind::Chr},
    {"dll",        TokenKind::Dll},
    {"end",        TokenKind::End},
    {"for",        TokenKind::For},
    {"iif",        TokenKind::Iif},
    {"max",        TokenKind::Max},
    {"min",        TokenKind::Min},
    {"str",        TokenKind::Str},
    {"var",        TokenKind::Var},
    {"case",       TokenKind::Case},
    {"else",       TokenKind::Else},
    {"goto",       TokenKind::Goto},
    {"halt",       TokenKind::Halt},
    {"loop",       TokenKind::Loop},
    {"menu",       TokenKind::Menu},
    {"proc",       TokenKind::Proc},
    {"when",       TokenKind::When},
    {"break",      TokenKind::Break},
    {"color",      TokenKind::Color},
    {"enddo",      TokenKind::EndDo},
    {"endif",      TokenKind::EndIf},
    {"until",      TokenKind::Until},
    {"while",      TokenKind::While},
    {"binary",     TokenKind::Binary},
    {"cfgint",     TokenKind::CfgInt},
    {"cfgstr",     TokenKind::CfgStr},
    {"chrset",     TokenKind::ChrSet},
    {"cmdmap",     TokenKind::CmdMap},
    {"config",     TokenKind::Config},
    {"elseif",     TokenKind::ElseIf},
    {"endfor",     TokenKind::EndFor},
    {"keydef",     TokenKind::KeyDef},
    {"length",     TokenKind::Length},
    {"public",     TokenKind::Public},
    {"repeat",     TokenKind::Repeat},
    {"return",     TokenKind::Return},
    {"sizeof",     TokenKind::SizeOf},
    {"string",     TokenKind::String},
    {"tabset",     TokenKind::TabSet},
    {"datadef",    TokenKind::DataDef},
    {"endcase",    TokenKind::EndCase},
    {"endloop",    TokenKind::EndLoop},
    {"forward",    TokenKind::Forward},
    {"helpdef",    TokenKind::HelpDef},
    {"integer",    TokenKind::Integer},
    {"keyname",    TokenKind::KeyName},
    {"menubar",    TokenKind::MenuBar},
    {"constant",   TokenKind::Constant},
    {"continue",   TokenKind::Continue},
    {"endwhile",   TokenKind::EndWhile},
    {"register",   TokenKind::Register},
    {"endconfig",  TokenKind::EndConfig},
    {"otherwise",  TokenKind::Otherwise},
    {"protected",  TokenKind::Protected},
}};

// The span covers the constant array itself, so it stays valid for the whole run. This call is not
// constexpr; constant expressions must use kKeywords.
std::span<const Keyword> KeywordList();

}  // namespace quip::tables
