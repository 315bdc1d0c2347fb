/*
 * Runs the compiler inside the test process by giving it a console sink, an input source and an
 * exit hook of its own. Printed text gathers in g_output and typed input comes from g_input; both
 * are file-level because the hooks are plain functions without a fixture pointer. SetUp goes
 * through Restart, which installs the sink and the hook after the state reset. The hook throws
 * RunEnded, which RunProgram and ExpectFatal catch to learn the exit code. OpenText has to come
 * before Tokens, which reads from the opened source.
 */
#include "compiler_fixture.h"

#include <filesystem>
#include <fstream>

#include "codegen/code_buffer.h"
#include "base/console.h"
#include "driver/driver.h"
#include "source/files.h"
#include "platform/platform.h"
#include "source/lexer.h"
#include "source/source.h"
#include "symbols/symbols.h"

namespace quiptest {

namespace fs = std::filesystem;

namespace {

std::string g_output;
std::string g_input;
std::size_t g_nextInput = 0;

void Capture(std::string_view text) { g_output.append(text); }

// The cast keeps bytes from 0x80 up positive, so that none of them can be taken for the -1 that
// marks the end of input.
int ReadInput() { return g_nextInput < g_input.size() ? static_cast<unsigned char>(g_input[g_nextInput++]) : -1; }

[[noreturn]] void ThrowRunEnded(int code) { throw RunEnded{code}; }

void CloseHandlesQuietly() {
    for (quip::FileRecord& r : quip::g_files.records) {
        if (r.inUse) quip::platform::OsClose(r.handle);
        r.inUse = false;
    }
}

}  // namespace

void CompilerTest::SetUp() {
    Restart();
    std::string pattern = (fs::temp_directory_path() / "quipc32-unit-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
}

void CompilerTest::Restart() {
    // Closing walks the file records, so it comes before the reset of the state.
    CloseHandlesQuietly();
    quip::ResetCompilerState();
    g_output.clear();
    quip::g_console.sink = Capture;
    quip::g_console.quiet = true;
    quip::g_driver.exitHook = ThrowRunEnded;
}

void CompilerTest::TearDown() {
    CloseHandlesQuietly();
    quip::ResetCompilerState();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

const std::string& CompilerTest::Output() const {
    // Text the console still holds reaches g_output only through the flush.
    quip::ConsoleFlush();
    return g_output;
}

void CompilerTest::ClearOutput() {
    quip::ConsoleFlush();
    g_output.clear();
}

std::string CompilerTest::WriteFile(std::string_view name, std::string_view content) const {
    std::string path = dir_ + "/" + std::string(name);
    std::ofstream out(path, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return path;
}

void CompilerTest::OpenText(std::string_view source, std::string_view name) {
    std::string path = WriteFile(name, source);
    quip::InitializeSymbols();
    quip::AllocateCodeBuffer();
    quip::OpenSource(quip::SourcePos{}, path);
}

std::vector<quip::Token> CompilerTest::Tokens() {
    std::vector<quip::Token> tokens;
    // The end-of-file token is stored too, so the list has at least one element.
    do {
        quip::GetNextToken();
        tokens.push_back(quip::g_lexer.token);
    } while (quip::g_lexer.token.kind != quip::TokenKind::EndOfFile);
    return tokens;
}

int CompilerTest::RunProgram(const std::vector<std::string>& args) {
    std::vector<std::string> storage = {"quipc32"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers refer into `storage`, which must not grow or change from here on.
    for (std::string& a : storage) argv.push_back(a.data());
    std::error_code ignored;
    fs::path previous = fs::current_path();
    fs::current_path(dir_);
    // Stays -1 when RunCompiler returns without passing through the exit hook.
    int code = -1;
    try {
        quip::RunCompiler(static_cast<int>(argv.size()), argv.data());
    } catch (const RunEnded& ended) {
        code = ended.exitCode;
    }
    fs::current_path(previous, ignored);
    return code;
}

void CompilerTest::SetInput(std::string text) {
    g_input = std::move(text);
    g_nextInput = 0;
    quip::g_console.source = ReadInput;
}

void CompilerTest::ExpectFatal(const std::function<void()>& step, const std::string& line) {
    bool ended = false;
    try {
        step();
    } catch (const RunEnded& end) {
        ended = true;
        EXPECT_EQ(end.exitCode, 2);
    }
    EXPECT_TRUE(ended) << "the run went on";
    EXPECT_NE(Output().find(line), std::string::npos) << "expected: " << line << "output:\n" << Output();
}

}  // namespace quiptest
