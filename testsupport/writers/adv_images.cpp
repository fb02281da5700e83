/*
 * Serialises message logs and scene lists into their stored layouts and builds good and damaged
 * seeds from them. A log is written straight to bytes, while a scene list is first built as ints
 * and then turned into bytes. Strings and lists are appended in reading order with no offsets, so
 * one wrong count or missing terminator shifts everything after it.
 */
#include "testsupport/writers/adv_images.h"

namespace testsupport::writers {
namespace {

void U32(Bytes& out, uint32_t v)
{
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// The zero is the only end mark, so a zero inside the string would end it early for a reader.
void Text(Bytes& out, const std::string& s)
{
  out.insert(out.end(), s.begin(), s.end());
  out.push_back(0);
}

void Texts(Bytes& out, const std::vector<std::string>& texts)
{
  U32(out, uint32_t(texts.size()));
  for (const std::string& t : texts) Text(out, t);
}

// Each byte takes a whole int and is sign-extended, whether plain char is signed or not: 0x8F is
// stored as -113.
void IntText(std::vector<int32_t>& out, const std::string& s)
{
  for (char c : s) out.push_back(int32_t(static_cast<signed char>(c)));
  out.push_back(0);
}

void IntList(std::vector<int32_t>& out, const std::vector<int32_t>& values)
{
  out.push_back(int32_t(values.size()));
  out.insert(out.end(), values.begin(), values.end());
}

// "秋" and "ア" in code page 932: lead and trail bytes at or above 0x80.
const std::string kSjis = "\x8f\x48\x83\x41";

std::vector<LogImageEntry> SomeEntries()
{
  return {{{"Hello", ""}, {"voice01"}}, {{"ab" + kSjis, "second line"}, {}}, {{""}, {}}};
}

std::vector<SceneImageScene> SomeScenes()
{
  SceneImageScene a;
  a.first = 7;
  a.text = "scene" + kSjis;
  SceneImageElement e;
  e.head = {1, 2, 3};
  e.text = kSjis;
  // Runs from -50 to 100 in steps of 10, so negative, zero and positive values all occur.
  for (int i = 0; i < 16; ++i) e.tail[size_t(i)] = i * 10 - 50;
  a.messages = {{e, e}, {}};
  a.middle = {-1, 0, 1, 2, 0x7FFFFFFF};
  a.listA = {4, 5, 6};
  SceneImageScene b;
  b.listB = {-9};
  return {a, b};
}

Bytes WithoutTail(Bytes b, size_t drop)
{
  // Dropping more bytes than there are gives an empty result instead of a wrapped size.
  b.resize(b.size() > drop ? b.size() - drop : 0);
  return b;
}

}  // namespace

Bytes LogImage(const std::vector<LogImageEntry>& entries, bool enabled, const std::string& lastName, uint32_t version,
               int64_t forcedCount)
{
  Bytes out;
  Text(out, "ADL");
  U32(out, version);
  // The forced count is 64-bit so that 0xFFFFFFFF can be forced while -1 still means none; a
  // forced 0 is honoured too.
  U32(out, forcedCount >= 0 ? uint32_t(forcedCount) : uint32_t(entries.size()));
  for (const LogImageEntry& e : entries) {
    Texts(out, e.lines);
    Texts(out, e.seconds);
  }
  out.push_back(enabled ? 1 : 0);
  Text(out, lastName);
  while (out.size() % 4 != 0) out.push_back(0);
  return out;
}

std::vector<int32_t> SceneImageInts(const std::vector<SceneImageScene>& scenes, int32_t version, int64_t forcedCount)
{
  // The signature takes one int per character: 65, 68, 83 spell "ADS", then the terminator.
  std::vector<int32_t> out = {65, 68, 83, 0, version};
  out.push_back(forcedCount >= 0 ? int32_t(forcedCount) : int32_t(scenes.size()));
  for (const SceneImageScene& s : scenes) {
    out.push_back(s.first);
    IntText(out, s.text);
    out.push_back(int32_t(s.messages.size()));
    for (const auto& message : s.messages) {
      out.push_back(int32_t(message.size()));
      for (const SceneImageElement& e : message) {
        out.insert(out.end(), e.head.begin(), e.head.end());
        IntText(out, e.text);
        out.insert(out.end(), e.tail.begin(), e.tail.end());
      }
    }
    out.insert(out.end(), s.middle.begin(), s.middle.end());
    IntList(out, s.listA);
    IntList(out, s.listB);
  }
  return out;
}

Bytes IntBytes(const std::vector<int32_t>& ints)
{
  Bytes out;
  for (int32_t v : ints) U32(out, uint32_t(v));
  return out;
}

testsupport::seeds::SeedFiles LogImageSeeds()
{
  // The truncated log is 80 bytes long before the cut. Losing 9 removes 3 bytes of padding, the 5
  // of "name" with its zero and the flag, so the data ends right after the last entry.
  return {
      {"empty.adl", LogImage({{{""}, {}}}, true, "")},
      {"entries.adl", LogImage(SomeEntries(), false, "name" + kSjis)},
      {"no_entries.adl", LogImage({}, true, "x")},
      {"version2.adl", LogImage(SomeEntries(), true, "", 2)},
      {"huge_count.adl", LogImage(SomeEntries(), true, "", 1, 0xFFFFFFFF)},
      {"truncated.adl", WithoutTail(LogImage(SomeEntries(), true, "name"), 9)},
  };
}

testsupport::seeds::SeedFiles SceneImageSeeds()
{
  // The truncated list loses 12 bytes, the last three ints: the second scene's empty listA count,
  // its listB count and the -9.
  return {
      {"empty.ads", IntBytes(SceneImageInts({}))},
      {"scenes.ads", IntBytes(SceneImageInts(SomeScenes()))},
      {"version2.ads", IntBytes(SceneImageInts(SomeScenes(), 2))},
      {"huge_count.ads", IntBytes(SceneImageInts(SomeScenes(), 3, 0x7FFFFFFF))},
      {"truncated.ads", WithoutTail(IntBytes(SceneImageInts(SomeScenes())), 12)},
  };
}

}  // namespace testsupport::writers
