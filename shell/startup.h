#pragma once

namespace shell {

// The program's entry: the sound set-up, then the menu. Ends through platform::EndProgram.
[[noreturn]] void Start();

}  // namespace shell
