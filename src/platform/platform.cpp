// The parts of the platform layer that are the same on every system.

#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace quip::platform {

namespace {

// Whether the process must end by a normal exit: the address sanitizer's
// leak check runs only then, and so does the writing of the counts of a
// build that gathers a profile (QUIP_PROFILE_GENERATE).
#if defined(QUIP_PROFILE_GENERATE)
constexpr bool kNormalExit = true;
#elif defined(__SANITIZE_ADDRESS__)
constexpr bool kNormalExit = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kNormalExit = true;
#else
constexpr bool kNormalExit = false;
#endif
#else
constexpr bool kNormalExit = false;
#endif

}  // namespace

PlatformState g_platform;

void PlatformState::Reset() { *this = PlatformState{}; }

void YieldTimeSlice() {
    if (g_platform.yieldCalls < kYieldFirstReading && ++g_platform.yieldCalls < kYieldFirstReading) return;
    const std::int64_t now = MonotonicMilliseconds();
    if (g_platform.lastYield < 0) {
        g_platform.lastYield = now;
        return;
    }
    if (now - g_platform.lastYield < kYieldInterval) return;
    YieldNow();
    ++g_platform.yields;
    g_platform.lastYield = MonotonicMilliseconds();
}

void EndProcess(int code) {
    if constexpr (kNormalExit) std::exit(code);
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace quip::platform
