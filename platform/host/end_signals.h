// The host's requests to end the program (SIGTERM, SIGHUP when the terminal closes, SIGINT
// for Ctrl-C) come in as Ctrl-Break: the next console operation ends the program the DOS
// way, so everything on the way out runs, the gallery's clean-up included. A second request
// that arrives before the first was acted on ends the program at once, as the signal would
// have; what a gallery visit left is then finished by the next start.
#pragma once
#if !ZEPHYR_LINKS_ZHOST_COMMON
#error "platform/host/end_signals.h is zhost_common's: link zhost_common to include it"
#endif

namespace host {

void EndOnSignals();

}  // namespace host
