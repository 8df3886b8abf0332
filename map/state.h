// The view, the map list and the loaded map slots.
#pragma once

namespace kv {

struct MapState {
};

}  // namespace kv
