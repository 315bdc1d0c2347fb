/*
 * Defines the compiler's shared configuration area and puts back its preset contents on request.
 */
#include "sideout/config_area.h"

namespace quip {

ConfigAreaState g_config;

void ConfigAreaState::Reset() { *this = ConfigAreaState{}; }

}  // namespace quip
