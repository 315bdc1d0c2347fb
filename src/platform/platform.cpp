// The parts of the platform layer that are the same on every system.

#include "platform/platform.h"

namespace quip::platform {

PlatformState g_platform;

void PlatformState::Reset() { *this = PlatformState{}; }

void YieldTimeSlice() {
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

}  // namespace quip::platform
