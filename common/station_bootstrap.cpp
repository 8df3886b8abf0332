#include "common/station_bootstrap.h"

#include <map>
#include <set>
#include <system_error>

#include "common/platform/files.h"
#include "common/text.h"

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

namespace {

// What a directory of the user's holds, for matching the bundle's names
// against it the way the program resolves them: an exact name first,
// otherwise the first of the names equal to it but for case.
class UserEntries {
 public:
  explicit UserEntries(const fs::path& dir) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      std::string name = it->path().filename().string();
      std::string& first = byCase_[Lower(name)];
      if (first.empty() || name < first) first = name;
      exact_.insert(std::move(name));
    }
  }
  // The entry that name resolves to, or "" when there is none.
  std::string Match(const std::string& name) const {
    if (exact_.count(name)) return name;
    const auto it = byCase_.find(Lower(name));
    return it == byCase_.end() ? std::string() : it->second;
  }

 private:
  std::set<std::string> exact_;
  std::map<std::string, std::string> byCase_;
};

struct Completion {
  const fs::path& home;
  const fs::path& bundled;
  std::string* error;
  bool ok = true;
};

// Completes the user's directory target with what the bundle's directory
// source holds and target lacks. Each directory is listed once, so a start
// with everything in place reads directories instead of looking up every
// file.
void CompleteDir(Completion& job, const fs::path& source, const fs::path& target) {
  const UserEntries user(target);
  std::error_code ec;
  fs::directory_iterator it(source, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    const std::string name = entry.path().filename().string();
    const std::string have = user.Match(name);
    std::error_code fe;
    if (entry.is_directory(fe)) {
      // A home inside the bundle is not copied into itself.
      if (fs::equivalent(entry.path(), job.home, fe)) continue;
      const fs::path sub = target / (have.empty() ? name : have);
      fs::create_directories(sub, fe);
      if (!fs::is_directory(sub, fe)) {
        Note(job.error, job.ok, "cannot create " + sub.string());
        continue;
      }
      CompleteDir(job, entry.path(), sub);
      continue;
    }
    // The placeholders that keep empty folders in the repository.
    if (name == ".keep" || !entry.is_regular_file(fe)) continue;
    if (!have.empty()) continue;  // the user's own file stays
    // Copied whole or not at all: a full disk must not leave a truncated
    // file that a later start would take for the user's own.
    int copyError = 0;
    if (!CopyFileWhole(entry.path(), target / name, &copyError)) {
      const fs::path rel = entry.path().lexically_relative(job.bundled);
      Note(job.error, job.ok, "cannot copy " + rel.generic_string() + ": " + std::generic_category().message(copyError));
    }
  }
  if (ec) Note(job.error, job.ok, "cannot read " + source.string() + ": " + ec.message());
}

}  // namespace

bool PrepareStationDir(const fs::path& home, const fs::path& bundled, std::string* error) {
  std::error_code ec;
  fs::create_directories(home, ec);
  if (!fs::is_directory(home, ec)) {
    if (error) *error = "cannot create the station directory " + home.string();
    return false;
  }
  if (bundled.empty() || !fs::is_directory(bundled, ec)) return true;
  Completion job{home, bundled, error};
  CompleteDir(job, bundled, home);
  return job.ok;
}

}  // namespace kv
