// A monkey run over the title and what it leads to: the strip, the
// thumbnails, the parents' and the notice's hold gates, the rating and exit
// prompts with every answer, the parents' corner with every option, in any
// store target and in kiosk mode, with points beyond the art and the window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "replay/replay.h"

namespace monkey {

class TitleRun {
 public:
  TitleRun(uint64_t seed, const std::string& assets, const std::filesystem::path& work);
  ~TitleRun();
  // Returns an empty string or what went wrong; `events` grows by the events sent.
  std::string play(long budget, long& events);
  // The scenes the run reached, with the frames it spent in each.
  const std::map<std::string, long>& reached() const { return reached_; }
  bool leftByExitPrompt() const { return left_; }
  bool rendered() const { return render_; }
  // Writes the script and the settings the run began with; returns the command line.
  std::string keep(const std::filesystem::path& dir);

 private:
  struct Finger {
    double x = 0, y = 0, tx = 0, ty = 0;
    int moves = 0, hold = 0;
    bool cancel = false;
  };
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  double pick(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  void queue(gp::replay::ScriptEvent e);
  void touch(const char* verb, double x, double y, int id);
  void key(const char* phase);
  void step();
  long begin();
  long advance();
  long answerAlert();
  long leave();
  std::string scene();
  std::string errors();
  std::string stillAnswers();

  uint64_t seed_;
  std::mt19937_64 rng_;
  std::filesystem::path work_;
  gp::replay::Options opt_;
  std::string settings_;  // the box the run began with
  std::unique_ptr<gp::replay::Session> s_;
  std::map<int, Finger> fingers_;
  std::vector<gp::replay::ScriptEvent> script_;
  std::map<std::string, long> reached_;
  int64_t frame_ = 0;
  bool render_ = false, left_ = false;
};

}  // namespace monkey
