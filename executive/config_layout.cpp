// The configuration file's layout. The file is 46 lines in a fixed order
// (a 47th, the network feed's login, when the station has one);
// each line has a form (a text line, a list line or a print line) and a
// list of items, and each item is bound to the setting it is read into
// and written from. LoadConfigFile and WriteConfigFile both walk the one
// table below, so the order of the lines and of their items is stated
// once.
#include "executive/config_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "common/errors.h"
#include "common/platform/files.h"
#include "common/program.h"
#include "common/text.h"
#include "stations/record_layout.h"
#include "stations/tables.h"

namespace kv {

namespace {

bool FitsFloat(double v) { return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max(); }
bool FitsInt(double v) { return std::isfinite(v) && std::fabs(v) < 2e9; }

// The items of one line as the file holds them, with typed look-ups that
// leave the setting alone when the line holds fewer items than expected.
class LineItems {
 public:
  // A text line is its own one item.
  static LineItems FromText(const std::string& line) { return LineItems({line}, false); }
  static LineItems FromList(const std::string& line) { return LineItems(SplitListLine(line), false); }
  static LineItems FromPrint(const std::string& line) { return LineItems(SplitWords(line), true); }

  void Text(size_t i, std::string& value) const {
    if (i < items_.size()) value = items_[i];
  }
  // A number beyond what a float holds leaves the setting alone on a list
  // line and reads as 0 on a print line.
  void Number(size_t i, float& value) const {
    if (i >= items_.size()) return;
    const double v = Val(items_[i]);
    if (FitsFloat(v)) value = static_cast<float>(v);
    else if (print_) value = 0;
  }
  // A whole number: the fraction is dropped; one beyond an int leaves the
  // setting alone.
  void Whole(size_t i, int& value) const {
    if (i >= items_.size()) return;
    const double v = Val(items_[i]);
    if (FitsInt(v)) value = static_cast<int>(v);
  }
  // A flag: on for any whole number but 0, as the file's -1 (on) and 0
  // (off); a value that is no usable number leaves the flag alone.
  void Flag(size_t i, bool& value) const {
    int n = value ? -1 : 0;
    Whole(i, n);
    value = n != 0;
  }

 private:
  LineItems(std::vector<std::string> items, bool print) : items_(std::move(items)), print_(print) {}
  std::vector<std::string> items_;
  bool print_;
};

// One item of a line.
struct ConfigItem {
  // Takes item `index` of the line back into its setting. Empty for an
  // item that is written but not read.
  std::function<void(Kivo&, const LineItems&, size_t index)> read;
  // The value written.
  std::function<TextWriter::Item(Kivo&)> write;
};

enum class LineForm {
  kText,   // the text as it stands
  kList,   // items separated by commas, texts quoted
  kPrint,  // numbers each followed by a space, texts as they stand
  // A print line whose numbers are followed by a label text that starts
  // with a comma: the numbers are read from the part before that comma.
  kLabelledPrint,
};

struct ConfigLine {
  LineForm form;
  std::vector<ConfigItem> items;
  // A line that came later than the others: a file may end before it, and
  // it is written only when it holds something, so that a station that
  // does not use it keeps the classic file.
  bool optional = false;
};

// Where an item's setting lives in the program object.
template <class T>
using Ref = std::function<T&(Kivo&)>;

template <class Part>
Part& PartOf(Kivo& k);
template <>
Settings& PartOf<Settings>(Kivo& k) { return k.cfg; }
template <>
MapState& PartOf<MapState>(Kivo& k) { return k.map; }
template <>
Console& PartOf<Console>(Kivo& k) { return k.con; }

template <class Part, class T>
Ref<T> Member(T Part::*member) {
  return [member](Kivo& k) -> T& { return PartOf<Part>(k).*member; };
}

ConfigItem Text(Ref<std::string> at) {
  return {[at](Kivo& k, const LineItems& l, size_t i) { l.Text(i, at(k)); },
          [at](Kivo& k) { return TextWriter::Item(at(k)); }};
}
ConfigItem Number(Ref<float> at) {
  return {[at](Kivo& k, const LineItems& l, size_t i) { l.Number(i, at(k)); },
          [at](Kivo& k) { return TextWriter::Item(static_cast<double>(at(k))); }};
}
// A setting that holds one of a few whole numbers.
ConfigItem Whole(Ref<int> at) {
  return {[at](Kivo& k, const LineItems& l, size_t i) { l.Whole(i, at(k)); },
          [at](Kivo& k) { return TextWriter::Item(at(k)); }};
}
// An on/off flag: -1 (on) or 0 (off) in the file.
ConfigItem Flag(Ref<bool> at) {
  return {[at](Kivo& k, const LineItems& l, size_t i) { l.Flag(i, at(k)); },
          [at](Kivo& k) { return TextWriter::Item(at(k) ? -1 : 0); }};
}

template <class Part>
ConfigItem Text(std::string Part::*member) { return Text(Member(member)); }
template <class Part>
ConfigItem Number(float Part::*member) { return Number(Member(member)); }
template <class Part>
ConfigItem Whole(int Part::*member) { return Whole(Member(member)); }
template <class Part>
ConfigItem Flag(bool Part::*member) { return Flag(Member(member)); }

// Every number of an array setting, in order.
template <size_t N>
std::vector<ConfigItem> Numbers(std::array<float, N> Settings::*array) {
  std::vector<ConfigItem> items;
  for (size_t n = 0; n < N; ++n)
    items.push_back(Number([array, n](Kivo& k) -> float& { return (k.cfg.*array)[n]; }));
  return items;
}

// A text without its trailing blanks in the file.
ConfigItem TrimmedText(Ref<std::string> at) {
  ConfigItem item = Text(at);
  item.write = [at](Kivo& k) { return TextWriter::Item(RTrim(at(k))); };
  return item;
}

// A digipeater path: cut to its width on reading, since it goes to the TNC.
ConfigItem PathText(ConfigItem item, Ref<std::string> at) {
  item.read = [at](Kivo& k, const LineItems& l, size_t i) {
    l.Text(i, at(k));
    at(k) = Left(at(k), Settings::kSavedPathWidth);
  };
  return item;
}

// Written, but not taken back on reading.
ConfigItem WrittenOnly(ConfigItem item) {
  item.read = nullptr;
  return item;
}

// A fixed value that is written and ignored on reading.
ConfigItem Label(TextWriter::Item value) {
  return {nullptr, [value](Kivo&) { return value; }};
}

// The item, and a step that follows its reading whether or not the line
// held it.
ConfigItem ThenOnReading(ConfigItem item, std::function<void(Kivo&)> step) {
  auto read = std::move(item.read);
  item.read = [read, step](Kivo& k, const LineItems& l, size_t i) {
    read(k, l, i);
    step(k);
  };
  return item;
}

ConfigLine TextLine(ConfigItem item) { return {LineForm::kText, {std::move(item)}}; }
ConfigLine ListLine(std::vector<ConfigItem> items) { return {LineForm::kList, std::move(items)}; }
ConfigLine PrintLine(std::vector<ConfigItem> items) { return {LineForm::kPrint, std::move(items)}; }

// Line 1: the own position record. The time heard becomes now, and the
// first 9 characters are the callsign.
ConfigItem OwnPositionRecord() {
  return {[](Kivo& k, const LineItems& l, size_t i) {
            std::string line;
            l.Text(i, line);
            TimeStamp(k);
            if (!k.st.PList.empty()) {
              std::string rec = Pad(line, kPRecordWidth);
              SetMid(rec, plist::TimeHeard, k.st.ReceiveStamp);
              k.st.PList[0] = rec;
            }
            k.cfg.Callsign = Pad(Mid(line, plist::CallSign), plist::CallSign.len);
          },
          [](Kivo& k) { return TextWriter::Item(RTrim(k.st.PList.empty() ? std::string() : k.st.PList[0])); }};
}

// Line 2: the own latest-text record.
ConfigItem OwnTextRecord() {
  return {[](Kivo& k, const LineItems& l, size_t i) {
            std::string line;
            l.Text(i, line);
            if (!k.st.LList.empty()) k.st.LList[0] = Pad(line, kLRecordWidth);
          },
          [](Kivo& k) { return TextWriter::Item(RTrim(k.st.LList.empty() ? std::string() : k.st.LList[0])); }};
}

// Line 3: a map list not named MAPLIST... is not taken.
ConfigItem MapListName() {
  ConfigItem item = Text(&Settings::MapListName);
  item.read = [](Kivo& k, const LineItems& l, size_t i) {
    std::string line;
    l.Text(i, line);
    k.cfg.MapListName = StartsWith(line, "MAPLIST") ? line : "MAPLIST.USA";
  };
  return item;
}

// Line 21: beeps off lives in the console; a line without a usable value
// switches the beeps on.
ConfigItem BeepsOff() {
  ConfigItem item = Flag(&Console::BeepsOff);
  item.read = [](Kivo& k, const LineItems& l, size_t i) {
    bool off = false;
    l.Flag(i, off);
    k.con.BeepsOff = off;
  };
  return item;
}

// Line 26: the text rows. A file cannot promise more rows than this
// display showed it can do, and only 25 or 43 are taken.
ConfigItem MaxRows() {
  return {[](Kivo& k, const LineItems& l, size_t i) {
            int rows = k.con.MaxRows;
            l.Whole(i, rows);
            if (rows == 25 || rows == 43) k.con.MaxRows = std::min(rows, k.con.MaxRows);
          },
          [](Kivo& k) { return TextWriter::Item(k.con.MaxRows); }};
}

// Lines 43-46: a saved view of the keys 3, 5, 7 and 9.
ConfigLine SavedViewLine(int view) {
  auto part = [view](float MapView::*member) {
    return Number([view, member](Kivo& k) -> float& { return k.map.SavedViews[view].*member; });
  };
  return PrintLine({part(&MapView::lat), part(&MapView::lon), part(&MapView::range)});
}

std::vector<ConfigLine> BuildLayout() {
  using S = Settings;
  std::vector<ConfigLine> lines = {
      TextLine(OwnPositionRecord()),                                                        // 1
      TextLine(OwnTextRecord()),                                                            // 2
      TextLine(MapListName()),                                                              // 3
      ListLine({Text(&S::TncPortName), Text(&S::Port1Device)}),                             // 4
      ListLine({Flag(&S::AeaTnc), Flag(&S::KamTnc)}),                                       // 5
      ListLine({Flag(&S::TncPortInUse), Text(&S::TncBaud), Flag(&S::Unit600Baud)}),         // 6
      ListLine({Number(&MapState::ViewLat), Number(&MapState::ViewLon),                     // 7
                Number(&MapState::ViewRange)}),
      {LineForm::kLabelledPrint,                                                            // 8
       {ThenOnReading(Number(&S::MaxPacketInterval),
                      [](Kivo& k) {
                        // Short periods are not allowed.
                        if (k.cfg.MaxPacketInterval < 600) k.cfg.MaxPacketInterval = 1200;
                      }),
        Label(", Maximum time period between packets")}},
      TextLine(PathText(Text(&S::DigiPath), Member<Settings>(&S::DigiPath))),              // 9
      ListLine({Text(&S::CarriedText), Flag(&S::HfBand)}),                                  // 10
      ListLine({Flag(&S::GpsOnAux), Text(&S::AuxPortName)}),                                // 11
      ListLine({Flag(&S::SinglePortGps), Flag(&S::HspSwitching), Text(&S::AuxBaud)}),       // 12
      ListLine({Flag(&S::WxOnAux), Number(&S::RainGaugeCal),                                // 13
                WrittenOnly(Flag(&S::WxSymbolOption))}),
      ListLine({Whole(&S::DfUnit), Flag(&S::Dfsp)}),                                        // 14
      ListLine({Flag(&S::StreetOutput), Flag(&S::DeLormeUnit)}),                            // 15
      ListLine({Flag(&S::GridMode), Flag(&S::SpaceMode)}),                                  // 16
      ListLine({Number(&S::GpsReadInterval), Number(&S::OwnReportInterval)}),               // 17
      ListLine({Flag(&S::Dgps), Flag(&S::Arnav), Flag(&S::GgaUse)}),                        // 18
      ListLine(Numbers(&S::CarriedNumbers)),                                                // 19
      ListLine({Number(&S::TimeZone), Flag(&S::ClockOnUtc), Flag(&S::OtherBcnsFilter)}),    // 20
      ListLine({BeepsOff(), Flag(&S::ScreenSaver)}),                                        // 21
      ListLine({Flag(&S::DxMode), Number(&S::CwSpeed), Flag(&S::Logging)}),                 // 22
      ListLine({Flag(&S::DxFreqDisplay), Number(&S::DxSpotFilter)}),                        // 23
      ListLine({Flag(&S::AmtorMode), Number(&S::MagVariation), Number(&S::GroundLevel)}),   // 24
      ListLine(Numbers(&S::WxSettings)),                                                    // 25
      ListLine({Text(&S::RelayAlias), MaxRows()}),                                          // 26
      PrintLine({Label(0)}),                                                                // 27
      ListLine({Whole(&S::MasterSlave), Number(&S::CopyPeriod), Text(&S::CopyDir)}),        // 28
      ListLine({Number(&S::OwnLat), Number(&S::OwnLon)}),                                   // 29
      ListLine({Text(&S::AltPathName), Number(&S::AltPathPercent), Flag(&S::DeadReckoning), // 30
                Flag(&S::JunkFilter), Flag(&S::DoubleXmit), Flag(&S::GatewayFilter)}),
  };
  // 31-42: the saved digipeater paths 1 to 12.
  for (int i = 1; i <= 12; ++i) {
    const Ref<std::string> path = [i](Kivo& k) -> std::string& { return k.cfg.SavedPaths[i]; };
    lines.push_back(TextLine(PathText(TrimmedText(path), path)));
  }
  // 43-46: the saved views.
  for (int view : {3, 5, 7, 9}) lines.push_back(SavedViewLine(view));
  // 47: the network feed's login, which older files do not have.
  ConfigLine login = TextLine(Text(&S::FeedLogin));
  login.optional = true;
  lines.push_back(std::move(login));
  return lines;
}

const std::vector<ConfigLine>& Layout() {
  static const std::vector<ConfigLine> layout = BuildLayout();
  return layout;
}

LineItems ItemsOf(LineForm form, const std::string& line) {
  switch (form) {
    case LineForm::kText:
      return LineItems::FromText(line);
    case LineForm::kList:
      return LineItems::FromList(line);
    case LineForm::kPrint:
      return LineItems::FromPrint(line);
    case LineForm::kLabelledPrint:
      return LineItems::FromPrint(Left(line, Instr(line + ",", ",") - 1));
  }
  return LineItems::FromText(line);
}

// The DOS name as a file of the station directory: trailing blanks of a
// padded extension are not part of the name, as on DOS.
std::filesystem::path ConfigPath(Kivo& k, const std::string& dosName) {
  return k.io.files.Resolve(RTrim(dosName));
}

}  // namespace

std::vector<std::string> SplitListLine(const std::string& line) {
  std::vector<std::string> items;
  size_t i = 0;
  const size_t n = line.size();
  while (i <= n) {
    while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::string item;
    if (i < n && line[i] == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string::npos) close = n;
      item = line.substr(i + 1, close - i - 1);
      i = close + 1;
      // Anything between the closing quote and the next comma is ignored.
      size_t comma = i < n ? line.find(',', i) : std::string::npos;
      i = comma == std::string::npos ? n + 1 : comma + 1;
    } else {
      size_t comma = i < n ? line.find(',', i) : std::string::npos;
      size_t end = comma == std::string::npos ? n : comma;
      item = Trim(line.substr(std::min(i, n), end - std::min(i, n)));
      i = comma == std::string::npos ? n + 1 : comma + 1;
    }
    items.push_back(item);
  }
  // A line with nothing on it holds no items.
  if (items.size() == 1 && items[0].empty() && Trim(line).empty()) items.clear();
  return items;
}

bool LoadConfigFile(Kivo& k) {
  TextReader in;
  if (!in.Open(ConfigPath(k, k.exec.ConfigFile))) return false;
  std::string line;
  for (const ConfigLine& l : Layout()) {
    // A file that ends early keeps what was read before; one that ends
    // before an optional line holds it empty.
    if (!in.ReadLine(line)) {
      if (!l.optional) return false;
      line.clear();
    }
    const LineItems items = ItemsOf(l.form, line);
    for (size_t i = 0; i < l.items.size(); ++i)
      if (l.items[i].read) l.items[i].read(k, items, i);
  }
  return true;
}

bool WriteConfigFile(Kivo& k, const std::string& dosName) {
  TextWriter out(ConfigPath(k, dosName));
  for (const ConfigLine& l : Layout()) {
    std::vector<TextWriter::Item> values;
    for (const ConfigItem& item : l.items) values.push_back(item.write(k));
    if (l.optional && values.front().text.empty()) break;
    switch (l.form) {
      case LineForm::kText:
        out.WriteLine(values.front().text);
        break;
      case LineForm::kList:
        out.WriteItems(values);
        break;
      case LineForm::kPrint:
      case LineForm::kLabelledPrint:
        out.PrintItems(values);
        break;
    }
  }
  if (out.Close()) return true;
  ReportFileError(k.con, ErrorFieldsOf(k.exec), dosName, out.Error(), true);
  return false;
}

}  // namespace kv
