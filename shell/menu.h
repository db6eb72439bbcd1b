// The main menu: ten buttons over the menu picture, a swinging arrow, keys and mouse.
#pragma once
#include <cstdint>

namespace shell {

extern int16_t MenuCursor;  // 2 for entry 1, then in steps of 20 up to 182
extern int16_t ArrowX;

[[noreturn]] void MainMenu();        // while the main tune plays
[[noreturn]] void MainMenuSilent();  // "No Sound!"
void DrawMenuArrow();
void OpenMenuEntry();

}  // namespace shell
