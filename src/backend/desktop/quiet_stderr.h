// Silences the process's stderr for its lifetime: sound libraries (ALSA above
// all) print several lines of their own while a device is probed.
#pragma once

namespace gp {

class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace gp
