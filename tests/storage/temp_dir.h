// A scratch folder per test, removed afterwards; a scoped environment
// variable; small file helpers.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace gp::testing {

// A fresh folder of its own under the system temp folder (mkdtemp), named
// after `prefix` or the running test; removed with everything in it.
class TempDir {
 public:
  explicit TempDir(std::string prefix = {}) {
    if (prefix.empty()) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      prefix = info ? std::string(info->test_suite_name()) + "-" + info->name() : "test";
    }
    for (char& c : prefix)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
    prefix.resize(std::min<size_t>(prefix.size(), 80));
    std::string name = (std::filesystem::temp_directory_path() / ("gp-" + prefix + "-XXXXXX")).string();
    if (!::mkdtemp(name.data())) throw std::runtime_error("cannot make a folder like " + name);
    path_ = name;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string string() const { return path_.string(); }
  std::filesystem::path operator/(const std::string& s) const { return path_ / s; }

 private:
  std::filesystem::path path_;
};

// Sets an environment variable for a scope and puts back what was there
// (or its absence) on every way out.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const char* value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    if (value) ::setenv(name_.c_str(), value, 1);
    else ::unsetenv(name_.c_str());
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
    else ::unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

inline std::string readFile(const std::filesystem::path& p) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// File names in `dir` that start with `prefix`.
inline std::vector<std::string> filesStartingWith(const std::filesystem::path& dir, const std::string& prefix) {
  std::vector<std::string> r;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    if (n.rfind(prefix, 0) == 0) r.push_back(n);
  }
  return r;
}

}  // namespace gp::testing
