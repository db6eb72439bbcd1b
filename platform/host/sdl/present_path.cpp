/*
 * Picks CPU or GPU drawing by ruling the GPU out step by step: by the setting, a missing renderer,
 * no drawing into textures, and last a renderer that itself runs on the CPU.
 */
#include "platform/host/sdl/present_path.h"

#include <algorithm>
#include <cctype>

namespace host::sdl {

bool GlDrawsOnTheCpu(const std::string& glRenderer) {
  std::string name = glRenderer;
  // The names below are lower case, so the copy is too; unsigned char keeps tolower defined for
  // bytes above 127.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* cpu :
       {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "lavapipe"})
    if (name.find(cpu) != std::string::npos) return true;
  return false;
}

PresentPath ChoosePresentPath(Settings::Renderer wanted, const RendererFound& found,
                              std::string& note) {
  note.clear();
  if (wanted == Settings::Renderer::kCpu) return PresentPath::kCpu;
  bool forced = wanted == Settings::Renderer::kGpu;
  std::string what = found.name + (found.glRenderer.empty() ? "" : " (" + found.glRenderer + ")");
  if (!found.made) {
    if (forced) note = "no GPU renderer for the window; drawing on the CPU";
    return PresentPath::kCpu;
  }
  if (!found.renderTargets) {
    if (forced) note = "the renderer " + what + " cannot draw into textures; drawing on the CPU";
    return PresentPath::kCpu;
  }
  // Only this obstacle yields to a forced GPU setting, since such a renderer works, if slowly;
  // otherwise the CPU path is taken without a note.
  if (found.software || GlDrawsOnTheCpu(found.glRenderer)) {
    if (!forced) return PresentPath::kCpu;
    note = "drawing through " + what + " as asked, though it draws on the CPU";
  }
  return PresentPath::kGpu;
}

}  // namespace host::sdl
