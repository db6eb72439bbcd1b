// The built-in command interpreter: TYPE through ANSI onto the text screen, COPY with DOS's
// messages, and nothing else.
#include "platform/command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/video.h"

namespace {
namespace fs = std::filesystem;

// Runs command lines through RunChild and checks what they leave behind in text memory, at the
// cursor and in the folder. Each test gets its own temporary folder as the drive and a reset
// machine in text mode, so no file or screen text carries over. Row and Attribute count from 1,
// while the BIOS cursor calls count from 0.
class Command : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/zephyr-command-XXXXXX";
    folder_ = mkdtemp(pattern);
    platform::SetDriveFolder(folder_);
    platform::ResetMachine();
    platform::SetVideoMode(platform::kModeText);
  }
  void TearDown() override {
    fs::remove_all(folder_);
    unsetenv("ZEPHYR_NO_COMMAND_COM");
  }
  void Put(const std::string& name, const std::string& bytes) {
    // Binary mode keeps carriage returns and Ctrl-Z as given, and the temporary stream closes at
    // the end of the statement, so the file is complete before a command opens it.
    std::ofstream(folder_ + "/" + name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(folder_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string Row(int row) {
    std::string s;
    for (int c = 0; c < 80; ++c)
      s.push_back(static_cast<char>(platform::TextMemory()[(row - 1) * 160 + c * 2]));
    // On a blank row the search gives npos, and npos + 1 wraps to 0, which yields an empty string.
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  uint8_t Attribute(int row, int column) {
    return platform::TextMemory()[(row - 1) * 160 + (column - 1) * 2 + 1];
  }
  std::string folder_;
};

TEST_F(Command, TypeShowsAnsiArtUpToTheFirstCtrlZ) {
  Put("ART.ANS",
      "\x1b[1;33;44mHi\x1b[0m there\r\nnext\x1a"
      "SAUCE00 hidden");
  EXPECT_EQ(platform::RunChild("c:\\command.com", "/c Type  ART.ANS "), 0);
  EXPECT_EQ(Row(1), "Hi there");
  // Blue background 1 and bright yellow 0xE make 0x1E; column 4 is the "t" after the reset, back
  // at 0x07.
  EXPECT_EQ(Attribute(1, 1), 0x1E);
  EXPECT_EQ(Attribute(1, 4), 0x07);
  EXPECT_EQ(Row(2), "next");
  EXPECT_EQ(Row(3), "");
  EXPECT_EQ(platform::BiosCursorRow(), 1);  // the cursor stays where the text ended
  EXPECT_EQ(platform::BiosCursorColumn(), 4);
}

// ANSI.SYS stays resident: the colour, the saved position and the wrap set by one TYPE are
// still there for the next, which starts where the cursor stands.
TEST_F(Command, TheDriverKeepsItsStateFromOneTypeToTheNext) {
  // "red" fills columns 5 to 7 of row 3, so the saved position is column 8, where B.ANS continues
  // with "plain".
  Put("A.ANS", "\x1b[31m\x1b[3;5Hred\x1b[s\x1b[=7l\x1b[10;1H");
  Put("B.ANS", "\x1b[uplain\x1b[1;78Hwxyz");
  Put("C.TXT", "text");
  platform::RunChild("C:\\COMMAND.COM", "/c Type  A.ANS ");
  EXPECT_EQ(platform::BiosCursorRow(), 9);
  platform::RunChild("C:\\COMMAND.COM", "/c Type  B.ANS ");
  EXPECT_EQ(Row(3), "    redplain");
  EXPECT_EQ(Attribute(3, 5), 0x04);
  EXPECT_EQ(Attribute(3, 8), 0x04);
  EXPECT_EQ(Row(1).substr(77), "wxz");  // no wrap: y and z fall on column 80
  EXPECT_EQ(Row(2), "");
  // Column comes first and both count from 0, so the text lands on row 6.
  platform::BiosSetCursor(0, 5);
  platform::RunChild("C:\\COMMAND.COM", "/c Type  C.TXT ");
  EXPECT_EQ(Row(6), "text");
  EXPECT_EQ(Attribute(6, 1), 0x04);
}

TEST_F(Command, CopyCopiesOneFileAndSaysSo) {
  // The length must match the literal: four leading bytes and eleven of text make 15.
  Put("Zephr2.dat", std::string("PK\x03\x04 saved game", 15));
  EXPECT_EQ(platform::RunChild("C:\\command.com", "/c copy Zephr2.dat SQ5SAV.ZIP"), 0);
  EXPECT_EQ(Read("SQ5SAV.ZIP"), Read("Zephr2.dat"));
  EXPECT_EQ(Row(1), "        1 file(s) copied");
  // Again onto the copy: overwritten without a question.
  EXPECT_EQ(platform::RunChild("C:\\command.com", "/c copy Zephr2.dat SQ5SAV.ZIP"), 0);
  EXPECT_EQ(Row(2), "        1 file(s) copied");
}

TEST_F(Command, CopyOfAMissingFileCopiesNothing) {
  // The result is 0 although nothing was copied: only the screen tells of the command's failure.
  EXPECT_EQ(platform::RunChild("C:\\command.com", "/c copy Zephr2.dat SQ5SAV.ZIP"), 0);
  EXPECT_EQ(Row(1), "File not found - ZEPHR2.DAT");
  EXPECT_EQ(Row(2), "        0 file(s) copied");
  EXPECT_FALSE(fs::exists(folder_ + "/SQ5SAV.ZIP"));
}

TEST_F(Command, OtherCommandLinesAreBadCommands) {
  for (const char* tail :
       {"/c del *.*", "/c type a.ans > b", "/c echo hi | more", "/c format c:"}) {
    // Setting the mode again blanks the screen, so row 1 holds the message of this command line
    // alone.
    platform::SetVideoMode(platform::kModeText);
    platform::RunChild("C:\\command.com", tail);
    std::string first = Row(1);
    EXPECT_TRUE(first == "Bad command or file name" || first == "Required parameter missing")
        << tail << ": " << first;
  }
  // A redirection that was carried out would have left a file "b" here.
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(Command, WithoutAnInterpreterTheChildFailsWithError2) {
  platform::SetCommandInterpreterPresent(false);  // as ZEPHYR_NO_COMMAND_COM=1 sets it
  Put("Zephr2.dat", "x");
  EXPECT_EQ(platform::RunChild("C:\\command.com", "/c copy Zephr2.dat SQ5SAV.ZIP"), 2);
  EXPECT_FALSE(fs::exists(folder_ + "/SQ5SAV.ZIP"));
  platform::SetCommandInterpreterPresent(true);
  // The interpreter is present again, so this error 2 comes from the program's name.
  EXPECT_EQ(platform::RunChild("C:\\other.com", "/c copy Zephr2.dat SQ5SAV.ZIP"), 2);
}

TEST_F(Command, InGraphicsModeTheOutputGoesToTheTeletype) {
  platform::SetVideoMode(platform::kModeGraphics);
  Put("Zephr2.dat", "x");
  platform::RunChild("C:\\command.com", "/c copy Zephr2.dat SQ5SAV.ZIP");
  int drawn = 0;
  // The first 8 pixel rows of 320 bytes hold the top text line; the low threshold avoids depending
  // on exact letter shapes.
  for (int i = 0; i < 320 * 8; ++i) drawn += platform::GraphicsMemory()[i] == 7;
  EXPECT_GT(drawn, 30);
}

}  // namespace
