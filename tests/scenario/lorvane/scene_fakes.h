#pragma once
// Fake script structs of the shapes the scene keeper copies, and a way to fill one.
#include <string>

#include "testsupport/fakes/fake_script_views.h"

namespace lorvane_test {

using testsupport::fakes::FakeArray;
using testsupport::fakes::FakeMember;
using testsupport::fakes::FakeStruct;
using testsupport::fakes::FakeStructShape;

inline const FakeStructShape& ElementShape()
{
  static const FakeStructShape shape = [] {
    FakeStructShape s{"MessageElement", std::vector<FakeMember>(20)};
    s.members[3].type = 12;
    return s;
  }();
  return shape;
}

inline const FakeStructShape& MessageShape()
{
  // Members after the first are not the keeper's.
  static const FakeStructShape shape{"Message", {{17, &ElementShape()}, {12}, {10}}};
  return shape;
}

inline const FakeStructShape& SceneShape()
{
  static const FakeStructShape shape{"Scene",
                                     {{10}, {12}, {17, &MessageShape()}, {10}, {10}, {10}, {10}, {10}, {14}, {14}}};
  return shape;
}

// "秋" and "ア" in code page 932.
inline const std::string kSjis = "\x8f\x48\x83\x41";

// A scene struct whose every value derives from `seed`: `messages` messages of 1, 2, ...
// elements, and int lists of `seed % 3` and 2 elements.
inline void FillScene(FakeStruct& s, int seed, int messages = 2)
{
  s.Int(0) = seed;
  s.Text(1) = "scene " + std::to_string(seed) + kSjis;
  FakeArray& list = s.Array(2);
  int n = messages;
  list.Alloc(&n, 1);
  for (int m = 0; m < messages; ++m) {
    FakeStruct& message = list.StructAt(m);
    int count = m + 1;
    message.Array(0).Alloc(&count, 1);
    for (int e = 0; e < count; ++e) {
      FakeStruct& element = message.Array(0).StructAt(e);
      for (int i = 0; i < 20; ++i)
        if (i != 3) element.Int(i) = seed * 1000 + m * 100 + e * 20 + i;
      element.Text(3) = kSjis + std::to_string(e);
    }
  }
  for (int i = 3; i <= 7; ++i) s.Int(i) = seed - i;
  s.Array(8).SetInts(std::vector<int>(size_t(seed % 3), seed));
  s.Array(9).SetInts({-seed, 0x7FFFFFFF});
}

}  // namespace lorvane_test
