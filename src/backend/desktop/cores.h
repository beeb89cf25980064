// How many cores this process may run on.
#pragma once

namespace gp {

// The cores of the process's affinity mask, else every core; at least 1.
int usableCores();

}  // namespace gp
