// Child programs: DOS's Exec, and the one program it finds, the built-in command interpreter
// at C:\COMMAND.COM. It knows the two command lines the magazine gives it (TYPE and COPY),
// takes file names literally and never starts anything on the host.
#pragma once
#if !ZEPHYR_LINKS_ZCOMMAND
#error "platform/command.h is zcommand's: link zcommand to include it"
#endif
#include <string>

namespace platform {

// Exec: runs `path` with the command tail and waits. Returns DOS's error code of the run
// (0: it ran; 2: no such program; 8: not enough memory).
int RunChild(const std::string& path, const std::string& tail);
int LastChildError();
// A host setting (ZEPHYR_NO_COMMAND_COM=1) runs the magazine with no command interpreter.
bool CommandInterpreterPresent();
void SetCommandInterpreterPresent(bool present);

// The interpreter itself on a command tail ("/c type ART.ANS"), as Exec starts it.
int RunCommandInterpreter(const std::string& tail);

}  // namespace platform
