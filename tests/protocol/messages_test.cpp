// Messages, bulletins, acknowledgements, mail and queries.
#include <string>
#include <vector>

#include "common/console.h"
#include "protocol/messages.h"
#include "protocol/queries.h"
#include "protocol/schedule.h"
#include "stations/record_layout.h"
#include "tests/radio/tnc_fixture.h"

namespace kv::test {
namespace {

// Drives the message code through received packets, typed commands and the retry clock, then
// checks the message, bulletin and mail tables and the bytes sent to the radio. Packets enter by
// Decode, typed answers are queued with Keys before the command that reads them, and SendMsgs
// sends what is due. Written() hands over the bytes since its last call, so a bare call drops the
// output of earlier steps and has to stand before the step under test.
class MessageTest : public TncTest {
 protected:
  void SetUp() override {
    TncTest::SetUp();
    k().con.Dozing = true;  // no screens, no path-check pauses: the tables and the bytes
    // With the path in the TNC already equal to the configured one, the exact comparisons of
    // Written() see the message bytes alone.
    k().radio.PathInTnc = k().cfg.DigiPath;
  }
  // Builds a line as the table holds it: three columns of prefix, the call padded to nine, a
  // colon, the text and "{" with the identifier. The default due time lies far beyond the test
  // clock, so such a line goes out only when something forces it or pulls it forward.
  void AddOutgoing(const std::string& to, char id, double due = 1e9, float interval = 8) {
    k().proto.Outgoing.push_back({"To " + Pad(to, 9) + ":text " + std::string(1, id) + "{" + id, due, interval});
  }
};

TEST_F(MessageTest, AMessageToThisStationIsStoredAndAcknowledgedAndADuplicateToo) {
  const std::string packet = "N0ABC>KIVO,RELAY*:N0CALL   :Hello there{5";
  Decode(packet);
  EXPECT_EQ(Written(), "N0ABC    :ack5\r");
  ASSERT_EQ(k().proto.Incoming.size(), 1u);
  EXPECT_EQ(k().proto.Incoming[0].text, "N0ABC    :Hello there{5");
  // The sender repeats a message whose acknowledgement it missed, so a duplicate has to be
  // answered again although it is not stored again.
  EXPECT_EQ(Decode(packet), "DUPE[1] " + Left(packet, 70));
  EXPECT_EQ(Written(), "N0ABC    :ack5\r");
  EXPECT_EQ(k().proto.Incoming.size(), 1u);
  // Without an identifier the acknowledgement has none.
  Decode("N0ABC>KIVO:N0CALL   :no number");
  EXPECT_EQ(Written(), "N0ABC    :ack\r");
  // A slave station stores but leaves the acknowledging to its master.
  k().cfg.MasterSlave = -1;
  Decode("N0ABC>KIVO:N0CALL   :from a slave{7");
  EXPECT_EQ(Written(), "");
  // Three are stored: the numbered one, the one without a number and the one heard as a slave. The
  // duplicate does not count.
  EXPECT_EQ(k().proto.Incoming.size(), 3u);
}

TEST_F(MessageTest, TheLongestMessagesAreAcknowledgedWithTheirIdentifier) {
  // The stored line keeps 67 characters after the call, which cuts the
  // identifier off the longest texts; the acknowledgement still names it.
  for (int len : {1, 64, 65, 66, 67}) {
    // The closing digit keeps the texts apart once stored. With "x" alone, lengths 66 and 67 would
    // both be cut to a colon and 66 letters, and the last message would look like a repeat of the
    // one before.
    const std::string text = std::string(static_cast<size_t>(len - 1), 'x') + std::to_string(len % 10);
    const std::string packet = "N0ABC>KIVO:N0CALL   :" + text + "{3";
    Decode(packet);
    EXPECT_EQ(Written(), "N0ABC    :ack3\r") << len;
    ASSERT_FALSE(k().proto.Incoming.empty());
    // The colon counts among the 67. A text of 64 just fits with its "{3" (1 + 64 + 2); at 65 the
    // digit is lost, at 66 the brace as well, and at 67 also the last character of the text.
    EXPECT_EQ(k().proto.Incoming.back().text, "N0ABC    " + Left(":" + text + "{3", 67)) << len;
    Decode(packet);  // heard again: a duplicate, acknowledged again
    EXPECT_EQ(Written(), "N0ABC    :ack3\r") << len;
    EXPECT_EQ(k().proto.Incoming.back().repeats, 1) << len;
  }
}

TEST_F(MessageTest, AFullTableRejectsTheNewMessage) {
  for (int i = 0; i < 10; ++i) AddOutgoing("W1AW", static_cast<char>('0' + i % 9 + 1));
  // Identifiers start again at 1 after nine messages, but the message number in the text keeps all
  // twelve distinct. With the ten outgoing lines that makes 22, and the next message is refused.
  for (int i = 0; i < 12; ++i) Decode("N0ABC>KIVO:N0CALL   :message " + std::to_string(i) + "{" + std::to_string(i % 9 + 1));
  EXPECT_EQ(k().proto.Incoming.size(), 12u);
  // Drops the twelve acknowledgements so that the rejection is compared alone.
  Written();
  Decode("N0ABC>KIVO:N0CALL   :one too many{4");
  EXPECT_EQ(Written(), "N0ABC    :rej4\r");
  EXPECT_EQ(k().proto.Incoming.size(), 12u);
}

TEST_F(MessageTest, AnAcknowledgementMarksItsLineAndBringsTheNextOneToThatStation) {
  AddOutgoing("N0ABC", '3');
  AddOutgoing("W1AW", '3');
  // An interval of 87 stands for a line already retried several times. Sending it after the
  // acknowledgement must start from 8 again, which gives 1.5 * 8 + 2 = 14, where growing from 87
  // would give 132.5.
  AddOutgoing("N0ABC", '4', 1e9, 87);
  // Upper case "ACK" counts as well; the last call in this test uses the lower-case form.
  Decode("N0ABC>KIVO:N0CALL   :ACK3");
  const auto& out = k().proto.Outgoing;
  EXPECT_EQ(Mid(out[0].text, outmsg::AckMark), "*ACK* ");
  EXPECT_FALSE(IsAcknowledged(out[1].text)) << "another station's line with the same number";
  // The next line to N0ABC went out at once and starts its retries again.
  EXPECT_EQ(out[2].interval, 1.5f * 8 + 2);
  EXPECT_NE(Written().find("N0ABC    :text 4{4\r"), std::string::npos);
  // An acknowledgement for a line that is not there changes nothing.
  Decode("N0ABC>KIVO:N0CALL   :ack9");
  EXPECT_EQ(Written(), "");
}

TEST_F(MessageTest, RetriesGrowAndOnlyTheFirstLineToAStationIsRetried) {
  AddOutgoing("N0ABC", '1', 0);
  AddOutgoing("N0ABC", '2', 0);
  std::vector<double> sent;
  const double start = tp().clock.Timer();
  // 600 steps of a quarter second cover 150 seconds. The first five sendings need 14 + 23 + 36.5 +
  // 56.75 = 130.25 of them.
  for (int step = 0; step < 600; ++step) {
    SendMsgs(k(), "");
    const std::string w = Written();
    EXPECT_EQ(w.find("text 2"), std::string::npos) << "the second line waits for the first";
    if (w.find("text 1") != std::string::npos) sent.push_back(tp().clock.Timer() - start);
    tp().clock.Advance(0.25);
  }
  ASSERT_GE(sent.size(), 5u);
  const std::vector<double> waits = {14, 23, 36.5, 56.75};
  // Each sending turns the interval into 1.5 times itself plus 2 and waits that long: 8 gives 14,
  // then 23, 36.5 and 56.75. A sending is noticed up to one step late, hence a tolerance just
  // above 0.25.
  for (size_t i = 0; i < waits.size(); ++i) EXPECT_NEAR(sent[i + 1] - sent[i], waits[i], 0.3) << i;
  // The interval stops growing at the maximum period.
  k().proto.Outgoing[0].interval = 1100;
  k().proto.Outgoing[0].due = 0;
  // 1.5 * 1100 + 2 would be 1652, so the limit of 1200 applies.
  SendMsgs(k(), "");
  EXPECT_EQ(k().proto.Outgoing[0].interval, 1200);
}

TEST_F(MessageTest, XmtChoicesSendMessagesOrBulletinsOnly) {
  AddOutgoing("N0ABC", '1');
  AddOutgoing("BLN1", '2');
  // Both lines are due far in the future; they go out because this object is alive, and it lives
  // to the end of the test.
  const ForcedTransmission forced(k());
  SendMsgs(k(), "U");
  EXPECT_EQ(Written(), "BLN1     :text 2{2\r");
  SendMsgs(k(), "M");
  EXPECT_EQ(Written(), "N0ABC    :text 1{1\r");
  // An own bulletin also goes into the bulletin table.
  EXPECT_EQ(k().st.BltnCount, 1);
}

TEST_F(MessageTest, BulletinsReplaceSortAndFillTheirTable) {
  StationTables& t = k().st;
  StoreBulletin(k(), "W1AW", "BLN1", "first text");
  StoreBulletin(k(), "K1ABC", "BLN2", "other");
  StoreBulletin(k(), "W1AW", "BLN1", "replaced text");
  ASSERT_EQ(t.BltnCount, 2);
  // The table starts at index 1 and is sorted by its key of twelve columns: call, ">" and bulletin
  // name. The third call has the same key as the first and so replaces that text.
  EXPECT_EQ(RTrim(t.BltnList[1]), "K1ABC> BLN2 other");
  EXPECT_EQ(RTrim(t.BltnList[2]), "W1AW> BLN1  replaced text");
  EXPECT_TRUE(t.NewBulletin);
  t.NewBulletin = false;
  StoreBulletin(k(), "W1AW", "BLN1", "replaced text");
  EXPECT_FALSE(t.NewBulletin) << "the same bulletin again is not news";
  // A long call is keyed with "B".
  StoreBulletin(k(), "N0LONGCL", "BLNA", "x");
  // Eight letters and ">" leave three of the twelve columns, so BLNA shrinks to BNA.
  EXPECT_EQ(Mid(t.BltnList[2], bulletin::Key), "N0LONGCL>BNA");

  // Three bulletins are already stored, so twenty of these fill the table to 23. From then on a
  // new one gets in only if it sorts before the last entry, which it pushes out.
  for (int i = 0; i < 30; ++i) StoreBulletin(k(), "K" + std::to_string(10 + i), "BLN1", "filler");
  EXPECT_EQ(t.BltnCount, 23);
  const std::string last = t.BltnList[23];
  t.NewBulletin = false;
  StoreBulletin(k(), "ZZ9ZZ", "BLN1", "sorts after all");
  EXPECT_EQ(t.BltnList[23], last);
  EXPECT_FALSE(t.NewBulletin) << "a bulletin not stored is no news";
  StoreBulletin(k(), "A1A", "BLN1", "sorts first");
  EXPECT_EQ(RTrim(t.BltnList[1]), "A1A> BLN1   sorts first");
  EXPECT_NE(t.BltnList[23], last) << "the last one was pushed out";
}

TEST_F(MessageTest, BulletinPacketsAndMailBetweenOtherStations) {
  Decode("W1AW>KIVO:BLN3     :Club meeting tonight{7");
  EXPECT_EQ(RTrim(k().st.BltnList[1]), "W1AW> BLN3  :Club meeting tonight");
  Decode("W1AW>KIVO:K1ABC    :see you there{2");
  // An acknowledgement between other stations is no mail; counting it would make the total below
  // two.
  Decode("K1ABC>KIVO:W1AW     :ack2");
  Decode("W1AW>KIVO:K1ABC    :see you there{2");  // the same again
  int mail = 0;
  for (const std::string& slot : k().st.TrafficRing) {
    // Slots of the ring that were not used yet are blank.
    if (Trim(slot).empty()) continue;
    ++mail;
    EXPECT_EQ(RTrim(slot), "W1AW>K1ABC :see you there{2");
  }
  EXPECT_EQ(mail, 1);
}

TEST_F(MessageTest, MailThatDiffersOnlyAfterItsLongestTextIsADuplicate) {
  // 67 characters of text: the colon and the text are the 68 that count;
  // a new identifier or an ending past them makes no new line.
  const std::string text = std::string(66, 'm') + "!";
  Decode("W1AW>KIVO:K1ABC    :" + text + "{2");
  Decode("W1AW>KIVO:K1ABC    :" + text + "{3");
  Decode("W1AW>KIVO:K1ABC    :" + text + " and more");
  // The 67th character of the text is the last one compared. A "?" there in place of "!" makes
  // this a second message, while the two packets before it match the first.
  Decode("W1AW>KIVO:K1ABC    :" + std::string(66, 'm') + "?{2");  // differs inside them
  std::vector<std::string> mail;
  for (const std::string& slot : k().st.TrafficRing) {
    if (!Trim(slot).empty()) mail.push_back(Mid(slot, traffic::Text));
  }
  ASSERT_EQ(mail.size(), 2u);
  EXPECT_EQ(mail[0], Left(":" + text + "{2", traffic::Text.len));
  EXPECT_EQ(mail[1], Left(":" + std::string(66, 'm') + "?{2", traffic::Text.len));
}

TEST_F(MessageTest, EnteringAMessageSendsItAtOnceWithTheNextNumber) {
  // The answers are typed ahead: first the addressee, then the text. Both are turned into upper
  // case.
  Keys("w1aw\rhello there\r");
  k().con.KeyCode = "S";
  EnterMessage(k());
  ASSERT_EQ(k().proto.Outgoing.size(), 1u);
  EXPECT_EQ(k().proto.Outgoing[0].text, "To W1AW     :HELLO THERE{1");
  EXPECT_EQ(Written(), "W1AW     :HELLO THERE{1\r");
  // A reply goes to the sender of the newest incoming line without asking.
  Decode("K1ABC>KIVO:N0CALL   :ping{3");
  Written();
  Keys("ok\r");
  k().con.KeyCode = key::F2;
  EnterMessage(k());
  EXPECT_EQ(k().proto.Outgoing.back().text, "To K1ABC    :OK    {2") << "short texts are padded";
  // A path code after "/" picks a saved path.
  k().cfg.SavedPaths[1] = "NY VIA W2XYZ";
  // The code NY takes the place of "To" at the head of the stored line, and what follows it in the
  // saved entry becomes the path.
  Keys("w2abc/ny\rvia new york\r");
  k().con.KeyCode = "S";
  EnterMessage(k());
  EXPECT_EQ(k().proto.Outgoing.back().text, "NY W2ABC    :VIA NEW YORK{3");
  EXPECT_EQ(k().radio.PathInTnc, " VIA W2XYZ");
}

TEST_F(MessageTest, TheLogAddresseeNotesAndAFullBufferRefuses) {
  const int before = k().st.AllCount;
  // LOG as addressee queues and sends nothing; the text adds one entry to the general log.
  Keys("log\rstation check\r");
  k().con.KeyCode = "S";
  EnterMessage(k());
  EXPECT_TRUE(k().proto.Outgoing.empty());
  EXPECT_EQ(k().st.AllCount, before + 1);
  EXPECT_EQ(Written(), "");

  // Nine waiting lines are enough for a refusal. No keys are queued here, because the command
  // gives up before it asks for anything.
  for (int i = 0; i < 9; ++i) AddOutgoing("BLN" + std::to_string(i), '1');
  // The refusal is checked on the screen, so the program must not be dozing.
  k().con.Dozing = false;
  k().con.KeyCode = "S";
  EnterMessage(k());
  EXPECT_EQ(Trim(Row(24)), "*** Outgoing MSG buffer full!");
  EXPECT_EQ(k().proto.Outgoing.size(), 8u) << "the oldest bulletin made room for next time";
}

TEST_F(MessageTest, TheMessageScreenShowsBothTables) {
  k().con.Dozing = false;
  AddOutgoing("W1AW", '1');
  // The arriving message brings up the message page by itself. Both lines are shown there without
  // their identifiers.
  Decode("K1ABC>KIVO:N0CALL   :hello{3");
  EXPECT_EQ(k().exec.PageName, page::Messages);
  EXPECT_EQ(Trim(Row(2)), "ALL MESSAGES TO/FROM YOU");
  EXPECT_EQ(RTrim(Row(22)), "To W1AW     :text 1");
  EXPECT_EQ(RTrim(Row(23)), "Fm K1ABC    :hello");
  KillOldMessages(k());
  EXPECT_TRUE(k().proto.Incoming.empty());
  EraseOwnMessages(k());
  EXPECT_TRUE(k().proto.Outgoing.empty());
}

TEST_F(MessageTest, QueriesPullTheOwnReportsForward) {
  struct Case {
    const char* name;
    std::string packet;
    bool answered;
    double low, high;  // the position becomes due this many seconds from now
  };
  k().map.ViewLat = 0;
  k().map.ViewLon = 0;
  k().map.CosLat = 1;
  // The own station is at 40 north, 105 west. General and wide-area queries get a random delay
  // below a minute; a directed one and one with the small range 5 are answered at once. Two
  // degrees of latitude are about 120 nautical miles, beyond the range of 100.
  const std::vector<Case> cases = {
      {"general", "W1AW>KIVO:?KIVO?", true, 0, 59},
      {"directed", "W1AW>KIVO:N0CALL   :?KIVO?", true, 0, 0},
      {"area, inside", "W1AW>KIVO:?KIVO? 40   ,-105   , 100", true, 0, 59},
      {"small area, inside", "W1AW>KIVO:?KIVO? 40   ,-105   ,   5", true, 0, 0},  // no random delay
      {"area, 2 degrees away", "W1AW>KIVO:?KIVO? 42   ,-105   , 100", false, 0, 0},
  };
  for (const Case& c : cases) {
    const double now = tp().clock.Timer();
    // Both times start far off, so an answer shows as a time pulled forward and silence as one
    // left alone.
    k().proto.NextPositionTime = now + 5000;
    k().radio.NextBeaconTime = now + 5000;
    Decode(c.packet);
    if (!c.answered) {
      EXPECT_EQ(k().proto.NextPositionTime, now + 5000) << c.name;
      continue;
    }
    const double due = k().proto.NextPositionTime - now;
    EXPECT_GE(due, c.low - 1e-6) << c.name;
    EXPECT_LE(due, c.high + 1e-6) << c.name;
    // The beacon follows the position by 8 seconds.
    EXPECT_NEAR(k().radio.NextBeaconTime - k().proto.NextPositionTime, 8, 1e-6) << c.name;
  }
  // A map centred far from latitude 0, longitude 0 does not answer a
  // general query.
  k().map.ViewLat = 45;
  k().map.ViewLon = 120;
  k().map.CosLat = 0.71f;
  const double now = tp().clock.Timer();
  k().proto.NextPositionTime = now + 5000;
  Decode("W1AW>KIVO:?KIVO?");
  EXPECT_EQ(k().proto.NextPositionTime, now + 5000);
}

TEST_F(MessageTest, TheQueryCommandQueuesAnAreaOrAStationQueryTwice) {
  // Map longitudes count west as positive, the query text counts it as negative: 77.25 goes out as
  // -77.25. An empty answer to the prompt asks for the area in view.
  k().map.ViewLat = 39.5f;
  k().map.ViewLon = 77.25f;
  Keys("\r");
  SendQuery(k());
  EXPECT_EQ(k().proto.QueryText, "?KIVO? 39.5 ,-77.25 , 64");
  EXPECT_EQ(k().proto.QueryCount, 2);
  Keys("w1aw\r");
  SendQuery(k());
  EXPECT_EQ(k().proto.QueryText, "W1AW     :?KIVO?");
  // A receiver reads the area back from its columns.
  const std::string info = "?KIVO? 39.5 ,-77.25 , 64";
  EXPECT_NEAR(Val(Mid(info, 7, 6)), 39.5, 1e-9);
  EXPECT_NEAR(-Val(Mid(info, 14, 7)), 77.25, 1e-9);
  EXPECT_NEAR(Val(Mid(info, 22, 4)), 64, 1e-9);
}

TEST_F(MessageTest, SpaceModeCongratulatesEveryEchoAndSlowsTheReports) {
  k().cfg.SpaceMode = true;
  k().con.Dozing = false;
  for (int echo = 0; echo < 2; ++echo) {
    // A cleared screen proves that the second echo shows the text anew.
    tp().screen.Cls();
    Decode("N0CALL>KIVO,SPACE*:>hello");
    EXPECT_EQ(Trim(Row(23)), "CONGRATS!!!   YOUR PACKET WAS DIGIPEATED!!   EVERYONE ELSE SHOULD SEE YOU TOO!");
    EXPECT_EQ(k().proto.PositionPeriod, 1200);
    EXPECT_EQ(k().radio.BeaconPeriod, 1200);
  }
  EXPECT_GT(k().proto.SpaceSuccessTime, 0);
}

}  // namespace
}  // namespace kv::test
