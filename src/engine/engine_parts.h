// The engine's private parts shared by its source files: its lists of timers,
// tweens and listeners, each O(1) or O(log n) per entry added, removed or run.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/engine.h"

namespace gp {

inline constexpr double kTimeEps = 1e-6;

struct Engine::Sound {
  std::string file;
  std::unique_ptr<SoundClip> clip;
};

struct Engine::Alert {
  nlohmann::json info;
  std::function<void(int)> answer;
  Group* panel = nullptr;  // inside alertLayer_
};

// Timers by due time, then by the order they were set.
class TimerQueue {
 public:
  void add(TimerId id, double due, std::function<void()> fn) {
    queue_.emplace(Key{due, id}, std::move(fn));
    due_.emplace(id, due);
  }
  void cancel(TimerId id) {
    auto it = due_.find(id);
    if (it == due_.end()) return;
    auto node = queue_.extract(Key{it->second, id});
    due_.erase(it);
    // `node` goes last: what its callback holds may cancel other timers.
  }
  // Runs, in order, the timers due by `t` when it is called that are still
  // set when their turn comes (one may cancel or set others; those it sets
  // wait for the next call).
  void runDue(double t) {
    std::vector<Key> run;
    for (auto it = queue_.begin(); it != queue_.end() && it->first.first <= t + kTimeEps; ++it) run.push_back(it->first);
    for (const Key& k : run) {
      auto node = queue_.extract(k);
      if (node.empty()) continue;  // cancelled by an earlier timer
      due_.erase(k.second);
      node.mapped()();
    }
  }
  size_t size() const { return queue_.size(); }

 private:
  using Key = std::pair<double, TimerId>;
  std::map<Key, std::function<void()>> queue_;
  std::unordered_map<TimerId, double> due_;
};

// Tweens of opacity in the order they were started.
class TweenList {
 public:
  struct Tween {
    WeakRef<DisplayObject> target;
    int64_t startFrame;
    double start, duration, from, to;
    std::function<void()> done;
  };
  void add(TweenId id, Tween tw) { tweens_.emplace(id, std::move(tw)); }
  void cancel(TweenId id) {
    auto it = tweens_.find(id);
    if (it == tweens_.end()) return;
    auto node = tweens_.extract(it);  // goes after the list is whole again
  }
  // Moves every tween to frame `frame`, at time `t`; one whose target is gone
  // ends without its completion. A tween ends in the first frame at or after
  // its duration, counted exactly in frames (frames x 1000 >= ms x fps, whole
  // numbers), never a frame late for a sum that rounds below it. The
  // completions of those that reached their end run last, in order.
  void run(int64_t frame, double t) {
    std::vector<std::function<void()>> finished;
    for (auto it = tweens_.begin(); it != tweens_.end();) {
      Tween& tw = it->second;
      DisplayObject* obj = tw.target.get();
      if (!obj) {
        it = tweens_.erase(it);
        continue;
      }
      const bool ended = tw.duration <= 0 || double(frame - tw.startFrame) * 1000 >= tw.duration * kFps;
      const double f = ended ? 1 : std::clamp((t - tw.start) / tw.duration, 0.0, 1.0);
      obj->alpha = tw.from + (tw.to - tw.from) * f;
      if (ended) {
        if (tw.done) finished.push_back(std::move(tw.done));
        it = tweens_.erase(it);
        continue;
      }
      ++it;
    }
    for (auto& done : finished) done();
  }

 private:
  std::map<TweenId, Tween> tweens_;
};

// Listeners in the order they were added. A walk calls those present when it
// begins that are not removed before their turn; removing one during a walk
// takes effect at once, but its entry (and what its function holds) goes when
// the outermost walk ends.
template <class Fn>
class ListenerList {
 public:
  // eraseAtOnce: a listener removed outside a walk is destroyed there and then;
  // otherwise it goes at the end of the next walk.
  explicit ListenerList(bool eraseAtOnce) : eraseAtOnce_(eraseAtOnce) {}

  void add(ListenerId id, Fn fn) {
    entries_.push_back(std::make_unique<Entry>(Entry{std::move(fn), false}));
    index_.emplace(id, entries_.back().get());
  }
  void remove(ListenerId id) {
    auto it = index_.find(id);
    if (it == index_.end()) return;
    Entry* e = it->second;
    index_.erase(it);
    e->dead = true;
    ++dead_;
    if (walking_ || !eraseAtOnce_) return;
    Fn gone = std::move(e->fn);  // destroyed after the list is whole again
    e->fn = nullptr;
    if (dead_ > index_.size()) sweep();
  }
  size_t size() const { return index_.size(); }

  // Calls `call(fn)` for each listener; stops early when it returns true,
  // and returns whether it did.
  template <class Call>
  bool walk(Call&& call) {
    ++walking_;
    bool stopped = false;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n && !stopped; ++i) {
      Entry* e = entries_[i].get();  // entries never move or go during a walk
      if (!e->dead) stopped = call(e->fn);
    }
    if (--walking_ == 0 && dead_) sweep();
    return stopped;
  }

 private:
  struct Entry {
    Fn fn;
    bool dead;
  };
  void sweep() {
    std::vector<std::unique_ptr<Entry>> gone;
    auto keep = std::stable_partition(entries_.begin(), entries_.end(), [](const auto& e) { return !e->dead; });
    gone.assign(std::make_move_iterator(keep), std::make_move_iterator(entries_.end()));
    entries_.erase(keep, entries_.end());
    dead_ = 0;
    // `gone` goes last: what the functions hold may remove other listeners.
  }

  std::vector<std::unique_ptr<Entry>> entries_;
  std::unordered_map<ListenerId, Entry*> index_;  // the live ones
  size_t dead_ = 0;
  int walking_ = 0;
  bool eraseAtOnce_;
};

}  // namespace gp
