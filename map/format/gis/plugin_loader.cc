/*
 * Finds the GIS reader library, opens it and checks that its table fits before handing it out. The
 * outcome of the one search is kept for the process, failure included, so a plug-in installed
 * while the program runs is seen only after a restart. An accepted library stays open because the
 * returned table lives inside it.
 */
#include <dlfcn.h>

#include <filesystem>

#include "map/format/gis/plugin.h"

namespace kv::gis {

namespace {

namespace fs = std::filesystem;

struct Loaded {
  const ReaderPlugin* plugin = nullptr;
  std::string error;
};

Loaded Load() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {nullptr, "cannot tell where this program is installed"};
  std::vector<fs::path> candidates{(exe.parent_path() / kReaderPluginInstalled).lexically_normal()};
#ifdef KIVO_GIS_PLUGIN_BUILD_DIR
  // A program of the build tree uses the plug-in built beside it.
  const fs::path build = fs::path(KIVO_GIS_PLUGIN_BUILD_DIR);
  const fs::path rel = exe.lexically_relative(fs::path(KIVO_BUILD_ROOT));
  // For a program outside the build root the relative path starts with "..", and the build tree is
  // not tried.
  if (!rel.empty() && *rel.begin() != "..") candidates.push_back(build / "kivo-gisread.so");
#endif
  std::string why = "GIS sources need the GIS reader of the kivo-mapbuild package (" +
                    candidates.front().string() + " is not there)";
  for (const fs::path& path : candidates) {
    if (!fs::exists(path, ec)) continue;
    // RTLD_NOW makes unresolved symbols fail here, with a message, instead of at a later call into
    // the reader.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* e = ::dlerror();
      why = "cannot load the GIS reader " + path.string() + ": " + (e ? e : "unknown error");
      continue;
    }
    using Entry = const ReaderPlugin* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(handle, kReaderPluginSymbol));
    const ReaderPlugin* plugin = entry ? entry() : nullptr;
    // The version is compared before readNamedLines is looked at, since another version may lay
    // out the table differently.
    if (!plugin || plugin->version != kReaderPluginVersion || !plugin->readNamedLines) {
      ::dlclose(handle);
      why = "the GIS reader " + path.string() + " is of another version than this program";
      continue;
    }
    return {plugin, ""};  // kept loaded for the rest of the run
  }
  return {nullptr, why};
}

}  // namespace

const ReaderPlugin* LoadReaderPlugin(std::string* error) {
  static const Loaded loaded = Load();
  if (!loaded.plugin && error) *error = loaded.error;
  return loaded.plugin;
}

}  // namespace kv::gis
