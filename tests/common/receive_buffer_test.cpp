// The bounded receive buffer every port keeps.
#include "common/platform/receive_buffer.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// Exercises the three ways of filling a bounded buffer, which differ in what gives way when room
// runs out: Add cuts the new bytes, AddWhole refuses the whole piece, AddDroppingOldest discards
// from the front. Take removes bytes in arrival order, and TakeOverflow clears its flag as it
// reports it.
TEST(ReceiveBuffer, KeepsWhatFitsDropsTheNewestAndReportsTheOverflowOnce) {
  ReceiveBuffer b(8);
  b.Add("abcde");
  EXPECT_FALSE(b.TakeOverflow());
  // Five bytes are held and three more fit, so "fgh" is kept and "ij" is lost.
  b.Add("fghij");
  EXPECT_EQ(b.Waiting(), 8);
  EXPECT_TRUE(b.TakeOverflow());
  EXPECT_FALSE(b.TakeOverflow());
  EXPECT_EQ(b.Take(3), "abc");
  b.Add("xyz");
  EXPECT_EQ(b.Take(100), "defghxyz");
  EXPECT_EQ(b.Take(1), "");
  EXPECT_EQ(b.Take(-1), "");
}

TEST(ReceiveBuffer, AWholeSentenceComesInWholeOrNotAtAll) {
  ReceiveBuffer b(10);
  b.AddWhole("$GPGGA\r\n");
  b.AddWhole("$GPVTG\r\n");  // 8 more bytes would not fit
  EXPECT_TRUE(b.TakeOverflow());
  EXPECT_EQ(b.Take(100), "$GPGGA\r\n");
}

TEST(ReceiveBuffer, AFramedStreamKeepsItsNewestBytes) {
  ReceiveBuffer b(6);
  b.AddDroppingOldest("abcd");
  b.AddDroppingOldest("efgh");
  EXPECT_EQ(b.Take(100), "cdefgh");
  // Input longer than the buffer replaces everything: the last 6 of these 10 bytes remain.
  b.AddDroppingOldest("0123456789");
  EXPECT_EQ(b.Take(100), "456789");
}

TEST(ReceiveBuffer, ManySmallReadsKeepTheOrder) {
  ReceiveBuffer b(64);  // reads take a little more than arrives: it never fills
  std::string in, out;
  for (int i = 0; i < 2000; ++i) {
    const std::string chunk(1 + i % 7, static_cast<char>('a' + i % 26));
    b.Add(chunk);
    in += chunk;
    out += b.Take(2 + i % 7);
  }
  out += b.Take(1000);
  EXPECT_FALSE(b.TakeOverflow());
  EXPECT_EQ(out, in);
}

TEST(ReceiveBuffer, NoRoomAtAllDropsEverything) {
  ReceiveBuffer b(0);
  b.Add("x");
  EXPECT_EQ(b.Waiting(), 0);
  EXPECT_TRUE(b.TakeOverflow());
}

}  // namespace
}  // namespace kv
