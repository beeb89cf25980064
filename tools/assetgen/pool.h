// One set of worker threads for all of assetgen: modules, and the parts of a
// module, run side by side, never more at a time than the cores we may use.
#pragma once

#include <cstddef>
#include <functional>

namespace assetgen {

// The cores this process may run on (its affinity mask, e.g. under taskset).
size_t usableCores();

// Runs fn(0) ... fn(n - 1) on the workers and the calling thread, and returns
// once every call has finished. Calls nest: a part may run parts of its own.
// Every call is made even when some throw; then the failure of the lowest index
// is rethrown, as a build of one part after another would report it.
void forEach(size_t n, const std::function<void(size_t)>& fn);

}  // namespace assetgen
