// The DOS process: its program parameters.
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/dos_state.h"

namespace platform {
using namespace dos_detail;

// Copies the argument list into the shared state; index 0 is conventionally the program itself, so
// the count omits it, and an index outside the list yields "".
void SetProgramParameters(int argc, char** argv) {
  auto& p = State().params;
  p.assign(argv, argv + argc);
}

int ParamCount() {
  auto& p = State().params;
  return p.empty() ? 0 : static_cast<int>(p.size()) - 1;
}

std::string ParamStr(int index) {
  auto& p = State().params;
  if (index < 0 || index >= static_cast<int>(p.size())) return "";
  return p[index];
}

}  // namespace platform
