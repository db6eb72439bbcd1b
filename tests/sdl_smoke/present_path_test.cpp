// Which way the window's frames go out, for each setting and each renderer SDL may hand us.
#include "platform/host/sdl/present_path.h"

#include <gtest/gtest.h>

#include <string>

namespace host::sdl {
namespace {

using Renderer = Settings::Renderer;

// Describes a renderer that was made and can draw to targets. The software flag is left as
// RendererFound has it, so the llvmpipe, softpipe and swrast rows can be told from a GPU only by
// the GL string.
RendererFound Gpu(const char* name, const char* gl) {
  RendererFound found;
  found.made = true;
  found.name = name;
  found.renderTargets = true;
  found.glRenderer = gl;
  return found;
}

// Auto falls back to the CPU without a word. Forcing the GPU overrides a software rasterizer, but
// not a missing renderer or missing render targets, and each of those three leaves a note.
TEST(PresentPath, TheGpuIsTakenOnlyWhereItIsOne) {
  RendererFound none;
  // With no GL string, only the flag or the name can give this one away.
  RendererFound softwareRenderer = Gpu("software", "");
  softwareRenderer.software = true;
  // Named like a real GPU, so the missing render targets are the one reason left to refuse it.
  RendererFound noTargets = Gpu("opengles2", "Mali-G52");
  noTargets.renderTargets = false;
  struct Case {
    const char* what;
    Renderer wanted;
    RendererFound found;
    PresentPath path;
    bool noted;  // standard error says why
  } cases[] = {
      {"a GPU", Renderer::kAuto, Gpu("opengl", "AMD Radeon RX 6600 (radeonsi, navi23)"),
       PresentPath::kGpu, false},
      {"a GLES GPU", Renderer::kAuto, Gpu("opengles2", "Mali-G52 (Panfrost)"), PresentPath::kGpu,
       false},
      {"no renderer", Renderer::kAuto, none, PresentPath::kCpu, false},
      {"llvmpipe", Renderer::kAuto, Gpu("opengl", "llvmpipe (LLVM 15.0.6, 256 bits)"),
       PresentPath::kCpu, false},
      {"softpipe", Renderer::kAuto, Gpu("opengl", "softpipe"), PresentPath::kCpu, false},
      {"old swrast", Renderer::kAuto, Gpu("opengl", "Software Rasterizer"), PresentPath::kCpu,
       false},
      {"SDL's software renderer", Renderer::kAuto, softwareRenderer, PresentPath::kCpu, false},
      {"no render targets", Renderer::kAuto, noTargets, PresentPath::kCpu, false},
      {"forced onto llvmpipe", Renderer::kGpu, Gpu("opengl", "llvmpipe (LLVM 15.0.6, 256 bits)"),
       PresentPath::kGpu, true},
      {"forced, a GPU", Renderer::kGpu, Gpu("opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"),
       PresentPath::kGpu, false},
      {"forced, no renderer", Renderer::kGpu, none, PresentPath::kCpu, true},
      {"forced, no render targets", Renderer::kGpu, noTargets, PresentPath::kCpu, true},
      {"CPU asked for, a GPU there", Renderer::kCpu, Gpu("opengl", "AMD Radeon RX 6600"),
       PresentPath::kCpu, false},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so a note from an earlier row cannot count for this one.
    std::string note;
    EXPECT_EQ(ChoosePresentPath(c.wanted, c.found, note), c.path) << c.what;
    // Only whether there is a note is checked, so its wording may change freely.
    EXPECT_EQ(!note.empty(), c.noted) << c.what << ": " << note;
  }
}

}  // namespace
}  // namespace host::sdl
