/*
 * Forks and executes the compiler directly, so that a test can alter the child before it starts or
 * kill it midway. StartCompiler does the fork, the redirection and the exec for both RunPrepared,
 * which waits for the end, and RunAndKill, which polls the directory until its moment comes. The
 * file .stdout in the test directory links RunPrepared to PreparedOutput, so a new run replaces
 * the text of the one before.
 */
#include "process_control.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace e2e {

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;  // the unprivileged user of Debian and most systems

// Starts the compiler with `args` in `dir`, its standard output written to
// `out` (created or emptied); `prepare` runs in the child before the
// program starts.
pid_t StartCompiler(const TempDir& dir, const std::vector<std::string>& args, const std::string& out,
                    const std::function<bool()>& prepare) {
    std::vector<std::string> command = {std::getenv("QUIPC32")};
    command.insert(command.end(), args.begin(), args.end());
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (::chdir(dir.Path().c_str()) != 0) ::_exit(126);
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ::dup2(fd, 1);
    ::close(fd);
    // The directory and the output file are settled by now, so dropped privileges do not hinder
    // creating the file, and a descriptor 1 that `prepare` closes stays closed.
    if (!prepare()) ::_exit(125);
    std::vector<char*> argv;
    // The pointers borrow from `command`, which must stay unchanged until execv.
    for (std::string& a : command) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

}  // namespace

int RunPrepared(const TempDir& dir, const std::vector<std::string>& args, const std::function<bool()>& prepare) {
    const pid_t pid = StartCompiler(dir, args, dir.Path() + "/.stdout", prepare);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string PreparedOutput(const TempDir& dir) {
    Bytes raw = dir.Read(".stdout");
    return std::string(raw.begin(), raw.end());
}

bool BecomeUnprivileged() {
    if (::geteuid() != 0) return true;
    // The group goes first: once the user is no longer root, setgid would be refused.
    return ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

bool CanRunUnprivileged() {
    pid_t pid = ::fork();
    // A child tries it, since the drop cannot be undone and the test process must keep its rights.
    if (pid == 0) ::_exit(BecomeUnprivileged() && ::access(std::getenv("QUIPC32"), X_OK) == 0 ? 0 : 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::set<std::string> Entries(const TempDir& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        std::string name = entry.path().filename().string();
        if (!name.starts_with(".std")) names.insert(name);
    }
    return names;
}

bool FileState::operator==(const FileState& o) const {
    return inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec;
}

FileState StateOf(const std::string& path) {
    struct stat st {};
    // A missing file gets size -1, which no real file has, so appearing and vanishing both count
    // as a change.
    if (::stat(path.c_str(), &st) != 0) return FileState{};
    return FileState{st.st_ino, st.st_size, st.st_mtim};
}

// Counts `.` and `..` too, so the number serves for comparison only; 0 if the directory cannot be
// opened.
std::size_t EntryCount(const std::string& path) {
    std::size_t count = 0;
    if (DIR* d = ::opendir(path.c_str())) {
        while (::readdir(d) != nullptr) ++count;
        ::closedir(d);
    }
    return count;
}

void RunAndKill(const TempDir& dir, const std::vector<std::string>& args, const std::string& target,
                KillMoment moment, int looks) {
    // Taken before the start, or a fast compiler could change something unnoticed.
    const FileState before = StateOf(target);
    const std::size_t entries = EntryCount(dir.Path());
    const pid_t pid = StartCompiler(dir, args, "/dev/null", [] { return true; });
    int status = 0;
    // Zero means the child still runs; one that ends on its own is reaped here and the loop stops
    // without a kill.
    for (int look = 0; ::waitpid(pid, &status, WNOHANG) == 0; ++look) {
        const bool changed = !(StateOf(target) == before);
        const bool added = EntryCount(dir.Path()) != entries;
        const bool now = moment == KillMoment::TargetChanged ? changed
                         : moment == KillMoment::EntryAdded  ? added
                                                             : look >= looks;
        if (now) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return;
        }
        // Leaves the processor to the compiler between two looks; how long
        // the pause is changes only where the kills fall, never what the
        // test expects.
        ::usleep(50);
    }
}

void RemoveWorkFiles(const TempDir& dir, const std::set<std::string>& kept) {
    for (const std::string& name : Entries(dir)) {
        if (kept.contains(name)) continue;
        EXPECT_TRUE(name.ends_with(".tmp")) << name;
        fs::remove(fs::path(dir.Path()) / name);
    }
}

}  // namespace e2e
