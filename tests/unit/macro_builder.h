// Building compiled macro files by hand for the tests of the reader, the
// verifier, the listing and the machine: an assembler for code (operand
// formats from the instruction table, jump displacements counted from the
// operand field) and the file layout around it, written out field by field.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tables/instructions.h"

namespace quip::handmade {

using Bytes = std::vector<std::uint8_t>;

class Assembler {
public:
    Assembler& Emit(Op op);
    Assembler& Emit(Op op, std::int32_t a);
    Assembler& Emit(Op op, std::int32_t a, std::int32_t b);  // a signed word and a byte
    Assembler& Text(std::string_view text);                  // LDSTRING
    Assembler& Command(int number);                          // a built-in command
    Assembler& Raw(std::initializer_list<std::uint8_t> bytes);
    Assembler& Jump(Op op, const std::string& label);        // any jump form, or REPEATCMD
    Assembler& Call(const std::string& label);
    Assembler& Label(const std::string& name);
    // Global data: a 4-byte integer, or a string of `max` characters.
    Assembler& Integer(std::int32_t value);
    Assembler& String(std::string_view text, std::size_t max);

    std::size_t Here() const { return code_.size(); }
    std::size_t At(const std::string& label) const { return labels_.at(label); }
    Bytes Finish();

private:
    struct Patch {
        std::size_t at;      // the operand field
        std::size_t width;   // 1 or 2 bytes
        bool absolute;       // a call's code offset, not a displacement
        std::string label;
    };
    void Put(std::int64_t value, std::size_t width);

    Bytes code_;
    std::map<std::string, std::size_t> labels_;
    std::vector<Patch> patches_;
};

struct PublicEntry {
    std::string name;
    std::uint16_t offset;
    std::uint8_t kind;  // 0 public, 1 main entry, 2 protected
};

// The parts of an ordinary compiled file; Build() lays them out: the
// 50-byte header, the dollar block, the key-table area, the public table and
// the code, then anything trailing.
struct FileParts {
    Bytes code;
    std::uint32_t entries[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    std::string leadingText;
    Bytes textLineTable;
    Bytes keyArea;
    Bytes publicTable = PublicTable({});
    Bytes trailing;

    static Bytes PublicTable(const std::vector<PublicEntry>& entries);
    Bytes Build() const;
};

// An interface file: the 3997-byte configuration area (kind 1), the dollar
// block, the key-table area and the code.
Bytes BuildInterfaceFile(const Bytes& code, const Bytes& keyArea, std::uint16_t publicSize, const std::string& dollar);

void PutU16(Bytes& out, std::uint32_t value);
void PutU32(Bytes& out, std::uint32_t value);

}  // namespace quip::handmade
