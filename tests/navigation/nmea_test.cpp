// NMEA sentences: each kind from a table of cases, the sentence checks,
// the GGA/VTG pairing and its time-out, raw sentences in other stations'
// packets, the clock lock and the NMEA log.
#include <sys/stat.h>

#include <fstream>
#include <vector>

#include "common/platform/screen.h"
#include "executive/housekeeping.h"
#include "reports/direction_finding.h"
#include "stations/record_layout.h"
#include "tests/navigation/nmea_fixture.h"

namespace kv::test {
namespace {

struct KindCase {
  // Becomes part of the GoogleTest name through the lambda at the end of the table, so it must be
  // unique there and hold only letters, digits and underscores.
  const char* name;
  // The test adds both through Nmea(), so the checksum is right even for the damaged bodies and a
  // refusal comes from the fields themselves.
  std::string body;  // without "$" and checksum
  const char* type;
  // Does not imply an empty position: GllVoid and RmcVoid are bad through their status V, yet
  // their coordinates are still parsed. A caller has to look at this flag and not at whether
  // position is empty.
  bool bad;
  // The day comes from the clock, which stands at 12:00 on the 1st, and the hour and minute from
  // the sentence: 123519 gives @011235z. A GLL is stamped with the clock's time instead, so 225444
  // still gives @011200z.
  const char* stamp;
  const char* position;
  // Fractions are cut, not rounded: 054.7 and 005.5 give 054/005, and short numbers are filled
  // with zeros, 7.2 and 12 giving 007/012. A VTG that lacks either value gives VTG/ERR for both.
  const char* courseSpeed;
  const char* comment;
  // Feet in six digits. Metres are converted, 545.4 m being 1789.4 ft and so /A=001789, while a
  // value already marked F or f is taken as it is.
  const char* altitude;
};

// Each row runs as a test of its own with a new fixture, so no pending fix or changed setting
// passes from one row to the next.
class SentenceKindTest : public NmeaTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(SentenceKindTest, ParsesTheFields) {
  const KindCase& c = GetParam();
  const NmeaFix fix = ParseNmea(k(), Nmea(c.body));
  EXPECT_EQ(fix.type, c.type);
  EXPECT_EQ(fix.bad, c.bad);
  EXPECT_EQ(fix.stamp, c.stamp);
  EXPECT_EQ(fix.position, c.position);
  EXPECT_EQ(fix.courseSpeed, c.courseSpeed);
  EXPECT_EQ(fix.comment, c.comment);
  EXPECT_EQ(fix.altitude, c.altitude);
}

// Positions are cut to hundredths of a minute, 4807.038 becoming 4807.03, and 4916.4 is filled up
// to 4916.40. Coordinates that fail the checks leave the position empty and set bad, but the time
// stamp is still filled in. A GGA of quality 0 that has coordinates is not bad; only its comment
// differs.
INSTANTIATE_TEST_SUITE_P(
    Cases, SentenceKindTest,
    ::testing::Values(
        KindCase{"GgaGood", "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", "GGA", false,
                 "@011235z", "4807.03N/01131.00E", "GGA/NUL", "/good GGA FIX", "/A=001789"},
        KindCase{"GgaOldFix", "GPGGA,123519,4807.038,S,01131.000,W,0,00,,,M,,M,,", "GGA", false, "@011235z",
                 "4807.03S/01131.00W", "GGA/NUL", "/Last gps fix", ""},
        KindCase{"GgaHundredMetres", "GPGGA,000000,4000.00,N,10500.00,W,1,05,1.0,100,M,,,,", "GGA", false,
                 "@010000z", "4000.00N/10500.00W", "GGA/NUL", "/good GGA FIX", "/A=000328"},
        KindCase{"GgaFeet", "GPGGA,000000,4000.00,N,10500.00,W,1,05,1.0,1234,F,,,,", "GGA", false, "@010000z",
                 "4000.00N/10500.00W", "GGA/NUL", "/good GGA FIX", "/A=001234"},
        KindCase{"GgaShort", "GPGGA,101010,4000.00,N,10500.00,W,1,05", "GGA", false, "@011010z",
                 "4000.00N/10500.00W", "GGA/NUL", "/PACCOMM  3.1", ""},
        KindCase{"GgaNoTime", "GPGGA,,4000.00,N,10500.00,W,1,05,1.0,,M,,,,", "GGA", false, "*******/",
                 "4000.00N/10500.00W", "GGA/NUL", "/good GGA FIX", ""},
        KindCase{"GgaNoFix", "GPGGA,123519,,,,,0,00,,,M,,M,,", "GGA", true, "@011235z", "", "GGA/NUL",
                 "/Bad Lat/Long", ""},
        KindCase{"GgaShortLatitude", "GPGGA,123519,807.03,N,01131.000,E,1,08,0.9,,M,,M,,", "GGA", true,
                 "@011235z", "", "GGA/NUL", "/Bad Lat/Long", ""},
        KindCase{"GgaMinutesOver60", "GPGGA,123519,4867.03,N,01131.000,E,1,08,0.9,,M,,M,,", "GGA", true,
                 "@011235z", "", "GGA/NUL", "/Bad Lat/Long", ""},
        KindCase{"GgaBadHemisphere", "GPGGA,123519,4807.03,X,01131.000,E,1,08,0.9,,M,,M,,", "GGA", true,
                 "@011235z", "", "GGA/NUL", "/Bad Lat/Long", ""},
        KindCase{"GgaLetterInLongitude", "GPGGA,123519,4807.03,N,0113a.000,E,1,08,0.9,,M,,M,,", "GGA", true,
                 "@011235z", "", "GGA/NUL", "/Bad Lat/Long", ""},
        KindCase{"GllGps", "GPGLL,4916.45,N,12311.12,W,225444,A", "GLL", false, "@011200z",
                 "4916.45N/12311.12W", "GLL/NUL", "/Last GLL fix", ""},
        KindCase{"GllLoran", "LCGLL,4916.4,N,12311.1,W", "GLL", false, "@011200z", "4916.40N/12311.10W",
                 "GLL/NUL", "/Last LOR fix", ""},
        KindCase{"GllVoid", "GPGLL,4916.45,N,12311.12,W,225444,V", "GLL", true, "@011200z", "4916.45N/12311.12W",
                 "GLL/NUL", "/Last GLL fix", ""},
        KindCase{"VtgGood", "GPVTG,054.7,T,034.4,M,005.5,N,010.2,K", "VTG", false, "", "", "054/005", "", ""},
        KindCase{"VtgShortNumbers", "GPVTG,7.2,T,,M,12,N,,K", "VTG", false, "", "", "007/012", "", ""},
        KindCase{"VtgMissingSpeed", "GPVTG,054.7,T,034.4,M", "VTG", false, "", "", "VTG/ERR", "", ""},
        KindCase{"VtgEmptyCourse", "GPVTG,,T,,M,005.5,N,010.2,K", "VTG", false, "", "", "VTG/ERR", "", ""},
        KindCase{"RmcGood", "GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E", "RMC", false,
                 "@012254z", "4916.45N/12311.12W", "054/000", "/good RMC Fix", ""},
        KindCase{"RmcVoid", "GPRMC,225446,V,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E", "RMC", true,
                 "@012254z", "4916.45N/12311.12W", "054/000", "/good RMC Fix", ""},
        KindCase{"RmcNoCourse", "GPRMC,225446,A,4916.45,N,12311.12,W,,,191194,,", "RMC", false, "@012254z",
                 "4916.45N/12311.12W", "NUL/NUL", "/good RMC Fix", ""},
        KindCase{"RmcBadTime", "GPRMC,2a5446,A,4916.45,N,12311.12,W,,,191194,,", "RMC", false, "*******/",
                 "4916.45N/12311.12W", "NUL/NUL", "/good RMC Fix", ""},
        KindCase{"Rmz", "PGRMZ,246,f,3", "RMZ", false, "", "", "", "", "/A=000246"},
        KindCase{"RmzMetres", "PGRMZ,100,M,3", "RMZ", false, "", "", "", "", "/A=000328"},
        KindCase{"Unknown", "GPGSV,3,1,11,03,03,111,00", "", false, "", "", "", "", ""}),
    [](const ::testing::TestParamInfo<KindCase>& i) { return std::string(i.param.name); });

// Covers both layers: NmeaSentenceSound judges the raw text, and ParseNmea must give an empty type
// for what that check refuses.
TEST_F(NmeaTest, TheSentenceChecksRefuseDamagedInput) {
  const std::string good = Nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  EXPECT_TRUE(NmeaSentenceSound(good));
  EXPECT_TRUE(NmeaSentenceSound("$GPGLL,4916.45,N,12311.12,W"));  // no checksum is allowed
  std::string flipped = good;
  // Index 20 is the 3 in 4807.038, so the latitude becomes 4807.098. That is still a plausible
  // position, and only the checksum can tell that it is wrong.
  flipped[20] = '9';
  // The control-code literal is written in two pieces because a hex escape takes in every hex
  // digit after it; joined up, the 3519 would become part of the escape.
  const std::string bad[] = {
      flipped,                                  // a digit changed under the checksum
      good.substr(0, good.size() - 1),          // a checksum of one digit
      good.substr(0, 30),                       // cut short: the old checksum gone, the text truncated? no star
      "$GPGGA,12\x01" "3519,4807.038,N",        // a control code
      "$GPGGA,123519,4807.038\xb5,N,01131.000,E",  // a byte above the text range
      "$gpgga,123519,4807.038,N,01131.000,E",   // not a sentence name
      "$GP,1,2",                                // a name too short
      "GPGGA,123519,4807.038,N",                // no "$"
      "$GPGGA,123519" + std::string(100, ','),  // beyond the last column read
  };
  // A sentence cut before its checksum has no checksum to fail: it must
  // still be refused when its fields no longer make a position.
  EXPECT_TRUE(ParseNmea(k(), bad[2]).bad || ParseNmea(k(), bad[2]).type.empty());
  for (size_t i = 0; i < std::size(bad); ++i) {
    // Entry 2 has no star and so need not fail the sentence check. The expectation above the loop
    // covers it through its fields: the cut leaves 01131 as the longitude, with no hemisphere.
    if (i == 2) continue;
    EXPECT_FALSE(NmeaSentenceSound(bad[i])) << i;
    EXPECT_TRUE(ParseNmea(k(), bad[i]).type.empty()) << i;
  }
}

TEST_F(NmeaTest, GarbageNeverMovesTheOwnStation) {
  const std::string before = OwnRecord();
  // As a GPS at the wrong bit rate looks: bytes of every value.
  std::string noise;
  // The step 37 is odd, so any 256 consecutive values of i give each byte value once, and 600
  // bytes cover the whole range more than twice.
  for (int i = 0; i < 600; ++i) noise += static_cast<char>((i * 37 + 11) % 256);
  for (size_t at = 0; at < noise.size(); at += 60) {
    // Each block of 60 bytes is tried behind both names. Own also runs the deferred step after
    // every line, so a fix wrongly taken from an earlier block would be written during the loop
    // and show in the record.
    Own("$GPGGA," + noise.substr(at, 60), 0.5);
    Own("$GPRMC," + noise.substr(at, 60), 0.5);
  }
  // The checksum is right here and only the 67 minutes of latitude are wrong, so this line gets
  // past the sentence check and tests the position check.
  Own(Nmea("GPGGA,123519,4867.03,N,01131.000,E,1,08,0.9,,M,,M,,"));
  // Longer than the pairing time-out, so a fix wrongly left pending would be written before the
  // record is compared.
  Wait(3);
  EXPECT_EQ(OwnRecord(), before);
  EXPECT_FALSE(k().proto.GpsFixPending);
}

TEST_F(NmeaTest, AGgaAndItsVtgMakeOneRecord) {
  // Half a second is inside the time-out: the deferred step that Own runs must leave the fix
  // pending for the VTG.
  Own(Nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"), 0.5);
  EXPECT_TRUE(k().proto.GpsFixPending);
  EXPECT_EQ(Mid(OwnRecord(), plist::Position), "4000.00N/10500.00W");  // not written yet
  // The VTG completes the pending fix at once. Its 054/005 takes the place of GGA/NUL, and the
  // record is written without waiting for the time-out.
  Own(Nmea("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"));
  EXPECT_FALSE(k().proto.GpsFixPending);
  EXPECT_EQ(RTrim(OwnRecord()), "N0CALL    011200 @011235z4807.03N/01131.00E-054/005/KIVO/good GGA FIX/A=001789");
  EXPECT_EQ(k().rep.VehicleHeading, 54);
}

// The own course from the GPS is the vehicle heading a relative DF bearing
// turns by; a stopped vehicle has none.
TEST_F(NmeaTest, TheGpsCourseTurnsARelativeDfBearing) {
  struct Case {
    std::string vtg;
    std::string bearing;  // written for "90R"
  } const cases[] = {
      {"GPVTG,054.7,T,034.4,M,005.5,N,010.2,K", "/144/"},
      {"GPVTG,054.7,T,034.4,M,002.0,N,003.7,K", ""},  // under 4 knots: no heading, the entry is refused
  };
  // For the first case the course 054 plus 90 degrees to the right gives the bearing 144.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vtg);
    // Keeps the record up to the symbol after the position: 17 columns of call and time, 8 of
    // stamp, 18 of position and the symbol make 44. The bearing text of the case before would
    // otherwise still be found in this one.
    k().st.PList[0] = Pad(Left(k().st.PList[0], 44), plist::Width);
    Own(Nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
    Own(Nmea(c.vtg));
    ASSERT_TRUE(tp().keyboard.PushScript("90R\r\rP\r"));
    // The loop after this call empties the keyboard, so that keys the entry did not take cannot
    // run into the next case's script.
    DfBearingEntry(k());
    while (!tp().keyboard.Empty()) tp().keyboard.ReadKey();
    const std::string own = OwnRecord();
    if (c.bearing.empty()) {
      EXPECT_EQ(own.find("/BRG/QAL/"), std::string::npos) << own;
    } else {
      EXPECT_NE(own.find(c.bearing + "908/BRG/QAL/"), std::string::npos) << own;
    }
  }
}

TEST_F(NmeaTest, AGgaWithoutItsVtgIsWrittenAfterTheTimeOut) {
  Own(Nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
  // Own has already advanced 0.1 s, so the fix is 2.1 s old here and still pending. The next wait
  // makes it 2.6 s, by which time it must be written with GGA/NUL in place of a course.
  Wait(2.0);
  EXPECT_TRUE(k().proto.GpsFixPending);
  Wait(0.5);
  EXPECT_FALSE(k().proto.GpsFixPending);
  EXPECT_EQ(Mid(OwnRecord(), plist::CourseSpeed), "GGA/NUL");
  EXPECT_EQ(Mid(OwnRecord(), plist::Position), "4807.03N/01131.00E");
}

TEST_F(NmeaTest, AWrittenOrQuietedFixLeavesNothingWaiting) {
  struct Case {
    const char* what;
    double after;        // seconds after the fix
    // The quiet-channel step and the main loop's step can both write an overdue fix, and whichever
    // does so must clear the whole pending state.
    bool quietChannel;   // the housekeeping's quiet-channel step, else the main loop's
    bool stillWaiting;
  };
  const std::vector<Case> cases = {
      {"the main loop after the time-out", 3, false, false},
      {"a quiet channel after the time-out", 3, true, false},
      {"a quiet channel inside the time-out", 0.5, true, true},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    // Decode is used instead of Own because Own would run the main loop's deferred step before the
    // step under test.
    Decode(Nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
    const double taken = k().nav.PendingTime;
    tp().clock.Advance(c.after);
    if (c.quietChannel) QuietChannelStep(k());
    else DeferredTrackedUpdate(k());
    EXPECT_EQ(k().proto.GpsFixPending, c.stillWaiting) << c.what;
    if (c.stillWaiting) {
      // Index 0 is the own record, PList[0]. The unchanged time shows that an early quiet-channel
      // step does not restart the time-out.
      EXPECT_EQ(k().nav.PendingIndex, 0) << c.what;
      EXPECT_EQ(k().nav.PendingTime, taken) << c.what;
    } else {
      // Index -1 and time 0 together stand for nothing pending; clearing only the flag would leave
      // a stale index behind.
      EXPECT_EQ(k().nav.PendingIndex, -1) << c.what;
      EXPECT_EQ(k().nav.PendingTime, 0) << c.what;
      EXPECT_EQ(Mid(OwnRecord(), plist::Position), "4807.03N/01131.00E") << c.what;
    }
  }
}

TEST_F(NmeaTest, ALateVtgDoesNotCompleteTheFix) {
  // The VTG comes 2.25 s after the fix, too late to pair with it. It is still noted in VtgSeen,
  // but its course and speed must stay out of the record.
  Own(Nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"), 2.25);
  Own(Nmea("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"));
  EXPECT_TRUE(k().proto.VtgSeen);
  Wait(1);
  EXPECT_EQ(Mid(OwnRecord(), plist::CourseSpeed), "GGA/NUL");
}

TEST_F(NmeaTest, WhileQrtTheOwnSpeedReadsQrt) {
  k().cfg.Qrt = true;
  Own(Nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
  Own(Nmea("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"));
  // Only the speed half is replaced; the course from the VTG is kept.
  EXPECT_EQ(Mid(OwnRecord(), plist::CourseSpeed), "054/QRT");
}

TEST_F(NmeaTest, WithTheGgaOptionGllAndRmcChangeNothing) {
  k().cfg.GgaUse = true;
  const std::string before = OwnRecord();
  Own(Nmea("GPGLL,4916.45,N,12311.12,W,225444,A"));
  Own(Nmea("GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E"));
  // A fix that was pended instead of ignored would be written during this wait and make the
  // comparison fail.
  Wait(3);
  EXPECT_EQ(OwnRecord(), before);
}

TEST_F(NmeaTest, WithoutTheGgaOptionRmcAndGllAreTaken) {
  k().cfg.GgaUse = false;
  // An RMC brings its own course and speed, so the record is complete and is checked without a
  // wait. The GLL further down has neither and is checked after the time-out, with GLL/NUL in
  // their place.
  Own(Nmea("GPRMC,225446,A,4916.45,N,12311.12,W,010.5,054.7,191194,020.3,E"));
  EXPECT_EQ(RTrim(OwnRecord()), "N0CALL    011200 @012254z4916.45N/12311.12W-054/010/KIVO/good RMC Fix");
  EXPECT_EQ(k().rep.VehicleHeading, 54);
  Own(Nmea("LCGLL,4000.1,N,10500.2,W"));
  EXPECT_EQ(k().proto.HeardTag, "LOR:");
  Wait(3);
  EXPECT_EQ(RTrim(Mid(OwnRecord(), 18)), "@011200z4000.10N/10500.20W-GLL/NUL/KIVO/Last LOR fix");
}

// GgaUse is deliberately left alone here, since the test is about the value a new fixture starts
// with.
TEST_F(NmeaTest, TheDefaultOptionsTakeTheOwnPositionFromEveryKindOfReceiver) {
  struct Case {
    const char* receiver;
    std::vector<std::string> sentences;  // one a second
    std::string position;
  };
  const std::vector<Case> cases = {
      {"RMC only", {Nmea("GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E")}, "4916.45N/12311.12W"},
      {"GGA only",
       {Nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),
        Nmea("GPGGA,123520,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")},
       "4807.03N/01131.00E"},
      {"GGA and VTG",
       {Nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),
        Nmea("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K")},
       "4807.03N/01131.00E"},
      {"GLL only", {Nmea("GPGLL,4916.45,N,12311.12,W,225444,A")}, "4916.45N/12311.12W"},
      {"LORAN", {Nmea("LCGLL,4000.1,N,10500.2,W")}, "4000.10N/10500.20W"},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    // At one second apart, a VTG still finds its GGA pending, and in the GGA-only case the second
    // GGA arrives while the first is waiting.
    for (const std::string& s : c.sentences) Own(s, 1);
    Wait(3);
    EXPECT_EQ(Mid(OwnRecord(), plist::Position), c.position) << c.receiver;
  }
}

TEST_F(NmeaTest, AVoidRmcMakesNoRecord) {
  k().cfg.GgaUse = false;
  const std::string before = OwnRecord();
  // No wait is needed before the comparison, because a valid RMC would already have changed the
  // record.
  Own(Nmea("GPRMC,225446,V,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E"));
  EXPECT_EQ(OwnRecord(), before);
}

TEST_F(NmeaTest, ABadOwnPositionIsShown) {
  // The notice shows the coordinate fields as received; with both numbers empty only the
  // hemispheres remain, as N/E.
  Own(Nmea("GPGGA,123519,,N,,E,0,00,,,M,,M,,"));
  EXPECT_NE(tp().screen.TextRow(k().con.Rows - 1).find("BAD NMEA L/L: N/E"), std::string::npos);
}

struct DayCase {
  const char* name;
  int month, day;
  // Hours to add to UTC for local time, negative to the west.
  float zone;
  const char* time;
  const char* stamp;
};

class GpsDayTest : public NmeaTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(GpsDayTest, TheStampCarriesTheUtcDay) {
  const DayCase& c = GetParam();
  // NmeaTest::SetUp puts the clock on UTC. It has to be on local time here, or the zone would not
  // come into the stamp.
  k().cfg.ClockOnUtc = false;
  k().cfg.TimeZone = c.zone;
  tp().clock.SetDate(c.month, c.day, 2026);
  const NmeaFix fix = ParseNmea(k(), Nmea(std::string("GPGGA,") + c.time + ",4000.00,N,10500.00,W,1,05,1.0,,M,,,,"));
  EXPECT_EQ(fix.stamp, c.stamp);
}

// In zone -5, 02:00 UTC is 21:00 local time on the 14th, so the UTC day is already the 15th. In
// zone 10, 20:00 UTC is 06:00 local time on March 1, so the UTC day is still February 28, 2026 not
// being a leap year. The month-end rows cover the wrap after 30 and after 31 days.
INSTANTIATE_TEST_SUITE_P(Cases, GpsDayTest,
                         ::testing::Values(DayCase{"SameDay", 1, 14, -5, "150000", "@141500z"},
                                           DayCase{"NextDay", 1, 14, -5, "020000", "@150200z"},
                                           DayCase{"NextDayAtMonthEnd", 4, 30, -5, "020000", "@010200z"},
                                           DayCase{"NextDayAfterThe31st", 1, 31, -5, "020000", "@010200z"},
                                           DayCase{"DayBeforeEastOfUtc", 3, 1, 10, "200000", "@282000z"}),
                         [](const ::testing::TestParamInfo<DayCase>& i) { return std::string(i.param.name); });

TEST_F(NmeaTest, ARawSentenceOfAnotherStationIsMarkedRaw) {
  Decode("W1XYZ>GPS:" + Nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
  Decode("W1XYZ>GPS:" + Nmea("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"));
  EXPECT_EQ(RTrim(PRecord("W1XYZ")), "W1XYZ     011200 @011235z4807.03N/01131.00E/054/005/raw*/good GGA FIX/A=001789");
  // The course of another station must not become the heading of the own vehicle.
  EXPECT_EQ(k().rep.VehicleHeading, 0);
}

TEST_F(NmeaTest, AnotherStationsFixDisplacesThePendingOne) {
  k().cfg.GgaUse = true;  // every GGA is taken, a pending one or not
  Own(Nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
  Decode("W1XYZ>GPS:" + Nmea("GPGGA,123520,4000.00,N,10400.00,W,1,08,0.9,,M,,M,,"));
  // There is one pending slot, so taking the W1XYZ fix first writes the own one. The clock has
  // moved only 0.1 s, which rules out the time-out as the cause.
  EXPECT_EQ(Mid(OwnRecord(), plist::Position), "4807.03N/01131.00E");
  Wait(3);
  EXPECT_EQ(Mid(PRecord("W1XYZ"), plist::Position), "4000.00N/10400.00W");
}

TEST_F(NmeaTest, AnAltitudeSentenceWritesTheStoredRecord) {
  Own(Nmea("PGRMZ,1500,f,3"));
  // The altitude goes straight into columns 70 to 78 of the stored record, without a pending fix
  // and without touching the position.
  EXPECT_EQ(Mid(OwnRecord(), 70, 9), "/A=001500");
  EXPECT_EQ(Mid(OwnRecord(), plist::Position), "4000.00N/10500.00W");
}

TEST_F(NmeaTest, TheClockLocksToGpsMinutesOnce) {
  k().cfg.GpsTimeSync = true;
  Own(Nmea("GPGGA,092019,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
  // Minutes and seconds come from the sentence but the hour stays the clock's: 12:00 and 092019
  // give 12:20:19. The lock then clears its own option, so the later 094000 changes nothing.
  EXPECT_EQ(tp().clock.Time().substr(0, 8), "12:20:19");
  EXPECT_FALSE(k().cfg.GpsTimeSync);
  Wait(3);
  Own(Nmea("GPGGA,094000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
  EXPECT_EQ(tp().clock.Time().substr(0, 5), "12:20");
}

TEST_F(NmeaTest, TheClockLockKeepsTheNearestHour) {
  tp().clock.Advance(59 * 60 + 58);  // 12:59:58
  k().cfg.GpsTimeSync = true;
  // Two seconds before the hour, keeping 12 and taking 00:01 would set the clock back almost an
  // hour. The lock has to move on to 13, the hour that brings the new time nearest to the old.
  Own(Nmea("GPGGA,170001,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
  EXPECT_EQ(tp().clock.Time().substr(0, 5), "13:00");
}

TEST_F(NmeaTest, TheNmeaLogHoldsEachGgaAndRmc) {
  SetNmeaLog(k(), true);
  const std::string name = k().nav.NmeaLogName;
  // The name matches the fixture's clock, 12:00 on the 1st.
  EXPECT_EQ(name, "logs\\NMEA1200.01");
  const std::string gga = Nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  Own(gga);
  Own(Nmea("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"));
  SetNmeaLog(k(), false);
  // Sent after the log is closed, this sentence must not appear; the VTG before it must not
  // either, though the log was open then.
  Own(gga);
  std::ifstream in(tp().files.Resolve(name));
  std::string line, all;
  while (std::getline(in, line)) all += line + "\n";
  // getline removes only the line feed, which the loop puts back, so this also checks the carriage
  // return in the file.
  EXPECT_EQ(all, "N0CALL    " + gga + "\r\n");
}

// The log is appended to in place: a large log already there is neither
// copied nor replaced for each sentence.
TEST_F(NmeaTest, TheNmeaLogIsAppendedInPlace) {
  SetNmeaLog(k(), true);
  // The log must be switched on first, as that sets NmeaLogName.
  const std::filesystem::path path = tp().files.Resolve(k().nav.NmeaLogName);
  const std::string old = "N0CALL    $GPGGA,old*00\r\n";
  {
    // The enclosing block closes the stream, so all 10000 lines of 25 bytes are in the file before
    // its size is read.
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 10000; ++i) out << old;
  }
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  const std::string gga = Nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  Own(gga);
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  // An unchanged inode number means the same file was written to; a copy renamed over the log
  // would have another one.
  EXPECT_EQ(after.st_ino, before.st_ino) << "the log was replaced by a copy";
  // The growth is exactly one log line, so nothing was lost, repeated or padded.
  EXPECT_EQ(after.st_size, before.st_size + static_cast<off_t>(("N0CALL    " + gga + "\r\n").size()));
  std::ifstream in(path, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all.substr(0, old.size()), old);
  EXPECT_EQ(all.substr(all.size() - gga.size() - 2), gga + "\r\n");
  SetNmeaLog(k(), false);
}

}  // namespace
}  // namespace kv::test
