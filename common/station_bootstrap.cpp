#include "common/station_bootstrap.h"

#include <system_error>

#include "common/platform/files.h"

namespace kv {

namespace fs = std::filesystem;

namespace {

// The installed layout: <prefix>/bin/kivo beside <prefix>/share/kivo.
fs::path InstalledShare() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  fs::path share = exe.parent_path().parent_path() / "share" / "kivo";
  if (fs::is_directory(share / "SYSTEM", ec)) return share;
  return {};
}

void Note(std::string* error, bool& ok, const std::string& message) {
  if (ok && error) *error = message;
  ok = false;
}

}  // namespace

fs::path BundledStationDir() {
  fs::path share = InstalledShare();
  if (!share.empty()) return share;
#ifdef KIVO_DATA_DIR
  std::error_code ec;
  fs::path source(KIVO_DATA_DIR);
  if (fs::is_directory(source, ec)) return source;
#endif
  return {};
}

bool PrepareStationDir(const fs::path& home, const fs::path& bundled, std::string* error) {
  std::error_code ec;
  fs::create_directories(home, ec);
  if (!fs::is_directory(home, ec)) {
    if (error) *error = "cannot create the station directory " + home.string();
    return false;
  }
  if (bundled.empty() || !fs::is_directory(bundled, ec)) return true;

  // Names are matched against what the user has case-insensitively, as the
  // program resolves them, so a "system" folder of the user's is completed
  // rather than joined by a second "SYSTEM".
  StationDir user(home);
  bool ok = true;
  fs::recursive_directory_iterator it(bundled, fs::directory_options::skip_permission_denied, ec);
  if (ec) {
    Note(error, ok, "cannot read " + bundled.string() + ": " + ec.message());
    return ok;
  }
  for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) {
      Note(error, ok, "cannot read " + bundled.string() + ": " + ec.message());
      break;
    }
    const fs::directory_entry& entry = *it;
    fs::path rel = entry.path().lexically_relative(bundled);
    fs::path target = user.Resolve(rel.generic_string());
    std::error_code fe;
    if (entry.is_directory(fe)) {
      // A home inside the bundle is not copied into itself.
      if (fs::equivalent(entry.path(), home, fe)) {
        it.disable_recursion_pending();
        continue;
      }
      fs::create_directories(target, fe);
      if (!fs::is_directory(target, fe)) Note(error, ok, "cannot create " + target.string());
      continue;
    }
    // The placeholders that keep empty folders in the repository.
    if (entry.path().filename() == ".keep" || !entry.is_regular_file(fe)) continue;
    if (fs::exists(fs::symlink_status(target, fe))) continue;  // the user's own file stays
    fs::create_directories(target.parent_path(), fe);
    // Copied whole or not at all: a full disk must not leave a truncated
    // file that a later start would take for the user's own.
    int copyError = 0;
    if (!CopyFileWhole(entry.path(), target, &copyError)) {
      Note(error, ok, "cannot copy " + rel.string() + ": " + std::generic_category().message(copyError));
    }
  }
  return ok;
}

}  // namespace kv
