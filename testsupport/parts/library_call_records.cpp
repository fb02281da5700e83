/*
 * Turns lists of library calls into the byte stream the fuzz entry point reads. Small helpers
 * build arguments whose kind letter decides which field holds the value, and the serialiser
 * switches on that same letter, so a new kind needs both a helper and a case. The seeds are tables
 * of calls, and the calls of one seed become one input in list order.
 */
#include "testsupport/parts/library_call_records.h"

#include "foundation/fileimage/maker.h"

namespace testsupport::parts {

namespace {

// The fields that do not belong to the kind keep their defaults and are not written.
CallArgument Arg(char kind)
{
  CallArgument a;
  a.kind = kind;
  return a;
}
// The kind is a parameter because booleans and reference ints keep their value in the same field.
CallArgument I(int32_t v, char kind = 'i')
{
  CallArgument a = Arg(kind);
  a.value = v;
  return a;
}
CallArgument F(float v)
{
  CallArgument a = Arg('f');
  a.number = v;
  return a;
}
CallArgument B(bool v) { return I(v ? 1 : 0, 'b'); }
CallArgument S(std::string text)
{
  CallArgument a = Arg('s');
  a.text = std::move(text);
  return a;
}
CallArgument RefInt(int32_t v) { return I(v, 'I'); }
CallArgument Ints(std::vector<int32_t> values)
{
  CallArgument a = Arg('A');
  a.ints = std::move(values);
  return a;
}

}  // namespace

std::vector<uint8_t> LibraryCallRecords(const std::vector<LibraryCall>& calls)
{
  fileimage::CFileImageMaker out;
  for (const LibraryCall& call : calls) {
    out.WriteInt(call.number);
    // One byte holds the count, so a call may have at most 255 arguments; beyond that the count
    // would no longer match what follows.
    out.WriteByte(static_cast<uint8_t>(call.arguments.size()));
    for (const CallArgument& a : call.arguments) {
      out.WriteByte(static_cast<uint8_t>(a.kind));
      switch (a.kind) {
      case 'i':
      case 'I': out.WriteInt(a.value); break;
      case 'f': out.WriteFloat(a.number); break;
      case 'b': out.WriteByte(static_cast<uint8_t>(a.value)); break;
      case 's': out.WriteString(a.text); break;
      case 'A':
        // Array lengths have the same limit of 255; an empty array is just a zero byte after its
        // kind.
        out.WriteByte(static_cast<uint8_t>(a.ints.size()));
        for (int32_t v : a.ints) out.WriteInt(v);
        break;
      // An unknown kind leaves just its kind byte, yet still counts as an argument.
      default: break;
      }
    }
  }
  return out.GetBytes();
}

testsupport::seeds::SeedFiles PartsLibraryCallSeeds()
{
  // The last seed bends the calls: function 79 takes three arguments in the first seed but has one
  // there, and function 71 gets the unknown kind 'x'.
  const std::vector<std::pair<std::string, std::vector<LibraryCall>>> seeds = {
      {"parts.calls",
       {{81, {I(5)}},
        {79, {I(5), F(1.5f), F(-2.0f)}},
        {75, {I(5), I(17), I(2)}},
        {108, {I(5), I(300)}},
        {99, {I(5), RefInt(0), RefInt(0), I(2)}},
        {89, {I(5), RefInt(0), RefInt(0), RefInt(0), RefInt(0), RefInt(0), RefInt(0), RefInt(0), RefInt(0), I(1)}},
        {1, {Ints({7, 8})}},
        {3, {I(5)}}}},
      {"controllers.calls",
       {{4, {I(0)}},
        {4, {I(0)}},
        {8, {I(1000010005), I(99)}},
        {10, {I(-1)}},
        {5, {Ints({}), I(0)}},
        {15, {}},
        {16, {}},
        {16, {}},
        {13, {I(16), B(false), B(true), F(1.0f), F(1.0f)}}}},
      {"messages.calls",
       {{70, {I(5), I(7)}}, {60, {}}, {61, {}}, {65, {I(-1)}}, {69, {I(0)}}, {59, {}}, {58, {}}, {62, {I(77)}}}},
      {"edges.calls",
       {{-1, {}},
        {669, {I(1)}},
        {76, {I(5), I(4)}},
        {521, {I(5), I(-1)}},
        {186, {I(5), I(9)}},
        {19, {S("click")}},
        {20, {}},
        {0, {I(1000010000)}},
        {79, {I(5)}},
        {71, {Arg('x')}}}},
  };
  testsupport::seeds::SeedFiles files;
  for (const auto& [name, calls] : seeds) files.emplace_back(name, LibraryCallRecords(calls));
  return files;
}

}  // namespace testsupport::parts
