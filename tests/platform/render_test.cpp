// The incremental renderer the window uses must always leave the same picture as a full
// render, and must say which box changed.
#include "platform/render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "platform/console.h"
#include "platform/machine.h"
#include "platform/video.h"

namespace {

using platform::Box;

class IncrementalRender : public testing::Test {
 protected:
  void SetUp() override { platform::ResetMachine(); }
  // Renders incrementally and checks the result against a full render.
  // The box that ChangedBox announced beforehand must be the one redrawn, and nothing may
  // be left to redraw afterwards.
  bool Step(uint64_t ms, Box* box = nullptr) {
    std::optional<Box> seen = platform::ChangedBox(cache_, ms);
    std::optional<Box> b = platform::RenderFrameChanges(frame_, cache_, ms);
    EXPECT_EQ(seen.has_value(), b.has_value()) << "at " << ms << " ms";
    if (seen && b) {
      EXPECT_EQ(seen->x0, b->x0);
      EXPECT_EQ(seen->x1, b->x1);
      EXPECT_EQ(seen->y0, b->y0);
      EXPECT_EQ(seen->y1, b->y1);
    }
    EXPECT_FALSE(platform::ChangedBox(cache_, ms).has_value()) << "at " << ms << " ms";
    platform::Frame full;
    platform::RenderFrame(full, ms);
    EXPECT_EQ(frame_.width, full.width);
    EXPECT_EQ(frame_.pixels, full.pixels) << "at " << ms << " ms";
    if (box && b) *box = *b;
    return b.has_value();
  }
  platform::Frame frame_;
  platform::RenderCache cache_;
};

TEST_F(IncrementalRender, GraphicsChangesArePickedUpWithTheirBox) {
  platform::SetVideoMode(platform::kModeGraphics);
  EXPECT_TRUE(Step(0));
  EXPECT_FALSE(Step(10));  // nothing changed
  for (int x = 130; x < 140; ++x) platform::GraphicsMemory()[25 * 320 + x] = 9;
  Box b;
  EXPECT_TRUE(Step(20, &b));
  EXPECT_EQ(b.x0, 130);
  EXPECT_EQ(b.x1, 140);
  EXPECT_EQ(b.y0, 25);
  EXPECT_EQ(b.y1, 26);
  uint8_t rgb[3] = {63, 0, 0};
  platform::SetDacBlock(9, 1, rgb);  // a colour change redraws everything
  EXPECT_TRUE(Step(30, &b));
  EXPECT_EQ(b.x1 - b.x0, 320);
}

TEST_F(IncrementalRender, ThePointerIsRedrawnWhereItWasAndWhereItGoes) {
  platform::SetVideoMode(platform::kModeGraphics);
  std::memset(platform::GraphicsMemory(), 3, 64000);
  platform::TheMachine().mousePointerShown = true;
  Step(0);
  platform::TheMachine().mouseX = 200;
  platform::TheMachine().mouseY = 100;
  EXPECT_TRUE(Step(10));
  // A change under the pointer keeps the pointer on top.
  platform::GraphicsMemory()[102 * 320 + 101] = 7;
  EXPECT_TRUE(Step(20));
  platform::TheMachine().mousePointerShown = false;
  EXPECT_TRUE(Step(30));
}

TEST_F(IncrementalRender, TextCellsCursorAndBlinkAreFollowed) {
  platform::SetVideoMode(platform::kModeText);
  EXPECT_TRUE(Step(0));
  platform::TextMemory()[5 * 160 + 10 * 2] = 'Z';
  Box b;
  EXPECT_TRUE(Step(1, &b));
  EXPECT_EQ(b.x0, 9 * 10);
  EXPECT_EQ(b.y0, 16 * 5);
  // A blinking cell, through a whole blink period, and the cursor's own blink.
  platform::TextMemory()[7 * 160 + 3 * 2] = 'B';
  platform::TextMemory()[7 * 160 + 3 * 2 + 1] = 0x8F;
  for (uint64_t ms = 2; ms < 1000; ms += 37) Step(ms);
  platform::BiosSetCursor(40, 12);
  EXPECT_TRUE(Step(1000));
  platform::SetVideoMode(platform::kModeGraphics);  // a new mode is a new picture
  EXPECT_TRUE(Step(1010, &b));
  EXPECT_EQ(b.x1, 320);
  EXPECT_EQ(b.y1, 200);
}

// Nothing that draws announces it: a write straight into video memory, as the magazine's
// own drawing does, is found by comparing, and a picture that stands still asks for nothing.
TEST_F(IncrementalRender, WritesStraightToMemoryAreFoundWithoutBeingAnnounced) {
  platform::SetVideoMode(platform::kModeGraphics);
  Step(0);
  EXPECT_FALSE(platform::ChangedBox(cache_, 5000).has_value());
  platform::TheMachine().graphicsMemory[199 * 320 + 319] = 1;
  std::optional<Box> b = platform::ChangedBox(cache_, 5000);
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(b->x0, 319);
  EXPECT_EQ(b->y0, 199);
  EXPECT_TRUE(Step(5000));
  // A byte of the segment past the visible 64,000 is no change to the picture.
  platform::TheMachine().graphicsMemory[64100] = 5;
  EXPECT_FALSE(platform::ChangedBox(cache_, 5010).has_value());

  // Text mode with the cursor off and nothing blinking stands still through every phase.
  platform::SetVideoMode(platform::kModeText);
  platform::TheMachine().cursorVisible = false;
  Step(6000);
  for (uint64_t ms = 6000; ms < 7000; ms += 13)
    EXPECT_FALSE(platform::ChangedBox(cache_, ms).has_value()) << ms;
  platform::TheMachine().textMemory[24 * 160 + 79 * 2 + 1] = 0x1F;
  b = platform::ChangedBox(cache_, 7000);
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(b->x0, 79 * 9);
  EXPECT_EQ(b->y1, 400);
}

}  // namespace

// A host that waits for the text screen's next change by itself wakes at NextTextPhaseMs: the
// picture stands still before it and the cursor turns at it.
TEST_F(IncrementalRender, TextModeChangesByItselfFirstAtTheNextPhase) {
  platform::SetVideoMode(platform::kModeText);
  platform::BiosSetCursor(10, 10);
  for (uint64_t start : {0u, 114u, 115u, 400u, 1000u, 12345u}) {
    Step(start);
    uint64_t next = platform::NextTextPhaseMs(start);
    ASSERT_GT(next, start);
    for (uint64_t ms = start; ms < next; ++ms)
      EXPECT_FALSE(platform::ChangedBox(cache_, ms).has_value()) << start << " at " << ms;
    EXPECT_TRUE(platform::ChangedBox(cache_, next).has_value()) << start << " at " << next;
  }
}
