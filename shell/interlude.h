// The advertisement that breaks into the menu once per run (the procedures it shares with
// the galleries are the session's).
#pragma once

namespace shell {

void Interlude();

}  // namespace shell
