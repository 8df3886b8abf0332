/*
 * Turns traffic text into time-ordered monitor lines, rewrites the time stamps inside such lines,
 * and hands them out against a clock. LoadTraffic checks a file's size and passes its text to
 * ParseTraffic; a TrafficPlayer then owns the result. The player's position is the pair pass_ and
 * next_: NextDue turns it into an epoch time and wraps it at the end of a pass, and Take uses up
 * the line found there, sending it through Restamp when the file asked for that.
 */
#include "common/platform/tncsim/traffic.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "common/text.h"

namespace kv {

namespace {

// A whole decimal number (digits, one optional point), nothing else.
bool ParseSeconds(std::string_view s, double& value) {
  // Signs and exponents are refused, so "-1" and "1e5" fail while ".5" and "5." pass. value is not
  // written when the text is refused by these checks.
  if (s.empty() || s.size() > 20) return false;
  int points = 0, digits = 0;
  for (char c : s) {
    if (c == '.') {
      ++points;
    } else if (c >= '0' && c <= '9') {
      ++digits;
    } else {
      return false;
    }
  }
  if (points > 1 || digits == 0) return false;
  // The copy gives strtod the terminating zero that a string_view does not promise.
  value = std::strtod(std::string(s).c_str(), nullptr);
  return std::isfinite(value);
}

// "#WORD value" (any case, blanks allowed): the value text, or nothing when
// the comment is no such directive.
bool Directive(std::string_view line, std::string_view word, std::string_view& value) {
  // The caller has already seen the "#", so there is a character to drop. word must be in
  // capitals, as only the line is upper-cased for the comparison.
  line.remove_prefix(1);
  line = TrimBlanks(line);
  if (line.size() < word.size() || Upper(line.substr(0, word.size())) != word) return false;
  // The word must end here: "#LOOPS 5" is not taken for LOOP.
  if (line.size() > word.size() && line[word.size()] != ' ' && line[word.size()] != '\t') return false;
  value = TrimBlanks(line.substr(word.size()));
  return true;
}

// A zone in hours, -14 to 14, optionally signed.
bool ParseZone(std::string_view s, double& zone) {
  // The sign is taken off first because ParseSeconds refuses one; "-5" gives -5, while "+-5" still
  // fails on the second sign.
  bool negative = !s.empty() && s.front() == '-';
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
  double v = 0;
  if (!ParseSeconds(s, v) || v > 14) return false;
  zone = negative ? -v : v;
  return true;
}

bool IsDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Day of month, hour, minute and second of epoch seconds.
struct Moment {
  int day, hour, minute, second;
};

Moment MomentOf(double epoch) {
  long long secs = static_cast<long long>(std::floor(epoch));
  // Division rounds toward zero, so negative times are moved down first: -1 gives day -1 and rest
  // 86399, which is 23:59:59 of the day before.
  long long days = secs >= 0 ? secs / 86400 : (secs - 86399) / 86400;
  long long rest = secs - days * 86400;
  // Civil date from days since 1970-01-01 (proleptic Gregorian).
  long long z = days + 719468;
  // Years are counted from 1 March in eras of 400 years (146097 days), which puts the leap day
  // last. For epoch 0, z is 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10, so the day
  // comes out as 1.
  long long era = (z >= 0 ? z : z - 146096) / 146097;
  long long doe = z - era * 146097;
  long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long long mp = (5 * doy + 2) / 153;
  Moment m;
  m.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m.hour = static_cast<int>(rest / 3600);
  m.minute = static_cast<int>(rest / 60 % 60);
  m.second = static_cast<int>(rest % 60);
  return m;
}

std::string TwoDigits(int n) {
  std::string s = std::to_string(n % 100);
  return s.size() < 2 ? "0" + s : s;
}

std::string Ddhhmm(double epoch) {
  Moment m = MomentOf(epoch);
  return TwoDigits(m.day) + TwoDigits(m.hour) + TwoDigits(m.minute);
}

// Overwrites the six digits at pos when they are six digits followed by
// "z" or "/" (the suffix chooses UTC or local time).
void StampAt(std::string& s, size_t pos, double utc, double local) {
  // The length test must come first, since substr throws when pos lies beyond the end. It also
  // makes sure the suffix can be read.
  if (pos + 7 > s.size() || !IsDigits(std::string_view(s).substr(pos, 6))) return;
  char suffix = s[pos + 6];
  if (suffix != 'z' && suffix != '/') return;
  s.replace(pos, 6, Ddhhmm(suffix == 'z' ? utc : local));
}

void RestampNmea(std::string& s, size_t start, double utc) {
  std::string_view info = std::string_view(s).substr(start);
  if (info.size() < 14 || info[0] != '$') return;
  std::string_view type = info.substr(3, 4);
  if (type != "GGA," && type != "RMC,") return;
  size_t field = start + 7;
  // The time field follows seven characters such as "$GPGGA,". Six digits replace six, so later
  // positions in s stay valid.
  if (field + 6 > s.size() || !IsDigits(std::string_view(s).substr(field, 6))) return;
  Moment m = MomentOf(utc);
  s.replace(field, 6, TwoDigits(m.hour) + TwoDigits(m.minute) + TwoDigits(m.second));
  size_t star = s.rfind('*');
  // The checksum is renewed only when "*" and exactly two characters end the line; it is the
  // exclusive-or of all between "$" and "*".
  if (star == std::string::npos || star < field || star + 3 != s.size()) return;
  unsigned sum = 0;
  for (size_t i = start + 1; i < star; ++i) sum ^= static_cast<unsigned char>(s[i]);
  const char* hex = "0123456789ABCDEF";
  s[star + 1] = hex[(sum >> 4) & 15];
  s[star + 2] = hex[sum & 15];
}

}  // namespace

Traffic ParseTraffic(std::string_view text) {
  Traffic traffic;
  double declaredLoop = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // Moved on before any continue below, so a skipped line cannot be read again.
    pos = end + 1;
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (TrimBlanks(line).empty()) continue;
    if (line.front() == '#') {
      std::string_view value;
      double number = 0;
      if (Directive(line, "LOOP", value) && ParseSeconds(value, number)) declaredLoop = number;
      if (Directive(line, "RESTAMP", value)) {
        // A bare "#RESTAMP" means zone 0; a zone that cannot be read turns restamping off. The
        // last such directive in the file decides.
        traffic.restamp = value.empty() || ParseZone(value, number);
        traffic.zone = value.empty() ? 0 : number;
      }
      continue;
    }
    size_t tab = line.find('\t');
    double at = 0;
    if (tab == std::string_view::npos || !ParseSeconds(TrimBlanks(line.substr(0, tab)), at)) {
      ++traffic.skipped;
      continue;
    }
    std::string_view monitor = line.substr(tab + 1);
    if (monitor.empty() || monitor.size() > kMaxTrafficLine || monitor.find('\r') != std::string_view::npos) {
      ++traffic.skipped;
      continue;
    }
    traffic.lines.push_back({at, std::string(monitor)});
  }
  // Playing relies on this order, and the stable sort keeps lines with equal times as they stood
  // in the file.
  std::stable_sort(traffic.lines.begin(), traffic.lines.end(),
                   [](const TrafficLine& a, const TrafficLine& b) { return a.at < b.at; });
  if (!traffic.lines.empty()) {
    double last = traffic.lines.back().at;
    // A pass must outlast its last line. With the last line at 12.5, "#LOOP 60" gives 60, but
    // "#LOOP 10" is overruled and gives 13.5.
    traffic.loop = declaredLoop > last ? declaredLoop : last + 1;
  }
  return traffic;
}

std::string Restamp(std::string_view text, double utc, double local) {
  std::string s(text);
  if (s.rfind("KIVO DE ", 0) == 0) {
    // "KIVO DE " + call (6) + SSID + "/" + DDHHMM + "/": always UTC.
    if (s.size() > 23 && s[15] == '/' && s[22] == '/' && IsDigits(std::string_view(s).substr(16, 6))) {
      s.replace(16, 6, Ddhhmm(utc));
    }
    return s;
  }
  size_t gt = s.find('>');
  size_t colon = gt == std::string::npos ? gt : s.find(':', gt);
  if (colon == std::string::npos) return s;
  size_t info = colon + 1;
  if (info >= s.size()) return s;
  char type = s[info];
  if (type == '@' || type == '/' || type == 'z' || type == 'Z') {
    StampAt(s, info + 1, utc, local);
  } else if (info + 10 < s.size() && (s[info + 9] == '*' || s[info + 9] == '_')) {
    StampAt(s, info + 10, utc, local);  // an object: name (9), state, DDHHMM
  } else if (type == '$') {
    RestampNmea(s, info, utc);
  }
  return s;
}

bool LoadTraffic(const std::filesystem::path& path, Traffic& traffic, std::string* error) {
  constexpr std::uintmax_t kMaxFile = 64u << 20;
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec || !std::filesystem::is_regular_file(path, ec)) {
    if (error) *error = "cannot read the traffic file " + path.string();
    return false;
  }
  if (size > kMaxFile) {
    if (error) *error = "traffic file too large: " + path.string();
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read the traffic file " + path.string();
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  traffic = ParseTraffic(text.str());
  return true;
}

TrafficPlayer::TrafficPlayer(Traffic traffic, double start, double startAt) : traffic_(std::move(traffic)) {
  // Written as a negated test so that NaN also falls back to 0.
  if (!(startAt >= 0) || (traffic_.loop > 0 && startAt >= traffic_.loop)) startAt = 0;
  // start_ is the moment second 0 of pass 0 would have played: starting at 1000 with startAt 30
  // gives 970, so a line at 40 is due at 1010.
  start_ = start - startAt;
  // Skip the lines before the starting point.
  while (next_ < traffic_.lines.size() && traffic_.lines[next_].at < startAt) ++next_;
}

void TrafficPlayer::CatchUp(double now) {
  const double loop = traffic_.loop;
  if (traffic_.lines.empty() || !(loop > 0)) return;
  const double passNow = std::floor((now - start_) / loop);
  // One pass behind is allowed, as the last lines of the old pass may still be waiting. With a
  // loop of 60 and pass_ 0, 70 seconds changes nothing, but 130 jumps to the start of pass 2.
  if (passNow > static_cast<double>(pass_) + 1) {
    pass_ = static_cast<long>(passNow);
    next_ = 0;
  }
}

// Not a plain query: past the last line it moves on to the next pass.
double TrafficPlayer::NextDue() {
  const auto& lines = traffic_.lines;
  if (lines.empty()) return HUGE_VAL;
  if (next_ >= lines.size()) {
    ++pass_;
    next_ = 0;
  }
  return start_ + static_cast<double>(pass_) * traffic_.loop + lines[next_].at;
}

std::string TrafficPlayer::Take(double now) {
  // Besides catching an empty file, this call wraps next_ so that the index below is valid.
  // Whether the line is due is left to the caller.
  if (NextDue() == HUGE_VAL) return {};
  const std::string& text = traffic_.lines[next_++].text;
  ++played_;
  // now counts as local time, and UTC is found by taking the zone off: for zone -5, UTC is five
  // hours later.
  return traffic_.restamp ? Restamp(text, now - traffic_.zone * 3600, now) : text;
}

}  // namespace kv
