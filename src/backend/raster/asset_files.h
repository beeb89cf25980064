// Reading asset files that may not be what they seem: a FIFO, a device or a
// folder in the asset folder is refused at once, never waited on.
#pragma once

#include <cstddef>
#include <string>

namespace gp {

// Opens `path` for reading without blocking in open() (O_NONBLOCK), then
// refuses anything but a regular file. The descriptor (blocking again, close
// on exec), or -1 with `error` set ("not a regular file", the system's word).
int openAssetFile(const std::string& path, std::string& error);
// The whole of a regular file of at most `limit` bytes.
bool readAssetFile(const std::string& path, std::string& out, size_t limit, std::string& error);

}  // namespace gp
