// The "Math" library through its dispatcher, and the Bezier point over plain arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/math/random.h"
#include "tests/vm/pages/page_host_double.h"
#include "vm/hll/active_machine.h"
#include "vm/hll/hll_binder.h"
#include "vm/hll/libraries/vm_libraries.h"
#include "vm/pages/page_manager.h"
#include "vm/views/script_views.h"

using namespace korv43vm;

namespace {

// These are the indices the dispatcher takes, so they must follow the library's function order.
// The gaps are functions not called by name here.
enum : int {
  kCos = 0,
  kSin = 1,
  kAtan2 = 7,
  kAbs = 8,
  kFabs = 9,
  kSetRandSeed = 11,
  kRand = 13,
  kMTSetSeed = 15,
  kMTRand = 17,
  kMTRandF = 18,
  kMTRandF2 = 19,
  kMin = 20,
  kMaxF = 23,
  kSwap = 24,
  kSwapF = 25,
  kCeil = 28,
  kBezier = 29,
};

CHLLValue Int(int32_t v)
{
  CHLLValue r;
  r.SetInt(v);
  return r;
}

CHLLValue Float(float v)
{
  CHLLValue r;
  r.SetFloat(v);
  return r;
}

CHLLNativeValue CallMath(int index, CHLLArgs args)
{
  CHLLNativeValue result;
  // No test here expects 99, so a dispatcher that leaves the type unset is noticed, also for an
  // unknown index, which must write -1.
  result.type = 99;
  korv43vm::hll::CHLLBinder("Math").FindDispatcher()(&result, index, &args);
  return result;
}

// An int array held in a vector; other element kinds are absent.
class IntArray final : public IVMArray {
public:
  // Takes the numbers by value and moves them in, so a test can go on using its own vector.
  explicit IntArray(std::vector<int> v) : values(std::move(v)) {}
  std::vector<int> values;
  int GetElementType() override { return 10; }
  const char* GetStructName() override { return nullptr; }
  int GetNumof() override { return int(values.size()); }
  int GetRank() override { return 1; }
  // An index outside the vector gives null instead of an address past its end, so a reader can
  // tell that a point isn't there.
  int* GetIntAddress(int i) override { return i >= 0 && i < GetNumof() ? &values[size_t(i)] : nullptr; }
  float* GetFloatAddress(int) override { return nullptr; }
  IString* GetString(int) override { return nullptr; }
  IVMStruct* GetStruct(int) override { return nullptr; }
  IVMArray* GetArray(int) override { return nullptr; }
  bool SetInt(int, int) override { return false; }
  bool SetFloat(int, float) override { return false; }
  bool SetString(int, const char*) override { return false; }
  bool Alloc(const int*, int) override { return false; }
  bool Realloc(const int*, int) override { return false; }
  bool Free() override { return false; }
};

TEST(MathLibrary, ResultsByTable)
{
  struct Row {
    int index;
    // The int functions get float records too, so their rows also cover the conversion: kMin
    // receives 3.0 and -4.0 and answers with the int -4.
    std::vector<float> args;  // passed as float records
    int type;
    float expected;
  };
  // The sine takes degrees, so 90 gives 1, whereas the arc tangent of (1, 1) answers in radians,
  // about pi / 4. Indices 30 and -1 lie outside the library and give type -1.
  const std::vector<Row> rows = {
      {kCeil, {-1.5f}, 10, -1.0f},
      {kCeil, {2.0001f}, 10, 3.0f},
      {kSin, {90.0f}, 11, 1.0f},
      {kAtan2, {1.0f, 1.0f}, 11, 0.78539819f},
      {kFabs, {-2.5f}, 11, 2.5f},
      {kMin, {3.0f, -4.0f}, 10, -4.0f},
      {kMaxF, {0.5f, 0.25f}, 11, 0.5f},
      {kAbs, {-7.0f}, 10, 7.0f},
      {30, {}, -1, 0.0f},
      {-1, {}, -1, 0.0f},
  };
  for (const Row& r : rows) {
    CHLLArgs args;
    for (float a : r.args) args.push_back(Float(a));
    CHLLNativeValue v = CallMath(r.index, args);
    EXPECT_EQ(v.type, r.type) << r.index;
    // The value is compared by the reader of its own type; rows of type -1 have no value to
    // compare.
    if (r.type == 10) {
      EXPECT_EQ(v.GetInt(), int(r.expected)) << r.index;
    }
    if (r.type == 11) {
      EXPECT_FLOAT_EQ(v.GetFloat(), r.expected) << r.index;
    }
  }
  // The positive counterpart of INT32_MIN doesn't fit in 32 bits, so the result stays negative.
  EXPECT_EQ(CallMath(kAbs, {Int(INT32_MIN)}).GetInt(), INT32_MIN);
  EXPECT_EQ(CallMath(kCeil, {Float(3e10f)}).GetInt(), INT32_MAX);  // saturates
  // Degrees turn into radians in float: cos(90) is small but not 0.
  float c = CallMath(kCos, {Float(90.0f)}).GetFloat();
  // The float nearest to pi / 2 isn't exact, so the test asks for a small nonzero value; an exact
  // 0 would mean the angle was handled differently.
  EXPECT_NE(c, 0.0f);
  EXPECT_LT(std::fabs(c), 1e-6f);
}

TEST(MathLibrary, GeneratorsAreTheProcessWideOnes)
{
  // The generators must exist before the library seeds or draws from them.
  math::CreateRandomGenerators();
  CallMath(kMTSetSeed, {Int(5489)});
  // 3499211612 is the well-known first output of the 32-bit Mersenne Twister for seed 5489. The
  // library shifts it right by one, to 1749605806, which keeps the result from being negative as
  // an int.
  EXPECT_EQ(uint32_t(CallMath(kMTRand, {}).GetInt()), 3499211612u >> 1);
  // The first word of this seed is 0xFFFFFFEF: it rounds to exactly 1.0.
  CallMath(kMTSetSeed, {Int(14784396)});
  CHLLNativeValue top = CallMath(kMTRandF, {});
  EXPECT_EQ(top.type, 11);
  // The upper end is included: scripts can get exactly 1.0, so scaling the result to an index can
  // land one past the last element.
  EXPECT_EQ(top.GetFloat(), 1.0f);
  // The draw above moved the generator on, so it is seeded again to let the second function see
  // the same first word.
  CallMath(kMTSetSeed, {Int(14784396)});
  EXPECT_EQ(CallMath(kMTRandF2, {}).GetFloat(), 1.0f);

  CallMath(kSetRandSeed, {Int(7)});
  // A separate generator with the same seed gives the expected sequence. Its top bit is masked off
  // because the library returns non-negative ints.
  math::CRand521 reference;
  reference.Seed(7);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(CallMath(kRand, {}).GetInt(), int(reference.Next() & 0x7FFFFFFF));
}

TEST(MathLibrary, SwapsNeedReferencesOfTheirType)
{
  pages_test::HostDouble host;
  CPageManager pages{&host};
  hll::CActiveScope active{&pages, nullptr};
  CHLLValue a, b;
  a.MakeRefInt(1);
  b.MakeRefInt(2);
  // Both records are marked as int references, since Swap checks the type and not just that a cell
  // exists.
  a.type = b.type = 18;
  EXPECT_EQ(CallMath(kSwap, {a, b}).type, 0);
  EXPECT_EQ(a.GetInt(), 2);
  EXPECT_EQ(b.GetInt(), 1);
  // One good reference isn't enough: with a plain int as partner, a keeps its 2.
  CallMath(kSwap, {a, Int(9)});
  EXPECT_EQ(a.GetInt(), 2);
  CallMath(kSwapF, {a, b});  // int references are no float variables
  EXPECT_EQ(a.GetInt(), 2);
  // The same two cells are now labelled as float references, and float bits are stored in them, so
  // the swap that was just refused goes through.
  a.type = b.type = 19;
  *reinterpret_cast<float*>(a.GetRefFloat()) = 0.5f;
  *reinterpret_cast<float*>(b.GetRefFloat()) = 1.5f;
  CallMath(kSwapF, {a, b});
  EXPECT_EQ(a.GetFloat(), 1.5f);
  EXPECT_EQ(b.GetFloat(), 0.5f);
  // The records are released by hand while the active scope and the page table are still there.
  a.Release();
  b.Release();
}

TEST(BezierPoint, WeightsAndFailures)
{
  IntArray xs({0, 100});
  IntArray ys({0, 40});
  int x = -1, y = -1;
  // Two points make a straight line, so t = 0.25 gives 0.25 * 100 = 25 and 0.25 * 40 = 10.
  EXPECT_TRUE(hll::GetBezierPoint(&xs, &ys, 2, 0.25f, &x, &y));
  EXPECT_EQ(x, 25);
  EXPECT_EQ(y, 10);

  IntArray three({0, 100, 0});
  // With three points at t = 0.5 the weights are 1/4, 1/2 and 1/4, so the middle 100 adds 50 and
  // the ends add 0.
  EXPECT_TRUE(hll::GetBezierPoint(&three, &three, 3, 0.5f, &x, &y));
  EXPECT_EQ(x, 50);

  x = y = -1;
  // Three points are asked for, but the arrays hold two, so the call fails.
  EXPECT_FALSE(hll::GetBezierPoint(&xs, &ys, 3, 0.5f, &x, &y));
  EXPECT_EQ(x, -1);  // outs untouched
  // A count of zero is no failure: it succeeds and sets both outs to 0, replacing the -1 left in
  // them.
  EXPECT_TRUE(hll::GetBezierPoint(&xs, &ys, 0, 0.5f, &x, &y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST(BezierPoint, ManyPointsKeepExactWeights)
{
  // With 20 points the weights need 19!, far past 32 bits; the curve of a constant is
  // still that constant and the end points are met.
  std::vector<int> ramp(20);
  for (int i = 0; i < 20; ++i) ramp[size_t(i)] = i * 10;
  IntArray flat(std::vector<int>(20, 1000));
  IntArray line(ramp);
  int x = 0, y = 0;
  for (float t : {0.0f, 0.3f, 0.5f, 0.9f}) {
    ASSERT_TRUE(hll::GetBezierPoint(&flat, &line, 20, t, &x, &y));
    // The curve point is returned as an int, so a difference of 1 is allowed for rounding. Weights
    // that don't add up to 1 would miss 1000 by more.
    EXPECT_NEAR(x, 1000, 1) << t;
    EXPECT_NEAR(y, 190.0f * t, 1) << t;  // evenly spaced control points: a straight line
  }
  // At t = 1 the last control point, 19 * 10 = 190, takes the full weight.
  ASSERT_TRUE(hll::GetBezierPoint(&flat, &line, 20, 1.0f, &x, &y));
  EXPECT_NEAR(y, 190, 1);
}

}  // namespace
