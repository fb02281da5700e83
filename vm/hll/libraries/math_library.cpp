// "Math": trigonometry in degrees, powers, logarithms, rounding, minimum and maximum,
// swapping, the two process-wide random generators and a Bezier-curve point.
#include <cmath>
#include <cstdint>
#include <iterator>

#include "foundation/math/float_to_int.h"
#include "foundation/math/random.h"
#include "vm/hll/libraries/table_dispatcher.h"
#include "vm/hll/libraries/vm_libraries.h"
#include "vm/views/script_views.h"

namespace korv43vm::hll {

namespace {

// Degrees to radians in float, as scripts have always seen it: cos(90) is near 0, not 0.
constexpr float kDegree = 0.017453292f;

// Creates the generators on first use, so a script may draw numbers without seeding first.
math::CRand521& Rand521()
{
  if (!math::GetRand521()) math::CreateRandomGenerators();
  return *math::GetRand521();
}

math::CMTRand& MTRand()
{
  if (!math::GetMTRand()) math::CreateRandomGenerators();
  return *math::GetMTRand();
}

float Cos(float d) { return std::cos(d * kDegree); }
float Sin(float d) { return std::sin(d * kDegree); }
float Tan(float d) { return std::tan(d * kDegree); }
float Sqrt(float v) { return std::sqrt(v); }
float Asin(float v) { return std::asin(v); }
float Acos(float v) { return std::acos(v); }
float Atan(float v) { return std::atan(v); }
// Takes y before x. The angle is worked out in the wider type and rounded to float once, at the
// end; like the other inverse functions it is in radians.
float Atan2(float y, float x) { return float(std::atan2(static_cast<long double>(y), static_cast<long double>(x))); }
// INT32_MIN has no positive counterpart in 32 bits and negating it would overflow, so it is
// returned unchanged.
int Abs(int v) { return v < 0 && v != INT32_MIN ? -v : v; }
float Fabs(float v) { return v < 0.0f ? -v : v; }
float Pow(float b, float e) { return std::pow(b, e); }
void SetRandSeed(int seed) { Rand521().Seed(uint32_t(seed)); }
void SetRandSeedByTime()
{
  // Called only for its effect: the generator has to exist before it is seeded by time.
  Rand521();
  math::SeedRand521ByTime();
}
// Drops the top bit to stay non-negative: the word 0x80000005 gives 5. MTRandInt shifts instead,
// losing the lowest bit.
int Rand() { return int(Rand521().Next() & 0x7FFFFFFFu); }
float RandF()
{
  Rand521();
  return math::GetRand521Float();
}
void MTSetSeed(int seed) { MTRand().Seed(uint32_t(seed)); }
void MTSetSeedByTime()
{
  MTRand();
  math::SeedMTRandByTime();
}
int MTRandInt() { return int(MTRand().Next() >> 1); }
// The word rounds to the nearest float first, so words from 0xFFFFFF80 give exactly 1.0.
float MTRandF() { return float(MTRand().Next()) * 0x1p-32f; }
int Min(int a, int b) { return b < a ? b : a; }
// A NaN makes the comparison false, so the first argument is returned: a NaN in b is ignored, one
// in a comes back. MaxF does the same.
float MinF(float a, float b) { return b < a ? b : a; }
int Max(int a, int b) { return b > a ? b : a; }
float MaxF(float a, float b) { return b > a ? b : a; }
float Log(float v) { return std::log(v); }
float Log10(float v) { return std::log10(v); }
int Ceil(float v) { return math::TruncateSaturating(std::ceil(v)); }

// Swaps need both arguments to be references of their type; otherwise nothing changes.
bool Swap(CHLLNativeValue& result, const CHLLArgs& args)
{
  if (args.size() < 2) return false;
  // The type is checked because GetRefInt also accepts bool references, which this swap leaves
  // alone. False is answered only for too few records; unsuitable ones still give a void result.
  int32_t* a = args[0].type == kTypeRefInt ? args[0].GetRefInt() : nullptr;
  int32_t* b = args[1].type == kTypeRefInt ? args[1].GetRefInt() : nullptr;
  if (a && b) std::swap(*a, *b);
  result.SetVoid();
  return true;
}

bool SwapF(CHLLNativeValue& result, const CHLLArgs& args)
{
  if (args.size() < 2) return false;
  float* a = args[0].GetRefFloat();
  float* b = args[1].GetRefFloat();
  if (a && b) std::swap(*a, *b);
  result.SetVoid();
  return true;
}

// The two output references are written only on success, and the script receives the success as a
// bool.
bool BezierPoint(CHLLNativeValue& result, const CHLLArgs& args)
{
  if (args.size() < 6) return false;
  int x = 0;
  int y = 0;
  bool ok = GetBezierPoint(args[0].GetIVMArray(), args[1].GetIVMArray(), args[2].GetInt(), args[3].GetFloat(), &x, &y);
  if (ok) {
    if (int32_t* out = args[4].type == kTypeRefInt ? args[4].GetRefInt() : nullptr) *out = x;
    if (int32_t* out = args[5].type == kTypeRefInt ? args[5].GetRefInt() : nullptr) *out = y;
  }
  result.SetBool(ok);
  return true;
}

// Row<&F> wraps a plain function, while the rows naming a handler pass it the raw records, which
// it needs to check reference types or write through them. Numbers 18 and 19 run the same function
// under two names.
constexpr TableRow kMath[] = {
    Row<&Cos>(0, "Cos"),
    Row<&Sin>(1, "Sin"),
    Row<&Tan>(2, "Tan"),
    Row<&Sqrt>(3, "Sqrt"),
    Row<&Asin>(4, "Asin"),
    Row<&Acos>(5, "Acos"),
    Row<&Atan>(6, "Atan"),
    Row<&Atan2>(7, "Atan2"),
    Row<&Abs>(8, "Abs"),
    Row<&Fabs>(9, "Fabs"),
    Row<&Pow>(10, "Pow"),
    Row<&SetRandSeed>(11, "SetRandSeed"),
    Row<&SetRandSeedByTime>(12, "SetRandSeedByTime"),
    Row<&Rand>(13, "Rand"),
    Row<&RandF>(14, "RandF"),
    Row<&MTSetSeed>(15, "MTSetSeed"),
    Row<&MTSetSeedByTime>(16, "MTSetSeedByTime"),
    Row<&MTRandInt>(17, "MTRand"),
    Row<&MTRandF>(18, "MTRandF"),
    Row<&MTRandF>(19, "MTRandF2"),
    Row<&Min>(20, "Min"),
    Row<&MinF>(21, "MinF"),
    Row<&Max>(22, "Max"),
    Row<&MaxF>(23, "MaxF"),
    Row(24, "Swap", &Swap),
    Row(25, "SwapF", &SwapF),
    Row<&Log>(26, "Log"),
    Row<&Log10>(27, "Log10"),
    Row<&Ceil>(28, "Ceil"),
    Row(29, "GetBezierPoint", &BezierPoint),
};
static_assert(std::size(kMath) == 30 && RowsInPlace(kMath));

// n! / ((n-k)! k!) computed as a product of ratios, so no factorial is ever formed and
// any number of control points stays finite.
float Binomial(int n, int k)
{
  // Choosing k or n - k gives the same count, so the smaller one is used: for n = 5, k = 4 a
  // single step gives 5.
  if (k > n - k) k = n - k;
  double c = 1.0;
  // Multiplying before dividing keeps each intermediate a whole number: for n = 5, k = 2 it goes
  // 1, 4, then 4 * 5 / 2 = 10.
  for (int i = 1; i <= k; ++i) c = c * double(n - k + i) / double(i);
  return float(c);
}

float PowerOf(float base, int e) { return e == 2 ? base * base : std::pow(base, float(e)); }

}  // namespace

// Adds up the n control points, each weighted by its Bernstein term; n points make a curve of
// degree n - 1. With three points and t = 0.5 the weights are 0.25, 0.5 and 0.25, so x values 0,
// 10 and 20 give 10. No points count as success with 0, 0.
bool GetBezierPoint(IVMArray* xs, IVMArray* ys, int n, float t, int* outX, int* outY)
{
  if (n <= 0) {
    if (outX) *outX = 0;
    if (outY) *outY = 0;
    return true;
  }
  if (!xs || !ys || xs->GetNumof() < n || ys->GetNumof() < n) return false;
  float sumX = 0.0f;
  float sumY = 0.0f;
  for (int i = 0; i < n; ++i) {
    int* x = xs->GetIntAddress(i);
    int* y = ys->GetIntAddress(i);
    if (!x || !y) return false;
    // At t = 0 the first point relies on pow(0, 0) being 1: its weight is 1 and the others are 0,
    // so the curve starts exactly there.
    float w = Binomial(n - 1, i) * PowerOf(t, i) * PowerOf(1.0f - t, n - 1 - i);
    sumX += float(*x) * w;
    sumY += float(*y) * w;
  }
  // Outputs are set only after every point was read, so a failure halfway leaves them untouched.
  // Fractions are cut toward zero: 9.9 gives 9.
  if (outX) *outX = math::TruncateSaturating(sumX);
  if (outY) *outY = math::TruncateSaturating(sumY);
  return true;
}

CHLLNativeValue* Math_Dispatch(CHLLNativeValue* result, int index, CHLLArgs* args)
{
  return DispatchTable(kMath, result, index, args);
}

}  // namespace korv43vm::hll
