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
  // The path a DOS-style name stands for. Each component matches an
  // existing entry case-insensitively, or keeps its spelling when none
  // exists. "..", drive letters and absolute paths cannot leave the root.
  std::filesystem::path Resolve(std::string_view dosName) const;
  bool Exists(std::string_view dosName) const;
  // Names (not paths) of the files matching a DOS wildcard such as
  // "MAPS\*.MAP" or "HSTS\??12*.HST", sorted.
  std::vector<std::string> List(std::string_view dosPattern) const;
  bool Remove(std::string_view dosName) const;
  bool MakeDir(std::string_view dosName) const;

 private:
  std::filesystem::path root_;
};

// The default station directory: $KIVO_HOME, else $XDG_DATA_HOME/kivo,
// else ~/.local/share/kivo.
std::filesystem::path DefaultStationDir();

// Matches a DOS wildcard (* and ?), case-insensitively.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// A text file read by line or by comma-separated items.
class TextReader {
 public:
  TextReader() = default;
  explicit TextReader(const std::filesystem::path& path) { Open(path); }
  bool Open(const std::filesystem::path& path);
  bool IsOpen() const { return file_ != nullptr; }
  // End of file: nothing more to read (trailing end-of-file marks and line
  // ends count as nothing).
  bool Eof();
  // The next line without its line end (CR, LF or CR LF); false at the end.
  bool ReadLine(std::string& line);
  // The next comma-separated item: a quoted string (quotes removed; it
  // ends at the closing quote), or an unquoted text up to the next comma
  // or line end, blanks around it removed. false at the end.
  bool ReadItem(std::string& item);
  // An item read as a number (lenient: garbage gives 0).
  bool ReadNumber(double& value);
  void Close();
  ~TextReader() { Close(); }
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

 private:
  int Peek();
  int Get();
  std::FILE* file_ = nullptr;
};

// A text file written by line, by quoted items or in print form.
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
  // shortest form without a leading space, then CR LF.
  struct Item {
    Item(std::string_view t) : text(t), isText(true) {}
    Item(const char* t) : text(t), isText(true) {}
    Item(const std::string& t) : text(t), isText(true) {}
    Item(double n) : number(n) {}
    Item(int n) : number(n) {}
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
  // false when any write failed.
  bool Close();
  bool Good() const { return good_; }
  ~TextWriter() { Close(); }
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

 private:
  std::FILE* file_ = nullptr;
  bool good_ = true;
};

}  // namespace kv
