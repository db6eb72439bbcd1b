// Which way the window's frames go out: through the GPU (SDL's renderer: the frame uploaded
// into a streaming texture, scaled by the GPU) or through the CPU's sharp scaling straight
// into the window's own pixels. The GPU path costs next to nothing where there is a GPU; where
// the renderer would only be a GL drawn on the CPU, the window's own pixels are far cheaper.
#pragma once
#include <string>

#include "platform/host/host.h"

namespace host::sdl {

enum class PresentPath { kCpu, kGpu };

// What SDL made when asked for an accelerated renderer for the window.
struct RendererFound {
  bool made = false;           // there is a renderer at all
  std::string name;            // SDL's name for it: "opengl", "opengles2", "software", ...
  bool software = false;       // SDL says that it draws on the CPU
  bool renderTargets = false;  // it draws into textures (the sharp look's first step)
  std::string glRenderer;      // the GL driver's own name, where it is a GL renderer
};

// Whether a GL driver of this name draws on the CPU (Mesa's llvmpipe, softpipe and swrast,
// SwiftShader, and the like).
bool GlDrawsOnTheCpu(const std::string& glRenderer);

// The path for the wanted setting and what was found; `note` says why, when the choice is not
// the one asked for or not the obvious one (empty otherwise).
PresentPath ChoosePresentPath(Settings::Renderer wanted, const RendererFound& found,
                              std::string& note);

}  // namespace host::sdl
