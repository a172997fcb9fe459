/*
 * Checks the keyboard queue and the mouse driver, mostly as bare objects without a whole PC around
 * them. Keys are pushed and popped directly, except where the virtual PC feeds them from the host.
 * Mouse reports arrive in character cells and are read back as pixels, motion counts and button
 * releases.
 */
#include <gtest/gtest.h>

#include "pc/key_queue.h"
#include "pc/mouse_driver.h"
#include "support/virtual_pc.h"

namespace {

// One of the sixteen slots stays free, because equal head and tail words mean an empty queue.
TEST(KeyQueue, HoldsFifteenKeysBetweenHeadAndTail) {
  pc::KeyQueue q;
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(q.Push({static_cast<uint8_t>('a' + i), 0}));
  EXPECT_TRUE(q.Full());
  EXPECT_FALSE(q.Push({'z', 0}));
  EXPECT_EQ(q.Count(), 15);
  EXPECT_EQ(q.Pop()->ch, 'a');
  EXPECT_TRUE(q.Push({'z', 0}));
  // Setting the head word to the tail word empties the queue, as a program may do.
  q.SetHeadWord(q.TailWord());
  EXPECT_TRUE(q.Empty());
  EXPECT_FALSE(q.Pop().has_value());
}

TEST(KeyQueue, PointersAreBiosDataAreaOffsetsThatWrap) {
  pc::KeyQueue q;
  EXPECT_EQ(q.HeadWord(), 0x1E);
  for (int round = 0; round < 20; ++round) {
    q.Push({1, 2});
    q.Pop();
  }
  EXPECT_EQ(q.HeadWord(), q.TailWord());
  // Sixteen two-byte slots make the ring, so 20 rounds end 4 slots on, at 0x1E + 8 = 0x26.
  EXPECT_EQ(q.HeadWord(), 0x1E + (20 % 16) * 2);
}

// Five keys find the queue full after the delay; they must follow as ReadKey makes room, with none
// lost or reordered.
TEST(KeyQueue, KeysBeyondTheQueueWaitOnTheHostSideInOrder) {
  vpc::VirtualPc v;
  for (int i = 0; i < 20; ++i) v.host.Give(pc::InputEvent::Key(static_cast<uint8_t>('A' + i), 0), 0);
  std::string got;
  ASSERT_TRUE(v.Run([&] {
    v.pc->Delay(10);  // all twenty arrive during the delay
    EXPECT_EQ(v.pc->keys.Count(), 15);
    for (int i = 0; i < 20; ++i) got.push_back(static_cast<char>(v.pc->console.ReadKey()));
  }));
  EXPECT_EQ(got, "ABCDEFGHIJKLMNOPQRST");
}

TEST(MouseDriver, AbsentDriverDoesNotAnswer) {
  pc::MouseDriver m(false);
  EXPECT_FALSE(m.Reset());
  m.Show();
  EXPECT_FALSE(m.PointerVisible());
}

TEST(MouseDriver, ShowAndHideCount) {
  pc::MouseDriver m(true);
  ASSERT_TRUE(m.Reset());
  EXPECT_FALSE(m.PointerVisible());
  m.Show();
  EXPECT_TRUE(m.PointerVisible());
  m.Show();  // the counter does not go above 0
  m.Hide();
  EXPECT_FALSE(m.PointerVisible());
  // The second Hide goes one level deeper, so a single Show is not enough to bring the pointer
  // back.
  m.Hide();
  m.Show();
  EXPECT_FALSE(m.PointerVisible());
  m.Show();
  EXPECT_TRUE(m.PointerVisible());
}

TEST(MouseDriver, MotionInMickeysAndPixelGrid) {
  pc::MouseDriver m(true);
  m.Reset();
  m.HostReport(10, 5, false, false);
  int dx = 0, dy = 0;
  m.Motion(dx, dy);
  EXPECT_EQ(dx, 0);  // the first report only places the pointer
  EXPECT_EQ(m.X(), 80);
  EXPECT_EQ(m.Y(), 40);
  // Motion adds up between reads: 10 to 13 to 12 is +2 columns, 5 to 3 to 4 is -1 row. Reading it
  // clears both sums.
  m.HostReport(13, 3, false, false);
  m.HostReport(12, 4, false, false);
  m.Motion(dx, dy);
  EXPECT_EQ(dx, 2 * 8);
  EXPECT_EQ(dy, -1 * 16);
  m.Motion(dx, dy);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
  // Positions round down to a multiple of 8 (317 to 312) and are clamped to the screen, where 632
  // is column 79 * 8.
  m.SetPos(317, 155);
  EXPECT_EQ(m.X(), 312);
  EXPECT_EQ(m.Y(), 152);
  m.SetPos(9999, -4);
  EXPECT_EQ(m.X(), 632);
  EXPECT_EQ(m.Y(), 0);
}

TEST(MouseDriver, ReleaseCountsPerButtonClearWhenRead) {
  pc::MouseDriver m(true);
  m.Reset();
  m.HostReport(0, 0, true, false);
  EXPECT_TRUE(m.ButtonDown(0));
  m.HostReport(0, 0, false, true);
  m.HostReport(0, 0, true, false);
  m.HostReport(0, 0, false, false);
  EXPECT_EQ(m.ReleaseCount(0), 2);
  EXPECT_EQ(m.ReleaseCount(0), 0);
  EXPECT_EQ(m.ReleaseCount(1), 1);
  EXPECT_EQ(m.ReleaseCount(1), 0);
}

}  // namespace
