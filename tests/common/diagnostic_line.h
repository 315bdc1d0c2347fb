// The text of one diagnostic line, built from its rule: the 8-character
// severity label, the four-digit number (severity level plus code), a
// blank, the position " (line,column)" filled with blanks to 12
// characters, and the message text.
#pragma once

#include <string>
#include <string_view>

namespace quiptest {

inline std::string DiagnosticLine(int code, int line, int column, std::string_view text) {
    int level = code < 100 ? 0 : code < 200 ? 1000 : 2000;
    std::string label = level == 0 ? "Note    " : level == 1000 ? "Warning " : "Error   ";
    std::string number = std::to_string(level + code);
    number.insert(0, 4 - number.size(), '0');
    std::string position = " (" + std::to_string(line) + "," + std::to_string(column) + ")";
    position.resize(12, ' ');
    return label + number + " " + position + std::string(text);
}

}  // namespace quiptest
