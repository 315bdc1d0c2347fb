/*
 * Holds the program's single options record and hands out read-only or writable access to it; a
 * reset restores the defaults.
 */
#include "base/options.h"

namespace quip {

namespace {

Options g_options;

}  // namespace

const Options& CompilerOptions() { return g_options; }
Options& DriverOptions() { return g_options; }
void ResetOptions() { g_options = Options{}; }

void SetName(std::string& buffer, std::string_view text) { buffer.assign(text.substr(0, kMaxNameLength)); }

}  // namespace quip
