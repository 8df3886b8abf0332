// The column layout of the station records, named once for every reader
// and writer: read a column with Mid(rec, plist::Symbol), write one with
// SetMid(rec, plist::ReportType, "+").
//
// plist   position records: PList, WorkRec (the record being built) and
//         HistBuf (verbatim copies of PList records)
// postext the 18-character position text (plist::Position) on its own
// llist   latest-text records: LList, and AllLog while it holds beacons
// pathlist the heard header of a station's latest packet, beside LList
// traffic the TrafficRing slots
//
// The fields below are all the code addresses by column; BltnList slots
// are written and read whole.
#pragma once

#include "common/text.h"

namespace kv {

namespace plist {

constexpr int Width = 80;

constexpr Field Call{1, 10};      // lookup key: callsign and SSID, space padded
constexpr Field CallSign{1, 9};   // the callsign itself, at most 9 characters
constexpr Field TimeHeard{11, 6};  // DDHHMM the record was received
constexpr Field HeardGap{17, 1};  // a space
constexpr Field Head = Through(Call, HeardGap);  // key, time heard, space
// The time heard with the column on either side: the 8-column shape of a
// time field that StationAge reads, as ReportPrefix has it.
constexpr Field TimeHeardField{TimeHeard.col - 1, TimeHeard.len + 2};

constexpr Field ReportType{18, 1};   // data-type character, or an object's state
constexpr Field ReportStamp{19, 6};  // the report's own DDHHMM, "******" for none
constexpr Field ReportZone{25, 1};   // "z" UTC, "/" local
constexpr Field ReportTime = Through(ReportStamp, ReportZone);
constexpr Field ReportPrefix = Through(ReportType, ReportZone);  // "@DDHHMMz"

constexpr Field LatDegrees{26, 2};
constexpr Field LatMinutes{28, 5};  // MM.mm
constexpr Field LatHemisphere{33, 1};
constexpr Field LatDigits = Through(LatDegrees, LatMinutes);  // DDMM.mm
constexpr Field Latitude = Through(LatDegrees, LatHemisphere);
constexpr Field SymbolTable{34, 1};  // "/" primary, "\" alternate
constexpr Field LonDegrees{35, 3};
constexpr Field LonMinutes{38, 5};
constexpr Field LonHemisphere{43, 1};
constexpr Field LonDigits = Through(LonDegrees, LonMinutes);  // DDDMM.mm
constexpr Field Longitude = Through(LonDegrees, LonHemisphere);
constexpr Field Position = Through(Latitude, Longitude);  // "DDMM.mmN/DDDMM.mmW"
constexpr Field Symbol{44, 1};

// Course and speed "CCC/SSS", or the first extension ("PHG", "DFS",
// "Pwr", weather) in the same columns.
constexpr Field CourseSpeed{45, 7};
constexpr Field Course{45, 3};
constexpr Field SpeedSeparator{48, 1};  // "/" (also "@" or "1") after a course
constexpr Field Speed{49, 3};
constexpr Field ExtensionTag{45, 3};    // "PHG", "Pwr", "DFS" ...
constexpr Field ExtensionValue{48, 4};  // the figures after the tag

constexpr Field Comment{52, 29};
// The comment after the "/" that follows an extension; the second
// extensions stand at its start.
constexpr Field CommentText{53, 28};
constexpr Field RawMark{53, 3};     // "raw": drawn in the raw colour
constexpr Field DfBearing{53, 3};   // of a direction-finding report
constexpr Field DfQuality{57, 3};
constexpr Field StormKind{53, 2};   // "TD", "TS", "HC" of a hurricane
constexpr Field StormRadii{55, 26}; // the ">", "&" and "out" radius texts
constexpr Field ObjectTag{76, 5};   // "<" + the sender's call + ">" of an object

static_assert(Comment.Last() == Width && ObjectTag.Last() == Width);
static_assert(CourseSpeed.col == Symbol.Last() + 1 && Comment.col == CourseSpeed.Last() + 1);
static_assert(Through(Course, Speed).len == CourseSpeed.len);

}  // namespace plist

// The position text as PosText makes it and the records carry it in
// plist::Position, counted from its own first column.
namespace postext {

constexpr int Width = plist::Position.len;

constexpr Field Latitude = Within(plist::Latitude, plist::Position);
constexpr Field LatDegrees = Within(plist::LatDegrees, plist::Position);
constexpr Field LatDigits = Within(plist::LatDigits, plist::Position);
constexpr Field LatMinutes = Within(plist::LatMinutes, plist::Position);
constexpr Field LatHemisphere = Within(plist::LatHemisphere, plist::Position);
constexpr Field Longitude = Within(plist::Longitude, plist::Position);
constexpr Field LonDegrees = Within(plist::LonDegrees, plist::Position);
constexpr Field LonDigits = Within(plist::LonDigits, plist::Position);
constexpr Field LonMinutes = Within(plist::LonMinutes, plist::Position);
constexpr Field LonHemisphere = Within(plist::LonHemisphere, plist::Position);

static_assert(Width == 18 && LonHemisphere.Last() == Width);

}  // namespace postext

namespace llist {

constexpr int Width = 120;

constexpr Field Call{1, 10};
constexpr Field TimeHeard{11, 6};
constexpr Field Head{1, 17};  // key, time heard, space
// The information field of the station's latest packet as received;
// "NEW" (or "DXcluster user") until its first text arrives.
constexpr Field Text{18, 103};
constexpr Field TelemetryMark{18, 2};  // "T#"
// A symbol given in the text as "{" symbol "}".
// The own entry (index 0) holds the station's beacon: the report time
// stamp (or "[" locator "]" in grid-square mode), then the beacon text.
constexpr Field BeaconStamp{18, 8};
constexpr Field BeaconDayTime{19, 6};  // DDHHMM of the stamp
constexpr Field BeaconText{26, 95};
constexpr Field SymbolOpen{18, 1};
constexpr Field SymbolCode{19, 1};
constexpr Field SymbolClose{20, 1};

static_assert(Text.Last() == Width && BeaconText.Last() == Width);
static_assert(BeaconText.col == BeaconStamp.Last() + 1);
static_assert(Call.len == plist::Call.len && TimeHeard.col == plist::TimeHeard.col &&
              Text.col == plist::ReportType.col);

}  // namespace llist

namespace pathlist {

constexpr int Width = 80;

constexpr Field HeardDirect{1, 1};  // "*" once a packet was heard direct
constexpr Field Header{2, 79};      // source, destination and path, then spaces

static_assert(Header.Last() == Width);

}  // namespace pathlist

namespace traffic {

constexpr Field TimeMark{6, 1};  // the "*" of a "TIME * TICK:" slot
constexpr Field Header{1, 11};   // sender + ">" + addressee
constexpr Field Text{12, 69};    // the information from its column 10
// The part of the text that tells one message from another: the colon
// and the longest message text, without the identifier after them.
constexpr Field DistinctText{12, 68};

static_assert(Text.Last() == 80);

}  // namespace traffic

// BltnList slots 1..23, kept sorted: a 12-character key (sender + ">" +
// "B" or " " + the addressee's end) and the bulletin text.
namespace bulletin {

constexpr Field Key{1, 12};
constexpr Field Block{1, 4};  // bulletins of one sender stand together
constexpr Field Text{13, 68};
constexpr int Slots = 23;

}  // namespace bulletin

// The station's outgoing message lines.
namespace outmsg {

constexpr Field Route{1, 3};      // "To " or a two-letter path code and a space
constexpr Field PathCode{1, 2};
constexpr Field Addressee{4, 9};
constexpr Field Wire{4, -1};      // what goes on the air
constexpr Field AckMark{13, 6};   // "*ACK* " once acknowledged
constexpr Field Text{14, -1};     // the text and "{" + identifier
constexpr Field TextStart{14, 3};
constexpr int MaxText = 67;       // characters of message text
// The longest line: route, addressee, ":", the text, "{" + identifier.
constexpr int Width = Text.col - 1 + MaxText + 2;

}  // namespace outmsg

// The messages to this station: the sender (9), ":" and the text as
// received, with its "{" identifier.
namespace inmsg {

constexpr Field Sender{1, 9};
constexpr int Width = Sender.len + 1 + outmsg::MaxText;

}  // namespace inmsg

}  // namespace kv
