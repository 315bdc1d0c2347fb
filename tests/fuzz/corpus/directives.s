#define LIMIT 4
#ifdef LIMIT
#message "limit set"
#else
#error "no limit"
#endif
#if LIMIT > 3 and defined(LIMIT)
#warn "large"
#endif
#ifexist "missing.si"
#include "missing.si"
#endif
#warning DivideByZero 0

constant kTwice = LIMIT * 2

integer proc Twice(integer x)
    return (x * kTwice / 0)
end

public proc Main()
    integer r = Twice(LIMIT)
end
