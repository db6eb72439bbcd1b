// The console's read rules: whole numbers and characters from a typed line, as the run-time
// reads them, with the echo on the text screen.
#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/key_buffer.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/video.h"

namespace {

// Checks console input and output by queueing keys first and then calling the read routines, so
// that a read finds its whole line waiting. Results show in return values, in text memory and in
// the ProgramEnd exception that carries an exit code. Cursor, colour, key buffer and the partly
// read line are state shared by the platform calls, which is why SetUp resets them before each
// test.
class Console : public testing::Test {
 protected:
  void SetUp() override {
    platform::ResetMachine();
    platform::ClearKeyBuffer();
    platform::InitConsole();
  }
  void Type(const std::string& keys) {
    // A failed ASSERT leaves only this helper, not the calling test, so a string too long for the
    // buffer is reported here and the test goes on with the keys that fitted.
    for (char c : keys) ASSERT_TRUE(platform::PushKey(static_cast<uint8_t>(c), 0));
  }
  std::string Row(int row) {
    std::string s;
    for (int c = 0; c < 80; ++c)
      s.push_back(static_cast<char>(platform::TextMemory()[(row - 1) * 160 + c * 2]));
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  // Reads a number; the run-time's error number when it stops instead.
  int ReadOrError(int* value) {
    // A bad number ends the program by exception; *value then keeps what the caller put there.
    try {
      *value = platform::ReadNumber("test");
      return 0;
    } catch (const platform::ProgramEnd& end) {
      return end.exitCode;
    }
  }
};

struct NumberCase {
  const char* typed;
  int error;  // 0, or the run-time error that stops the read
  // Not compared when error is set.
  int value;
};
// Shown in test listings and failures as words, never as the struct's bytes.
void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.typed)) << " gives "
      << (c.error ? "error " + std::to_string(c.error) : std::to_string(c.value));
}

// Console already brings in testing::Test, so only the parameter interface is added; TestWithParam
// would bring a second Test base.
class ConsoleNumbers : public Console, public testing::WithParamInterface<NumberCase> {};

TEST_P(ConsoleNumbers, ReadsAWholeNumberLikeTheRunTime) {
  Type(GetParam().typed);
  int value = -999;
  ASSERT_EQ(ReadOrError(&value), GetParam().error) << GetParam().typed;
  if (GetParam().error == 0) {
    EXPECT_EQ(value, GetParam().value);
  }
}

// The limits are those of a signed 16-bit number: 32767 is read, 32768 stops with error 106. A
// blank ends the number, so "2 more words" gives 2, but a letter touching the digits, as in "2x",
// is an error. "$1F" is hexadecimal, 16 + 15 = 31.
INSTANTIATE_TEST_SUITE_P(
    Lines, ConsoleNumbers,
    testing::Values(NumberCase{"2\r", 0, 2}, NumberCase{"   2\r", 0, 2},
                    NumberCase{"\r\r  \r7\r", 0, 7},  // empty lines are skipped
                    NumberCase{"2 more words\r", 0, 2}, NumberCase{"-17\r", 0, -17},
                    NumberCase{"+5\r", 0, 5}, NumberCase{"$1F\r", 0, 31},
                    NumberCase{"32767\r", 0, 32767}, NumberCase{"-32768\r", 0, -32768},
                    NumberCase{"32768\r", 106, 0}, NumberCase{"2x\r", 106, 0},
                    NumberCase{"x2\r", 106, 0}, NumberCase{"-\r", 106, 0},
                    NumberCase{"1\b4\r", 0, 4}));  // Backspace edits the line

TEST_F(Console, TheRestOfTheLineIsDroppedAfterTheNumber) {
  // These are exactly fifteen keys, all that the buffer holds.
  Type("2 more words\r9\r");
  EXPECT_EQ(platform::ReadNumber("test"), 2);
  // Without this the next read would go on in the same line, meet "more" and stop with error 106.
  platform::DropRestOfLine();
  EXPECT_EQ(platform::ReadNumber("test"), 9);
}

TEST_F(Console, EchoesTheTypedLineAndMovesToTheNextRow) {
  platform::PlaceCursor(1, 19);
  platform::SetTextColour(15);
  // The backspace takes away the 2, so both the value and the echo become 13.
  Type("12\b3\r");
  EXPECT_EQ(platform::ReadNumber("test"), 13);
  EXPECT_EQ(Row(19), "13");
  EXPECT_EQ(platform::TextMemory()[18 * 160 + 1], 0x0F);
  EXPECT_EQ(platform::CursorRow(), 20);
  EXPECT_EQ(platform::CursorColumn(), 1);
}

TEST_F(Console, ReadCharGivesCarriageReturnOnAnEmptyLine) {
  Type("\ryes\r");
  EXPECT_EQ(platform::ReadChar(), '\r');
  // The empty line must be finished before the next read can reach "yes".
  platform::DropRestOfLine();
  EXPECT_EQ(platform::ReadChar(), 'y');
  EXPECT_EQ(platform::ReadChar(), 'e');
  platform::DropRestOfLine();
}

TEST_F(Console, ExtendedKeysComeAsZeroThenTheScanCode) {
  ASSERT_TRUE(platform::PushKey(0, 72));
  ASSERT_TRUE(platform::PushKey('a', 0x1E));
  EXPECT_TRUE(platform::KeyWaiting());
  // One buffered key with character 0 serves two GetKey calls, and its scan code must come before
  // the "a" queued behind it.
  EXPECT_EQ(platform::GetKey(), 0);
  EXPECT_TRUE(platform::KeyWaiting());
  EXPECT_EQ(platform::GetKey(), 72);
  EXPECT_EQ(platform::ReadKeyCode(), 'a');
  ASSERT_TRUE(platform::PushKey(0, 80));
  // ReadKeyCode joins both halves into one code.
  EXPECT_EQ(platform::ReadKeyCode(), platform::kKeyDown);
}

TEST_F(Console, TheKeyboardBufferHoldsFifteenKeys) {
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(platform::PushKey('a', 0));
  EXPECT_FALSE(platform::PushKey('b', 0));
}

TEST_F(Console, SetTextColourKeepsTheBackgroundAndSetsBlinkFrom16) {
  platform::SetTextAttribute(0x30);
  platform::SetTextColour(14);
  EXPECT_EQ(platform::TextAttribute(), 0x3E);
  platform::SetTextColour(25);
  // 25 is 16 + 9: blink sets 0x80, the background stays 0x30 and the colour is 9, together 0xB9.
  EXPECT_EQ(platform::TextAttribute(), 0xB9);
}

TEST_F(Console, WritesScrollAtTheBottomAndPlaceCursorIgnoresOffScreen) {
  platform::PlaceCursor(1, 25);
  platform::WriteText("last");
  platform::WriteLine();
  EXPECT_EQ(Row(24), "last");
  EXPECT_EQ(platform::CursorRow(), 25);
  platform::PlaceCursor(81, 3);
  platform::PlaceCursor(5, 0);
  // An off-screen position is ignored whole: had only the bad part been adjusted, the row would
  // now be 3 or 1.
  EXPECT_EQ(platform::CursorRow(), 25);
  platform::PlaceCursor(78, 2);
  platform::WriteText("wrap");
  // Columns 78 to 80 take three letters and the fourth wraps to the next row.
  EXPECT_EQ(Row(2).substr(77), "wra");
  EXPECT_EQ(Row(3), "p");
  platform::PlaceCursor(1, 3);
  platform::WriteNumber(42, 5);
  EXPECT_EQ(Row(3), "   42");
}

TEST_F(Console, DosRouteKeepsTheAttributesOnTheScreen) {
  platform::SetTextAttribute(0x1E);
  platform::ClearScreen();
  platform::SetTextColour(0);
  platform::SetOutputRoute(platform::OutputRoute::kDosStdout);
  platform::WriteText("abc");
  EXPECT_EQ(Row(1), "abc");
  // The DOS route writes characters only, so the cell keeps the 0x1E from ClearScreen, not the
  // current 0x10.
  EXPECT_EQ(platform::TextMemory()[1], 0x1E);
  platform::SetOutputRoute(platform::OutputRoute::kDirectVideo);
  platform::WriteText("d");
  // "d" is the fourth cell, whose attribute lies at 3 * 2 + 1 = 7.
  EXPECT_EQ(platform::TextMemory()[7], 0x10);
}

TEST_F(Console, CtrlBreakWritesCaretCAndEndsWith255) {
  platform::RequestBreak();
  try {
    // The break request takes effect at this poll, which throws instead of returning.
    platform::KeyWaiting();
    FAIL() << "the break was not noticed";
  } catch (const platform::ProgramEnd& end) {
    EXPECT_EQ(end.exitCode, 255);
  }
  EXPECT_EQ(Row(1), "^C");
  EXPECT_EQ(platform::CursorRow(), 2);
}

}  // namespace
