// Verifying a compiled macro file without listing it: the header, the
// section table and the file's length agree, the public table and the key
// tables are well formed, and the code decodes into procedures whose jumps
// and calls land on instruction starts, that end with a return and whose
// operands lie in range. The result names the first fault found.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "output/macro_reader.h"
#include "tools/common/code_map.h"

namespace quip::tools {

struct VerifyResult {
    bool ok = false;
    std::string message;  // the first fault; empty when ok
};

VerifyResult VerifyMacroFile(std::span<const std::uint8_t> bytes);

// The checks beyond reading, for a file already read and analysed.
VerifyResult VerifyMacroFile(const macro::MacroFile& file, const CodeMap& map);

}  // namespace quip::tools
