// Pictures decoded ahead of need, on workers of their own: a renderer told
// that a picture will be loaded soon (prepare) decodes it meanwhile, and the
// load then takes the result (take), waiting for it while it is being made.
// What comes out is exactly what the decode gives on the caller's thread, a
// failure and its message included; only when it is made differs.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gp {

// Enough to decode a scene's pictures side by side on a desktop.
inline constexpr int kMaxDecodeWorkers = 4;

class DecodeAhead {
 public:
  using Result = std::shared_ptr<void>;
  // Makes the picture at `path`: the result, or null and a message.
  using Decode = std::function<Result(const std::string& path, std::string& error)>;

  // `workers` <= 0: none, and prepare() does nothing. The workers start with
  // the first prepare() and run below the caller's priority, so that on one
  // core they take the time the caller leaves.
  DecodeAhead(int workers, Decode decode);
  // Waits for the pictures being decoded; drops everything.
  ~DecodeAhead();
  DecodeAhead(const DecodeAhead&) = delete;
  DecodeAhead& operator=(const DecodeAhead&) = delete;

  // Queues `path` unless it is queued or made already.
  void prepare(const std::string& path);
  // False when `path` was not prepared (or was dropped). Otherwise its result
  // (null and the message on failure), which it no longer holds; one still
  // queued is decoded here and then, and while one is being decoded the
  // caller decodes the queued ones until it is done.
  bool take(const std::string& path, Result& result, std::string& error);
  // Lets go of everything prepared and not taken; a picture being decoded is
  // thrown away when it is done.
  void drop();
  // Pictures prepared and not yet taken or dropped.
  size_t held() const;
  int workers() const { return workers_; }

 private:
  enum class State { Queued, Running, Done };
  struct Entry {
    uint64_t ticket = 0;
    State state = State::Queued;
    Result result;
    std::string error;
  };
  void work();
  // Decodes the first queued picture, if any (true), with `lock` let go meanwhile.
  bool runQueued(std::unique_lock<std::mutex>& lock);

  const int workers_;
  const Decode decode_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::map<std::string, Entry> entries_;
  std::deque<std::pair<std::string, uint64_t>> queue_;
  uint64_t nextTicket_ = 1;
  bool quit_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace gp
