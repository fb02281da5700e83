// Turning globals into the flat group image: strings, structs and arrays become records
// in tables and their values indices into them.
#include "vm/save/group_saver.h"

#include <algorithm>
#include <map>

#include "vm/image/type_codes.h"
#include "vm/memory/memory_file_compress.h"
#include "vm/pages/page_manager.h"

namespace korv43vm {

namespace {

using groupfile::GroupImage;

// Structs and arrays count towards the same limit, since each can contain the other.
constexpr int kMaxSaveNesting = 256;

// Raises the depth for the current scope and lowers it again on every way out, including the early
// failure returns in the converters.
struct Nesting {
  explicit Nesting(int& depth) : m_depth(depth) { ++m_depth; }
  ~Nesting() { --m_depth; }
  int& m_depth;
};

// Flattens values into the tables of one GroupImage. Convert picks the stored form by type code;
// strings, structs and arrays are appended to their table and represented by their index there.
// Struct members and array elements go through Convert again. After a false result the image is
// partly filled and must be dropped, as Build does.
class ImageBuilder {
public:
  ImageBuilder(const GroupProgram& program, CPageManager& pages, GroupImage& image)
      : m_program(program), m_pages(pages), m_image(image)
  {
  }

  // The stored form of a value of type `type`; false when it cannot be saved.
  bool Convert(int32_t type, int32_t value, int32_t& out)
  {
    // Void is kept out of this branch so that it is stored as a fixed 0 instead of whatever the
    // slot holds.
    if (IsPlainTypeCode(type) && type != kTypeVoid) {
      out = value;
      return true;
    }
    if (type == kTypeVoid || type == kTypeDelegate) {
      out = 0;
      return true;
    }
    if (IsRefTypeCode(type)) {
      // The reference itself is not saved; the loader ignores this value and keeps the current
      // one.
      out = -1;
      return true;
    }
    if (type == kTypeString) return ConvertString(value, out);
    if (type == kTypeStruct) return ConvertStruct(value, out);
    if (IsArrayTypeCode(type)) return ConvertArray(type, value, out);
    return false;
  }

private:
  // Gives -1 for no page, kEmptyText for an empty text, otherwise an index into the string table.
  // Equal texts are not merged, so each gets its own entry.
  bool ConvertString(int32_t page, int32_t& out)
  {
    if (page < 0) {
      out = -1;
      return true;
    }
    const CPage* p = m_pages.GetPage(page);
    if (!p || p->Data().Size() == 0) return false;
    std::string text(p->GetString());
    if (text.empty()) {
      out = groupfile::kEmptyText;
      return true;
    }
    out = int32_t(m_image.strings.size());
    m_image.strings.push_back(std::move(text));
    return true;
  }

  bool ConvertStruct(int32_t page, int32_t& out)
  {
    if (page < 0) {
      out = -1;
      return true;
    }
    const CPage* p = m_pages.GetPage(page);
    if (!p) return false;
    // Structs own their member objects, so nesting is bounded by the program; a page
    // that is its own member (a broken heap) must not recurse without end.
    if (m_depth >= kMaxSaveNesting) return false;
    Nesting nest(m_depth);
    // Type numbers of structs follow the functions: with 100 functions, type number 103 is struct
    // 3.
    const int32_t s = m_program.StructOf(p->TypeNumber());
    const CStruct* def = m_program.Struct(s);
    if (!def || p->SlotCount() < def->members.size()) return false;
    groupfile::StructRecord record;
    // For now this is the program's struct number; Build turns it into an index into `types` once
    // all records exist.
    record.type = s;
    for (size_t i = 0; i < def->members.size(); ++i) {
      int32_t slot = 0, stored = 0;
      if (!p->GetSlot(int32_t(i), slot) || !Convert(def->members[i].Type(), slot, stored)) return false;
      // The index is taken after Convert, because a nested struct appends its own member values
      // first. For members a, inner { x }, b the table becomes a, x, inner, b, so the outer record
      // holds 0, 2, 3 and the inner one 1.
      record.values.push_back(int32_t(m_image.memberValues.size()));
      m_image.memberValues.push_back(stored);
    }
    // Inner structs are already in the table by now, so they get lower numbers than the struct
    // containing them.
    out = int32_t(m_image.structs.size());
    m_image.structs.push_back(std::move(record));
    return true;
  }

  bool ConvertArray(int32_t type, int32_t page, int32_t& out)
  {
    if (page < 0) {
      out = -1;
      return true;
    }
    CPage* p = m_pages.GetPage(page);
    if (!p || m_depth >= kMaxSaveNesting) return false;
    Nesting nest(m_depth);
    groupfile::ArrayRecord record;
    // An unallocated array still gets a record, with dims -1 and no sizes; loading it frees the
    // target array.
    record.dims = p->Allocated() && p->Rank() > 0 ? p->Rank() : -1;
    if (record.dims > 0) {
      record.sizes.assign(size_t(record.dims), 0);
      std::vector<int32_t> upper;
      if (!Walk(*p, record.dims, GroupElementType(type), record, upper)) return false;
      if (!IsUniform(record, upper)) record.shape = std::move(upper);
    }
    out = int32_t(m_image.arrays.size());
    m_image.arrays.push_back(std::move(record));
    return true;
  }

  // Depth-first over the array tree; `depth` counts down to 1 at the last level.
  bool Walk(CPage& p, int32_t depth, int32_t elementType, groupfile::ArrayRecord& record, std::vector<int32_t>& upper)
  {
    const int32_t count = p.GetElementCount();
    // Each visit overwrites the size of its level, so the last page visited decides. Rows of 2 and
    // 3 elements end with sizes[0] = 3, while the leaves keep the true lengths.
    record.sizes[size_t(depth - 1)] = count;
    if (depth > 1) {
      upper.push_back(count);
      for (int32_t i = 0; i < count; ++i) {
        int32_t child = 0;
        if (!p.GetSlot(i, child)) return false;
        CPage* c = m_pages.GetPage(child);
        if (!c || !Walk(*c, depth - 1, elementType, record, upper)) return false;
      }
      return true;
    }
    groupfile::Leaf leaf;
    leaf.elementType = elementType;
    leaf.values.resize(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
      int32_t v = 0;
      if (!p.GetSlot(i, v) || !Convert(elementType, v, leaf.values[size_t(i)])) return false;
    }
    // Leaves are appended in visiting order, the order in which the loader's BuildLevel takes
    // them.
    record.leaves.push_back(std::move(leaf));
    return true;
  }

  // True when the stored sizes describe every upper level (each leaf carries its own count).
  static bool IsUniform(const groupfile::ArrayRecord& record, const std::vector<int32_t>& upper)
  {
    // Pre-order counts of a uniform tree: level k's size, repeated.
    size_t i = 0;
    // For a three-level array whose top has 2 children of 1 and 2 rows, `upper` is {2, 1, 2} and
    // sizes[1] is 2. The second count does not match, so the shape has to be stored.
    return UniformFrom(record, upper, record.dims, i) && i == upper.size();
  }
  static bool UniformFrom(const groupfile::ArrayRecord& record, const std::vector<int32_t>& upper, int32_t depth,
                          size_t& i)
  {
    if (depth <= 1) return true;
    if (i >= upper.size() || upper[i] != record.sizes[size_t(depth - 1)]) return false;
    const int32_t n = upper[i++];
    // Every child must repeat the same size pattern. The last level has no entries in `upper`, so
    // the recursion stops at depth 1.
    for (int32_t k = 0; k < n; ++k)
      if (!UniformFrom(record, upper, depth - 1, i)) return false;
    return true;
  }

  const GroupProgram& m_program;
  CPageManager& m_pages;
  GroupImage& m_image;
  int m_depth = 0;
};

int32_t FindGroup(const GroupProgram& program, const std::string& name)
{
  if (name.empty() || !program.groupNames) return -1;
  const auto& names = *program.groupNames;
  auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : int32_t(it - names.begin());
}

}  // namespace

bool CGlobalSaver::Build(const std::string& key, int32_t& count, const GroupProgram& program, CPageManager& pages,
                         CWriteFile& out)
{
  count = 0;
  const CPage* globalPage = pages.GetPage(pages.GlobalPageNumber());
  if (!globalPage || !program.globals) return false;
  const int32_t group = FindGroup(program, m_groupName);

  GroupImage image;
  image.groupName = m_groupName;
  // It must come first: the loader takes record 0 as the list of globals and accepts struct
  // indices only from 1.
  image.structs.push_back({});  // the root record
  ImageBuilder builder(program, pages, image);
  int32_t saved = 0;
  const auto& globals = *program.globals;
  for (size_t i = 0; i < globals.size(); ++i) {
    const CGlobal& g = globals[i];
    // FindGroup also gives -1 for an unknown or empty name. Testing g.group for -1 separately
    // makes such a save contain no globals instead of all the ungrouped ones.
    if (m_byGroup && (g.group == -1 || g.group != group)) continue;
    int32_t slot = 0, stored = 0;
    if (!globalPage->GetSlot(int32_t(i), slot) || !builder.Convert(g.type, slot, stored)) return false;
    image.structs[0].values.push_back(int32_t(image.globals.size()));
    image.globals.push_back({g.type, stored, std::string(g.name)});
    ++saved;
  }

  // Struct records name their type by its position among the types that occur.
  std::map<int32_t, int32_t> position;
  // Runs after all conversions, when the set of struct types is complete. The map sorts by struct
  // number, so records of types 7, 3, 7 give 3 position 0 and 7 position 1, and the last pass
  // rewrites them to 1, 0, 1.
  for (size_t r = 1; r < image.structs.size(); ++r) position[image.structs[r].type] = 0;
  for (auto& [s, pos] : position) {
    pos = int32_t(image.types.size());
    const CStruct* def = program.Struct(s);
    if (!def) return false;
    groupfile::StructType t;
    t.name = def->name;
    for (const auto& m : def->members) t.members.push_back({m.Type(), std::string(m.Name())});
    image.types.push_back(std::move(t));
  }
  for (size_t r = 1; r < image.structs.size(); ++r) image.structs[r].type = position[image.structs[r].type];

  // The header receives the program's total number of globals, while `count` reports only those
  // saved.
  if (!groupfile::WriteImage(key, image, int32_t(globals.size()), out)) return false;
  count = saved;
  return true;
}

bool CGlobalSaver::Save(const std::string& key, const std::string& path, int32_t& count, const GroupProgram& program,
                        CPageManager& pages)
{
  CWriteFile out;
  // A separate counter, so that `count` stays 0 when the image is built but the file cannot be
  // written.
  int32_t saved = 0;
  count = 0;
  if (!Build(key, saved, program, pages, out)) return false;
  if (!m_compress.WriteCompressed(path, out.Data(), out.Position())) return false;
  count = saved;
  return true;
}

bool CGlobalSaver::SaveToMemory(const std::string& key, std::vector<uint8_t>& image, int32_t& count,
                                const GroupProgram& program, CPageManager& pages)
{
  CWriteFile out;
  if (!Build(key, count, program, pages, out)) return false;
  // Reached only after a successful Build, so on failure the caller's buffer keeps its contents.
  image.assign(out.Data(), out.Data() + out.Position());
  return true;
}

}  // namespace korv43vm
