// The planko command line: planko [options] [MAPFILE].
#pragma once

#include <string>
#include <vector>

#include "common/run_options.h"

namespace kv {

struct EditorOptions : RunOptions {
  std::string mapFile;  // empty: the load dialogue
  std::string nameField;  // names a GIS import's features (empty: "name" where present)
};

// Parses argv[1..]; false with a message in error on a usage error.
bool ParseEditorOptions(const std::vector<std::string>& args, EditorOptions& options, std::string& error);
std::string EditorUsageText();

}  // namespace kv
