/*
 * Turns a step's command number into the function that draws it, bounds the size of a working
 * surface and records failure messages. The surface maker looks up each step's executor here and
 * calls it with a CStepRun. Executors report through that object, which keeps just the latest
 * message.
 */
#include "parts/construction/step_run.h"

#include <algorithm>
#include <limits>

#include "parts/construction/step_executors.h"
#include "parts/sprites/sprite_services.h"

namespace parts::construction {

bool IsSurfaceSizeAllowed(int64_t width, int64_t height)
{
  // The sides are tested before the product, so the multiplication only sees values up to 16384
  // and cannot overflow. 16384 x 1024 is exactly 2^24 pixels and passes; 16384 x 1025 does not.
  return width > 0 && height > 0 && width <= kMaxSurfaceSide && height <= kMaxSurfaceSide &&
         width * height <= kMaxSurfacePixels;
}

void CStepRun::Report(const std::string& text)
{
  m_report = text;
  m_surface.GetServices().Report(text);
}

StepExecutor FindStepExecutor(int32_t command)
{
  // The index is the command number, so the order is fixed: command 3 gives RunStepFill, command 9
  // RunStepGradient.
  static constexpr StepExecutor kTable[kCommandCount] = {
      RunStepCreateSurface,
      RunStepCreatePixelSurface,
      RunStepCreateCGSurface,
      RunStepFill,
      RunStepFillBlend,
      RunStepFillAlpha,
      RunStepFillWithAlpha,
      RunStepTextBlend,
      RunStepTextCopy,
      RunStepGradient,
      RunStepRectangle,
      RunStepCGPartBlend,
      RunStepCGPartCopy,
      RunStepCGPartScaledBlend,
      RunStepCGPartScaledCopy,
      RunStepGrayscale,
      RunStepAddFilter,
      RunStepMultiplyFilter,
      RunStepLine,
      RunStepCGPartAlphaBlend,
      RunStepCGPartScaledAlphaBlend,
      RunStepCGPartAlphaFill,
      RunStepCGPartScaledAlphaFill,
      RunStepTextAlphaBlend,
      RunStepTextAlpha,
      RunStepAlphaGradientVertical,
      RunStepAlphaGradientHorizontal,
  };
  return command >= 0 && command < kCommandCount ? kTable[command] : nullptr;
}

}  // namespace parts::construction
