// The reserved words of the language with their token kinds, in the order of
// their kinds. Names are lower case; the lexer matches them ignoring case.
// The table is in the header: the name table's first index is computed from
// it when the program is built.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "tables/token_kind.h"

namespace quip::tables {

struct Keyword {
    std::string_view name;  // lower case
    TokenKind kind;
};

inline constexpr std::size_t kKeywordCount = 66;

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

namespace detail {

constexpr bool NamesAreLowerCaseAndUnique() {
    for (std::size_t i = 0; i < kKeywords.size(); ++i) {
        for (const char c : kKeywords[i].name) {
            if (c < 'a' || c > 'z') return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (kKeywords[j].name == kKeywords[i].name) return false;
        }
    }
    return true;
}

}  // namespace detail

static_assert(detail::NamesAreLowerCaseAndUnique());

constexpr std::span<const Keyword> KeywordList() { return kKeywords; }

}  // namespace quip::tables
