// Running the two commands of kivo-mapbuild: read the sources, build, write.
#pragma once

#include <ostream>

#include "tools/mapbuild/options.h"

namespace kv::mapbuild {

// Each returns the process exit status: 0 when the file was written, 1 on
// bad input (with a message on log), 2 when the output cannot be written.
int RunMap(const MapCommand& command, std::ostream& log, bool quiet);
int RunList(const ListCommand& command, std::ostream& log, bool quiet);
int RunPreview(const PreviewCommand& command, std::ostream& log);

}  // namespace kv::mapbuild
