// SDL's own allocations: large blocks (a window surface, a long sound) get
// their own mapping on huge pages, the rest goes to the C library.
#pragma once

namespace gp {

// Installs the allocator; call before SDL_Init. Blocks SDL allocated before
// are still freed by the C library.
void useSdlLargeBlocks();

}  // namespace gp
