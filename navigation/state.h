// GPS input, tracks, replay and street output state.
#pragma once

namespace kv {

struct NavState {
};

}  // namespace kv
