#include "backend/raster/decode_ahead.h"

#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace gp {

DecodeAhead::DecodeAhead(int workers, Decode decode) : workers_(workers > 0 ? workers : 0), decode_(std::move(decode)) {
#ifdef __GLIBC__
  if (workers_ > 0) {
    // Every thread on the one heap: memory that the pictures of one scene gave
    // back serves the next, whichever thread decodes it (a worker's heap of its
    // own would keep its share: several MiB more at each scene change).
    mallopt(M_ARENA_MAX, 1);
    // Blocks from 256 KiB on (pictures, a kept layer dropped and made again
    // around a change) are mapped on their own and given back whole, at a
    // fixed threshold: the C library would raise it after each such block
    // freed and then keep the next ones in the heap (27 MiB more at 4K).
    mallopt(M_MMAP_THRESHOLD, 256 << 10);
  }
#endif
}

DecodeAhead::~DecodeAhead() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void DecodeAhead::prepare(const std::string& path) {
  if (workers_ == 0) return;
  {
    std::lock_guard lock(mutex_);
    if (entries_.count(path)) return;
    const uint64_t ticket = nextTicket_++;
    entries_[path].ticket = ticket;
    queue_.emplace_back(path, ticket);
    if (threads_.empty())
      for (int i = 0; i < workers_; ++i) threads_.emplace_back(&DecodeAhead::work, this);
  }
  wake_.notify_one();
}

bool DecodeAhead::take(const std::string& path, Result& result, std::string& error) {
  std::unique_lock lock(mutex_);
  auto it = entries_.find(path);
  if (it == entries_.end()) return false;
  if (it->second.state == State::Queued) {
    // No worker has it yet: the queue's item goes stale with its entry.
    entries_.erase(it);
    lock.unlock();
    result = decode_(path, error);
    return true;
  }
  // A worker has it: the queued ones are decoded here meanwhile (the caller
  // asks for them next), then it is waited for.
  while (it->second.state != State::Done) {
    if (!runQueued(lock)) done_.wait(lock, [&] { return it->second.state == State::Done || !queue_.empty(); });
  }
  result = std::move(it->second.result);
  error = std::move(it->second.error);
  entries_.erase(it);
  return true;
}

bool DecodeAhead::runQueued(std::unique_lock<std::mutex>& lock) {
  if (queue_.empty()) return false;
  auto [path, ticket] = std::move(queue_.front());
  queue_.pop_front();
  auto it = entries_.find(path);
  if (it == entries_.end() || it->second.ticket != ticket || it->second.state != State::Queued) return true;
  it->second.state = State::Running;
  lock.unlock();
  std::string error;
  Result result = decode_(path, error);
  lock.lock();
  it = entries_.find(path);
  if (it != entries_.end() && it->second.ticket == ticket) {
    it->second.state = State::Done;
    it->second.result = std::move(result);
    it->second.error = std::move(error);
    done_.notify_all();
  } else {
    // Dropped meanwhile: let go of it without holding the others up.
    lock.unlock();
    result.reset();
    lock.lock();
  }
  return true;
}

void DecodeAhead::drop() {
  std::map<std::string, Entry> gone;  // freed after the lock
  std::lock_guard lock(mutex_);
  // A worker that is decoding one of them finds its ticket gone and throws the result away.
  gone.swap(entries_);
  queue_.clear();
}

size_t DecodeAhead::held() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

void DecodeAhead::work() {
#ifdef __linux__
  // Below the game's own thread: decoding ahead takes the time it leaves.
  setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
#endif
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
    if (quit_) return;
    runQueued(lock);
  }
}

}  // namespace gp
