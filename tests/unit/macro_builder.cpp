/*
 * Assembles instruction and data bytes into one growing buffer and wraps finished code in the
 * headers and tables of a compiled file. Jumps and calls leave a zeroed operand field and a patch
 * record behind; Finish() fills the fields from the label table, so a label may be defined after
 * its use. The two file builders derive section offsets by adding up the sizes of the sections
 * before them. Multi-byte numbers go out low byte first.
 */
#include "macro_builder.h"

#include <stdexcept>

namespace quip::handmade {

// Bits above the lowest 16 are dropped: 0x12345 is stored as 45 23.
void PutU16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void PutU32(Bytes& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

void Assembler::Put(std::int64_t value, std::size_t width) {
    // A negative value keeps its sign at any width: -2 in two bytes is FE FF. Bits beyond the
    // width are cut off, and the width must not exceed 8.
    for (std::size_t i = 0; i < width; ++i) code_.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
}

Assembler& Assembler::Emit(Op op) {
    code_.push_back(OpByte(op));
    return *this;
}

// The operand in the width the table gives the instruction.
Assembler& Assembler::Emit(Op op, std::int32_t a) {
    Emit(op);
    Put(a, static_cast<std::size_t>(OperandBytes(OperandsOf(op))));
    return *this;
}

// The widths are fixed here and not taken from the instruction table, so the instruction must have
// exactly this operand format.
Assembler& Assembler::Emit(Op op, std::int32_t a, std::int32_t b) {
    Emit(op);
    Put(a, 2);
    Put(b, 1);
    return *this;
}

Assembler& Assembler::Text(std::string_view text) {
    Emit(Op::InlineString);
    // The length field has two bytes, so it matches the text only up to 65535 characters.
    Put(static_cast<std::int64_t>(text.size()), 2);
    code_.insert(code_.end(), text.begin(), text.end());
    return *this;
}

Assembler& Assembler::Command(int number) {
    CommandBytes bytes = EncodeCommand(number);
    code_.insert(code_.end(), bytes.bytes.begin(), bytes.bytes.begin() + static_cast<std::ptrdiff_t>(bytes.count));
    return *this;
}

Assembler& Assembler::Raw(std::initializer_list<std::uint8_t> bytes) {
    code_.insert(code_.end(), bytes.begin(), bytes.end());
    return *this;
}

Assembler& Assembler::Jump(Op op, const std::string& label) {
    Emit(op);
    std::size_t width = static_cast<std::size_t>(OperandBytes(OperandsOf(op)));
    // Recorded before the placeholder is written, while the buffer size is still the position of
    // the operand field.
    patches_.push_back({code_.size(), width, false, label});
    Put(0, width);
    return *this;
}

Assembler& Assembler::Call(const std::string& label) {
    Emit(Op::Call);
    patches_.push_back({code_.size(), 2, true, label});
    Put(0, 2);
    return *this;
}

Assembler& Assembler::Label(const std::string& name) {
    // A name defined twice keeps its last position, and jumps already emitted to it go there as
    // well.
    labels_[name] = code_.size();
    return *this;
}

Assembler& Assembler::Integer(std::int32_t value) {
    Put(value, 4);
    return *this;
}

Assembler& Assembler::String(std::string_view text, std::size_t max) {
    Put(static_cast<std::int64_t>(text.size()), 2);
    code_.insert(code_.end(), text.begin(), text.end());
    // The text must not be longer than `max`, or the unsigned difference wraps to a huge count.
    // "ab" with a maximum of 5 gives 02 00, the two letters and three zeros.
    code_.insert(code_.end(), max - text.size(), 0);
    return *this;
}

// A displacement counts from its operand field: target = field + displacement.
Bytes Assembler::Finish() {
    for (const Patch& p : patches_) {
        // An unknown label throws std::out_of_range. With the field at 1, a label at 10 gives
        // displacement 9 and a label at 0 gives -1, stored as FF FF in two bytes.
        auto target = static_cast<std::int64_t>(labels_.at(p.label));
        std::int64_t value = p.absolute ? target : target - static_cast<std::int64_t>(p.at);
        for (std::size_t i = 0; i < p.width; ++i) code_[p.at + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
    }
    return code_;
}

// Total size, record count, then per record: the length after its first
// field, the offset, the kind, eight zero bytes, the name's length and name.
Bytes FileParts::PublicTable(const std::vector<PublicEntry>& entries) {
    Bytes records;
    for (const PublicEntry& e : entries) {
        // The 12 covers offset (2), kind (1), zeros (8) and name length (1). "Other" gives 17, and
        // its whole record takes 19 bytes.
        PutU16(records, static_cast<std::uint32_t>(e.name.size()) + 12);
        PutU16(records, e.offset);
        records.push_back(e.kind);
        records.insert(records.end(), 8, 0);
        records.push_back(static_cast<std::uint8_t>(e.name.size()));
        records.insert(records.end(), e.name.begin(), e.name.end());
    }
    Bytes table;
    // The 4 counts this size field and the record count after it.
    PutU16(table, static_cast<std::uint32_t>(records.size()) + 4);
    PutU16(table, static_cast<std::uint32_t>(entries.size()));
    table.insert(table.end(), records.begin(), records.end());
    return table;
}

// Signature, version 0x3080, kind 0, the entries, sections 0 to 2 (size,
// then the offset widened with its sign), the dollar block's size and its
// leading text length.
Bytes FileParts::Build() const {
    Bytes out = {0xFF, 0xFF, 'V', 'r', 'e', 'n', 'k', 0x80, 0x30, 0};
    for (std::uint32_t e : entries) PutU32(out, e);
    std::uint32_t offset = 0;
    for (const Bytes* section : {&keyArea, &publicTable, &code}) {
        PutU16(out, static_cast<std::uint32_t>(section->size()));
        // An offset from 0x8000 on is widened as a negative number: 0x9000 becomes 0xFFFF9000.
        PutU32(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(offset))));
        offset += static_cast<std::uint32_t>(section->size());
    }
    PutU16(out, static_cast<std::uint32_t>(leadingText.size() + textLineTable.size()));
    PutU32(out, static_cast<std::uint32_t>(leadingText.size()));
    // 10 bytes of signature, version and kind, 16 of entries, 18 for three sections and 6 for the
    // dollar block.
    if (out.size() != 50) throw std::logic_error("header is not 50 bytes");
    out.insert(out.end(), leadingText.begin(), leadingText.end());
    // The order must match the offsets above, which count from the end of the dollar block. The
    // trailing bytes have no field in the header.
    for (const Bytes* block : {&textLineTable, &keyArea, &publicTable, &code, &trailing}) {
        out.insert(out.end(), block->begin(), block->end());
    }
    return out;
}

Bytes BuildInterfaceFile(const Bytes& code, const Bytes& keyArea, std::uint16_t publicSize, const std::string& dollar) {
    Bytes out = {0xFF, 0xFF, 'V', 'r', 'e', 'n', 'k', 0x80, 0x30, 1};
    for (int i = 0; i < 4; ++i) PutU32(out, i == 0 ? 0 : 0xFFFFFFFF);
    std::uint32_t sizes[4] = {static_cast<std::uint32_t>(keyArea.size()), publicSize, static_cast<std::uint32_t>(code.size()), 0};
    // The code offset includes the public size although no public bytes are written: an empty key
    // area and a public size of 4 put the code at 4.
    std::uint32_t offsets[4] = {0, sizes[0], sizes[0] + sizes[1], 0};
    for (int i = 0; i < 4; ++i) {
        PutU16(out, sizes[i]);
        PutU32(out, offsets[i]);
    }
    PutU32(out, 0xFFFFFFFF);  // no KeyAssignments help
    PutU32(out, 0xFFFFFFFF);  // no PromptKeys table
    // The fields so far take 58 bytes; the rest of the area is filled with zeros.
    out.resize(3997, 0);
    out.insert(out.end(), dollar.begin(), dollar.end());
    out.insert(out.end(), keyArea.begin(), keyArea.end());
    out.insert(out.end(), code.begin(), code.end());
    return out;
}

}  // namespace quip::handmade
