// Applying a group image to the current globals.
#include "vm/save/group_loader.h"

#include <map>

#include "foundation/common/sjis.h"
#include "foundation/filesystem/file_functions.h"
#include "vm/image/type_codes.h"
#include "vm/machine/notices.h"
#include "vm/memory/fast_memory.h"
#include "vm/memory/memory_file_compress.h"
#include "vm/pages/page_manager.h"

namespace korv43vm {

namespace {

using groupfile::ParseResult;

// Pages a load may create beyond what the file itself describes: a hostile file must
// not make a few bytes turn into millions of empty sub-arrays.
constexpr int64_t kSpareArrayPages = 65536;
// Struct pages nest no deeper than this in any sane program.
constexpr int kMaxNesting = 256;

// Swaps only the first occurrence of the marker; a format without it comes back unchanged. The
// value goes in as it is, after the format has been converted, so it must already be in the
// encoding that messages use.
std::string Replace(const char* utf8Format, const std::string& marker, const std::string& value)
{
  std::string text = common::SJIS(utf8Format);
  size_t at = text.find(marker);
  if (at != std::string::npos) text.replace(at, marker.size(), value);
  return text;
}

}  // namespace

std::string GroupMessage(const char* utf8Format, const std::string& path)
{
  return Replace(utf8Format, "%s", filesystem::ShownPath(path));
}

std::string GroupMessage(const char* utf8Format, int32_t number)
{
  return Replace(utf8Format, "%d", std::to_string(number));
}

bool CGlobalLoader::Load(const std::string& key, const std::string& path, int32_t& count, const GroupProgram& program,
                         CPageManager& pages)
{
  count = 0;
  memory::CFastMemory bytes;
  if (!m_compress.ReadCompressed(path, bytes) || bytes.Size() == 0) return false;
  return LoadFromMemory(key, bytes.Data(), bytes.Size(), path, count, program, pages);
}

bool CGlobalLoader::LoadFromMemory(const std::string& key, const uint8_t* data, size_t size, const std::string& path,
                                   int32_t& count, const GroupProgram& program, CPageManager& pages)
{
  count = 0;
  // Replaced as a whole, so no record of an earlier file survives; WriteArray keeps reading from
  // this image after the load returns.
  m_image = {};
  ParseResult parsed = groupfile::ReadImage(data, size, key, m_image);
  if (parsed == ParseResult::kKeyMismatch) {
    notices::ShowMessage(GroupMessage("セーブファイル【 %s 】の読み込みに失敗しました\nキーが違います", path));
    return false;
  }
  if (parsed == ParseResult::kBadVersion) {
    notices::ShowMessage(GroupMessage("このセーブデータのバージョン【 %d 】は未対応です", m_image.version));
    return false;
  }
  if (parsed != ParseResult::kOk) return false;
  m_fileGroupName = m_image.groupName;
  // A file of a different group counts as success with count 0 and no global touched. The test is
  // skipped when either name is empty.
  if (!m_groupName.empty() && !m_fileGroupName.empty() && m_groupName != m_fileGroupName) return true;

  if (m_image.structs.empty() || !program.globals) return false;
  std::map<std::string, const groupfile::GlobalRecord*, std::less<>> byName;
  // The root record holds indices into the global records. When two records share a name, the
  // later one wins.
  for (int32_t r : m_image.structs[0].values) {
    if (r < 0 || size_t(r) >= m_image.globals.size()) return false;
    byName[m_image.globals[size_t(r)].name] = &m_image.globals[size_t(r)];
  }
  CPage* globalPage = pages.GetPage(pages.GlobalPageNumber());
  if (!globalPage) return false;
  const auto& globals = *program.globals;
  if (globalPage->SlotCount() < globals.size()) return false;

  m_program = &program;
  m_pages = &pages;
  // One budget for the whole load, drawn down by BuildLevel. A file with one array record, three
  // leaves and one shape count starts at 65536 + 1 + 3 + 1 = 65541.
  m_pageBudget = kSpareArrayPages + int64_t(m_image.arrays.size());
  for (const auto& a : m_image.arrays) m_pageBudget += int64_t(a.leaves.size() + a.shape.size());

  int32_t loaded = 0;
  for (size_t i = 0; i < globals.size(); ++i) {
    int32_t slot = 0;
    // The current slot value is needed first: for strings, structs and arrays it is the number of
    // the page that Apply fills.
    if (!globalPage->GetSlot(int32_t(i), slot)) return false;
    auto it = byName.find(globals[i].name);
    // A global missing from the file, or saved with another type code, keeps its value and is not
    // counted.
    if (it != byName.end() && it->second->type == globals[i].type) {
      // ApplyStruct lowers the depth only when it succeeds, so the count starts afresh for each
      // global.
      m_depth = 0;
      if (!Apply(globals[i].type, it->second->value, slot)) return false;
      ++loaded;
    }
    if (!globalPage->SetSlot(int32_t(i), slot)) return false;
  }
  count = loaded;
  return true;
}

// Int, float and bool replace `slot` with the stored bits. Strings, structs and arrays leave
// `slot` alone and change the page it names; structs and arrays come back here for their members
// and elements. Void, delegate and reference values stay as they are.
bool CGlobalLoader::Apply(int32_t type, int32_t stored, int32_t& slot)
{
  if (type == kTypeInt || type == kTypeFloat || type == kTypeBool) {
    slot = stored;
    return true;
  }
  if (type == kTypeVoid || type == kTypeDelegate || IsRefTypeCode(type)) return true;
  if (type == kTypeString) {
    CPage* p = m_pages->GetPage(slot);
    if (!p) return false;
    if (stored == groupfile::kEmptyText) return p->SetString("");
    if (stored < 0 || size_t(stored) >= m_image.strings.size()) return false;
    return p->SetString(m_image.strings[size_t(stored)].c_str());
  }
  if (type == kTypeStruct) return ApplyStruct(stored, slot);
  if (IsArrayTypeCode(type)) return WriteArray(slot, stored, type);
  return false;
}

bool CGlobalLoader::ApplyStruct(int32_t stored, int32_t page)
{
  CPage* p = m_pages->GetPage(page);
  if (!p) return false;
  const CStruct* def = m_program->Struct(m_program->StructOf(p->TypeNumber()));
  if (!def || ++m_depth > kMaxNesting) return false;
  // Record 0 is the root, whose values index globals instead of member values, so a struct may not
  // refer to it.
  if (stored < 1 || size_t(stored) >= m_image.structs.size()) return false;
  const groupfile::StructRecord& record = m_image.structs[size_t(stored)];
  if (record.type < 0 || size_t(record.type) >= m_image.types.size()) return false;
  const groupfile::StructType& saved = m_image.types[size_t(record.type)];
  if (record.values.size() != saved.members.size()) return false;
  // Members are matched by name and type code, and the struct's own name is not compared. With
  // saved members hp, mp and program members mp, hp, sp, all int, hp goes to slot 1, mp to slot 0,
  // and sp keeps its value.
  for (size_t j = 0; j < saved.members.size(); ++j) {
    for (size_t m = 0; m < def->members.size(); ++m) {
      if (def->members[m].Name() != saved.members[j].name || def->members[m].Type() != saved.members[j].type) continue;
      const int32_t at = record.values[j];
      if (at < 0 || size_t(at) >= m_image.memberValues.size()) return false;
      int32_t slot = 0;
      if (!p->GetSlot(int32_t(m), slot)) return false;
      if (!Apply(def->members[m].Type(), m_image.memberValues[size_t(at)], slot)) return false;
      if (!p->SetSlot(int32_t(m), slot)) return false;
      break;
    }
  }
  --m_depth;
  return true;
}

bool CGlobalLoader::WriteArray(int32_t page, int32_t record, int32_t arrayType)
{
  // A negative record means that no array was saved; the current one is left untouched.
  if (record < 0) return true;
  if (size_t(record) >= m_image.arrays.size()) {
    notices::ShowMessage("WriteArray error");
    return false;
  }
  if (page < 0) return false;
  CPage* p = m_pages->GetPage(page);
  if (!p) {
    notices::ShowMessage(common::SJIS("CGlobalLoader::WriteArray()\nページエラー"));
    return false;
  }
  const groupfile::ArrayRecord& a = m_image.arrays[size_t(record)];
  // BuildLevel indexes `sizes` by depth - 1, so there must be exactly one size per dimension.
  if (a.dims > 0 && a.sizes.size() != size_t(a.dims)) return false;
  // Freed before the dims test, so a record without dimensions leaves the page with no array.
  if (p->Allocated() && !p->FreeArray()) return false;
  if (a.dims < 1) return true;
  // Both cursors are shared by the whole recursion and only move forward, so BuildLevel must visit
  // levels in the depth-first order in which the saver wrote them. Rows of 2 and 3 elements have
  // an empty shape: sizes[1] gives 2 rows, then the two leaves give 2 and 3.
  size_t nextUpper = 0, nextLeaf = 0;
  return BuildLevel(*p, a.dims, GroupElementType(arrayType), a, nextUpper, nextLeaf);
}

// Allocates one level of the array and fills it: upper levels take their length from the
// shape section (or the stored size), last levels from their leaf, so arrays of uneven
// lengths come back as they were saved.
bool CGlobalLoader::BuildLevel(CPage& page, int32_t depth, int32_t elementType, const groupfile::ArrayRecord& a,
                               size_t& nextUpper, size_t& nextLeaf)
{
  int32_t count = 0;
  const groupfile::Leaf* leaf = nullptr;
  if (depth > 1) {
    if (!a.shape.empty()) {
      if (nextUpper >= a.shape.size()) return false;
      count = a.shape[nextUpper++];
    } else {
      count = a.sizes[size_t(depth - 1)];
    }
  } else {
    if (nextLeaf >= a.leaves.size()) return false;
    leaf = &a.leaves[nextLeaf++];
    count = int32_t(leaf->values.size());
  }
  if (count < 0) return false;
  if (depth > 1) {
    // Each slot of an upper level is a sub-array page, so it is charged before allocation. Last
    // levels are not charged, since their length is the number of values the file really held.
    if (count > m_pageBudget) return false;
    m_pageBudget -= count;
  }
  std::vector<int32_t> sizes(size_t(depth), 0);
  // Only this level's length is given: depth 3 with count 2 passes {0, 0, 2}. Each child page gets
  // its own length in the recursive call below, which is what allows uneven lengths.
  sizes[size_t(depth - 1)] = count;
  if (page.Allocated() && !page.FreeArray()) return false;
  if (!page.AllocArray(depth, sizes.data(), true)) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t v = 0;
    if (!page.GetSlot(i, v)) return false;
    if (depth > 1) {
      CPage* child = m_pages->GetPage(v);
      if (!child || !BuildLevel(*child, depth - 1, elementType, a, nextUpper, nextLeaf)) return false;
      continue;
    }
    if (!Apply(elementType, leaf->values[size_t(i)], v) || !page.SetSlot(i, v)) return false;
  }
  return true;
}

}  // namespace korv43vm
