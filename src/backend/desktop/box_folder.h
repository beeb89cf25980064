// Box files on the desktop: plain files in one folder (the per-user data
// folder, or one given for a run), replaced through a temp file and renamed,
// locked with an advisory flock on "<file>.lock".
#pragma once

#include <filesystem>
#include <functional>

#include "engine/box_files.h"

namespace gp {

class FolderBoxFiles : public BoxFiles {
 public:
  // The stages of a replace, in order; a hook sees each one as it is reached.
  enum class SaveStep { TempWritten, TempFlushed, BeforeRename, Renamed };

  // `dir` is created (with its parents) on the first replace or lock.
  explicit FolderBoxFiles(std::filesystem::path dir) : dir_(std::move(dir)) {}

  Contents read(const std::string& name, size_t limit) override;
  std::string replace(const std::string& name, const std::string& text) override;
  Aside putAside(const std::string& name, const std::string& to, bool copy, std::string& error) override;
  std::unique_ptr<BoxLock> lock(const std::string& name) override;
  std::string where(const std::string& name) const override { return (dir_ / name).string(); }

  const std::filesystem::path& dir() const { return dir_; }
  // Test hook: called at each save step. It may throw or end the process to
  // model an interruption; nothing after it runs then.
  void setSaveHook(std::function<void(SaveStep)> f) { saveHook_ = std::move(f); }

 private:
  std::filesystem::path dir_;
  std::function<void(SaveStep)> saveHook_;
};

}  // namespace gp
