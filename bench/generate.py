"""Generators of Quip programs for the benchmark and the comparisons.

Each generator returns the text of a source. `realistic(size)` writes a
program of about `size` bytes with procedures, parameters, locals, every
statement form, string operations and command calls, and the same program
in Lua for `luac -p`; `everyday()` gives the empty and realistic inputs of
the benchmark's table. The shapes of the scaling table stress one part of the
compiler each: many labels in one procedure, many `if`s in one procedure,
many forward declarations, many include files.
"""
import os
import random
import shutil


def _expr(rng, names, depth):
    if depth == 0 or rng.random() < 0.35:
        return rng.choice(names + [str(rng.randint(0, 9)), str(rng.randint(10, 70000))])
    op = rng.choice(["+", "-", "*", "and", "or", "&", "|", "<", ">", "==", "<>"])
    return "(%s %s %s)" % (_expr(rng, names, depth - 1), op, _expr(rng, names, depth - 1))


def _lua_expr(rng, names, depth):
    if depth == 0 or rng.random() < 0.35:
        return rng.choice(names + [str(rng.randint(0, 9)), str(rng.randint(10, 70000))])
    op = rng.choice(["+", "-", "*", "and", "or", "&", "|", "<", ">", "==", "~="])
    return "(%s %s %s)" % (_lua_expr(rng, names, depth - 1), op, _lua_expr(rng, names, depth - 1))


def _procedure(rng, index, lua):
    """One procedure, as Quip and as Lua lines."""
    q, l = [], []
    q.append("integer proc Work%d(integer count, var integer total, string name)" % index)
    q.append("    integer i = 0, j = %d, k = 0" % rng.randint(0, 9))
    q.append("    string text[80], part[20]")
    q += ["    text = name", "    part = \"\""]
    l.append("local function Work%d(count, total, name)" % index)
    l.append("  local i, j, k = 0, %d, 0" % rng.randint(0, 9))
    l.append("  local text, part = name, ''")
    for _ in range(rng.randint(2, 4)):
        kind = rng.random()
        e = _expr(rng, ["i", "j", "k", "count"], 2)
        le = _lua_expr(rng, ["i", "j", "k", "count"], 2)
        if kind < 0.25:
            q += ["    for i = 1 to count by 2", "        j = j + %s" % e, "        if j > 1000", "            break",
                  "        endif", "    endfor"]
            l += ["  for i = 1, count, 2 do", "    j = j + %s" % le, "    if j > 1000 then", "      break",
                  "    end", "  end"]
        elif kind < 0.45:
            q += ["    while j < %d and not (k == 3)" % rng.randint(5, 50), "        k = k + 1",
                  "        j = j + %s" % e, "    endwhile"]
            l += ["  while j < %d and not (k == 3) do" % rng.randint(5, 50), "    k = k + 1",
                  "    j = j + %s" % le, "  end"]
        elif kind < 0.65:
            q += ["    case j", "        when 1, 2 .. 5", "            text = name + \"-\" + Str(j)",
                  "        when 9", "            k = iif(j > 3, j, k)", "        otherwise",
                  "            part = SubStr(name, 1, 3)", "    endcase"]
            l += ["  if j == 1 or (j >= 2 and j <= 5) then", "    text = name .. '-' .. tostring(j)",
                  "  elseif j == 9 then", "    if j > 3 then k = j end", "  else",
                  "    part = string.sub(name, 1, 3)", "  end"]
        elif kind < 0.85:
            q += ["    repeat", "        j = j - 1", "        Right(2)", "    until j <= 0",
                  "    if Length(text) > 10", "        text = text[1:10]", "    elseif j == 0",
                  "        Message(\"done \", j)", "    endif"]
            l += ["  repeat", "    j = j - 1", "    right(2)", "  until j <= 0",
                  "  if #text > 10 then", "    text = string.sub(text, 1, 10)", "  elseif j == 0 then",
                  "    message('done ', j)", "  end"]
        else:
            q += ["    do 3 times", "        total = total + %s" % e, "        AddLine(text)", "    enddo"]
            l += ["  for _ = 1, 3 do", "    total = total + %s" % le, "    addline(text)", "  end"]
    q += ["    return(i + j + k + count + total + Length(text) + Length(part))", "end", ""]
    l += ["  return i + j + k + count + total + #text + #part", "end", ""]
    return q, l


def realistic(size, seed=1):
    """A program of about `size` bytes, and its Lua twin."""
    rng = random.Random(seed)
    quip = ["integer gTotal, gCount = 3", "string gName[40] = \"bench\"", ""]
    lua = ["local gTotal, gCount = 0, 3", "local gName = 'bench'", "local function right() end",
           "local function addline() end", "local function message() end", ""]
    index = 0
    while sum(len(x) + 2 for x in quip) < size:
        q, l = _procedure(rng, index, lua)
        quip += q
        lua += l
        index += 1
    quip.append("proc Main()")
    lua.append("local function Main()")
    for i in range(index):
        quip.append("    gTotal = gTotal + Work%d(gCount, gTotal, gName)" % i)
        lua.append("  gTotal = gTotal + Work%d(gCount, gTotal, gName)" % i)
    quip.append("end")
    lua.append("end")
    return "\r\n".join(quip) + "\r\n", "\n".join(lua) + "\n"


def everyday(sizes=(2000, 20000, 60000)):
    """(name, Quip text, Lua text) of the benchmark's everyday inputs: an
    empty procedure and a realistic program of each of `sizes` bytes."""
    rows = [("empty program", "proc Main()\r\nend\r\n", "local function Main()\nend\n")]
    for size in sizes:
        text, lua = realistic(size, seed=size)
        rows.append(("realistic %d KB" % (size // 1000), text, lua))
    return rows


def labels(count):
    """`count` gotos and labels in one procedure."""
    lines = ["integer g", "proc Main()"]
    lines += ["    goto L%d" % i for i in range(count)]
    for i in range(count):
        lines += [" L%d:" % i, "    g = g + 1"]
    return "\r\n".join(lines + ["end"]) + "\r\n"


def ifs(count, procedures=1):
    """`count` ifs, in one procedure or spread over several."""
    lines = ["integer g"]
    per = max(1, count // procedures)
    for p in range(procedures):
        lines.append("proc P%d()" % p)
        lines += ["    if g > %d g = g + 1 endif" % i for i in range(per)]
        lines.append("end")
    return "\r\n".join(lines) + "\r\n"


def forwards(count):
    """`count` procedures declared forward, called, then defined."""
    lines = ["forward proc F%d()" % i for i in range(count)]
    lines.append("proc Main()")
    lines += ["    F%d()" % i for i in range(count)]
    lines.append("end")
    for i in range(count):
        lines += ["proc F%d()" % i, "    if 1 > 2 F%d() endif" % ((i + 1) % count), "end"]
    return "\r\n".join(lines) + "\r\n"


def write_programs(work, texts, stem, examples):
    """Writes each of `texts` into directory `work` as <stem><i>.s and copies
    the examples there (every ".s" file of directory `examples`); returns
    the paths written, the examples last. The tools that run the compiler on
    the benchmark's programs (the hot-section writer, the profile's
    training) take their inputs from here."""
    paths = []
    for i, text in enumerate(texts):
        path = os.path.join(work, "%s%d.s" % (stem, i))
        with open(path, "w", newline="") as f:
            f.write(text)
        paths.append(path)
    for name in sorted(os.listdir(examples)):
        if name.endswith(".s"):
            shutil.copy(os.path.join(examples, name), work)
            paths.append(os.path.join(work, name))
    return paths
