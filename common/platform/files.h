// Files of the station directory.
//
// The program names its files the DOS way (`\CFIG73c.KIV`, `BAKS\BACKUP.BK`,
// `SYSTEM\initTAPR.tnc`). Those names resolve inside the station directory,
// case-insensitively against what already exists, and never outside it.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class StationDir {
 public:
  explicit StationDir(std::filesystem::path root) : root_(std::move(root)) {}
  const std::filesystem::path& Root() const { return root_; }
  // The path a DOS-style name stands for. Backslashes and slashes both
  // separate; a drive letter and a leading separator are dropped; blanks
  // and dots at the end of a component are dropped as DOS does ("NAME."
  // is "NAME", an extension padded with spaces loses them). Each component
  // matches an existing entry case-insensitively, or keeps its spelling
  // when none exists. "." and ".." components are ignored, so no name can
  // leave the root. A leading "KIVO" component (the program's directory
  // on DOS) stands for the root unless the root holds an entry of that
  // name: "C:\KIVO\MAPS\X.MAP" is MAPS\X.MAP of the station directory.
  std::filesystem::path Resolve(std::string_view dosName) const;
  bool Exists(std::string_view dosName) const;
  // Names (not paths) of the files matching a DOS wildcard such as
  // "MAPS\*.MAP" or "HSTS\??12*.HST", sorted.
  std::vector<std::string> List(std::string_view dosPattern) const;
  // Removes a file; false when it was not there or could not be removed.
  bool Remove(std::string_view dosName) const;
  // Creates a directory (and its parents); true when it exists afterwards.
  bool MakeDir(std::string_view dosName) const;

 private:
  std::filesystem::path root_;
};

// The default station directory: $KIVO_HOME, else $XDG_DATA_HOME/kivo,
// else ~/.local/share/kivo (the home from the password database when HOME
// is not set).
std::filesystem::path DefaultStationDir();

// The one running station of a station directory: an advisory lock on
// .kivo.lock in it, held while the object lives (and by nobody once the
// process ends, however it ends).
class StationDirLock {
 public:
  // nullptr with *error when another process holds the directory or the
  // directory cannot be written.
  static std::unique_ptr<StationDirLock> Acquire(const std::filesystem::path& root, std::string* error);
  ~StationDirLock();
  StationDirLock(const StationDirLock&) = delete;
  StationDirLock& operator=(const StationDirLock&) = delete;

 private:
  explicit StationDirLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// Matches a DOS wildcard (* and ?), case-insensitively.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// A text file read by line or by comma-separated items.
//
// The file is read as it is used, a block at a time, and a line longer
// than the line cap is cut there (the rest of it is skipped), so what a
// reader holds is near the size of what it keeps, whatever the file holds.
class TextReader {
 public:
  // Longer than any line the programs write (a record, a configuration
  // line, a help text line).
  static constexpr size_t kDefaultLineCap = 4096;
  TextReader() = default;
  explicit TextReader(const std::filesystem::path& path, size_t lineCap = kDefaultLineCap) { Open(path, lineCap); }
  bool Open(const std::filesystem::path& path, size_t lineCap = kDefaultLineCap);
  bool IsOpen() const { return file_ != nullptr; }
  // End of file: nothing more to read (blanks, line ends and what follows
  // a Ctrl-Z end-of-file mark count as nothing). Looks ahead at most one
  // block of blanks: past that, more is taken to follow.
  bool Eof();
  // The next line without its line end (CR, LF or CR LF), cut to the line
  // cap; false at the end. After ReadItem, the rest of the item's line.
  bool ReadLine(std::string& line);
  // The next comma-separated item: a quoted string (quotes removed; it
  // ends at the closing quote, and the reader then skips past the next
  // comma or line end), or an unquoted text up to the next comma or line
  // end, blanks around it removed. An empty line reads as one empty item.
  // false at the end (Eof).
  bool ReadItem(std::string& item);
  // An item read as a number (lenient: garbage gives 0).
  bool ReadNumber(double& value);
  // Whether a line read so far was longer than the cap.
  bool LinesCut() const { return linesCut_; }
  void Close();
  ~TextReader() { Close(); }
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

 private:
  // Makes at least n bytes ahead available when the file has them; false
  // when fewer remain.
  bool Ahead(size_t n);
  bool NextLine();
  std::FILE* file_ = nullptr;
  size_t lineCap_ = kDefaultLineCap;
  std::string block_;     // bytes read ahead of the lines
  size_t blockPos_ = 0;
  bool fileEnded_ = false;  // the end of the file or a Ctrl-Z was reached
  std::string line_;      // the line items are being read from
  size_t linePos_ = 0;
  bool inLine_ = false;
  bool linesCut_ = false;
};

// A text file written by line, by quoted items or in print form.
//
// Nothing already on disk is lost by a failed write: the text goes to a
// temporary file in the same directory, which replaces the old file only
// when every write, the flush to disk and the close succeeded. Append mode
// starts the temporary file with a copy of the old one. A write that fails
// (full disk, file-size limit, read-only directory) leaves the old file as
// it was; Error() then tells why.
class TextWriter {
 public:
  TextWriter() = default;
  // append keeps what the file holds.
  TextWriter(const std::filesystem::path& path, bool append = false) { Open(path, append); }
  bool Open(const std::filesystem::path& path, bool append = false);
  bool IsOpen() const { return file_ != nullptr; }
  // text then CR LF.
  void WriteLine(std::string_view text);
  // List form: items separated by commas, texts quoted, numbers in their
  // shortest form without a leading space, then CR LF. A double quote or a
  // line end inside a text cannot be read back, so they are written as an
  // apostrophe and a space.
  struct Item {
    Item(std::string_view t) : text(t), isText(true) {}
    Item(const char* t) : text(t), isText(true) {}
    Item(const std::string& t) : text(t), isText(true) {}
    Item(double n) : number(n) {}
    Item(int n) : number(n) {}
    // A flag has no number of its own: the caller writes -1 or 0.
    Item(bool) = delete;
    std::string text;
    double number = 0;
    bool isText = false;
  };
  void WriteItems(const std::vector<Item>& items);
  // Print form: numbers as their number text followed by a space, texts as
  // they stand; then CR LF.
  void PrintItems(const std::vector<Item>& items);
  // Raw text, no line end.
  void Write(std::string_view text);
  // Commits the file: false when any write failed or the old file could
  // not be replaced (it is then unchanged).
  bool Close();
  // Drops what was written; the old file stays.
  void Discard();
  bool Good() const { return good_; }
  // The system error of the first failure (0 when none).
  int Error() const { return error_; }
  ~TextWriter() { Close(); }
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

 private:
  void Fail(int error);
  std::FILE* file_ = nullptr;
  bool good_ = true;
  int error_ = 0;
  std::filesystem::path target_;
  std::filesystem::path temp_;
};

// Removes what writers killed during a save left behind: their temporary
// files (".NAME.XXXXXX", see TextWriter) anywhere under root, when not
// written to for olderThanSeconds (a younger one may be another program's
// save in progress, PLANKO's beside KIVO's). Returns how many went.
int RemoveStaleTemporaries(const std::filesystem::path& root, double olderThanSeconds = 60);

// Adds text to the end of a log that only grows (created when missing),
// in one write on a file opened for appending: nothing already there is
// read or rewritten, and the text is on its way to disk when this
// returns. Empty text only makes sure the file exists. false (and the
// system error in *error) when it could not be written.
bool AppendToLog(const std::filesystem::path& path, std::string_view text, int* error = nullptr);

// Copies a file by the same rule: the copy appears complete or not at all.
// false (and the system error in *error) when it could not be made.
bool CopyFileWhole(const std::filesystem::path& from, const std::filesystem::path& to, int* error = nullptr);

}  // namespace kv
