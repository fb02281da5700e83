#pragma once
// The built-in "Math" library's block of a listing: its functions in index order (a
// program's CALLHLL names a function by its position).
namespace testsupport::wex {

inline constexpr const char* kMathLibraryListing = R"(
library Math
  float Cos(float)
  float Sin(float)
  float Tan(float)
  float Sqrt(float)
  float Asin(float)
  float Acos(float)
  float Atan(float)
  float Atan2(float, float)
  int Abs(int)
  float Fabs(float)
  float Pow(float, float)
  void SetRandSeed(int)
  void SetRandSeedByTime()
  int Rand()
  float RandF()
  void MTSetSeed(int)
  void MTSetSeedByTime()
  int MTRand()
  float MTRandF()
  float MTRandF2()
  int Min(int, int)
  float MinF(float, float)
  int Max(int, int)
  float MaxF(float, float)
  void Swap(ref int, ref int)
  void SwapF(ref float, ref float)
  float Log(float)
  float Log10(float)
  int Ceil(float)
  bool GetBezierPoint(int[], int[], int, float, ref int, ref int)
end
)";

}  // namespace testsupport::wex
