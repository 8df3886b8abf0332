// Settings kept in the configuration file and the start-up defaults.
#pragma once

namespace kv {

struct Settings {
};

}  // namespace kv
