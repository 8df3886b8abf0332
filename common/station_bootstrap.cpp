#include "common/station_bootstrap.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <iterator>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/platform/files.h"
#include "common/run_options.h"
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

// One entry of a directory listing.
struct Entry {
  std::string name;
  bool isDir = false;
  bool isFile = false;
};

// The entries of dir, "." and ".." left out, as readdir gives them (a
// symbolic link counts as what it points to). Every start lists the
// bundle's thousand files, so no path object is made for each of them.
// Returns the error number of a directory that cannot be read, else 0.
int ListDir(const fs::path& dir, std::vector<Entry>& out) {
  DIR* d = opendir(dir.c_str());
  if (!d) return errno;
  for (;;) {
    errno = 0;
    const dirent* e = readdir(d);
    if (!e) break;
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    unsigned char type = e->d_type;
    struct stat st;
    if ((type == DT_UNKNOWN || type == DT_LNK) && fstatat(dirfd(d), e->d_name, &st, 0) == 0) {
      type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    out.push_back({std::string(name), type == DT_DIR, type == DT_REG});
  }
  const int error = errno;
  closedir(d);
  return error;
}

// What a directory of the user's holds, for matching the bundle's names
// against it the way the program resolves them: an exact name first,
// otherwise the first of the names equal to it but for case.
class UserEntries {
 public:
  explicit UserEntries(const fs::path& dir) {
    ListDir(dir, entries_);
    for (const Entry& e : entries_) exact_.insert(e.name);
  }
  // The entry that name resolves to, or "" when there is none.
  std::string_view Match(const std::string& name) {
    const auto exact = exact_.find(name);
    if (exact != exact_.end()) return *exact;
    // Names that differ only in case are rare: the table for them is made
    // the first time an exact match fails.
    if (byCase_.empty()) {
      for (const Entry& e : entries_) {
        std::string_view& first = byCase_[Lower(e.name)];
        if (first.empty() || e.name < first) first = e.name;
      }
    }
    const auto it = byCase_.find(Lower(name));
    return it == byCase_.end() ? std::string_view() : it->second;
  }

 private:
  std::vector<Entry> entries_;  // the names the views below look into
  std::unordered_set<std::string_view> exact_;
  std::unordered_map<std::string, std::string_view> byCase_;
};

struct Completion {
  const fs::path& home;
  const fs::path& bundled;
  std::string* error;
  bool ok = true;
};

// The bundle's large read-only data (the maps, the reference tables) are
// linked rather than copied: 39 MB need not sit in every station
// directory, and a package update reaches stations already set up. A save
// over such a file (PLANKO's, written whole and renamed into place)
// replaces the link with the operator's own file, which is kept from then
// on.
bool IsSharedData(const fs::path& rel) {
  auto it = rel.begin();
  if (it == rel.end()) return false;
  const std::string top = Upper(it->string());
  if (top == "MAPS") return std::next(it) != rel.end();
  if (top != "SYSTEM" || std::next(it) == rel.end()) return false;
  const std::string name = Upper(std::next(it)->string());
  return std::next(it, 2) == rel.end() && (name == "DXCALLS.DAT" || name == "NWSPOSNS.DAT" || name == "CAPGRID.DAT");
}

bool SameContent(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  const auto size = fs::file_size(a, ec);
  if (ec || fs::file_size(b, ec) != size || ec) return false;
  std::string ta, tb;
  return ReadWholeFile(a, ta) && ReadWholeFile(b, tb) && ta == tb;
}

// Puts a link to from at to, replacing what is there in one step; false
// when links cannot be made here (then the caller copies).
bool LinkInPlace(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  const fs::path temp = to.parent_path() / ("." + to.filename().string() + ".link");
  fs::remove(temp, ec);
  fs::create_symlink(fs::absolute(from, ec), temp, ec);
  if (ec) return false;
  fs::rename(temp, to, ec);
  if (ec) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

// A shared file the user already has: a link that still points somewhere
// stays, as does a file of the user's own; a dangling link (the bundle
// moved) or an untouched copy of the bundle's file becomes a link.
void RelinkShared(const fs::path& from, const fs::path& have) {
  struct stat st {};
  if (::lstat(have.c_str(), &st) != 0) return;
  if (S_ISLNK(st.st_mode)) {
    struct stat target {};
    if (::stat(have.c_str(), &target) == 0) return;
  } else if (!S_ISREG(st.st_mode) || !SameContent(from, have)) {
    return;
  }
  LinkInPlace(from, have);
}

// Completes the user's directory target with what the bundle's directory
// source holds and target lacks. Each directory is listed once, so a start
// with everything in place reads directories instead of looking up every
// file.
void CompleteDir(Completion& job, const fs::path& source, const fs::path& target) {
  UserEntries user(target);
  std::vector<Entry> entries;
  const int listError = ListDir(source, entries);
  for (const Entry& entry : entries) {
    const std::string& name = entry.name;
    const std::string_view have = user.Match(name);
    std::error_code fe;
    if (entry.isDir) {
      const fs::path from = source / name;
      // A home inside the bundle is not copied into itself.
      if (fs::equivalent(from, job.home, fe)) continue;
      const fs::path sub = target / (have.empty() ? std::string_view(name) : have);
      fs::create_directories(sub, fe);
      if (!fs::is_directory(sub, fe)) {
        Note(job.error, job.ok, "cannot create " + sub.string());
        continue;
      }
      CompleteDir(job, from, sub);
      continue;
    }
    // The placeholders that keep empty folders in the repository.
    if (name == ".keep" || !entry.isFile) continue;
    const fs::path from = source / name;
    const bool shared = IsSharedData(from.lexically_relative(job.bundled));
    if (!have.empty()) {
      if (shared) RelinkShared(from, target / have);
      continue;  // the user's own file stays
    }
    if (shared && LinkInPlace(from, target / name)) continue;
    // Copied whole or not at all: a full disk must not leave a truncated
    // file that a later start would take for the user's own.
    int copyError = 0;
    if (!CopyFileWhole(from, target / name, &copyError)) {
      const fs::path rel = from.lexically_relative(job.bundled);
      Note(job.error, job.ok, "cannot copy " + rel.generic_string() + ": " + std::generic_category().message(copyError));
    }
  }
  // A folder of the bundle the user may not read is passed over.
  if (listError != 0 && listError != EACCES) {
    Note(job.error, job.ok, "cannot read " + source.string() + ": " + std::generic_category().message(listError));
  }
}

}  // namespace

bool PrepareStationDir(const fs::path& home, const fs::path& bundled, std::string* error) {
  std::error_code ec;
  fs::create_directories(home, ec);
  if (!fs::is_directory(home, ec)) {
    if (error) *error = "cannot create the station directory " + home.string();
    return false;
  }
  RemoveStaleTemporaries(home);
  if (bundled.empty() || !fs::is_directory(bundled, ec)) return true;
  Completion job{home, bundled, error};
  CompleteDir(job, bundled, home);
  return job.ok;
}

}  // namespace kv
