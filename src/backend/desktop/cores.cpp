/*
 * Counts the cores this process may be scheduled on, falling back to the hardware count, where an
 * unknown 0 becomes 1.
 */
#include "backend/desktop/cores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace gp {

int usableCores() {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace gp
