// A reference machine for the core instruction set: it runs the code of a
// compiled macro file as the instruction table describes it, an accumulator
// machine with an operand stack, procedure frames and strings in memory.
// Built-in commands are the editor's: the machine records each call with the
// arguments popped as the command table's parameter list says and returns a
// neutral value of the result type (a few pure string and number functions
// are computed instead, see builtins.h). Runs are bounded by a step limit and
// a stack limit.
//
// Memory is one 32-bit address space in three regions, so that a stray
// address is caught rather than read: the loaded code image (code offset +
// kImageBase, where global variables live), the stack (frames, locals,
// temporaries and the operand stack, growing down from its top) and a small
// scratch area for strings the machine itself produces.
//
// A call pushes the return offset, the caller's frame pointer and a word for
// the parameter bytes, and points the frame pointer at that last word, so the
// last parameter is at frame offset 12; PARAMBYTES fills the word and RETURN
// drops the parameters with the frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "output/macro_reader.h"
#include "tools/common/code_map.h"

namespace quip::tools {

inline constexpr std::uint32_t kImageBase = 0x00010000;
inline constexpr std::uint32_t kStackBase = 0x01000000;
inline constexpr std::uint32_t kScratchBase = 0x02000000;

struct MachineOptions {
    std::uint64_t stepLimit = 10'000'000;
    std::size_t stackBytes = std::size_t{1} << 20;
};

// One built-in command call (or another action the editor would perform:
// menus, external procedures, editor variables).
struct CommandRecord {
    std::size_t offset = 0;          // code offset of the instruction
    std::string name;                // the command's name, or "#number"
    std::vector<std::string> args;   // argument values, formatted
    std::string result;              // the value returned, formatted
    bool computed = false;           // a pure function the machine computes
};

enum class RunEnd : std::uint8_t { Returned, Halted, StepLimit, StackLimit, Fault };

struct RunOutcome {
    RunEnd end = RunEnd::Fault;
    std::string message;  // for limits and faults: what happened, and where
    std::uint64_t steps = 0;
    std::size_t commands = 0;
};

class Machine {
public:
    Machine(const macro::MacroFile& file, const CodeMap& map, MachineOptions options = {});

    // Calls the procedure at `entry` and runs until it returns or halts.
    RunOutcome Run(std::size_t entry);

    void OnCommand(std::function<void(const CommandRecord&)> sink) { sink_ = std::move(sink); }

    // Memory access for the built-in commands and for reading results; each
    // reports a fault and returns false (or 0) when the address is outside
    // memory.
    bool Load(std::uint32_t address, std::size_t width, std::uint32_t& out);
    bool Store(std::uint32_t address, std::size_t width, std::uint32_t value);
    bool ReadString(std::uint32_t address, std::string& out);
    bool WriteString(std::uint32_t address, std::string_view text, std::size_t max);
    std::uint32_t ScratchString(std::string_view text);
    // Reads for a trace, without a fault when the bytes are not there.
    bool Peek(std::uint32_t address, std::size_t width, std::uint32_t& out);
    bool PeekString(std::uint32_t address, std::string& out);
    const CodeMap& Map() const { return map_; }
    std::uint32_t Pop();
    void Fault(std::string message);

    std::int32_t accumulator = 0;

    // How the run used each global variable (kIntegerUse, kAddressUse), by
    // code offset.
    const std::map<std::size_t, unsigned>& GlobalUses() const { return uses_; }
    const std::vector<std::uint8_t>& Image() const { return image_; }
    // The globals to report: those the code refers to, and those the run
    // touched.
    std::map<std::size_t, unsigned> Globals() const;

private:
    bool Step();
    bool Execute(const Instruction& ins);
    bool ExecuteData(const Instruction& ins);
    bool ExecuteStack(const Instruction& ins);
    bool ExecuteArithmetic(const Instruction& ins);
    bool ExecuteString(const Instruction& ins);
    bool ExecuteFlow(const Instruction& ins);
    bool ExecuteEditor(const Instruction& ins);
    void Push(std::uint32_t value);
    std::uint32_t Peek();
    void Call(std::size_t target, std::uint32_t returnOffset);
    void Return();
    std::uint8_t* At(std::uint32_t address, std::size_t width);
    std::uint8_t* Find(std::uint32_t address, std::size_t width);
    void NoteUse(std::uint32_t address, unsigned use);
    void Record(CommandRecord record);
    void Stop(RunEnd end, std::string message);
    std::string Where() const;

    const CodeMap& map_;
    MachineOptions options_;
    std::vector<std::uint8_t> image_;
    std::vector<std::uint8_t> stack_;
    std::vector<std::uint8_t> scratch_;
    std::size_t nextScratch_ = 0;
    std::uint32_t sp_ = 0;
    std::uint32_t fp_ = 0;
    std::vector<std::uint32_t> operandFloors_;   // per frame: the lowest address its locals use
    std::vector<std::uint32_t> externalMarks_;   // stack pointer at each BEGINEXTERNAL
    std::size_t pc_ = 0;
    std::size_t current_ = 0;                    // offset of the instruction being executed
    std::map<int, std::int32_t> editorIntegers_;
    std::map<int, std::string> editorStrings_;
    std::map<std::size_t, unsigned> uses_;
    std::function<void(const CommandRecord&)> sink_;
    RunOutcome outcome_;
    bool running_ = false;
};

}  // namespace quip::tools
