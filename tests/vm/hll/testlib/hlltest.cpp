// A plug-in for the library-call tests: plain C exports of 0 to 26 arguments that record
// what they received, write through reference cells and fill string out-parameters.
#include <cstring>

#include "vm/views/script_views.h"

namespace {
int g_calls = 0;
int g_lastInt = 0;
float g_lastFloat = 0.0f;
char g_lastText[256] = {};
}  // namespace

extern "C" {

int hlltest_Calls() { return g_calls; }
int hlltest_LastInt() { return g_lastInt; }
float hlltest_LastFloat() { return g_lastFloat; }
const char* hlltest_LastText() { return g_lastText; }

int Answer()
{
  ++g_calls;
  return 42;
}

void Tick() { ++g_calls; }

int Add(int a, int b) { return a + b; }

// (int, float, string): the text's length plus the int.
int Mixed(int a, float b, IString* s)
{
  ++g_calls;
  g_lastInt = a;
  g_lastFloat = b;
  const char* text = s ? s->Get() : "";
  std::strncpy(g_lastText, text, sizeof g_lastText - 1);
  return a + int(std::strlen(text));
}

float Half(float x) { return x / 2.0f; }

int IsPositive(int x) { return x > 0 ? 1 : 0; }

void SetRef(int* cell)
{
  ++g_calls;
  if (cell) *cell = 5;
}

void ScaleRef(float* cell)
{
  if (cell) *cell *= 2.0f;
}

void SetText(IString* out)
{
  if (out) out->Set("written by plug-in");
}

int ArraySum(IVMArray* a)
{
  if (!a) return -1;
  int sum = 0;
  for (int i = 0; i < a->GetNumof(); ++i) {
    int* p = a->GetIntAddress(i);
    if (p) sum += *p;
  }
  return sum;
}

int StructFirst(IVMStruct* s)
{
  int* p = s ? s->GetIntAddress(0) : nullptr;
  return p ? *p : -1;
}

// Takes a delegate in the program's declaration; never meant to run.
int TakesDelegate(int)
{
  ++g_calls;
  return 1;
}

// 26 arguments: ints everywhere but a float at 5, a bool at 12 and a string at 20. The
// result weighs each int by its position so that any swap shows.
int Wide(int a0, int a1, int a2, int a3, int a4, float f5, int a6, int a7, int a8, int a9, int a10, int a11, int b12,
         int a13, int a14, int a15, int a16, int a17, int a18, int a19, IString* s20, int a21, int a22, int a23,
         int a24, int a25)
{
  ++g_calls;
  const int ints[] = {a0,  a1,  a2,  a3,  a4,  0,   a6,  a7, a8,  a9,  a10, a11, 0,
                      a13, a14, a15, a16, a17, a18, a19, 0,  a21, a22, a23, a24, a25};
  int sum = 0;
  for (int i = 0; i < 26; ++i) sum += ints[i] * (i + 1);
  sum += int(f5 * 10.0f) * 1000;
  sum += b12 * 100000;
  sum += int(std::strlen(s20 ? s20->Get() : "")) * 1000000;
  return sum;
}

}  // extern "C"
