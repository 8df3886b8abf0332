// Runs a piece of a test under a small file-size limit: writes beyond it
// fail with EFBIG, as they would on a full disk, instead of ending the
// test program with SIGXFSZ.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstddef>

namespace kv::test {

template <class F>
auto WithFileSizeLimit(size_t bytes, F&& run) {
  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &small);
  struct Restore {
    struct rlimit limit;
    void (*handler)(int);
    ~Restore() {
      setrlimit(RLIMIT_FSIZE, &limit);
      std::signal(SIGXFSZ, handler);
    }
  } restore{saved, oldHandler};
  return run();
}

}  // namespace kv::test
