/*
 * Turns DOS-style names into paths below one root directory, and reads and writes the files there.
 * A name is split into components, each matched without regard to case against what is on disk.
 * TextReader works over one block buffer: NextLine cuts a line from it, and ReadLine and ReadItem
 * hand that line out whole or by commas. TextWriter collects output in a temporary file that takes
 * the target's name when Close succeeds. The remaining functions hold the directory's lock, remove
 * temporaries left behind, append to logs and copy files.
 */
#include "common/platform/files.h"

#include <algorithm>
#include <cctype>
#include <chrono>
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
    // A part made only of dots and blanks is empty by now, so ".." is dropped, not followed:
    // "C:\MAPS\..\NY.MAP" gives MAPS and NY.MAP, and no result climbs above the root.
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
    // Several entries may differ only in case. Taking the smallest in byte order makes the choice
    // independent of the order in which the directory lists them.
    if (SameIgnoringCase(entry, name) && (found.empty() || entry < found)) found = entry;
  }
  // Returning the name unchanged lets a caller create a new file with the spelling it was given.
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
  // Each part is matched in the directory found so far, so the order matters: "maps\ny.map" finds
  // MAPS first and then looks for ny.map inside it.
  for (size_t i = first; i < parts.size(); ++i) p /= MatchEntry(p, parts[i]);
  return p;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  std::string la = Lower(a), lb = Lower(b);
  // The byte comparison breaks ties between names that differ only in case, so a sorted list has
  // one fixed order.
  return la != lb ? la < lb : a < b;
}

// Matches without regard to case. "*AB" against "AAB": the star first takes nothing, A matches, B
// fails on the second A; the star then takes one character and AB matches the rest.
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
      // Let the last star swallow one more character and try again from there. Earlier stars need
      // no retry, because the later one can absorb whatever they would have taken.
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  // Only stars may be left over, since they match nothing as well; a leftover "?" still needs a
  // character and fails.
  return pi == p.size();
}

}  // namespace

// A name with no usable component resolves to the root itself, which is why Remove compares
// against it.
fs::path StationDir::Resolve(std::string_view dosName) const { return ResolveParts(root_, Components(dosName)); }

bool StationDir::Exists(std::string_view dosName) const {
  std::error_code ec;
  return fs::exists(Resolve(dosName), ec);
}

// The last component is the pattern and the ones before it are the directory. An empty argument
// lists the whole root, and a directory that cannot be read gives an empty list.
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
    // Kept apart from ec, so an entry that cannot be examined is skipped without ending the loop.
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
  // remove reports a file that was not there as false without an error, so true means that
  // something was really deleted.
  return fs::remove(p, ec) && !ec;
}

bool StationDir::MakeDir(std::string_view dosName) const {
  fs::path p = Resolve(dosName);
  std::error_code ec;
  fs::create_directories(p, ec);
  // create_directories returns false for a directory that already exists, so success is judged by
  // what is there afterwards.
  return fs::is_directory(p, ec);
}

// The first variable that is set and not empty wins; KIVO_HOME is used as it stands, the others
// get a kivo directory below them.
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
  // A user without an entry gives 0 with found left null, so both are tested. pw_dir points into
  // buf and is copied out.
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir) {
    dir = found->pw_dir;
  }
  return fs::path(dir.empty() ? "." : dir) / ".local" / "share" / "kivo";
}

// The lock is the flock on the open file, not the file's existence, so a lock file left by an
// ended process blocks nobody.
std::unique_ptr<StationDirLock> StationDirLock::Acquire(const fs::path& root, std::string* error) {
  const fs::path path = root / ".kivo.lock";
  // Without O_CLOEXEC a program started from this one would inherit the descriptor and could keep
  // the lock after this process has ended.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = "cannot write in the station directory " + root.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    char holder[32] = {};
    // The holder may not have written its number yet; the message then simply goes without it.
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
  // Done only once the lock is held, so a process that is turned away never wipes the holder's
  // number.
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
    // The lock holds without the number.
  }
  return std::unique_ptr<StationDirLock>(new StationDirLock(fd));
}

StationDirLock::~StationDirLock() {
  // Closing releases the lock. The file stays: if it were deleted, one process could hold the old
  // file and another lock a new one of the same name.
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

namespace {

// The size of one read, and also the longest run of blanks Eof looks through before it answers
// that there is more.
constexpr size_t kReadBlock = 65536;

bool IsBlankOrLineEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool TextReader::Open(const fs::path& path, size_t lineCap) {
  Close();
  file_ = std::fopen(path.c_str(), "rbe");
  if (!file_) return false;
  // A cap of 0 becomes 1.
  lineCap_ = std::max<size_t>(lineCap, 1);
  return true;
}

void TextReader::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  block_.clear();
  blockPos_ = 0;
  fileEnded_ = false;
  line_.clear();
  linePos_ = 0;
  inLine_ = false;
  // The mark for shortened lines is cleared as well, so it has to be asked for before closing or
  // opening again.
  linesCut_ = false;
}

// Makes at least n unread bytes available from blockPos_ on, or returns false when the file ends
// first. It may shift and regrow block_, so pointers and indexes into the block do not survive a
// call.
bool TextReader::Ahead(size_t n) {
  while (block_.size() - blockPos_ < n && !fileEnded_ && file_) {
    if (blockPos_ > 0) {
      block_.erase(0, blockPos_);
      blockPos_ = 0;
    }
    char buf[kReadBlock];
    const size_t got = std::fread(buf, 1, sizeof buf, file_);
    if (got == 0) {
      fileEnded_ = true;  // the end, or a read error: nothing more either way
      break;
    }
    // The DOS end-of-file character (Ctrl-Z) ends the text; it and all that follows are ignored.
    const char* mark = static_cast<const char*>(std::memchr(buf, '\x1a', got));
    block_.append(buf, mark ? static_cast<size_t>(mark - buf) : got);
    if (mark) fileEnded_ = true;
  }
  return block_.size() - blockPos_ >= n;
}

// True when only blanks and line ends remain, so empty lines at the end of a file give no extra
// items. It consumes nothing: the unread bytes stay in the block.
bool TextReader::Eof() {
  if (inLine_) {
    for (size_t i = linePos_; i < line_.size(); ++i)
      if (!IsBlankOrLineEnd(line_[i])) return false;
  }
  size_t i = blockPos_;
  while (true) {
    for (; i < block_.size(); ++i)
      if (!IsBlankOrLineEnd(block_[i])) return false;
    if (fileEnded_ || !file_) return true;
    // A block and more of nothing but blanks: taken as more to come
    // rather than held whole.
    if (block_.size() - blockPos_ >= kReadBlock) return false;
    // Kept as a distance from blockPos_, because Ahead may drop the consumed bytes and move every
    // index.
    const size_t scanned = i - blockPos_;
    if (!Ahead(scanned + 1)) return true;
    i = blockPos_ + scanned;
  }
}

// A line ends at CR, LF or CR LF, so "A\rB\r\nC" gives A, B and C; the last one needs no line end.
// False means that not one byte was left.
bool TextReader::NextLine() {
  line_.clear();
  linePos_ = 0;
  inLine_ = false;
  if (!Ahead(1)) return false;
  bool cut = false;
  while (Ahead(1)) {
    const char* start = block_.data() + blockPos_;
    const size_t avail = block_.size() - blockPos_;
    const void* stop = std::memchr(start, '\n', avail);
    const char* cr = static_cast<const char*>(std::memchr(start, '\r', avail));
    const char* end = static_cast<const char*>(stop);
    if (cr && (!end || cr < end)) end = cr;
    const size_t take = end ? static_cast<size_t>(end - start) : avail;
    // Text beyond the cap is consumed but not stored: with a cap of 10, a line of 12 characters
    // keeps 10, and reading goes on after its line end.
    const size_t room = lineCap_ - std::min(lineCap_, line_.size());
    line_.append(start, std::min(take, room));
    cut = cut || take > room;
    blockPos_ += take;
    if (end) {
      // Read before Ahead is called, which may move the block that end points into. The LF of a
      // pair can also lie in the next block.
      const bool wasCr = *end == '\r';
      blockPos_ += 1;
      if (wasCr && Ahead(1) && block_[blockPos_] == '\n') blockPos_ += 1;
      break;
    }
  }
  if (cut) linesCut_ = true;
  inLine_ = true;
  return true;
}

// After ReadItem this gives the rest of the same line: with "A,B,C" and A taken, it returns "B,C".
// Once the last item is taken, it returns the next line.
bool TextReader::ReadLine(std::string& line) {
  line.clear();
  if (!file_) return false;
  if (!inLine_ && !NextLine()) return false;
  line.assign(line_, linePos_, std::string::npos);
  inLine_ = false;
  return true;
}

// Commas inside quotes belong to the item; unquoted items are trimmed. While more text follows in
// the file, an empty line or a comma at a line's end gives an empty item.
bool TextReader::ReadItem(std::string& item) {
  item.clear();
  if (!file_ || Eof()) return false;
  if (!inLine_ && !NextLine()) return false;
  while (linePos_ < line_.size() && (line_[linePos_] == ' ' || line_[linePos_] == '\t')) ++linePos_;
  if (linePos_ < line_.size() && line_[linePos_] == '"') {
    ++linePos_;
    const size_t close = line_.find('"', linePos_);
    if (close == std::string::npos) {  // no closing quote: the line end ends the item
      item.assign(line_, linePos_, std::string::npos);
      inLine_ = false;
      return true;
    }
    item.assign(line_, linePos_, close - linePos_);
    linePos_ = close + 1;  // what follows up to the separator is dropped
  } else {
    const size_t comma = line_.find(',', linePos_);
    item = Trim(line_.substr(linePos_, comma == std::string::npos ? std::string::npos : comma - linePos_));
    linePos_ = comma == std::string::npos ? line_.size() : comma;
  }
  const size_t comma = line_.find(',', linePos_);
  if (comma == std::string::npos) {
    inLine_ = false;
  } else {
    linePos_ = comma + 1;
  }
  return true;
}

bool TextReader::ReadNumber(double& value) {
  std::string item;
  if (!ReadItem(item)) return false;
  // Text that is no number is not reported: the result is whatever Val makes of it. False only
  // means that no item was left, and value is then untouched.
  value = Val(item);
  return true;
}

// --- TextWriter -----------------------------------------------------------

void TextWriter::Fail(int error) {
  // The first error is kept, since later ones usually follow from it; an errno of 0 becomes EIO so
  // that a failure always has a code.
  if (good_) error_ = error ? error : EIO;
  good_ = false;
}

bool TextWriter::Open(const fs::path& path, bool append) {
  Close();
  good_ = true;
  error_ = 0;
  target_ = path;
  // The temporary file goes in the target's own directory, because rename cannot move a file to
  // another file system.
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
  // Appending copies the old text into the temporary file first. If the copy fails, good_ stays
  // false and Close leaves the old file as it was.
  if (append && exists) {
    std::FILE* in = std::fopen(path.c_str(), "rbe");
    if (!in) {
      // An old file that cannot be read would be lost by the rename.
      Fail(errno);
      // Comes after Fail, so the real error is kept and not replaced by ECANCELED.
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
  // The stream is buffered, so a full disk may show only in Close; its result has to be checked
  // even when every Write seemed to succeed.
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
      // ReadItem ends a quoted item at the next quote and a line at CR or LF, so these are
      // replaced: SAY "HI" is written as "SAY 'HI'".
      for (char c : items[i].text) line += c == '"' ? '\'' : (c == '\r' || c == '\n') ? ' ' : c;
      line += '"';
    } else {
      line += NumTextTrim(items[i].number);
    }
  }
  WriteLine(line);
}

// For people to read: no commas or quotes are added, so ReadItem could not split the line into its
// items again.
void TextWriter::PrintItems(const std::vector<Item>& items) {
  std::string line;
  for (const auto& it : items) line += it.isText ? it.text : NumText(it.number) + " ";
  WriteLine(line);
}

// Without an open file it returns the last result, so a second call changes nothing.
bool TextWriter::Close() {
  if (!file_) return good_;
  if (std::fflush(file_) != 0) Fail(errno);
  if (std::ferror(file_)) Fail(errno);
  // The data must reach the disk before the rename, or a crash could leave the target's name on an
  // incomplete file. EINVAL means the file cannot be synced at all and is no failure.
  if (good_ && ::fsync(fileno(file_)) != 0 && errno != EINVAL) Fail(errno);
  if (std::fclose(file_) != 0) Fail(errno);
  file_ = nullptr;
  if (good_ && std::rename(temp_.c_str(), target_.c_str()) != 0) Fail(errno);
  // On failure only the temporary file goes; the target keeps its old contents.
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
  // Makes a later Close return false, while an error recorded earlier stays.
  if (good_) Fail(ECANCELED);
}

namespace {

// The name TextWriter::Open gives its temporary file: "." + the target's
// name + "." + the six characters mkostemp puts in place of XXXXXX.
bool IsWriterTemporary(const std::string& name) {
  constexpr size_t kUnique = 6;
  // The shortest match has nine characters, such as ".A.a1B2c3". The lock file ".kivo.lock" does
  // not match, as the character before its last six is no dot.
  if (name.size() < 1 + 1 + 1 + kUnique || name[0] != '.' || name[name.size() - kUnique - 1] != '.') return false;
  for (size_t i = name.size() - kUnique; i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

}  // namespace

int RemoveStaleTemporaries(const fs::path& root, double olderThanSeconds) {
  int removed = 0;
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  const auto age = std::chrono::duration_cast<fs::file_time_type::duration>(
      std::chrono::duration<double>(olderThanSeconds));
  for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    std::error_code fec;
    // is_regular_file follows links, so links are excluded by a test of their own.
    if (!it->is_regular_file(fec) || it->is_symlink(fec)) continue;
    if (!IsWriterTemporary(it->path().filename().string())) continue;
    const auto written = it->last_write_time(fec);
    // The age limit spares files still being written: with 3600, one last written 600 seconds ago
    // stays.
    if (fec || now - written < age) continue;
    if (fs::remove(it->path(), fec)) ++removed;
  }
  return removed;
}

// Writes straight to the file, with no temporary; O_APPEND puts each write at the current end.
// After a failure, part of the text may already be in the log.
bool AppendToLog(const fs::path& path, std::string_view text, int* error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = errno;
    return false;
  }
  bool ok = true;
  size_t done = 0;
  while (ok && done < text.size()) {
    // write may take fewer bytes than offered, so the loop goes on from done; a result of 0 counts
    // as an error, or the loop might never end.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (error) *error = n < 0 ? errno : EIO;
      ok = false;
    } else {
      done += static_cast<size_t>(n);
    }
  }
  if (::close(fd) != 0 && ok) {
    if (error) *error = errno;
    ok = false;
  }
  return ok;
}

bool CopyFileWhole(const fs::path& from, const fs::path& to, int* error) {
  // Opened before the writer is made, so a source that cannot be opened leaves the target alone.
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
    // Close would put the half-read copy in the target's place.
    out.Discard();
    if (error) *error = EIO;
    return false;
  }
  const bool ok = out.Close();
  if (!ok && error) *error = out.Error();
  return ok;
}

}  // namespace kv
