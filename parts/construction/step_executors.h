/*
 * Declares functions of one shared signature, so a single table of function pointers can hold
 * them. The run comes by mutable reference and the step by const reference, so an executor can
 * change the run but not the list's step through these parameters.
 */
#pragma once
// The 27 step executors, one per command, in the command table's order.
#include "parts/construction/step_run.h"

namespace parts::construction {

// Surfaces and CG pictures.
bool RunStepCreateSurface(CStepRun& run, const CConstructionProcess& step);
bool RunStepCreatePixelSurface(CStepRun& run, const CConstructionProcess& step);
bool RunStepCreateCGSurface(CStepRun& run, const CConstructionProcess& step);
// The eight CG part commands are saved with the same fields: CG name, cut rectangle, target
// rectangle and interpolation. Any other field holds its default after a load.
bool RunStepCGPartBlend(CStepRun& run, const CConstructionProcess& step);
bool RunStepCGPartCopy(CStepRun& run, const CConstructionProcess& step);
bool RunStepCGPartScaledBlend(CStepRun& run, const CConstructionProcess& step);
bool RunStepCGPartScaledCopy(CStepRun& run, const CConstructionProcess& step);
bool RunStepCGPartAlphaBlend(CStepRun& run, const CConstructionProcess& step);
bool RunStepCGPartScaledAlphaBlend(CStepRun& run, const CConstructionProcess& step);
bool RunStepCGPartAlphaFill(CStepRun& run, const CConstructionProcess& step);
bool RunStepCGPartScaledAlphaFill(CStepRun& run, const CConstructionProcess& step);
// Fills, gradient and frame.
bool RunStepFill(CStepRun& run, const CConstructionProcess& step);
bool RunStepFillBlend(CStepRun& run, const CConstructionProcess& step);
// Its saved record carries the rectangle and one alpha, without a colour.
bool RunStepFillAlpha(CStepRun& run, const CConstructionProcess& step);
bool RunStepFillWithAlpha(CStepRun& run, const CConstructionProcess& step);
bool RunStepGradient(CStepRun& run, const CConstructionProcess& step);
bool RunStepRectangle(CStepRun& run, const CConstructionProcess& step);
// Filters, line and alpha gradients.
bool RunStepGrayscale(CStepRun& run, const CConstructionProcess& step);
bool RunStepAddFilter(CStepRun& run, const CConstructionProcess& step);
bool RunStepMultiplyFilter(CStepRun& run, const CConstructionProcess& step);
// Saved with x2 and y2 as the second point, not with a width and height.
bool RunStepLine(CStepRun& run, const CConstructionProcess& step);
bool RunStepAlphaGradientVertical(CStepRun& run, const CConstructionProcess& step);
bool RunStepAlphaGradientHorizontal(CStepRun& run, const CConstructionProcess& step);
// Text.
bool RunStepTextBlend(CStepRun& run, const CConstructionProcess& step);
// The four text commands share one saved field list, with a position but no size.
bool RunStepTextCopy(CStepRun& run, const CConstructionProcess& step);
bool RunStepTextAlphaBlend(CStepRun& run, const CConstructionProcess& step);
bool RunStepTextAlpha(CStepRun& run, const CConstructionProcess& step);

}  // namespace parts::construction
