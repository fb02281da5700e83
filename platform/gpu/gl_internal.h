#pragma once
// Helpers shared by the files of this layer.
#include <epoxy/gl.h>

namespace platform::gpu {

int GetInt(GLenum name);
// Clears pending errors so that a check afterwards sees only its own.
void DrainErrors();

}  // namespace platform::gpu
