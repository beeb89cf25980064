// The engine's private parts shared by its source files: the entries of its
// lists and the helpers that walk them.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace gp {

inline constexpr double kTimeEps = 1e-6;

struct Engine::Timer {
  TimerId id;
  double due;
  std::function<void()> fn;
  bool dead = false;
};

struct Engine::Tween {
  TweenId id;
  WeakRef<DisplayObject> target;
  double start, duration, from, to;
  std::function<void()> done;
  bool dead = false;
};

struct Engine::Listener {
  ListenerId id;
  std::function<void()> frame;
  std::function<bool(const KeyEvent&)> key;
  bool dead = false;
};

struct Engine::Sound {
  std::string file;
  std::unique_ptr<SoundClip> clip;
};

struct Engine::Alert {
  nlohmann::json info;
  std::function<void(int)> answer;
  Group* panel = nullptr;  // inside alertLayer_
};

template <class L>
ListenerId addListener(std::vector<std::unique_ptr<L>>& list, uint64_t& nextId, std::unique_ptr<L> l) {
  l->id = nextId++;
  const ListenerId id = l->id;
  list.push_back(std::move(l));
  return id;
}
template <class L>
void markDead(std::vector<std::unique_ptr<L>>& list, ListenerId id) {
  for (auto& l : list)
    if (l->id == id) l->dead = true;
}
template <class L>
size_t countLive(const std::vector<std::unique_ptr<L>>& list) {
  return std::count_if(list.begin(), list.end(), [](auto& l) { return !l->dead; });
}

}  // namespace gp
