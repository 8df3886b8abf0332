/*
 * Loads a text file into memory as cleaned lines; the list is emptied first, so a failed open
 * leaves no lines from an earlier call.
 */
#include "reports/report_files.h"

#include <fstream>

#include "common/console.h"
#include "common/platform/screen.h"
#include "common/program.h"
#include "common/text.h"

namespace kv {

bool ReadReportFile(Kivo& k, const std::string& dosName, std::vector<std::string>& lines, int maxLines,
                    int maxLine) {
  lines.clear();
  // Binary mode can leave a carriage return at the end of a line, hence the stripping loop below.
  std::ifstream in(k.io.files.Resolve(dosName), std::ios::binary);
  if (!in) {
    k.exec.ErrorCode = 53;
    k.exec.FileName = dosName;
    NoticeField(k.con, "File not found: " + dosName, kLightRed);
    return false;
  }
  std::string line;
  while (static_cast<int>(lines.size()) < maxLines && std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (static_cast<int>(line.size()) > maxLine) line.resize(static_cast<size_t>(maxLine));
    lines.push_back(line);
  }
  return true;
}

}  // namespace kv
