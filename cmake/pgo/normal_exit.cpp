// Linked only into the compiler that gathers a profile (QUIP_PROFILE_GENERATE):
// the compiler ends with _Exit, which skips the handlers that write the
// counts of a run, so the link sends its calls of _Exit here, to a normal
// exit. The release compiler's own code is the same in both builds, so its
// counts fit it.
#include <cstdlib>

extern "C" [[noreturn]] void __wrap__Exit(int code) { std::exit(code); }
