#include "common/platform/files.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "common/text.h"

namespace fs = std::filesystem;

namespace kv {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The components of a DOS name that may be used: no drive, no empty, "."
// or ".." parts, trailing blanks and dots dropped, no NUL characters.
std::vector<std::string> Components(std::string_view dosName) {
  if (dosName.size() >= 2 && dosName[1] == ':' && std::isalpha(static_cast<unsigned char>(dosName[0])))
    dosName.remove_prefix(2);
  std::vector<std::string> parts;
  std::string part;
  auto flush = [&] {
    while (!part.empty() && (part.back() == ' ' || part.back() == '.')) part.pop_back();
    if (!part.empty()) parts.push_back(part);
    part.clear();
  };
  for (char c : dosName) {
    if (c == '\\' || c == '/')
      flush();
    else if (c != '\0')
      part += c;
  }
  flush();
  return parts;
}

// The entry of dir whose name matches name case-insensitively (an exact
// match first), or name itself when there is none.
std::string MatchEntry(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  if (fs::exists(dir / name, ec)) return name;
  std::string found;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (SameIgnoringCase(entry, name) && (found.empty() || entry < found)) found = entry;
  }
  return found.empty() ? name : found;
}

// Resolves the components below root, matching existing entries. The
// program's own DOS directory was \KIVO, so a leading "KIVO" that the root
// does not hold stands for the root itself ("\KIVO\MAPS\*.MAP").
fs::path ResolveParts(const fs::path& root, const std::vector<std::string>& parts) {
  fs::path p = root;
  size_t first = 0;
  std::error_code ec;
  if (parts.size() > 1 && SameIgnoringCase(parts[0], "KIVO") && !fs::exists(root / MatchEntry(root, parts[0]), ec))
    first = 1;
  for (size_t i = first; i < parts.size(); ++i) p /= MatchEntry(p, parts[i]);
  return p;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  std::string la = Lower(a), lb = Lower(b);
  return la != lb ? la < lb : a < b;
}

bool MatchFrom(std::string_view p, std::string_view n) {
  // Iterative glob with one backtrack point for the last '*'.
  size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || std::tolower(static_cast<unsigned char>(p[pi])) ==
                                               std::tolower(static_cast<unsigned char>(n[ni])))) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

fs::path StationDir::Resolve(std::string_view dosName) const { return ResolveParts(root_, Components(dosName)); }

bool StationDir::Exists(std::string_view dosName) const {
  std::error_code ec;
  return fs::exists(Resolve(dosName), ec);
}

std::vector<std::string> StationDir::List(std::string_view dosPattern) const {
  std::vector<std::string> parts = Components(dosPattern);
  std::string pattern = "*";
  if (!parts.empty()) {
    pattern = parts.back();
    parts.pop_back();
  }
  fs::path dir = ResolveParts(root_, parts);
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fec;
    if (!it->is_regular_file(fec)) continue;
    std::string name = it->path().filename().string();
    // Hidden names are no DOS names: the writers' temporary files among them.
    if (name.front() == '.') continue;
    if (WildcardMatch(pattern, name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end(), LessIgnoringCase);
  return names;
}

bool StationDir::Remove(std::string_view dosName) const {
  fs::path p = Resolve(dosName);
  std::error_code ec;
  if (p == root_ || fs::is_directory(p, ec)) return false;
  return fs::remove(p, ec) && !ec;
}

bool StationDir::MakeDir(std::string_view dosName) const {
  fs::path p = Resolve(dosName);
  std::error_code ec;
  fs::create_directories(p, ec);
  return fs::is_directory(p, ec);
}

fs::path DefaultStationDir() {
  const char* home = std::getenv("KIVO_HOME");
  if (home && *home) return fs::path(home);
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data) return fs::path(data) / "kivo";
  const char* user = std::getenv("HOME");
  if (user && *user) return fs::path(user) / ".local" / "share" / "kivo";
  // A service or a cron job may run without HOME: the password database
  // still knows the user's home, where the current directory is anyone's.
  std::string dir;
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir) {
    dir = found->pw_dir;
  }
  return fs::path(dir.empty() ? "." : dir) / ".local" / "share" / "kivo";
}

std::unique_ptr<StationDirLock> StationDirLock::Acquire(const fs::path& root, std::string* error) {
  const fs::path path = root / ".kivo.lock";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = "cannot write in the station directory " + root.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    char holder[32] = {};
    const ssize_t n = ::pread(fd, holder, sizeof holder - 1, 0);
    std::string pid = n > 0 ? std::string(holder, static_cast<size_t>(n)) : std::string();
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    ::close(fd);
    if (error) {
      *error = "the station directory " + root.string() + " is in use by another kivo" +
               (pid.empty() ? std::string() : " (process " + pid + ")") +
               "; give this one another directory with --home";
    }
    return nullptr;
  }
  // The holder's process number, for the message of the next one.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
    // The lock holds without the number.
  }
  return std::unique_ptr<StationDirLock>(new StationDirLock(fd));
}

StationDirLock::~StationDirLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;  // DOS: every name, with or without a dot
  if (MatchFrom(pattern, name)) return true;
  // DOS: "NAME.*" also matches "NAME" without an extension.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos)
    return MatchFrom(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

// --- TextReader -----------------------------------------------------------

bool TextReader::Open(const fs::path& path) {
  Close();
  std::FILE* f = std::fopen(path.c_str(), "rbe");
  if (!f) return false;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data_.append(buf, n);
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    data_.clear();
    return false;
  }
  end_ = data_.find('\x1a');
  if (end_ == std::string::npos) end_ = data_.size();
  pos_ = 0;
  open_ = true;
  return true;
}

void TextReader::Close() {
  open_ = false;
  data_.clear();
  pos_ = end_ = 0;
}

bool TextReader::Eof() {
  for (size_t i = pos_; i < end_; ++i) {
    char c = data_[i];
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

void TextReader::SkipLineEnd() {
  if (pos_ < end_ && data_[pos_] == '\r') {
    ++pos_;
    if (pos_ < end_ && data_[pos_] == '\n') ++pos_;
  } else if (pos_ < end_ && data_[pos_] == '\n') {
    ++pos_;
  }
}

bool TextReader::ReadLine(std::string& line) {
  line.clear();
  if (pos_ >= end_) return false;
  size_t stop = data_.find_first_of("\r\n", pos_);
  if (stop == std::string::npos || stop > end_) stop = end_;
  line.assign(data_, pos_, stop - pos_);
  pos_ = stop;
  SkipLineEnd();
  return true;
}

bool TextReader::ReadItem(std::string& item) {
  item.clear();
  if (Eof()) return false;
  while (pos_ < end_ && (data_[pos_] == ' ' || data_[pos_] == '\t')) ++pos_;
  auto atLineEnd = [&] { return pos_ >= end_ || data_[pos_] == '\r' || data_[pos_] == '\n'; };
  if (pos_ < end_ && data_[pos_] == '"') {
    ++pos_;
    while (!atLineEnd() && data_[pos_] != '"') item += data_[pos_++];
    if (atLineEnd()) {  // no closing quote: the line end ends the item
      SkipLineEnd();
      return true;
    }
    ++pos_;  // the closing quote; what follows up to the separator is dropped
    while (!atLineEnd() && data_[pos_] != ',') ++pos_;
  } else {
    while (!atLineEnd() && data_[pos_] != ',') item += data_[pos_++];
    item = Trim(item);
  }
  if (pos_ < end_ && data_[pos_] == ',')
    ++pos_;
  else
    SkipLineEnd();
  return true;
}

bool TextReader::ReadNumber(double& value) {
  std::string item;
  if (!ReadItem(item)) return false;
  value = Val(item);
  return true;
}

// --- TextWriter -----------------------------------------------------------

void TextWriter::Fail(int error) {
  if (good_) error_ = error ? error : EIO;
  good_ = false;
}

bool TextWriter::Open(const fs::path& path, bool append) {
  Close();
  good_ = true;
  error_ = 0;
  target_ = path;
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::string pattern = (dir / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);  // not inherited by a started shell
  if (fd < 0) {
    Fail(errno);
    return false;
  }
  temp_ = pattern;
  // The new file keeps the old one's permissions; a new file gets the usual ones.
  struct stat old {};
  const bool exists = ::stat(path.c_str(), &old) == 0;
  ::fchmod(fd, exists ? (old.st_mode & 07777) : 0644);
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    Fail(errno);
    ::close(fd);
    ::unlink(temp_.c_str());
    return false;
  }
  if (append && exists) {
    std::FILE* in = std::fopen(path.c_str(), "rbe");
    if (!in) {
      // An old file that cannot be read would be lost by the rename.
      Fail(errno);
      Discard();
      return false;
    }
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) {
      if (std::fwrite(buf, 1, n, file_) != n) {
        Fail(errno);
        break;
      }
    }
    if (std::ferror(in)) Fail(EIO);
    std::fclose(in);
  }
  return true;
}

void TextWriter::Write(std::string_view text) {
  if (!file_) {
    Fail(EBADF);
    return;
  }
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file_) != text.size()) Fail(errno);
}

void TextWriter::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void TextWriter::WriteItems(const std::vector<Item>& items) {
  std::string line;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) line += ',';
    if (items[i].isText) {
      line += '"';
      for (char c : items[i].text) line += c == '"' ? '\'' : (c == '\r' || c == '\n') ? ' ' : c;
      line += '"';
    } else {
      line += NumTextTrim(items[i].number);
    }
  }
  WriteLine(line);
}

void TextWriter::PrintItems(const std::vector<Item>& items) {
  std::string line;
  for (const auto& it : items) line += it.isText ? it.text : NumText(it.number) + " ";
  WriteLine(line);
}

bool TextWriter::Close() {
  if (!file_) return good_;
  if (std::fflush(file_) != 0) Fail(errno);
  if (std::ferror(file_)) Fail(errno);
  if (good_ && ::fsync(fileno(file_)) != 0 && errno != EINVAL) Fail(errno);
  if (std::fclose(file_) != 0) Fail(errno);
  file_ = nullptr;
  if (good_ && std::rename(temp_.c_str(), target_.c_str()) != 0) Fail(errno);
  if (!good_) ::unlink(temp_.c_str());
  temp_.clear();
  return good_;
}

void TextWriter::Discard() {
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
  ::unlink(temp_.c_str());
  temp_.clear();
  if (good_) Fail(ECANCELED);
}

bool CopyFileWhole(const fs::path& from, const fs::path& to, int* error) {
  std::FILE* in = std::fopen(from.c_str(), "rbe");
  if (!in) {
    if (error) *error = errno;
    return false;
  }
  TextWriter out(to);
  char buf[65536];
  size_t n;
  while (out.Good() && (n = std::fread(buf, 1, sizeof buf, in)) > 0) out.Write(std::string_view(buf, n));
  const bool readOk = !std::ferror(in);
  std::fclose(in);
  if (!readOk) {
    out.Discard();
    if (error) *error = EIO;
    return false;
  }
  const bool ok = out.Close();
  if (!ok && error) *error = out.Error();
  return ok;
}

}  // namespace kv
