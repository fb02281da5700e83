// The keeper's "ADS" image (layout in adv_scene_keeper.h).
#include "foundation/fileimage/byte_reader.h"
#include "foundation/fileimage/maker.h"
#include "scenario/lorvane/adv_scene_keeper.h"
#include "scenario/lorvane/image_versions.h"

namespace lorvane {
namespace {

// The letters A, D, S, a 0 and the version.
constexpr int32_t kHeader[] = {65, 68, 83, 0, kSceneImageVersion};

// The fewest ints a record can take: a scene is 10 (member 0, an empty text, the message
// count, members 3-7 and the two list counts); an element 20.
constexpr size_t kSceneInts = 10;
constexpr size_t kElementInts = 20;

class CImageWriter {
public:
  void Int(int32_t v) { m_out.WriteInt(v); }
  void Text(const std::string& text)
  {
    for (char c : text) Int(int32_t(static_cast<signed char>(c)));
    Int(0);
  }
  template <class Values>
  void Ints(const Values& values)
  {
    for (int32_t v : values) Int(v);
  }
  void List(const std::vector<int32_t>& values)
  {
    Int(int32_t(values.size()));
    Ints(values);
  }
  std::vector<uint8_t> Bytes() const { return m_out.GetBytes(); }

private:
  fileimage::CFileImageMaker m_out;
};

class CImageReader {
public:
  explicit CImageReader(std::span<const uint8_t> bytes) : m_in(bytes, "scene list") {}

  bool Int(int32_t& v, const char* field) { return m_in.I32(v, field); }
  template <size_t N>
  bool Ints(std::array<int32_t, N>& values, const char* field)
  {
    for (int32_t& v : values) {
      if (!Int(v, field)) return false;
    }
    return true;
  }
  // A count of records of at least `ints` ints each that the ints left can hold.
  bool Count(int32_t& n, size_t ints, const char* field)
  {
    if (!Int(n, field)) return false;
    if (n < 0) return m_in.Fail(field, "negative count");
    return m_in.CheckCount(uint64_t(n), ints * 4, field);
  }
  // The low byte of each int up to an int 0. A NUL cannot stand inside a script text, so
  // an int whose low byte is 0 adds nothing.
  bool Text(std::string& text, const char* field)
  {
    text.clear();
    for (int32_t v = 0;;) {
      if (!Int(v, field)) return false;
      if (v == 0) return true;
      if (uint8_t(v) != 0) text.push_back(char(uint8_t(v)));
    }
  }
  bool List(std::vector<int32_t>& values, const char* field)
  {
    int32_t n = 0;
    if (!Count(n, 1, field)) return false;
    values.resize(size_t(n));
    for (int32_t& v : values) {
      if (!Int(v, field)) return false;
    }
    return true;
  }

private:
  fileimage::CByteReader m_in;
};

void WriteScene(CImageWriter& out, const CADVScene& scene)
{
  out.Int(scene.member0);
  out.Text(scene.member1);
  out.Int(int32_t(scene.member2.size()));
  for (const CADVMessage& message : scene.member2) {
    out.Int(int32_t(message.elements.size()));
    for (const CADVMessageElement& e : message.elements) {
      out.Ints(e.members0to2);
      out.Text(e.member3);
      out.Ints(e.members4to19);
    }
  }
  out.Ints(scene.members3to7);
  out.List(scene.member8);
  out.List(scene.member9);
}

bool ReadScene(CImageReader& in, CADVScene& scene)
{
  int32_t messages = 0;
  if (!in.Int(scene.member0, "scene member 0") || !in.Text(scene.member1, "scene member 1") ||
      !in.Count(messages, 1, "message count"))
    return false;
  scene.member2.resize(size_t(messages));
  for (CADVMessage& message : scene.member2) {
    int32_t elements = 0;
    if (!in.Count(elements, kElementInts, "element count")) return false;
    message.elements.resize(size_t(elements));
    for (CADVMessageElement& e : message.elements) {
      if (!in.Ints(e.members0to2, "element members 0-2") || !in.Text(e.member3, "element member 3") ||
          !in.Ints(e.members4to19, "element members 4-19"))
        return false;
    }
  }
  return in.Ints(scene.members3to7, "scene members 3-7") && in.List(scene.member8, "scene member 8") &&
         in.List(scene.member9, "scene member 9");
}

}  // namespace

std::vector<uint8_t> CADVSceneKeeper::MakeImage() const
{
  CImageWriter out;
  out.Ints(kHeader);
  out.Int(int32_t(m_scenes.size()));
  for (const CADVScene& scene : m_scenes) WriteScene(out, scene);
  return out.Bytes();
}

// The record: docs/save-format.md, "Scene list image".
bool CADVSceneKeeper::LoadImage(std::span<const uint8_t> bytes)
{
  CImageReader in(bytes);
  for (int32_t expected : kHeader) {
    int32_t v = 0;
    if (!in.Int(v, "header") || v != expected) return false;
  }
  int32_t count = 0;
  if (!in.Count(count, kSceneInts, "scene count")) return false;
  // Read into a list of its own, which replaces the keeper's only when every scene reads.
  std::deque<CADVScene> scenes(static_cast<size_t>(count));
  for (CADVScene& scene : scenes) {
    if (!ReadScene(in, scene)) return false;
  }
  m_scenes = std::move(scenes);
  return true;
}

}  // namespace lorvane
