// kivo-mapbuild: builds KIVO map files and map lists from GIS data.
#include <iostream>
#include <string>
#include <vector>

#include "tools/mapbuild/options.h"
#include "tools/mapbuild/run.h"

int main(int argc, char** argv) {
  // The program name is left out, so the verb is args[0], where ParseCommand looks for it.
  std::vector<std::string> args(argv + 1, argv + argc);
  kv::mapbuild::Command command;
  std::string error;
  if (!kv::mapbuild::ParseCommand(args, command, error)) {
    // A command line that cannot be used ends with status 1 before any Run function is called.
    std::cerr << "kivo-mapbuild: " << error << "\n";
    return 1;
  }
  switch (command.kind) {
    case kv::mapbuild::Command::Help:
      std::cout << kv::mapbuild::kUsage;
      return 0;
    case kv::mapbuild::Command::Version:
      std::cout << "kivo-mapbuild " KIVO_VERSION "\n";
      return 0;
    case kv::mapbuild::Command::Map:
      return kv::mapbuild::RunMap(command.map, std::cerr, command.quiet);
    case kv::mapbuild::Command::List:
      return kv::mapbuild::RunList(command.list, std::cerr, command.quiet);
    case kv::mapbuild::Command::Preview:
      return kv::mapbuild::RunPreview(command.preview, std::cerr);
  }
  // Every case above returns, so control gets here only for a kind none of them lists, and that
  // counts as failure.
  return 1;
}
