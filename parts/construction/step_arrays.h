#pragma once
// A whole step in the three script arrays the parts library moves it through: ints A,
// floats F and strings S. Adding reads A[0] part, A[1] state, A[2..23] the 22 step ints,
// A[24..31] font type, size, colour r, g, b, edge r, g, b, A[32] the whole flag; reading
// back uses A[0] part, A[1] step index, A[2] state and writes everything one place later
// (A[3..33]). F holds the weight and the edge width, S the text and the CG name.
// The sizes are checked once, before any element is touched, so a short array is one
// error for the caller to report, never an access past its end.
#include <cstdint>
#include <string>
#include <vector>

#include "parts/construction/construction_process.h"

namespace parts::construction {

inline constexpr size_t kAddIntCount = 33;
inline constexpr size_t kReadIntCount = 34;
inline constexpr size_t kStepFloatCount = 2;
inline constexpr size_t kStepStringCount = 2;

// The step the arrays describe (font colours clamped to 0..255, both alphas 255); false,
// with `step` untouched, when an array is shorter than the layout.
bool StepFromArrays(const std::vector<int32_t>& ints, const std::vector<float>& floats,
                    const std::vector<std::string>& strings, CConstructionProcess& step);
// Writes the step from A[3] on, F[0..1] and S[0..1], leaving A[0..2] alone; false, with
// nothing written, when an array is shorter than the layout.
bool StepToArrays(const CConstructionProcess& step, std::vector<int32_t>& ints, std::vector<float>& floats,
                  std::vector<std::string>& strings);

}  // namespace parts::construction
