#include "pool.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace assetgen {

namespace {

struct Batch {
  const std::function<void(size_t)>* fn = nullptr;
  size_t n = 0, next = 0, done = 0;
  std::vector<std::exception_ptr> faults;
  std::condition_variable finished;
};

// Batches are served oldest first; the thread that opened a batch works on it
// too, so a batch opened from inside a worker never waits on idle workers.
class Workers {
 public:
  Workers() {
    for (size_t i = 0, n = usableCores(); i < n; ++i) threads_.emplace_back([this] { serve(); });
  }
  ~Workers() {
    {
      std::lock_guard lock(m_);
      stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }

  void run(Batch& b) {
    std::unique_lock lock(m_);
    open_.push_back(&b);
    wake_.notify_all();
    while (b.next < b.n) {
      const size_t i = take(b);
      lock.unlock();
      runOne(b, i);
      lock.lock();
    }
    b.finished.wait(lock, [&] { return b.done == b.n; });
  }

 private:
  // With m_ held.
  size_t take(Batch& b) {
    const size_t i = b.next++;
    if (b.next == b.n) open_.erase(std::find(open_.begin(), open_.end(), &b));
    return i;
  }

  void runOne(Batch& b, size_t i) {
    try {
      (*b.fn)(i);
    } catch (...) {
      b.faults[i] = std::current_exception();  // one writer per index; read after `done`
    }
    std::lock_guard lock(m_);
    if (++b.done == b.n) b.finished.notify_all();
  }

  void serve() {
    std::unique_lock lock(m_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || !open_.empty(); });
      if (open_.empty()) return;  // stopping
      Batch& b = *open_.front();
      const size_t i = take(b);
      lock.unlock();
      runOne(b, i);
      lock.lock();
    }
  }

  std::mutex m_;
  std::condition_variable wake_;
  std::vector<Batch*> open_;  // batches with parts nobody has taken yet
  std::vector<std::thread> threads_;
  bool stop_ = false;
};

Workers& workers() {
  static Workers w;
  return w;
}

}  // namespace

size_t usableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

void forEach(size_t n, const std::function<void(size_t)>& fn) {
  if (n == 0) return;
  Batch b;
  b.fn = &fn;
  b.n = n;
  b.faults.resize(n);
  workers().run(b);
  for (auto& f : b.faults)
    if (f) std::rethrow_exception(f);
}

}  // namespace assetgen
