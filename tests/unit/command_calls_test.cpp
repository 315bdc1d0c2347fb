// Calls of built-in commands whose arguments name definitions (menus,
// keydefs, datadefs, helpdefs, procedures), compiled in process with the
// definitions placed at chosen addresses, and the call by name that command
// maps and menus use.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "code_bytes.h"
#include "codegen/block.h"
#include "codegen/code_buffer.h"
#include "codegen/statements.h"
#include "compiler_fixture.h"
#include "decls/commands.h"
#include "diagnostic_line.h"
#include "source/lexer.h"
#include "symbols/symbols.h"
#include "tables/builtin_tables.h"

namespace {

using quip::SymbolKind;
using quiptest::Bytes;
using quiptest::Cat;
using quiptest::DiagnosticLine;
namespace op = quiptest::op;

// The two bytes of a built-in command numbered 256 or more.
Bytes Command(int number) {
    return {static_cast<std::uint8_t>(247 + number / 256), static_cast<std::uint8_t>(number % 256)};
}

Bytes Word(int value) { return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF)}; }

// The reference to a definition at `address`: LDLITINT and the address.
Bytes Reference(int address) { return Cat({{op::LoadSWord}, Word(address)}); }

class CommandCallTest : public quiptest::CompilerTest {
protected:
    // Opens `statements` as the body of a procedure.
    void OpenBody(std::string_view statements) {
        OpenText(statements);
        quip::SetContext(quip::Context::ProcBody);
    }

    // A defined global of `kind` at `address`.
    quip::Symbol& Define(std::string_view name, SymbolKind kind, int address, quip::ValueType type = 0) {
        quip::Symbol* s =
            quip::DeclareSymbol(quip::SourcePos{}, quip::kDeclareGlobal, quip::g_symbols.global, name).symbol;
        s->kind = kind;
        s->type = type;
        s->flags = quip::sf::kDefinition;
        s->address = address;
        return *s;
    }

    // Compiles the opened statements; the code they produced.
    Bytes CompileBody() {
        quip::GetNextToken();
        quip::CompileStatements();
        return Bytes(quip::g_code.bytes, quip::g_code.bytes + quip::g_code.pc);
    }
};

constexpr int kSetMenuBar = 895;
constexpr int kMenuAddress = 0x120;
constexpr int kFarAddress = 40000;  // beyond the signed 16-bit range

// A menu is passed as its reference by PUSHINT; an integer variable by its
// value as a long. Passing a variable does not change how a later menu
// argument is pushed.
TEST_F(CommandCallTest, SetMenuBarTakesAMenuOrAnIntegerVariable) {
    OpenBody("SetMenuBar(MyMenu)\nSetMenuBar(n)\nSetMenuBar(MyMenu)\n");
    Define("MyMenu", SymbolKind::Menu, kMenuAddress, quip::vt::kInteger);
    Define("n", SymbolKind::Data, 8, quip::vt::kInteger);
    const Bytes menuCall = Cat({Reference(kMenuAddress), {op::PushInt}, Command(kSetMenuBar)});
    const Bytes variableCall = Cat({{op::LoadGlobalShort, 8, op::PushLong}, Command(kSetMenuBar)});
    EXPECT_EQ(CompileBody(), Cat({menuCall, variableCall, menuCall}));
}

// References beyond 32767 reach the editor intact for menus passed where an
// integer may stand, keydefs and helpdefs; for procedures and datadefs the
// run ends with the LDLITINT message naming the file, line and column, the
// parameter's word and the offset (as a 16-bit number).
TEST_F(CommandCallTest, FarReferencesOfSomeKindsAreFatal) {
    struct Case {
        std::string_view statement;
        SymbolKind kind;
        std::string_view word;  // empty: accepted
    };
    const Case cases[] = {
        {"SetMenuBar(D)", SymbolKind::Menu, ""},
        {"Disable(D)", SymbolKind::KeyDef, ""},
        {"QuickHelp(D)", SymbolKind::HelpDef, ""},
        {"InsertData(D)", SymbolKind::DataDef, "datadef ptr"},
        {"n = Hook(1, D)", SymbolKind::Procedure, "function"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.statement));
        TearDown();
        SetUp();
        OpenBody(c.statement);
        Define("D", c.kind, kFarAddress);
        Define("n", SymbolKind::Data, 8, quip::vt::kInteger);
        if (c.word.empty()) {
            Bytes code = CompileBody();
            EXPECT_EQ(Bytes(code.begin(), code.begin() + 3), Reference(kFarAddress));
            continue;
        }
        const std::string column = c.statement.starts_with("n") ? "13" : "12";
        const std::string message = "(" + Dir() + "/t.s:1:" + column + ") LDLITINT " + std::string(c.word) +
                                    " may not work with offset: " + std::to_string(kFarAddress - 65536);
        ExpectFatal([&] { CompileBody(); }, message);
    }
}

// A keydef parameter of a procedure passes the reference it holds.
TEST_F(CommandCallTest, ReferenceHeldByAParameterIsLoaded) {
    OpenBody("Disable(k)");
    quip::Symbol* k = quip::DeclareSymbol(quip::SourcePos{}, 0, quip::g_symbols.local, "k").symbol;
    k->kind = SymbolKind::Data;
    k->type = quip::vt::kKeyDefParam;
    k->flags = quip::sf::kDefinition;
    k->address = 12;
    EXPECT_EQ(CompileBody(), Cat({{op::LoadLocalShort, 12, op::PushInt}, Command(352)}));
}

// Call by name: a procedure or menu of the global table, else a built-in
// command; any other name ends the run.
TEST_F(CommandCallTest, CallByNameFindsProceduresMenusAndCommands) {
    OpenBody("P() MyMenu() AddLine() Right(2)");
    Define("P", SymbolKind::Procedure, 0x40);
    Define("MyMenu", SymbolKind::Menu, kMenuAddress, quip::vt::kInteger);
    quip::GetNextToken();
    for (int i = 0; i < 4; ++i) quip::CompileCallByName();
    const Bytes code(quip::g_code.bytes, quip::g_code.bytes + quip::g_code.pc);
    EXPECT_EQ(code, Cat({{op::Call}, Word(0x40), {op::CallMenu}, Word(kMenuAddress), {40, 2, 2}}));
    EXPECT_TRUE(quip::g_symbols.global.Find("P")->Has(quip::sf::kUsed));
}

TEST_F(CommandCallTest, CallByNameOfAnUnknownNameIsFatal) {
    OpenBody("\n  NoSuch()");
    ExpectFatal(
        [] {
            quip::GetNextToken();
            quip::CompileCallByName();
        },
        DiagnosticLine(335, 2, 3, "Undefined symbol 'NoSuch' encountered"));
}

}  // namespace
