// The mouse driver's state call: what the program sees of presses made between its polls.
#include "platform/mouse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine.h"

namespace {

// Something the host does to the buttons (a press or release), or a state call ("?") by the
// program, which sees the left button as "down" or "up".
struct MouseCase {
  const char* name;
  std::vector<std::string> steps;
  std::vector<std::string> seen;
};

void PrintTo(const MouseCase& c, std::ostream* os) {
  *os << c.name;
}

class MouseButtons : public testing::TestWithParam<MouseCase> {};

TEST_P(MouseButtons, EachPressIsSeenAtLeastOnce) {
  platform::ResetMachine();
  platform::MouseReset();
  std::vector<std::string> seen;
  for (const std::string& step : GetParam().steps) {
    if (step == "press") {
      platform::SetMouseButtons(1);
    } else if (step == "release") {
      platform::SetMouseButtons(0);
    } else {
      platform::MouseGetState();
      seen.push_back((platform::MouseCall.bx & 1) ? "down" : "up");
    }
  }
  EXPECT_EQ(seen, GetParam().seen);
}

INSTANTIATE_TEST_SUITE_P(
    Polls, MouseButtons,
    testing::Values(
        // A tap shorter than a poll: down once, then up.
        MouseCase{"TapBetweenTwoPolls", {"?", "press", "release", "?", "?"}, {"up", "down", "up"}},
        MouseCase{"HeldAcrossPolls", {"press", "?", "?", "release", "?"}, {"down", "down", "up"}},
        // Two taps between the same two polls are one press to a program that only polls.
        MouseCase{
            "TwoTapsOnePoll", {"press", "release", "press", "release", "?", "?"}, {"down", "up"}},
        MouseCase{"ReleasedThenPressedAgain",
                  {"press", "?", "release", "press", "?", "release", "?"},
                  {"down", "down", "up"}},
        MouseCase{"NoPress", {"?", "?"}, {"up", "up"}}),
    [](const testing::TestParamInfo<MouseCase>& info) { return std::string(info.param.name); });

TEST(MouseReset, ForgetsAPressNotYetSeen) {
  platform::ResetMachine();
  platform::SetMouseButtons(1);
  platform::SetMouseButtons(0);
  platform::MouseReset();
  platform::MouseGetState();
  EXPECT_EQ(platform::MouseCall.bx & 1, 0);
}

}  // namespace
