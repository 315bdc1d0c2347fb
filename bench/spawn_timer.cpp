// Times two commands run in turn: `spawn_timer ROUNDS A... -- B...` starts
// each command ROUNDS times, the two in a random order in every round (so
// that each follows the other as often as itself), with standard output and
// error on /dev/null, and prints the median wall time of each in seconds.
// A small program of its own starts them, so that the time of preparing a
// start in the benchmark script (tens of microseconds) counts for neither.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

extern char** environ;

namespace {

// The wall time of one run of `argv`, in seconds; a negative value when the
// command could not be started or did not exit normally.
double TimeOneRun(char* const* argv, const posix_spawn_file_actions_t& actions) {
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double>& times) {
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: spawn_timer ROUNDS A... -- B...\n");
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    int split = 2;
    while (split < argc && std::strcmp(argv[split], "--") != 0) ++split;
    if (rounds <= 0 || split == 2 || split >= argc - 1) {
        std::fprintf(stderr, "spawn_timer: a number of rounds and two commands are needed\n");
        return 2;
    }
    argv[split] = nullptr;  // ends the first command's arguments
    char* const* commands[2] = {argv + 2, argv + split + 1};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    std::vector<double> times[2];
    std::mt19937 order(12416);  // a fixed seed: the same order on every run
    for (int round = 0; round < rounds; ++round) {
        const int first = static_cast<int>(order() & 1);
        for (int which : {first, 1 - first}) {
            const double t = TimeOneRun(commands[which], actions);
            if (t < 0) {
                std::fprintf(stderr, "spawn_timer: %s did not run to its end\n", commands[which][0]);
                return 1;
            }
            times[which].push_back(t);
        }
    }
    std::printf("%.9f %.9f\n", Median(times[0]), Median(times[1]));
    return 0;
}
