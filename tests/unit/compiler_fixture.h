// In-process compiler runs for unit tests: every test starts from a fresh
// compiler state, console output is captured, and the run end throws
// RunEnded instead of ending the process.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "source/token.h"

namespace quip {

// Failed expectations print a token's text as the text it is.
inline void PrintTo(const TokenText& text, std::ostream* os) { *os << '"' << std::string_view(text) << '"'; }

}  // namespace quip

namespace quiptest {

struct RunEnded {
    int exitCode;
};

class CompilerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Everything printed so far.
    const std::string& Output() const;
    void ClearOutput();

    // A scratch directory for the test's files.
    const std::string& Dir() const { return dir_; }
    std::string WriteFile(std::string_view name, std::string_view content) const;

    // Opens `source` (written to a file) as the main source, ready for
    // GetNextToken, with the symbol tables initialised.
    void OpenText(std::string_view source, std::string_view name = "t.s");

    // Reads every token up to the end of the file.
    std::vector<quip::Token> Tokens();

    // Runs the whole program with these arguments (argv[0] added);
    // returns the exit code.
    int RunProgram(const std::vector<std::string>& args);

    // Makes `text` the program's standard input.
    void SetInput(std::string text);

    // Starts from a fresh compiler state again, as at the start of the
    // test (the directory stays), for a test that runs the program twice.
    void Restart();

    // Runs `step`, which must end the run with a fatal error (exit code 2)
    // after printing `line`.
    void ExpectFatal(const std::function<void()>& step, const std::string& line);

private:
    std::string dir_;
};

}  // namespace quiptest
