// What a frame costs the window's process on this desktop before the magazine does anything:
// the wake-up of a paced loop, and the present of a changed rectangle the size of the menu's
// arrow (about 100x76 pixels at 960x720) through the window's own pixels, as the window's CPU
// path sends it (SDL makes that one request and waits for the display server's answer). Each
// is measured as the thread's own CPU time over a paced run, the way the idle benchmark
// measures the whole program. A benchmark: it prints figures and judges nothing.
//   idle_present_floor [SECONDS_EACH]      (default 5)
#include <SDL.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace {

double ThreadCpuUs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

double NowUs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

void SleepUntilUs(double us) {
  double left = us - NowUs();
  if (left <= 0) return;
  long long ns = static_cast<long long>(left * 1000);
  timespec t{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  nanosleep(&t, nullptr);
}

struct Step {
  const char* what;
  bool pump;
  bool present;
};

}  // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  if (seconds <= 0) seconds = 5.0;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "idle_present_floor: %s\n", SDL_GetError());
    return 2;
  }
  SDL_Window* window = SDL_CreateWindow("present floor", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, 960, 720, 0);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) {
    std::fprintf(stderr, "idle_present_floor: %s\n", SDL_GetError());
    return 2;
  }
  SDL_FillRect(surface, nullptr, 0);
  SDL_UpdateWindowSurface(window);
  const SDL_Rect arrow{420, 20, 100, 76};
  const Step steps[] = {
      {"a wake-up alone", false, false},
      {"a wake-up and the event queue read", true, false},
      {"a wake-up and an arrow-sized present", false, true},
      {"all three (a menu pass, less its drawing)", true, true},
  };
  std::printf("each at 50 passes a second for %.0f s, the thread's own CPU time:\n", seconds);
  for (const Step& step : steps) {
    const double periodUs = 20000;
    int passes = static_cast<int>(seconds * 1e6 / periodUs);
    double start = NowUs(), cpu = ThreadCpuUs();
    for (int i = 1; i <= passes; ++i) {
      SleepUntilUs(start + i * periodUs);
      if (step.pump) SDL_PumpEvents();
      if (step.present) {
        SDL_FillRect(surface, &arrow, (i & 1) ? 0x808080 : 0x404040);
        SDL_UpdateWindowSurfaceRects(window, &arrow, 1);
      }
    }
    double perPass = (ThreadCpuUs() - cpu) / passes;
    std::printf("  %-42s %6.1f us a pass (%.2f%% of a core at 50 a second, %.2f%% at 70)\n",
                step.what, perPass, perPass * 50 / 1e4, perPass * 70 / 1e4);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
