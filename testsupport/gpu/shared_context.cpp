/*
 * Creates the context on the first call and makes it current on each call that has one.
 */
#include "testsupport/gpu/shared_context.h"

#include <cstdio>
#include <string>

namespace testsupport::gpu {

platform::gpu::CGlContext* SharedGlContext()
{
  // A null result is kept too, so a failed creation is not retried.
  static platform::gpu::CGlContext* context = [] {
    std::string why;
    platform::gpu::CGlContext* c = platform::gpu::CGlContext::CreateHidden(64, 64, &why).release();
    if (!c) std::fprintf(stderr, "no GL context: %s\n", why.c_str());
    return c;
  }();
  if (context) context->MakeCurrent();
  return context;
}

}  // namespace testsupport::gpu
