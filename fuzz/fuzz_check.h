// The fuzz targets' check: a broken property stops the run at once, so
// libFuzzer keeps the input that broke it.
#pragma once

#include <cstdlib>

namespace kv::fuzz {

inline void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace kv::fuzz
