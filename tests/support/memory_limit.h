// Runs a piece of a test in a child process that may take only a little
// more memory than it holds already: a reader that keeps what it read,
// rather than what it needs, fails there (an allocation refused) instead
// of passing slowly. Under AddressSanitizer, whose shadow memory counts
// as data, the piece runs without the limit.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIVO_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KIVO_TEST_ASAN 1
#endif

namespace kv::test {

// The process's data size now (VmData), in bytes.
inline size_t DataBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  size_t kb = 0;
  while (status >> key) {
    if (key == "VmData:") {
      status >> kb;
      break;
    }
  }
  return kb * 1024;
}

// Whether run() returns true with at most budget bytes more memory.
template <class F>
bool WithinMemory(size_t budget, F&& run) {
#ifdef KIVO_TEST_ASAN
  (void)budget;
  return run();
#else
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max = DataBytes() + budget;
    setrlimit(RLIMIT_DATA, &limit);
    bool ok = false;
    try {
      ok = run();
    } catch (...) {
      ok = false;
    }
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
}

}  // namespace kv::test
