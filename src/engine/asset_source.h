// Where the game's assets come from: a file tree on the desktop, a package
// preloaded into a browser's memory. Assets are named relative to the root
// ("title/bg.png", "sheets/claw.json", "translations.json").
#pragma once

#include <cstddef>
#include <string>

namespace gp {

class AssetSource {
 public:
  virtual ~AssetSource() = default;

  struct Read {
    bool ok = false;
    std::string bytes;
    std::string error;  // when not ok: what is wrong, short ("not found")
  };
  // The whole asset, when it is no larger than `limit` bytes; anything but a
  // plain stored asset (a folder, a FIFO) is refused at once, never waited on.
  virtual Read read(const std::string& name, size_t limit) const = 0;
  // The last `n` bytes of the asset (all of a shorter one), refused as above.
  virtual Read readTail(const std::string& name, size_t n) const = 0;
  // Whether the asset exists (a missing "@2x" twin is no fault).
  virtual bool has(const std::string& name) const = 0;
  // What the platform's renderer and audio device open for the asset (a
  // path), also named in messages.
  virtual std::string locate(const std::string& name) const = 0;
  // Whether every asset of scene `name` is at hand. A source that fetches
  // assets while the game runs (the browser's) says no until they have
  // arrived, and fetches that scene's next.
  virtual bool sceneReady(const std::string& /*name*/) const { return true; }
};

// Assets as files under one folder, read with the standard library: the
// desktop's tree, or a preloaded package mounted as a folder. A file is
// looked at before it is opened: what is not a regular file is refused.
class AssetFolder : public AssetSource {
 public:
  explicit AssetFolder(std::string root) : root_(std::move(root)) {}
  Read read(const std::string& name, size_t limit) const override;
  Read readTail(const std::string& name, size_t n) const override;
  bool has(const std::string& name) const override;
  std::string locate(const std::string& name) const override;
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

}  // namespace gp
