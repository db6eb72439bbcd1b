// The settings a run reads once from its environment.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/host/host.h"

namespace {

// Feeds ReadSettings from a map in place of the real environment, so variables set in the shell
// that runs the tests have no effect.
bool Read(const std::map<std::string, std::string>& environment, host::Settings& settings,
          std::string& error) {
  return host::ReadSettings(
      [&](const char* name) -> const char* {
        auto it = environment.find(name);
        // An unset variable gives a null pointer, as getenv does, which differs from one set to an
        // empty string. The text belongs to the map, which outlives the call.
        return it == environment.end() ? nullptr : it->second.c_str();
      },
      settings, error);
}

TEST(Settings, NothingSetGivesTheDefaults) {
  host::Settings s;
  std::string error;
  ASSERT_TRUE(Read({}, s, error));
  EXPECT_EQ(s.host, "");
  EXPECT_EQ(s.scale, 0);
  EXPECT_FALSE(s.fullscreen);
  EXPECT_TRUE(s.commandInterpreter);
  EXPECT_EQ(s.dosMemory, 0u);
  EXPECT_FALSE(s.videoDriverNamed);
}

// The DOS memory size may be written in hexadecimal. ZEPHYR_NO_COMMAND_COM works in reverse,
// clearing a field that is true by default, and of SDL_VIDEODRIVER the test looks only at whether
// it was named.
TEST(Settings, EachVariableLandsInItsField) {
  host::Settings s;
  std::string error;
  ASSERT_TRUE(Read({{"ZEPHYR_HOST", "headless"},
                    {"ZEPHYR_SCRIPT", "/tmp/s.txt"},
                    {"ZEPHYR_SHOTS", "/tmp/shots"},
                    {"ZEPHYR_WAV", "/tmp/run.wav"},
                    {"ZEPHYR_FULLSCREEN", "1"},
                    {"ZEPHYR_DOS_MEMORY", "0x8000"},
                    {"ZEPHYR_NO_COMMAND_COM", "1"},
                    {"SDL_VIDEODRIVER", "x11"}},
                   s, error));
  EXPECT_EQ(s.host, "headless");
  EXPECT_EQ(s.script, "/tmp/s.txt");
  EXPECT_EQ(s.shots, "/tmp/shots");
  EXPECT_EQ(s.wav, "/tmp/run.wav");
  EXPECT_TRUE(s.fullscreen);
  EXPECT_EQ(s.dosMemory, 0x8000u);
  EXPECT_FALSE(s.commandInterpreter);
  EXPECT_TRUE(s.videoDriverNamed);
}

// Spaces around the number are allowed and values out of range are pulled in: -1 becomes 0 and 99
// becomes 16. Letters, fractions or spaces alone are refused.
TEST(Settings, ScaleIsAWholeNumber) {
  struct Case {
    const char* text;
    bool accepted;
    int scale;
  } cases[] = {
      {"2", true, 2},    {" 3 ", true, 3}, {"0", true, 0},    {"-1", true, 0}, {"99", true, 16},
      {"abc", false, 0}, {"2x", false, 0}, {"1.5", false, 0}, {" ", false, 0},
  };
  for (const Case& c : cases) {
    host::Settings s;
    std::string error;
    EXPECT_EQ(Read({{"ZEPHYR_SCALE", c.text}}, s, error), c.accepted) << '"' << c.text << '"';
    if (c.accepted) {
      EXPECT_EQ(s.scale, c.scale) << '"' << c.text << '"';
    } else {
      // The message has to name the variable at fault.
      EXPECT_NE(error.find("ZEPHYR_SCALE"), std::string::npos) << error;
    }
  }
}

// The words must match exactly, so "GPU" and "gpu " are refused, though a scale may have spaces
// around it. An empty value means auto.
TEST(Settings, RendererIsGpuCpuOrAuto) {
  using Renderer = host::Settings::Renderer;
  struct Case {
    const char* text;
    bool accepted;
    Renderer renderer;
  } cases[] = {
      {"gpu", true, Renderer::kGpu},    {"cpu", true, Renderer::kCpu},
      {"auto", true, Renderer::kAuto},  {"", true, Renderer::kAuto},
      {"GPU", false, Renderer::kAuto},  {"opengl", false, Renderer::kAuto},
      {"gpu ", false, Renderer::kAuto},
  };
  for (const Case& c : cases) {
    host::Settings s;
    std::string error;
    EXPECT_EQ(Read({{"ZEPHYR_RENDERER", c.text}}, s, error), c.accepted) << '"' << c.text << '"';
    if (c.accepted) {
      EXPECT_EQ(s.renderer, c.renderer) << '"' << c.text << '"';
    } else {
      EXPECT_NE(error.find("ZEPHYR_RENDERER"), std::string::npos) << error;
    }
  }
}

// The value counts, not just the presence of the variable: "0" leaves the interpreter on.
TEST(Settings, CommandInterpreterStaysForZero) {
  host::Settings s;
  std::string error;
  ASSERT_TRUE(Read({{"ZEPHYR_NO_COMMAND_COM", "0"}}, s, error));
  EXPECT_TRUE(s.commandInterpreter);
}

}  // namespace
