#include "platform/host/host.h"

namespace host {
namespace {
std::unique_ptr<Host>& Slot() {
  static std::unique_ptr<Host> slot;
  return slot;
}
}  // namespace

Host& Current() {
  return *Slot();
}
void Install(std::unique_ptr<Host> h) {
  Slot() = std::move(h);
}
bool Installed() {
  return Slot() != nullptr;
}

}  // namespace host
