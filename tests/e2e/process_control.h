// Running the compiler under conditions the harness does not make: with
// standard streams closed, without privileges, with a limit on file sizes,
// or killed at some moment; and looking at a directory and its files
// around such a run. POSIX only: the e2e tests run on a POSIX host, also
// when the program under test is the Windows build under wine.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "harness.h"

namespace e2e {

// Runs the compiler in `dir` without the harness: `prepare` runs in the
// child before the program starts (it closes descriptors, drops privileges
// or sets limits); false from it ends the child with 125. Standard output
// goes to dir/.stdout unless `prepare` closes it. Returns the exit code, -1
// when the child did not exit normally.
int RunPrepared(const TempDir& dir, const std::vector<std::string>& args, const std::function<bool()>& prepare);

// What the last RunPrepared printed.
std::string PreparedOutput(const TempDir& dir);

// Drops root privileges to the unprivileged user, so that file permissions
// apply; a run as another user needs nothing.
bool BecomeUnprivileged();

// Whether the tests can run the compiler where permissions apply: as a
// user other than root, or as root able to become the unprivileged user.
bool CanRunUnprivileged();

// The names in `dir`, without the harness's own files.
std::set<std::string> Entries(const TempDir& dir);

// What tells whether a file was touched: its inode, size and time of change.
struct FileState {
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
    bool operator==(const FileState& o) const;
};
FileState StateOf(const std::string& path);
std::size_t EntryCount(const std::string& path);

// How one run is interrupted: when `target` changes in any way, when a new
// directory entry (a work file) appears, or after a random number of looks
// at the directory.
enum class KillMoment { TargetChanged, EntryAdded, RandomLooks };

// Starts the compiler with `args` in `dir` (its output discarded) and kills
// it at `moment`; the kill may come after the run has ended on its own.
void RunAndKill(const TempDir& dir, const std::vector<std::string>& args, const std::string& target,
                KillMoment moment, int looks);

// After a killed run: every entry of `dir` but the `kept` ones must be a
// work file, which a killed run may leave; they are removed.
void RemoveWorkFiles(const TempDir& dir, const std::set<std::string>& kept);

}  // namespace e2e
