/*
 * Turns four hand-written lists of library calls into named seed files. Each call is a number with
 * its arguments, and the small helpers build those arguments by setting a kind letter and the
 * field that goes with it. The lists stay readable as tables here, and LibraryCallRecords encodes
 * each one at the end.
 */
#include "testsupport/engine3d/torvin_call_records.h"

#include <climits>

#include "testsupport/parts/library_call_records.h"

namespace testsupport::engine3d {

namespace {

using testsupport::parts::CallArgument;
using testsupport::parts::LibraryCall;

// The kind letter is a parameter because flags and references are also carried in the integer
// field; they differ from a plain int only by their letter.
CallArgument Int(int32_t v, char kind = 'i')
{
  CallArgument a;
  a.kind = kind;
  a.value = v;
  return a;
}
// A float goes into `number`, leaving `value` untouched, so the kind letter tells which field
// holds the argument.
CallArgument Real(float v)
{
  CallArgument a;
  a.kind = 'f';
  a.number = v;
  return a;
}
// A flag is an integer of 1 or 0 under its own letter, so Flag(true) is kind 'b' with value 1.
CallArgument Flag(bool v) { return Int(v ? 1 : 0, 'b'); }
CallArgument Text(std::string text)
{
  CallArgument a;
  a.kind = 's';
  a.text = std::move(text);
  return a;
}
// The upper-case letter sets this reference apart from the plain integer 'i'; its value is a fixed
// 0.
CallArgument RefInt() { return Int(0, 'I'); }
// A reference the record leaves without a variable.
CallArgument NoVariable() { return Int(0, 'F'); }
// An empty list is a valid argument and keeps its place in the call; the second call 9 in
// models.calls passes six of them.
CallArgument Ints(std::vector<int32_t> values)
{
  CallArgument a;
  a.kind = 'A';
  a.ints = std::move(values);
  return a;
}

}  // namespace

testsupport::seeds::SeedFiles TorvinLibraryCallSeeds()
{
  // Both are the integer 0. Two names keep the first and second index of a call apart when reading
  // the table.
  const CallArgument p0 = Int(0), i0 = Int(0);
  // Calls are encoded in the order written. The last list strays on purpose: it has the numbers -1
  // and INT_MIN, and gives call 13 one argument where instances.calls gives it five. In the texts
  // a doubled backslash is one character, so "fx\\spark" has eight.
  const std::vector<std::pair<std::string, std::vector<LibraryCall>>> seeds = {
      {"instances.calls",
       {{4, {p0}},
        {12, {p0, Int(6), Int(1)}},
        {6, {p0, Int(6), Text("chara\\hero")}},
        {13, {p0, i0, Real(1), Real(2), Real(3)}},
        {14, {p0, i0, NoVariable(), NoVariable(), NoVariable()}},
        {27, {p0, i0, Int(4), Real(1), Real(1), Real(1)}},
        {45, {p0, i0, Int(3), Int(7)}},
        {46, {p0, i0, Int(2), RefInt()}},
        {70, {p0, i0, Int(16), Int(5)}},
        {71, {p0, i0, Int(16)}},
        {11, {p0, Int(1), NoVariable()}},
        {3, {Int(2)}},
        {5, {p0, Int(1000)}},
        {8, {p0, Int(2)}}}},
      {"models.calls",
       {{9,
         {p0, i0, Ints({0, 1, 0}), Ints({0, 0, 1}), Ints({1, 1, 1}), Ints({255, 0, 0}), Ints({0, 255}), Ints({}),
          Flag(true)}},
        {9, {p0, Int(5), Ints({}), Ints({}), Ints({}), Ints({}), Ints({}), Ints({}), Flag(false)}},
        {104, {p0, Int(1)}},
        {105, {p0, Int(1), Int(0)}},
        {118, {p0, Int(4), NoVariable(), NoVariable(), NoVariable(), NoVariable(), NoVariable(), NoVariable()}},
        {116, {p0, Int(1)}},
        {117, {p0, Int(1)}},
        {119, {p0, Int(1), Real(0.5f), Real(0.5f), NoVariable()}},
        {126, {p0, Int(3)}},
        {127, {p0, Int(3)}},
        {121, {p0, Int(5), Real(0), Real(0), Real(0), Int(-1), Real(1), Real(1), Real(1), Int(0xFFFFFF)}}}},
      {"motions.calls",
       {{47, {p0, Int(1), Text("walk")}},
        {55, {p0, Int(1), Text("")}},
        {51, {p0, Int(1), Int(2)}},
        {54, {p0, Int(1), Real(10), Real(10)}},
        {63, {p0, Int(1)}},
        {64, {p0, Int(1)}},
        {77, {p0, Int(1), Text("bone1")}},
        {78, {p0, Int(1), Int(-1), Real(1), Real(2), Real(3), NoVariable(), NoVariable(), NoVariable()}},
        {82, {p0, Int(1), Int(99), NoVariable(), NoVariable(), NoVariable()}},
        {89, {p0, Int(1), Int(0), Real(0.5f)}}}},
      {"edges.calls",
       {{-1, {}},
        {263, {p0}},
        {INT_MIN, {}},
        {0, {}},
        {1, {Int(INT_MAX)}},
        {2, {Text("fx\\spark"), Int(8)}},
        {21, {Int(-1), i0}},
        {21, {p0, Int(INT_MIN)}},
        {13, {p0}},
        {261, {Text("model"), Text("text")}},
        {262, {Text("model"), Text("walk"), Text("text")}}}},
  };
  testsupport::seeds::SeedFiles files;
  // One file per list, under the list's name and in the table's order.
  for (const auto& [name, calls] : seeds) files.emplace_back(name, testsupport::parts::LibraryCallRecords(calls));
  return files;
}

}  // namespace testsupport::engine3d
