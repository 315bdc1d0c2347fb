// Statements, variables and assignment, end to end: the code each construct
// compiles to, byte for byte, and the messages of its error cases.
//
// Byte values used below (accumulator machine, operand stack):
//   A4 load 0, A5 load 1, A6 b load literal, BA w bytes inline string
//   AB/B4 b load/store local, AD/B6 b load/store global,
//   AA sw address of local, AE w address of global
//   9D push, 91 push 1, 9C drop, CB copy top, CD exchange
//   D6 inc, D7 dec, DC negate, DD *, E0 +, E1 -, E9 <, EA >, F1 ==
//   ED string <, F3 string ==, B0 length, B9 store through address
//   BC b / BD copy string (fixed / run-time maximum), BE b append string,
//   BF b store character, C2 b substring, C4 b / C5 substring store
//   CE/CF/D0 w jump / if not 0 / if 0, D1/D2/D3 b their short forms
//   92 w init local string, 95 w parameter bytes, 96 w frame size,
//   97 return, 98 halt, 99 w call
#include <gtest/gtest.h>

#include "diagnostic_line.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "code_bytes.h"
#include "harness.h"

namespace {

using e2e::Bytes;
using e2e::Hex;
using e2e::TempDir;

// The code of one procedure-like block written with symbolic jump targets.
// Jumps are written in their long form (206, 207, 208); Link() lays the
// block out the way the end-of-block pass does: in the order the jumps were
// emitted, a jump whose displacement (target minus the offset of the
// displacement field) fits a signed byte becomes the short form, which moves
// everything behind it down by one byte before the next jump is judged.
class Asm {
public:
    Asm& B(std::initializer_list<int> bytes) {
        for (int b : bytes) items_.push_back({Kind::Byte, b, {}});
        return *this;
    }
    Asm& J(int opcode, const std::string& label) {
        items_.push_back({Kind::Jump, opcode, label});
        return *this;
    }
    Asm& L(const std::string& label) {
        items_.push_back({Kind::Label, 0, label});
        return *this;
    }

    Bytes Link() const {
        std::vector<std::string> targets;
        for (const Item& item : items_) {
            if (item.kind == Kind::Jump) targets.push_back(item.label);
        }
        std::vector<bool> isShort(targets.size(), false);
        for (std::size_t k = 0; k < targets.size(); ++k) {
            Layout layout = Lay(isShort);
            int displacement = layout.labels.at(targets[k]) - (layout.jumpAt[k] + 1);
            isShort[k] = displacement >= -128 && displacement <= 127;
        }
        Layout layout = Lay(isShort);
        Bytes out;
        std::size_t k = 0;
        for (const Item& item : items_) {
            if (item.kind == Kind::Byte) {
                out.push_back(static_cast<std::uint8_t>(item.value));
            } else if (item.kind == Kind::Jump) {
                int displacement = layout.labels.at(item.label) - (layout.jumpAt[k] + 1);
                if (isShort[k]) {
                    out.push_back(static_cast<std::uint8_t>(item.value + 3));  // 209, 210, 211
                    out.push_back(static_cast<std::uint8_t>(displacement & 0xFF));
                } else {
                    out.push_back(static_cast<std::uint8_t>(item.value));
                    e2e::PutU16(out, static_cast<unsigned>(displacement) & 0xFFFF);
                }
                ++k;
            }
        }
        return out;
    }

private:
    enum class Kind { Byte, Jump, Label };
    struct Item {
        Kind kind;
        int value;
        std::string label;
    };
    struct Layout {
        std::map<std::string, int> labels;
        std::vector<int> jumpAt;
    };

    Layout Lay(const std::vector<bool>& isShort) const {
        Layout layout;
        int pc = 0;
        for (const Item& item : items_) {
            if (item.kind == Kind::Byte) {
                ++pc;
            } else if (item.kind == Kind::Jump) {
                bool shortJump = isShort[layout.jumpAt.size()];
                layout.jumpAt.push_back(pc);
                pc += shortJump ? 2 : 3;
            } else {
                layout.labels[item.label] = pc;
            }
        }
        return layout;
    }

    std::vector<Item> items_;
};

Bytes Zeros(std::size_t n) { return Bytes(n, 0); }

using quiptest::Cat;

Bytes Text(std::string_view text) {
    Bytes out;
    e2e::PutText(out, text);
    return out;
}

std::string Msg(int code, int line, int column, const std::string& text) {
    return quiptest::DiagnosticLine(code, line, column, text);
}

// The message lines of a run, without the lines of progress dots; with
// `usageNotes` false also without the notes about unused names, which the
// small sources below draw as a matter of course.
std::vector<std::string> Messages(const std::string& output, bool usageNotes = false) {
    std::vector<std::string> out;
    for (const std::string& line : e2e::Messages(output)) {
        if (!usageNotes && (line.starts_with("Note    0001") || line.starts_with("Note    0002"))) continue;
        out.push_back(line);
    }
    return out;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// Sources of the code tables: two global integers, n at 0 and m at 4, then
// Main at offset 8 with the given body.
const char kTwoGlobals[] = "integer n, m\n";

std::string MainWith(const std::string& globals, const std::string& body) {
    return globals + "proc Main()\n" + body + "end\n";
}

struct CodeCase {
    const char* name;
    std::string globals;
    std::size_t globalBytes;  // all zero
    std::string body;
    Bytes main;
    std::vector<std::string> messages = {};  // besides the notes on unused names
};

void CheckCodeCases(const std::vector<CodeCase>& cases) {
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        e2e::Compiled r = e2e::Compile(dir, MainWith(c.globals, c.body));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(Joined(Messages(r.output)), Joined(c.messages));
        EXPECT_EQ(r.entry[0], c.globalBytes);
        EXPECT_EQ(Hex(r.code), Hex(Cat({Zeros(c.globalBytes), c.main})));
    }
}

// ---------------------------------------------------------------------------
// Branches, loops, jumps.

TEST(Statements, BranchesAndLoopsCompileToTheirJumpSequences) {
    std::vector<CodeCase> cases = {
        // Every branch but the last ends with a jump to the common end;
        // the failed test of each branch goes to the next one.
        {"if/elseif/elseif/else", kTwoGlobals, 8,
         "  if n\n"
         "    m = 1\n"
         "  elseif m\n"
         "    m = 2\n"
         "  elseif n == 3\n"
         "    m = 3\n"
         "  else\n"
         "    m = 4\n"
         "  endif\n",
         Asm()
             .B({0xAD, 0}).J(208, "b2").B({0xA5, 0xB6, 4}).J(206, "end")
             .L("b2").B({0xAD, 4}).J(208, "b3").B({0xA6, 2, 0xB6, 4}).J(206, "end")
             .L("b3").B({0xAD, 0, 0x9D, 0xA6, 3, 0xF1}).J(208, "else").B({0xA6, 3, 0xB6, 4}).J(206, "end")
             .L("else").B({0xA6, 4, 0xB6, 4})
             .L("end").B({0x97})
             .Link()},
        // The logical not before a conditional jump is dropped and the jump inverted.
        {"if not", kTwoGlobals, 8, "  if not n\n    m = 1\n  endif\n",
         Asm().B({0xAD, 0}).J(207, "end").B({0xA5, 0xB6, 4}).L("end").B({0x97}).Link()},
        {"while not", kTwoGlobals, 8, "  while not n\n    m = 1\n  endwhile\n",
         Asm().L("h").B({0xAD, 0}).J(207, "x").B({0xA5, 0xB6, 4}).J(206, "h").L("x").B({0x97}).Link()},
        // The test at the end jumps back while the condition is false.
        {"repeat until", kTwoGlobals, 8, "  repeat\n    n = m\n  until n\n",
         Asm().L("h").B({0xAD, 4, 0xB6, 0, 0xAD, 0}).J(208, "h").B({0x97}).Link()},
        {"repeat until not", kTwoGlobals, 8, "  repeat\n    n = m\n  until not n\n",
         Asm().L("h").B({0xAD, 4, 0xB6, 0, 0xAD, 0}).J(207, "h").B({0x97}).Link()},
        // The jump over the break lands on the jump back to the head, so it
        // goes to the head directly.
        {"loop with break", kTwoGlobals, 8,
         "  loop\n    n = m\n    if n\n      break\n    endif\n  endloop\n",
         Asm().L("h").B({0xAD, 4, 0xB6, 0, 0xAD, 0}).J(208, "h").J(206, "x").J(206, "h").L("x").B({0x97}).Link()},
        // The inner break lands on the outer jump back, so it goes to the
        // outer head; nothing leaves the outer loop.
        {"break of a nested loop", kTwoGlobals, 8,
         "  loop\n    loop\n      if n\n        break\n      endif\n    endloop\n  endloop\n",
         Asm().L("h").B({0xAD, 0}).J(208, "h").J(206, "h").J(206, "h").J(206, "h").B({0x97}).Link(),
         {Msg(3, 3, 3, "Possibly infinite loop")}},
        {"return inside loop", kTwoGlobals, 8,
         "  loop\n    if n\n      return()\n    endif\n  endloop\n",
         Asm().L("h").B({0xAD, 0}).J(208, "h").B({0x97}).J(206, "h").B({0x97}).Link()},
        // A constant count of at least 1 needs no test before the first round;
        // the count lives in a 4-byte slot below the (empty) local data.
        {"do 3 times", kTwoGlobals, 8, "  do 3 times\n    n = m\n  enddo\n",
         Asm()
             .B({0x96, 4, 0, 0xA6, 3, 0xB4, 0xFC})
             .L("h").B({0xAD, 4, 0xB6, 0, 0xAB, 0xFC, 0xD7, 0xB4, 0xFC}).J(207, "h")
             .B({0x97}).Link()},
        // Any other count is tested (0 < count) before the body.
        {"do 0 times", kTwoGlobals, 8, "  do 0 times\n    n = m\n  enddo\n",
         Asm()
             .B({0x96, 4, 0, 0xA4, 0xB4, 0xFC, 0x9D, 0xA4, 0xCD, 0xE9}).J(208, "z")
             .L("h").B({0xAD, 4, 0xB6, 0, 0xAB, 0xFC, 0xD7, 0xB4, 0xFC}).J(207, "h")
             .L("z").B({0x97}).Link()},
        {"do n times", kTwoGlobals, 8, "  do n times\n    m = 1\n  enddo\n",
         Asm()
             .B({0x96, 4, 0, 0xAD, 0, 0xB4, 0xFC, 0x9D, 0xA4, 0xCD, 0xE9}).J(208, "z")
             .L("h").B({0xA5, 0xB6, 4, 0xAB, 0xFC, 0xD7, 0xB4, 0xFC}).J(207, "h")
             .L("z").B({0x97}).Link()},
        // i at -4; the limit held at -8. Leave when limit < i.
        {"for to", kTwoGlobals, 8, "  integer i\n  for i = 1 to 10\n    m = i\n  endfor\n",
         Asm()
             .B({0x96, 8, 0, 0xA5, 0xB4, 0xFC, 0xA6, 10, 0xB4, 0xF8, 0xAB, 0xFC})
             .L("h").B({0x9D, 0xAB, 0xF8, 0xCD, 0xE9}).J(207, "x")
             .B({0xAB, 0xFC, 0xB6, 4})
             .B({0xAB, 0xFC, 0xD6, 0xB4, 0xFC}).J(206, "h")
             .L("x").B({0x97}).Link()},
        // Limit at -8, step at -12. Leave when i < limit.
        {"for downto by", kTwoGlobals, 8, "  integer i\n  for i = 10 downto 1 by 2\n    m = i\n  endfor\n",
         Asm()
             .B({0x96, 12, 0, 0xA6, 10, 0xB4, 0xFC, 0xA5, 0xB4, 0xF8, 0xA6, 2, 0xB4, 0xF4, 0xAB, 0xFC})
             .L("h").B({0x9D, 0xAB, 0xF8, 0xE9}).J(207, "x")
             .B({0xAB, 0xFC, 0xB6, 4})
             .B({0xAB, 0xFC, 0x9D, 0xAB, 0xF4, 0xE1, 0xB4, 0xFC}).J(206, "h")
             .L("x").B({0x97}).Link()},
        // The selector stays on the stack; each label compares a copy of it.
        {"case on integers", kTwoGlobals, 8,
         "  case n\n"
         "    when 1, 3\n"
         "      m = 1\n"
         "    when 5 .. 9\n"
         "      m = 2\n"
         "    otherwise\n"
         "      m = 3\n"
         "  endcase\n",
         Asm()
             .B({0xAD, 0, 0x9D})
             .B({0xCB, 0xA5, 0xF1}).J(207, "body1").B({0xCB, 0xA6, 3, 0xF1}).J(208, "when2")
             .L("body1").B({0x9C, 0xA5, 0xB6, 4}).J(206, "end")
             .L("when2").B({0xCB, 0xA6, 5, 0xE9}).J(207, "other").B({0xCB, 0xA6, 9, 0xCD, 0xE9}).J(207, "other")
             .B({0x9C, 0xA6, 2, 0xB6, 4}).J(206, "end")
             .L("other").B({0x9C, 0xA6, 3, 0xB6, 4})
             .L("end").B({0x97}).Link()},
        // String compares; a one-character label becomes a one-character string.
        {"case on strings", "integer m\nstring s[5]\n", 11,
         "  case s\n"
         "    when \"ab\", \"x\"\n"
         "      m = 1\n"
         "    when \"c\" .. \"ef\"\n"
         "      m = 2\n"
         "  endcase\n",
         Asm()
             .B({0xAE, 4, 0, 0x9D})
             .B({0xCB, 0xBA, 2, 0, 'a', 'b', 0xF3}).J(207, "body1")
             .B({0xCB, 0xBA, 1, 0, 'x', 0xF3}).J(208, "when2")
             .L("body1").B({0x9C, 0xA5, 0xB6, 0}).J(206, "end")
             .L("when2").B({0xCB, 0xBA, 1, 0, 'c', 0xED}).J(207, "none")
             .B({0xCB, 0xBA, 2, 0, 'e', 'f', 0xCD, 0xED}).J(207, "none")
             .B({0x9C, 0xA6, 2, 0xB6, 0}).J(206, "end")
             .L("none").B({0x9C})
             .L("end").B({0x97}).Link()},
        {"goto forward and back", kTwoGlobals, 8,
         "  goto done\n  n = 1\ndone:\n  m = n\n  if m\n    goto done\n  endif\n",
         Asm()
             .J(206, "done").B({0xA5, 0xB6, 0})
             .L("done").B({0xAD, 0, 0xB6, 4, 0xAD, 4}).J(208, "end").J(206, "done")
             .L("end").B({0x97}).Link()},
        {"halt", kTwoGlobals, 8, "  halt\n", Asm().B({0x98, 0x97}).Link()},
        // The procedure's own return ends the code; no second one follows.
        {"return()", kTwoGlobals, 8, "  return()\n", Asm().B({0x97}).Link()},
    };
    CheckCodeCases(cases);
}

// The loop variable may be a var parameter: it is read through its slot
// (178) and counted on through the address pushed first (185).
TEST(Statements, ForOverAVarParameter) {
    TempDir dir;
    e2e::Compiled r = e2e::Compile(dir,
                                   "integer n\n"
                                   "proc P(var integer v)\n"
                                   "  for v = 1 to 5\n"
                                   "    n = v\n"
                                   "  endfor\n"
                                   "end\n");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Joined(Messages(r.output)), "");
    // v at 12; the limit held at -4.
    Bytes p = Asm()
                  .B({0x95, 4, 0, 0x96, 4, 0})
                  .B({0xAB, 12, 0x9D, 0xA5, 0xB9, 0xA6, 5, 0xB4, 0xFC, 0xAB, 12, 0xB2})
                  .L("h").B({0x9D, 0xAB, 0xFC, 0xCD, 0xE9}).J(207, "x")
                  .B({0xAB, 12, 0xB2, 0xB6, 0})
                  .B({0xAB, 12, 0x9D, 0xAB, 12, 0xB2, 0xD6, 0xB9}).J(206, "h")
                  .L("x").B({0x97})
                  .Link();
    EXPECT_EQ(Hex(r.code), Hex(Cat({Zeros(4), p})));
}

// A break inside a case body leaves the enclosing loop; the case has
// already dropped its selector there.
TEST(Statements, BreakAndContinueTargets) {
    std::vector<CodeCase> cases = {
        {"break in case inside while", kTwoGlobals, 8,
         "  while n\n    case m\n      when 1\n        break\n    endcase\n  endwhile\n",
         Asm()
             .L("h").B({0xAD, 0}).J(208, "x")
             .B({0xAD, 4, 0x9D, 0xCB, 0xA5, 0xF1}).J(208, "nomatch")
             .B({0x9C}).J(206, "x").J(206, "h")
             .L("nomatch").B({0x9C}).J(206, "h")
             .L("x").B({0x97}).Link()},
        // while: back to the test.
        {"continue in while", kTwoGlobals, 8,
         "  while n\n    if m\n      continue\n    endif\n    m = 1\n  endwhile\n",
         Asm()
             .L("h").B({0xAD, 0}).J(208, "x").B({0xAD, 4}).J(208, "rest").J(206, "h")
             .L("rest").B({0xA5, 0xB6, 4}).J(206, "h")
             .L("x").B({0x97}).Link()},
        // loop: back to the head.
        {"continue in loop", kTwoGlobals, 8,
         "  loop\n    if n\n      continue\n    endif\n    if m\n      break\n    endif\n  endloop\n",
         Asm()
             .L("h").B({0xAD, 0}).J(208, "rest").J(206, "h")
             .L("rest").B({0xAD, 4}).J(208, "h").J(206, "x").J(206, "h")
             .L("x").B({0x97}).Link()},
        // for: on to the step, which counts the variable on.
        {"continue in for", kTwoGlobals, 8,
         "  integer i\n  for i = 1 to 3\n    if n\n      continue\n    endif\n    m = i\n  endfor\n",
         Asm()
             .B({0x96, 8, 0, 0xA5, 0xB4, 0xFC, 0xA6, 3, 0xB4, 0xF8, 0xAB, 0xFC})
             .L("h").B({0x9D, 0xAB, 0xF8, 0xCD, 0xE9}).J(207, "x")
             .B({0xAD, 0}).J(208, "rest").J(206, "step")
             .L("rest").B({0xAB, 0xFC, 0xB6, 4})
             .L("step").B({0xAB, 0xFC, 0xD6, 0xB4, 0xFC}).J(206, "h")
             .L("x").B({0x97}).Link()},
        // do: on to the count, which counts the round.
        {"continue in do", kTwoGlobals, 8,
         "  do 3 times\n    if n\n      continue\n    endif\n    m = 1\n  enddo\n",
         Asm()
             .B({0x96, 4, 0, 0xA6, 3, 0xB4, 0xFC})
             .L("h").B({0xAD, 0}).J(208, "rest").J(206, "count")
             .L("rest").B({0xA5, 0xB6, 4})
             .L("count").B({0xAB, 0xFC, 0xD7, 0xB4, 0xFC}).J(207, "h")
             .B({0x97}).Link()},
        // repeat: on to the until test.
        {"continue in repeat", kTwoGlobals, 8,
         "  repeat\n    if n\n      continue\n    endif\n    m = 1\n  until m\n",
         Asm()
             .L("h").B({0xAD, 0}).J(208, "rest").J(206, "test")
             .L("rest").B({0xA5, 0xB6, 4})
             .L("test").B({0xAD, 4}).J(208, "h")
             .B({0x97}).Link()},
    };
    CheckCodeCases(cases);
}

// A loop body of 122 bytes keeps both jumps within a signed byte; one more
// byte pushes the exit jump to 128 and the jump back to -129.
TEST(Statements, LoopJumpsAreShortUpToTheByteLimit) {
    struct Case {
        int fourByteStatements;  // n = m
        int threeByteStatements;  // m = 1
        Bytes exitJump;
        Bytes backJump;
    };
    const Case cases[] = {
        {26, 6, {0xD3, 125}, {0xD1, 0x81}},                // 122 bytes
        {30, 1, {0xD0, 0x80, 0x00}, {0xCE, 0x7F, 0xFF}},  // 123 bytes
    };
    for (const Case& c : cases) {
        std::string body = "  while n\n";
        Bytes bodyCode;
        for (int i = 0; i < c.fourByteStatements; ++i) {
            body += "    n = m\n";
            bodyCode.insert(bodyCode.end(), {0xAD, 4, 0xB6, 0});
        }
        for (int i = 0; i < c.threeByteStatements; ++i) {
            body += "    m = 1\n";
            bodyCode.insert(bodyCode.end(), {0xA5, 0xB6, 4});
        }
        body += "  endwhile\n";
        SCOPED_TRACE(bodyCode.size());
        TempDir dir;
        e2e::Compiled r = e2e::Compile(dir, MainWith(kTwoGlobals, body));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        Bytes expected = Cat({Zeros(8), {0xAD, 0}, c.exitJump, bodyCode, c.backJump, {0x97}});
        EXPECT_EQ(Hex(r.code), Hex(expected));
    }
}

// The note is given when nothing in the loop body (outside nested loops)
// can leave it: break, goto, halt and return can.
TEST(Statements, PossiblyInfiniteLoopNote) {
    struct Case {
        const char* name;
        std::string body;  // starts on line 3
        std::vector<std::string> notes;
    };
    const std::string note = Msg(3, 3, 3, "Possibly infinite loop");
    const Case cases[] = {
        {"no exit", "  loop\n    n = m\n  endloop\n", {note}},
        {"continue only", "  loop\n    if n\n      continue\n    endif\n  endloop\n", {note}},
        {"break", "  loop\n    if n\n      break\n    endif\n  endloop\n", {}},
        {"return", "  loop\n    if n\n      return()\n    endif\n  endloop\n", {}},
        {"halt", "  loop\n    if n\n      halt\n    endif\n  endloop\n", {}},
        {"goto", "  loop\n    if n\n      goto out\n    endif\n  endloop\nout:\n", {}},
        {"break of an inner while", "  loop\n    while n\n      break\n    endwhile\n  endloop\n", {}},
        {"break in a case", "  loop\n    case n\n      when 1\n        break\n    endcase\n  endloop\n", {}},
        // Only the inner loop can be left.
        {"break of an inner loop",
         "  loop\n    loop\n      if n\n        break\n      endif\n    endloop\n  endloop\n", {note}},
        {"inner loop without exit",
         "  loop\n    loop\n      n = m\n    endloop\n    break\n  endloop\n",
         {Msg(3, 4, 5, "Possibly infinite loop")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        e2e::Compiled r = e2e::Compile(dir, MainWith(kTwoGlobals, c.body));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(Joined(Messages(r.output)), Joined(c.notes));
    }
}

TEST(Statements, ReturnForms) {
    TempDir dir;
    e2e::Compiled r = e2e::Compile(dir,
                                   "integer n\n"
                                   "proc Main()\n"
                                   "  return()\n"
                                   "end\n"
                                   "integer proc Five()\n"
                                   "  return(5)\n"
                                   "end\n"
                                   "string proc Ex()\n"
                                   "  return(\"x\")\n"
                                   "end\n"
                                   "integer proc Maybe()\n"
                                   "  if n\n"
                                   "    return(1)\n"
                                   "  endif\n"
                                   "end\n");
    // Maybe can reach its end without a value: the jump to the end is sent
    // to the return that is already there.
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(Joined(Messages(r.output)), Joined({Msg(104, 15, 1, "Return value expected")}));
    Bytes expected = Cat({Zeros(4),
                          {0x97},
                          {0xA6, 5, 0x97},
                          {0xBA, 1, 0, 'x', 0x97},
                          Asm().B({0xAD, 0}).J(208, "ret").B({0xA5}).L("ret").B({0x97}).Link()});
    EXPECT_EQ(Hex(r.code), Hex(expected));
}

TEST(Statements, FallingOffTheEndOfAValueProcedureWarns) {
    const char* sources[] = {
        "integer n\ninteger proc F()\n  n = 1\nend\n",
        "integer n\nstring proc F()\n  n = 1\nend\n",
    };
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        TempDir dir;
        e2e::Compiled r = e2e::Compile(dir, source);
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_EQ(Joined(Messages(r.output)), Joined({Msg(104, 4, 1, "Return value expected")}));
        ASSERT_FALSE(r.code.empty());
        EXPECT_EQ(r.code.back(), 0x97);
    }
}

TEST(Statements, BreakOrContinueOutsideALoopIsAnError) {
    struct Case {
        std::string source;
        int line, column;
    };
    const Case cases[] = {
        {"proc Main()\n  break\nend\n", 2, 3},
        {"proc Main()\n  continue\nend\n", 2, 3},
        // The loop that ended before no longer counts.
        {"proc Main()\n  integer i\n  for i = 1 to 2\n  endfor\n  continue\nend\n", 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        TempDir dir;
        e2e::Compiled r = e2e::Compile(dir, c.source);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.file.empty());
        EXPECT_EQ(Joined(Messages(r.output)),
                  Joined({Msg(208, c.line, c.column, "'Break' statement only allowed in loops")}));
    }
}

// Every statement form, nested loops and string operations in one program
// that draws no message at all.
TEST(Statements, LargerProgramCompilesCleanly) {
    TempDir dir;
    e2e::Compiled r = e2e::Compile(dir,
                                   "integer total\n"
                                   "string text[40]\n"
                                   "\n"
                                   "integer proc Sum(integer a, integer b)\n"
                                   "  return(a + b)\n"
                                   "end\n"
                                   "\n"
                                   "proc Fill(var string dest, integer count)\n"
                                   "  dest = \"\"\n"
                                   "  do count times\n"
                                   "    dest = dest + \"ab\"\n"
                                   "  enddo\n"
                                   "end\n"
                                   "\n"
                                   "proc Main()\n"
                                   "  integer i, j\n"
                                   "  string word[10]\n"
                                   "  Fill(text, 3)\n"
                                   "  total = 0\n"
                                   "  for i = 1 to 10\n"
                                   "    j = 0\n"
                                   "    while j < i\n"
                                   "      j = j + 1\n"
                                   "      if j == 3\n"
                                   "        continue\n"
                                   "      elseif j > 7\n"
                                   "        break\n"
                                   "      else\n"
                                   "        total = Sum(total, j)\n"
                                   "      endif\n"
                                   "    endwhile\n"
                                   "  endfor\n"
                                   "  repeat\n"
                                   "    total = total - 1\n"
                                   "  until total < 100\n"
                                   "  word = text[2:4]\n"
                                   "  case word\n"
                                   "    when \"baba\"\n"
                                   "      total = 1\n"
                                   "    when \"a\" .. \"bz\"\n"
                                   "      total = 2\n"
                                   "    otherwise\n"
                                   "      total = 3\n"
                                   "  endcase\n"
                                   "  loop\n"
                                   "    if total > 50\n"
                                   "      goto finished\n"
                                   "    endif\n"
                                   "    total = total * 2\n"
                                   "  endloop\n"
                                   "finished:\n"
                                   "  if length(word) == 0\n"
                                   "    halt\n"
                                   "  endif\n"
                                   "end\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(Joined(Messages(r.output, true)), "");

    // total at 0, text at 4 (2 + 40 bytes), Sum at 46, Fill at 56.
    // Sum: b at 12, a at 16, 8 parameter bytes, no frame.
    Bytes sum = {0x95, 8, 0, 0xAB, 16, 0x9D, 0xAB, 12, 0xE0, 0x97};
    // Fill: count at 12, dest at 20 with its maximum length at 16; the count
    // slot at -4 and the concatenation temporary of 255 at -261.
    Bytes fill = Asm()
                     .B({0x95, 12, 0, 0x96, 0x05, 0x01})
                     .B({0xAB, 20, 0x9D, 0xBA, 0, 0, 0x9D, 0xAB, 16, 0xBD})
                     .B({0xAB, 12, 0xB4, 0xFC, 0x9D, 0xA4, 0xCD, 0xE9}).J(208, "z")
                     .L("h")
                     .B({0xAB, 20, 0x9D, 0xAB, 20, 0x9D, 0xAA, 0xFB, 0xFE, 0xCD, 0xBC, 0xFF, 0x9D})
                     .B({0xBA, 2, 0, 'a', 'b', 0xBE, 0xFF, 0x9D, 0xAB, 16, 0xBD})
                     .B({0xAB, 0xFC, 0xD7, 0xB4, 0xFC}).J(207, "h")
                     .L("z").B({0x97})
                     .Link();
    // Main: i at -4, j at -8, word at -20; the for limit at -24 and the
    // substring temporary (6 bytes) at -26, so the frame is 26 bytes.
    Bytes main =
        Asm()
            .B({0x96, 26, 0, 0x92, 0xEC, 0xFF})
            .B({0xAE, 4, 0, 0x9D, 0xA6, 40, 0x9D, 0xA6, 3, 0x9D, 0x99, 56, 0})  // Fill(text, 3)
            .B({0xA4, 0xB6, 0})
            .B({0xA5, 0xB4, 0xFC, 0xA6, 10, 0xB4, 0xE8, 0xAB, 0xFC})
            .L("for").B({0x9D, 0xAB, 0xE8, 0xCD, 0xE9}).J(207, "endfor")
            .B({0xA4, 0xB4, 0xF8})
            .L("while").B({0xAB, 0xF8, 0x9D, 0xAB, 0xFC, 0xE9}).J(208, "endwhile")
            .B({0xAB, 0xF8, 0xD6, 0xB4, 0xF8})
            .B({0xAB, 0xF8, 0x9D, 0xA6, 3, 0xF1}).J(208, "elseif")
            .J(206, "while")  // continue
            .J(206, "while")  // to the end of the if, which is the jump back
            .L("elseif").B({0xAB, 0xF8, 0x9D, 0xA6, 7, 0xEA}).J(208, "else")
            .J(206, "endwhile")  // break
            .J(206, "while")
            .L("else").B({0xAD, 0, 0x9D, 0xAB, 0xF8, 0x9D, 0x99, 46, 0, 0xB6, 0})
            .J(206, "while")
            .L("endwhile").B({0xAB, 0xFC, 0xD6, 0xB4, 0xFC}).J(206, "for")
            .L("endfor")
            .L("repeat").B({0xAD, 0, 0xD7, 0xB6, 0, 0xAD, 0, 0x9D, 0xA6, 100, 0xE9}).J(208, "repeat")
            .B({0xAA, 0xEC, 0xFF, 0x9D, 0xAE, 4, 0, 0x9D, 0xA6, 2, 0x9D, 0xA6, 4, 0x9D, 0xAA, 0xE6, 0xFF, 0xC2, 4,
                0xBC, 10})
            .B({0xAA, 0xEC, 0xFF, 0x9D})
            .B({0xCB, 0xBA, 4, 0, 'b', 'a', 'b', 'a', 0xF3}).J(208, "when2")
            .B({0x9C, 0xA5, 0xB6, 0}).J(206, "endcase")
            .L("when2").B({0xCB, 0xBA, 1, 0, 'a', 0xED}).J(207, "otherwise")
            .B({0xCB, 0xBA, 2, 0, 'b', 'z', 0xCD, 0xED}).J(207, "otherwise")
            .B({0x9C, 0xA6, 2, 0xB6, 0}).J(206, "endcase")
            .L("otherwise").B({0x9C, 0xA6, 3, 0xB6, 0})
            .L("endcase")
            .L("loop").B({0xAD, 0, 0x9D, 0xA6, 50, 0xEA}).J(208, "double").J(206, "finished")
            .L("double").B({0xAD, 0, 0x9D, 0xA6, 2, 0xDD, 0xB6, 0}).J(206, "loop")
            .L("finished").B({0xAA, 0xEC, 0xFF, 0xB0}).J(207, "endif")
            .B({0x98})
            .L("endif").B({0x97})
            .Link();
    std::uint32_t mainAt = static_cast<std::uint32_t>(56 + fill.size());
    EXPECT_EQ(r.entry[0], mainAt);
    EXPECT_EQ(Hex(r.publics), Hex(e2e::PublicTable({{"++main++", mainAt, 1}})));
    EXPECT_EQ(Hex(r.code), Hex(Cat({Zeros(46), sum, fill, main})));
}

// ---------------------------------------------------------------------------
// Variables and assignment.

TEST(Variables, GlobalsAreStoredInsideTheCode) {
    TempDir dir;
    e2e::Compiled r = e2e::Compile(dir,
                                   "integer n = 5\n"
                                   "string s[] = \"abc\"\n"
                                   "string t[2] = \"abc\"\n"
                                   "string u[4] = \"ab\"\n"
                                   "proc Main()\n"
                                   "  n = n + 1\n"
                                   "  s = t\n"
                                   "end\n");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(Joined(Messages(r.output)), Joined({Msg(105, 3, 15, "String truncated")}));
    // n at 0, s at 4 (5 bytes), t at 9 (4 bytes), u at 13 (6 bytes), Main at 19.
    Bytes expected = Cat({{5, 0, 0, 0},
                          {3, 0, 'a', 'b', 'c'},
                          {2, 0, 'a', 'b'},
                          {2, 0, 'a', 'b', 0, 0},
                          {0xAD, 0, 0xD6, 0xB6, 0},
                          {0xAE, 4, 0, 0x9D, 0xAE, 9, 0, 0xBC, 3},
                          {0x97}});
    EXPECT_EQ(r.entry[0], 19u);
    EXPECT_EQ(Hex(r.code), Hex(expected));
}

TEST(Variables, LocalsLiveBelowTheFrame) {
    TempDir dir;
    e2e::Compiled r = e2e::Compile(dir,
                                   "integer m\n"
                                   "proc Main()\n"
                                   "  integer i\n"
                                   "  string s[10]\n"
                                   "  integer k = 3\n"
                                   "  i = 7\n"
                                   "  s = \"hello\"\n"
                                   "  s = \"h\"\n"
                                   "  m = i + k\n"
                                   "end\n");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Joined(Messages(r.output)), "");
    // i at -4, s at -16 (12 bytes), k at -20: a 20-byte frame.
    Bytes expected = Cat({Zeros(4),
                          {0x96, 20, 0},
                          {0x92, 0xF0, 0xFF},  // s starts empty
                          {0xA6, 3, 0xB4, 0xEC},
                          {0xA6, 7, 0xB4, 0xFC},
                          {0xAA, 0xF0, 0xFF, 0x9D, 0xBA, 5, 0},
                          Text("hello"),
                          {0xBC, 10},
                          {0xAA, 0xF0, 0xFF, 0x9D, 0xA6, 'h', 0xBF, 10},
                          {0xAB, 0xFC, 0x9D, 0xAB, 0xEC, 0xE0, 0xB6, 0},
                          {0x97}});
    EXPECT_EQ(Hex(r.code), Hex(expected));
}

TEST(Variables, ConstantsTakeTheirValues) {
    TempDir dir;
    e2e::Compiled r = e2e::Compile(dir,
                                   "integer m\n"
                                   "constant a, b, c\n"
                                   "constant x = 10, y\n"
                                   "constant q = 'A'\n"
                                   "proc Main()\n"
                                   "  m = a\n"
                                   "  m = b\n"
                                   "  m = c\n"
                                   "  m = x\n"
                                   "  m = y\n"
                                   "  m = q\n"
                                   "end\n");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Joined(Messages(r.output)), "");
    // Constants take no storage: Main follows m directly.
    Bytes expected = Cat({Zeros(4),
                          {0xA5, 0xB6, 0},
                          {0xA6, 2, 0xB6, 0},
                          {0xA6, 3, 0xB6, 0},
                          {0xA6, 10, 0xB6, 0},
                          {0xA6, 11, 0xB6, 0},
                          {0xA6, 65, 0xB6, 0},
                          {0x97}});
    EXPECT_EQ(r.entry[0], 4u);
    EXPECT_EQ(Hex(r.code), Hex(expected));
}

// s[i..j] computes its length j - i + 1 at run time from the start pushed
// twice; s[i:n] pushes start and length as they are.
TEST(Variables, SubstringStores) {
    TempDir dir;
    e2e::Compiled r = e2e::Compile(dir,
                                   "proc Main()\n"
                                   "  string s[10]\n"
                                   "  s[2..5] = \"xy\"\n"
                                   "  s[2:4] = \"xy\"\n"
                                   "end\n");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    Bytes store = {0xAA, 0xF4, 0xFF, 0x9D, 0xBA, 2, 0, 'x', 'y', 0xC4, 10};
    Bytes expected = Cat({{0x96, 12, 0, 0x92, 0xF4, 0xFF},
                          {0xA6, 2, 0x9D, 0x9D, 0xA6, 5, 0xE1, 0xDC, 0xD6, 0x9D},
                          store,
                          {0xA6, 2, 0x9D, 0xA6, 4, 0x9D},
                          store,
                          {0x97}});
    EXPECT_EQ(Hex(r.code), Hex(expected));
}

// Stores to var parameters go through the address in the parameter's slot;
// a var string takes its maximum length from the slot below.
TEST(Variables, VarParameterStores) {
    TempDir dir;
    e2e::Compiled r = e2e::Compile(dir,
                                   "proc P(var integer a, var string b)\n"
                                   "  a = 5\n"
                                   "  b = \"xy\"\n"
                                   "  b[2:3] = \"zw\"\n"
                                   "end\n");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Joined(Messages(r.output)), "");
    // b at 16 with its maximum at 12, a at 20: 12 parameter bytes, no frame.
    Bytes expected = Cat({{0x95, 12, 0},
                          {0xAB, 20, 0x9D, 0xA6, 5, 0xB9},
                          {0xAB, 16, 0x9D, 0xBA, 2, 0, 'x', 'y', 0x9D, 0xAB, 12, 0xBD},
                          {0xA6, 2, 0x9D, 0xA6, 3, 0x9D, 0xAB, 16, 0x9D, 0xBA, 2, 0, 'z', 'w', 0x9D, 0xAB, 12, 0xC5},
                          {0x97}});
    EXPECT_EQ(Hex(r.code), Hex(expected));
}

TEST(Variables, FatalDeclarationAndAssignmentErrors) {
    std::string tooMuchLocalData = "proc Main()\n";
    for (int i = 0; i < 128; ++i) {
        std::string name = std::to_string(i);
        name.insert(0, 3 - name.size(), '0');
        tooMuchLocalData += "  string s" + name + "[255]\n";  // 257 bytes each
    }
    tooMuchLocalData += "end\n";
    struct Case {
        const char* name;
        std::string source;
        std::string message;
    };
    const Case cases[] = {
        {"string to integer", "integer n\nproc Main()\n  n = \"abc\"\nend\n", Msg(302, 3, 3, "type mismatch error")},
        {"integer to string", "proc Main()\n  string s[4]\n  s = 5\nend\n", Msg(302, 3, 3, "type mismatch error")},
        {"local string without length", "proc Main()\n  string s[]\nend\n",
         Msg(336, 2, 12, "length required for local strings")},
        // 127 strings take 32639 bytes; the 128th passes 32767.
        {"local data above 32767 bytes", tooMuchLocalData, Msg(347, 129, 18, "Local data exceeds 32767 bytes")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        e2e::Compiled r = e2e::Compile(dir, c.source);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.file.empty());
        EXPECT_EQ(Joined(Messages(r.output)), Joined({c.message}));
    }
}

TEST(Variables, InternalModeArrays) {
    TempDir dir;
    e2e::Compiled r = e2e::Compile(dir,
                                   "integer a[3] = [1, , 3]\n"
                                   "integer b[2] = [1, 2, 3]\n"
                                   "integer c[] = [4, 5, 6]\n"
                                   "integer d\n"
                                   "proc Main()\n"
                                   "  d = 1\n"
                                   "end\n",
                                   {"-i"});
    // The comma that reaches index 2 of b and the 3 stored there are both too many.
    EXPECT_EQ(r.exitCode, 1) << r.output;
    const std::string tooMany = "Too many elements in array.... additional elements ignored";
    EXPECT_EQ(Joined(Messages(r.output)), Joined({Msg(107, 2, 21, tooMany), Msg(107, 2, 23, tooMany)}));
    // a at 0, b at 12, c at 20 (12 bytes), d at 32.
    Bytes expected = Cat({{1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0},
                          {1, 0, 0, 0, 2, 0, 0, 0},
                          {4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0},
                          Zeros(4),
                          {0xA5, 0xB6, 32, 0x97}});
    EXPECT_EQ(r.entry[0], 36u);
    EXPECT_EQ(Hex(r.code), Hex(expected));
}

}  // namespace
