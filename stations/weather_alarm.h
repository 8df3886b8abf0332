// The weather alarm test of a station record: the alarm limits against the
// weather columns of a weather station's record. Station plotting colours
// by it and the decoder raises the station alarm with it.
#pragma once

#include <string>

namespace kv {

struct Kivo;
struct RecordPos;

// The weather alarm test of a position report carrying weather; returns
// the result colour (kLightRed raises the alarm).
int WeatherAlarmTest(Kivo& k, const std::string& record);
// The same for a record whose position is read already.
int WeatherAlarmTest(Kivo& k, const std::string& record, const RecordPos& pos);

}  // namespace kv
