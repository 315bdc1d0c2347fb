// The parts of the platform layer that are the same on every system.

#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace quip::platform {

namespace {

// Whether the address sanitizer is built in: its leak check runs at a
// normal exit only.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakCheckAtExit = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLeakCheckAtExit = true;
#else
constexpr bool kLeakCheckAtExit = false;
#endif
#else
constexpr bool kLeakCheckAtExit = false;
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
    if constexpr (kLeakCheckAtExit) std::exit(code);
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace quip::platform
