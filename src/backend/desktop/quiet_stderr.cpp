/*
 * Points descriptor 2 at /dev/null and later back, flushing stderr before each switch so buffered
 * text reaches its intended target.
 */
#include "backend/desktop/quiet_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace gp {

QuietStderr::QuietStderr() {
  std::fflush(stderr);
  saved_ = dup(2);
  const int null = open("/dev/null", O_WRONLY);
  if (saved_ >= 0 && null >= 0) dup2(null, 2);
  if (null >= 0) close(null);
}

QuietStderr::~QuietStderr() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  dup2(saved_, 2);
  close(saved_);
}

}  // namespace gp
