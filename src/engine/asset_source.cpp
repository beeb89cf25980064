/*
 * Reads assets from a folder. read and readTail share readFile, which checks the file's type,
 * opens it, measures it and reads the wanted end of it; a failure comes back as a message in Read,
 * with no bytes.
 */
#include "engine/asset_source.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace gp {

namespace fs = std::filesystem;

namespace {

// The bytes of the regular file `path` from `from` bytes before its end
// (all of it when `from` is 0), at most `limit` of them.
AssetSource::Read readFile(const fs::path& path, size_t limit, size_t from) {
  AssetSource::Read r;
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (ec) {
    r.error = ec.message();
    return r;
  }
  if (fs::is_directory(st)) {
    r.error = "a folder, not a file";
    return r;
  }
  if (!fs::is_regular_file(st)) {
    r.error = "not a regular file";
    return r;
  }
  // Opened at the end, so tellg gives the size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    r.error = "cannot open file";
    return r;
  }
  const std::streamoff size = std::max<std::streamoff>(std::streamoff(in.tellg()), 0);
  // For the last 22 bytes of a 100-byte file the read starts at 78; a 10-byte file is read whole.
  const std::streamoff want = from > 0 ? std::min<std::streamoff>(size, std::streamoff(from)) : size;
  // Checked before the buffer is sized, so an oversized file costs no memory.
  if (size_t(want) > limit) {
    r.error = "larger than " + std::to_string(limit) + " bytes";
    return r;
  }
  r.bytes.resize(size_t(want));
  in.seekg(size - want);
  in.read(r.bytes.data(), want);
  if (!in) {
    r.bytes.clear();
    r.error = "read error";
    return r;
  }
  r.ok = true;
  return r;
}

}  // namespace

AssetSource::Read AssetFolder::read(const std::string& name, size_t limit) const {
  return readFile(fs::path(root_) / name, limit, 0);
}

AssetSource::Read AssetFolder::readTail(const std::string& name, size_t n) const {
  // The limit equals the tail asked for, so a long file isn't refused for its full size.
  return readFile(fs::path(root_) / name, n, n);
}

bool AssetFolder::has(const std::string& name) const {
  std::error_code ec;
  // With the error code an unreadable path counts as absent instead of throwing.
  return fs::exists(fs::path(root_) / name, ec);
}

std::string AssetFolder::locate(const std::string& name) const { return (fs::path(root_) / name).string(); }

}  // namespace gp
