#pragma once
// One hidden GL 3.3 core context per test program, made on first use and kept current.
// It is never destroyed: unloading the GL driver at exit leaves allocations behind that
// the leak checker cannot attribute.
#include "platform/gpu/gl_context.h"

namespace testsupport::gpu {

// The shared context made current, or null with the reason on stderr.
platform::gpu::CGlContext* SharedGlContext();

}  // namespace testsupport::gpu
