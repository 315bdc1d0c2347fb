#include "tools/common/code_map.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "base/ascii.h"
#include "tables/map_layout.h"

namespace quip::tools {

std::string Hex4(std::size_t value) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%04zX", value);
    return buf;
}

std::string Label(char kind, std::size_t offset) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%c%04zX", kind, offset);
    return buf;
}

const Procedure* CodeMap::ProcedureAt(std::size_t start) const {
    auto it = std::lower_bound(procedures.begin(), procedures.end(), start,
                               [](const Procedure& p, std::size_t s) { return p.start < s; });
    return it != procedures.end() && it->start == start ? &*it : nullptr;
}

const Procedure* CodeMap::ProcedureContaining(std::size_t offset) const {
    auto it = std::upper_bound(procedures.begin(), procedures.end(), offset,
                               [](std::size_t o, const Procedure& p) { return o < p.start; });
    if (it == procedures.begin()) return nullptr;
    --it;
    return offset < it->end ? &*it : nullptr;
}

std::string CodeMap::NameOf(const Procedure& p) const { return p.name.empty() ? Label('P', p.start) : p.name; }

std::string CodeMap::ProcedureName(std::size_t start) const {
    const Procedure* p = ProcedureAt(start);
    return p != nullptr ? NameOf(*p) : Label('P', start);
}

namespace {

namespace lk = layout::keys;
namespace lp = layout::publics;

constexpr std::size_t kNoOwner = static_cast<std::size_t>(-1);
// Placing the procedures of a map file tries candidate offsets; this bounds
// the instructions decoded for one definition, so that a large data block
// cannot make a listing slow.
constexpr std::size_t kPlacementBudget = std::size_t{1} << 20;

std::string OpcodeText(const Instruction& ins) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", ins.opcode);
    return buf;
}

class Analyzer {
public:
    Analyzer(const macro::MacroFile& file, const MapFile* map, CodeMap& out)
        : file_(file), code_(file.code), map_(map), m_(out), owner_(file.code.size(), kNoOwner) {
        m_.codeSize = code_.size();
    }

    void Run() {
        AddEntryPoints();
        AddPublics();
        AddKeyBindings();
        Drain();
        if (map_ != nullptr) {
            PlaceMapProcedures();
            Drain();
        }
        std::sort(m_.procedures.begin(), m_.procedures.end(),
                  [](const Procedure& a, const Procedure& b) { return a.start < b.start; });
        CheckJumpTargets();
        CheckGlobals();
        std::stable_sort(m_.faults.begin(), m_.faults.end(),
                         [](const Fault& a, const Fault& b) { return a.offset < b.offset; });
    }

private:
    void AddFault(std::size_t offset, std::string message) { m_.faults.push_back({offset, std::move(message)}); }

    // A procedure start to decode, named when `name` is not empty (the first
    // name given to an offset stays).
    void AddRoot(std::size_t start, std::string_view name, std::size_t from, std::string_view what) {
        if (start >= code_.size()) {
            AddFault(from, std::string(what) + " " + Hex4(start) + " lies outside the code (" +
                               std::to_string(code_.size()) + " bytes)");
            return;
        }
        if (!name.empty()) names_.emplace(start, std::string(name));
        if (queued_.insert(start).second) pending_.push_back(start);
    }

    // Main, WhenLoaded and WhenPurged are procedures; MainMenu is a menu.
    void AddEntryPoints() {
        for (std::size_t i = 0; i < layout::kEntryCount; ++i) {
            std::uint32_t entry = file_.entries[i];
            if (entry == layout::kNoEntry) continue;
            if (i + 1 == layout::kEntryCount) {
                AddMenu(entry, 0, "the MainMenu entry");
            } else {
                AddRoot(entry, layout::kEntryNames[i], 0, "the " + std::string(layout::kEntryNames[i]) + " entry");
            }
        }
    }

    void AddPublics() {
        for (const macro::PublicRecord& r : file_.publics) {
            if (r.kind == lp::kMainEntry) {
                if (r.offset != lp::kUndefinedMain) AddRoot(r.offset, {}, 0, "the main entry of the public table");
                continue;
            }
            AddRoot(r.offset, r.name, 0, "public procedure " + r.name + " at");
        }
    }

    // Binding values from 256 up are code offsets plus 256.
    void AddKeyBindings() {
        for (const macro::KeyTable& t : file_.keyTables) {
            for (const macro::KeyList& list : t.lists) {
                for (std::uint32_t value : list.values) {
                    if ((value & lk::kNestedList) != 0 || value < lk::kCodeBias) continue;
                    AddRoot(value - lk::kCodeBias, {}, 0, "the key binding of code");
                }
            }
        }
    }

    void AddMenu(std::size_t at, std::size_t from, std::string_view what) {
        if (at >= code_.size()) {
            AddFault(from, std::string(what) + " " + Hex4(at) + " lies outside the code");
            return;
        }
        m_.menus.insert(at);
    }

    void Drain() {
        while (!pending_.empty()) {
            std::size_t start = pending_.back();
            pending_.pop_back();
            DecodeProcedure(start);
        }
    }

    // Decodes a procedure from `start` to the RETURN that no jump passes.
    void DecodeProcedure(std::size_t start) {
        Procedure p;
        p.start = start;
        auto nameIt = names_.find(start);
        if (nameIt != names_.end()) p.name = nameIt->second;
        std::size_t index = m_.procedures.size();
        std::size_t at = start;
        std::size_t furthest = start;
        while (true) {
            if (at >= code_.size()) {
                AddFault(start, "procedure " + m_.NameOf(p) + " does not end: no RETURN before the end of the code");
                break;
            }
            if (owner_[at] != kNoOwner) {
                AddFault(at, "procedure " + m_.NameOf(p) + " runs into the code of " +
                                 m_.NameOf(m_.procedures[owner_[at]]));
                break;
            }
            Instruction ins = Decode(code_, at);
            if (!ins.Valid()) {
                AddFault(at, "procedure " + m_.NameOf(p) + ": " + std::string(ins.fault) + " " + OpcodeText(ins));
                break;
            }
            Claim(ins, index);
            CheckInstruction(ins, p, furthest);
            at = ins.End();
            if (ins.Is(Op::Return) && at > furthest) {
                p.complete = true;
                break;
            }
        }
        // A start that decodes nothing (it lies in another procedure) is
        // only a fault, no procedure.
        p.end = at;
        if (p.end > start) m_.procedures.push_back(std::move(p));
    }

    // Marks the instruction's bytes as code of procedure `index`; an
    // instruction that reaches into another procedure only claims the free
    // bytes (the fault is reported when the decoder gets there).
    void Claim(const Instruction& ins, std::size_t index) {
        for (std::size_t i = ins.offset; i < ins.End(); ++i) {
            if (owner_[i] == kNoOwner) owner_[i] = index;
        }
        m_.instructions[ins.offset] = ins;
    }

    void CheckInstruction(const Instruction& ins, Procedure& p, std::size_t& furthest) {
        CheckFrame(ins, p);
        if (auto target = JumpTarget(ins)) {
            if (*target < static_cast<std::int64_t>(p.start) || *target >= static_cast<std::int64_t>(code_.size())) {
                std::string to = *target < 0 ? std::to_string(*target) : Hex4(static_cast<std::size_t>(*target));
                AddFault(ins.offset, "jump to " + to + " leaves procedure " + m_.NameOf(p));
            } else {
                auto t = static_cast<std::size_t>(*target);
                m_.labels.insert(t);
                furthest = std::max(furthest, t);
            }
            return;
        }
        CheckReference(ins);
    }

    // Instructions that name other parts of the code: calls, menus,
    // external entries and global variables.
    void CheckReference(const Instruction& ins) {
        auto target = static_cast<std::size_t>(ins.a);
        if (ins.Is(Op::Call)) {
            AddRoot(target, {}, ins.offset, "call target");
        } else if (ins.Is(Op::CallMenu) || ins.Is(Op::CallMenuWithArg)) {
            AddMenu(target, ins.offset, "menu");
        } else if (ins.Is(Op::CallExternal)) {
            if (target >= code_.size()) AddFault(ins.offset, "external entry " + Hex4(target) + " lies outside the code");
            else m_.externals.insert(target);
        } else if (IsGlobalInteger(ins)) {
            if (target + 4 > code_.size()) AddFault(ins.offset, "global integer " + Hex4(target) + " lies outside the code");
            else m_.globals[target] |= kIntegerUse;
        } else if (ins.Is(Op::AddrGlobal)) {
            if (target >= code_.size()) AddFault(ins.offset, "global address " + Hex4(target) + " lies outside the code");
            else m_.globals[target] |= kAddressUse;
        }
    }

    // The prologue's PARAMBYTES and FRAMESIZE stand first; every frame
    // operand must lie in the frame they describe.
    void CheckFrame(const Instruction& ins, Procedure& p) {
        bool first = ins.offset == p.start;
        const Instruction* previous = first ? nullptr : &m_.instructions.at(PreviousOffset(ins.offset));
        if (ins.Is(Op::ParamBytes)) {
            if (!first) AddFault(ins.offset, "PARAMBYTES does not open its procedure");
            p.paramBytes = ins.a;
        } else if (ins.Is(Op::FrameSize)) {
            bool afterParams = previous != nullptr && previous->Is(Op::ParamBytes) && previous->offset == p.start;
            if (!first && !afterParams) AddFault(ins.offset, "FRAMESIZE does not open its procedure");
            p.frameSize = ins.a;
        } else if (HasFrameOperand(ins) && !FrameOperandFits(ins, p)) {
            AddFault(ins.offset, "frame offset " + std::to_string(ins.a) + " lies outside the frame of " +
                                     m_.NameOf(p) + " (" + std::to_string(p.frameSize) + " bytes of locals, " +
                                     std::to_string(p.paramBytes) + " of parameters)");
        }
    }

    std::size_t PreviousOffset(std::size_t offset) const {
        auto it = m_.instructions.lower_bound(offset);
        return std::prev(it)->first;
    }

    // The bytes an operand reaches: four for integers, the string's length
    // word for string forms, the whole temporary for the temporary forms.
    static bool FrameOperandFits(const Instruction& ins, const Procedure& p) {
        std::int64_t width = 1;
        if (IsLocalInteger(ins)) width = 4;
        if (ins.Is(Op::InitLocalString)) width = 2;
        if (ins.Is(Op::TempResult) || ins.Is(Op::TempCString)) width = ins.b + 2;
        std::int64_t o = ins.a;
        if (o < 0) return o >= -static_cast<std::int64_t>(p.frameSize) && o + width <= 0;
        return o >= kFirstParameterOffset && o + width <= kFirstParameterOffset + p.paramBytes;
    }

    // Every jump lands on an instruction of its own procedure; a repeat lands
    // on the built-in command it repeats.
    void CheckJumpTargets() {
        for (const auto& [offset, ins] : m_.instructions) {
            auto target = JumpTarget(ins);
            if (!target || *target < 0) continue;
            auto t = static_cast<std::size_t>(*target);
            const Procedure* from = m_.ProcedureContaining(offset);
            auto it = m_.instructions.find(t);
            if (it == m_.instructions.end() || m_.ProcedureContaining(t) != from) {
                if (t < code_.size()) AddFault(offset, "jump to " + Hex4(t) + " does not land on an instruction");
            } else if (ins.Is(Op::RepeatCommand) && !it->second.IsCommand()) {
                AddFault(offset, "REPEATCMD at " + Hex4(offset) + " does not repeat a built-in command");
            }
        }
    }

    // Global variables live in the data between procedures.
    void CheckGlobals() {
        for (const auto& [offset, use] : m_.globals) {
            std::size_t last = offset + ((use & kIntegerUse) != 0 ? 3 : 0);
            const Procedure* p = m_.ProcedureContaining(offset);
            if (p == nullptr) p = m_.ProcedureContaining(last);
            if (p != nullptr) AddFault(offset, "global " + Hex4(offset) + " lies inside the code of " + m_.NameOf(*p));
        }
    }

    // Whether `size` bytes from `start` decode as one whole procedure: free
    // bytes, valid instructions, a final RETURN and jumps that stay inside.
    bool FitsExactly(std::size_t start, std::size_t size, std::size_t& budget) const {
        if (size == 0 || start + size > code_.size()) return false;
        std::size_t at = start;
        bool lastReturn = false;
        while (at < start + size) {
            if (budget == 0 || owner_[at] != kNoOwner) return false;
            --budget;
            Instruction ins = Decode(code_, at);
            if (!ins.Valid() || ins.End() > start + size) return false;
            if (auto t = JumpTarget(ins); t && (*t < static_cast<std::int64_t>(start) ||
                                                *t >= static_cast<std::int64_t>(start + size))) {
                return false;
            }
            lastReturn = ins.Is(Op::Return);
            at = ins.End();
        }
        return lastReturn;
    }

    // A procedure line of the map file: its definition by name when that is
    // known, else the first offset from the end of the previous one where
    // exactly its size decodes as a procedure.
    void PlaceMapProcedures() {
        std::size_t pos = 0;
        for (const MapEntry& e : map_->entries) {
            if (e.kind != layout::map::kProcKind || e.codeSize <= 0) continue;
            auto size = static_cast<std::size_t>(e.codeSize);
            std::size_t start = kNoOwner;
            if (std::size_t known = StartNamed(e.name); known != kNoOwner && known >= pos) {
                start = known;
            } else {
                std::size_t budget = kPlacementBudget;
                for (std::size_t c = pos; c + size <= code_.size() && budget > 0; ++c) {
                    if (queued_.contains(c) || FitsExactly(c, size, budget)) {
                        start = c;
                        break;
                    }
                }
            }
            if (start == kNoOwner) continue;
            AddRoot(start, e.name, 0, "map procedure");
            pos = start + size;
        }
    }

    std::size_t StartNamed(std::string_view name) const {
        for (const auto& [start, n] : names_) {
            if (EqualsIgnoringCase(n, name)) return start;
        }
        return kNoOwner;
    }

    const macro::MacroFile& file_;
    std::span<const std::uint8_t> code_;
    const MapFile* map_;
    CodeMap& m_;
    std::vector<std::size_t> owner_;      // per code byte: the procedure that decoded it
    std::map<std::size_t, std::string> names_;
    std::set<std::size_t> queued_;
    std::vector<std::size_t> pending_;
};

}  // namespace

CodeMap AnalyzeCode(const macro::MacroFile& file, const MapFile* map) {
    CodeMap m;
    Analyzer(file, map, m).Run();
    return m;
}

}  // namespace quip::tools
