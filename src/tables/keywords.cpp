// The reserved words of the language with their token kinds, in the order of
// their kinds. Names are lower case; the lexer matches them ignoring case.
#include <array>
#include <cstddef>
#include <string_view>

#include "tables/keywords.h"

#include "base/hash.h"

namespace quip::tables {
namespace {

constexpr std::array<Keyword, kKeywordCount> kKeywords = {{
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
static_assert(NamesAreLowerCaseAndUnique());

constexpr std::array<std::uint32_t, kKeywordCount> BuildHashes() {
    std::array<std::uint32_t, kKeywordCount> hashes{};
    for (std::size_t i = 0; i < kKeywordCount; ++i) hashes[i] = NameHash(kKeywords[i].name);
    return hashes;
}
constexpr std::array<std::uint32_t, kKeywordCount> kHashes = BuildHashes();

}  // namespace

std::span<const Keyword> KeywordList() { return kKeywords; }

std::span<const std::uint32_t> KeywordHashes() { return kHashes; }

}  // namespace quip::tables
