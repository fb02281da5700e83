// An activity's tables, its extension reader and its save record.
#include <utility>

#include "datafiles/definitions/reader.h"
#include "datafiles/definitions/reader_defaults.h"
#include "datafiles/mainex/main_ex_file.h"
#include "foundation/common/sjis.h"
#include "foundation/common/string_wrapper.h"
#include "parts/core/scene/activity_data.h"
#include "parts/core/scene/scene.h"
#include "parts/core/tree/dump_escape.h"
#include "parts/core/tree/part.h"

namespace parts::core {

// The count goes first because Load needs it to know how many strings to take before the method; a
// change of order here must be made there too.
void CIntentData::Save(fileimage::CFileImageMaker& out) const
{
  out.WriteInt(static_cast<int32_t>(destinations.size()));
  for (const std::string& d : destinations) out.WriteString(d);
  out.WriteInt(method);
}

bool CIntentData::Load(fileimage::CFileImageAnalyser& in)
{
  // Old destinations go first, so a reused object ends with just the ones read. When a read fails,
  // those read so far stay, which is why LoadRecord loads into a local and stores it only on
  // success.
  destinations.clear();
  int32_t count = 0;
  if (!in.ReadInt(count)) return false;
  // Element by element: a damaged count ends at the end of the data, never allocates.
  for (int32_t i = 0; i < count; ++i) {
    std::string d;
    if (!in.ReadString(d)) return false;
    destinations.push_back(std::move(d));
  }
  return in.ReadInt(method);
}

void CIntentData::LoadEX(IEXTreeReader* node)
{
  // Both fields are reset before the null check, so a null node leaves IsEmpty() true even on a
  // reused object.
  destinations.clear();
  method = 0;
  if (!node) return;
  if (IEXArrayReader* array = node->GetArray(common::SJIS("遷移先"))) {
    const int size = array->GetSize();
    for (int i = 0; i < size; ++i) {
      common::CStringWrapper text;
      array->GetString(&text, i, "");
      destinations.push_back(text.Str());
    }
  }
  method = node->GetInt(common::SJIS("遷移方法"), 0);
}

void CIntentData::Dump(const std::string& prefix, std::string& text) const
{
  if (!destinations.empty()) {
    text += prefix + common::SJIS("遷移先 = [");
    // The separator follows the last entry too: two destinations give two quoted strings, each
    // followed by a comma and a space, and then the bracket.
    for (const std::string& d : destinations) text += QuoteDumpString(d) + ", ";
    text += "]\r\n";
  }
  text += prefix + common::SJIS("遷移方法 = ") + std::to_string(method) + "\r\n";
}

CActivityData::~CActivityData() { ReleaseReader(); }

// The reader id is exchanged for -1 rather than copied: with the id left in both objects, the
// destructor of the source would close the registration that the new object now owns.
CActivityData::CActivityData(CActivityData&& other) noexcept
    : m_names(std::move(other.m_names)),
      m_numbers(std::move(other.m_numbers)),
      m_closed(std::move(other.m_closed)),
      m_removed(std::move(other.m_removed)),
      m_intents(std::move(other.m_intents)),
      m_endKeys(std::move(other.m_endKeys)),
      m_readerId(std::exchange(other.m_readerId, -1)),
      m_extension(std::move(other.m_extension))
{
}

CActivityData& CActivityData::operator=(CActivityData&& other) noexcept
{
  // Without this check a self-assignment would close its own reader and move the tables onto
  // themselves.
  if (this == &other) return *this;
  // Has to come before m_readerId is overwritten; the old id would be lost and its registration
  // never closed.
  ReleaseReader();
  m_names = std::move(other.m_names);
  m_numbers = std::move(other.m_numbers);
  m_closed = std::move(other.m_closed);
  m_removed = std::move(other.m_removed);
  m_intents = std::move(other.m_intents);
  m_endKeys = std::move(other.m_endKeys);
  m_readerId = std::exchange(other.m_readerId, -1);
  m_extension = std::move(other.m_extension);
  return *this;
}

bool CActivityData::AddName(const std::string& name, int32_t number)
{
  // Both sides are tested before either map changes, so the two maps stay mirror images. With "a"
  // = 5 present, adding "b" = 5 is refused and leaves both untouched.
  if (HasName(name) || HasNumber(number)) return false;
  m_names.emplace(name, number);
  m_numbers.emplace(number, name);
  return true;
}

bool CActivityData::RemoveName(const std::string& name)
{
  // An absent name is not recorded as removed. For a present one only the name pair goes: the part
  // itself, its intent and its closed mark are left alone.
  if (!HasName(name)) return true;
  DropName(name);
  m_removed.insert(name);
  return true;
}

void CActivityData::RemoveAllNames()
{
  // Recorded before the clear, which would lose the names a later merge has to leave out.
  for (const auto& [name, number] : m_names) m_removed.insert(name);
  m_names.clear();
  m_numbers.clear();
}

bool CActivityData::HasNumber(int32_t number) const { return m_numbers.count(number) != 0; }

int32_t CActivityData::GetNumber(const std::string& name) const
{
  const auto it = m_names.find(name);
  return it == m_names.end() ? 0 : it->second;
}

std::string CActivityData::GetNameOfNumber(int32_t number) const
{
  const auto it = m_numbers.find(number);
  return it == m_numbers.end() ? std::string() : it->second;
}

void CActivityData::DropName(const std::string& name)
{
  const auto it = m_names.find(name);
  if (it == m_names.end()) return;
  // The number is taken from the entry before the entry is erased, since the erase ends the
  // iterator.
  m_numbers.erase(it->second);
  m_names.erase(it);
}

void CActivityData::SetIntent(const std::string& name, const std::string& destination, int32_t method)
{
  CIntentData& intent = m_intents[name];
  // Replaces the whole list: an intent to "a" and "b" set to "c" ends with "c" alone.
  // AddIntentDestination is the way to keep the earlier ones.
  intent.destinations.assign(1, destination);
  intent.method = method;
}

void CActivityData::AddIntentDestination(const std::string& name, const std::string& destination)
{
  m_intents[name].destinations.push_back(destination);
}

const CIntentData* CActivityData::FindIntent(const std::string& name) const
{
  const auto it = m_intents.find(name);
  return it == m_intents.end() ? nullptr : &it->second;
}

std::vector<std::string> CActivityData::GetActivityStringList(const std::string& name) const
{
  const CIntentData* intent = FindIntent(name);
  return intent ? intent->destinations : std::vector<std::string>();
}

void CActivityData::ReleaseReader()
{
  // The id is already -1 when the close runs, so a repeated release does nothing.
  if (m_readerId != -1) MainEXFile_Close(std::exchange(m_readerId, -1));
}

void CActivityData::RegisterReader(IEXReader* reader)
{
  // Comes before the null check so that a null reader unregisters the old one. If no id can be
  // allocated, the data is left without a reader and m_readerId stays -1.
  ReleaseReader();
  if (!reader) return;
  const int id = MainEXFile_AllocateId();
  if (id == -1) return;
  MainEXFile_SetReader(id, reader);
  m_readerId = id;
}

void CActivityData::SetExtensionText(const std::string& text)
{
  ReleaseReader();
  // The text is kept even when no reader can be made from it; GetExtensionText then returns it
  // while GetReaderId gives -1.
  m_extension = text;
  const auto reader = common::CRef<IEXReader>::Adopt(
      exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  RegisterReader(reader.Get());
}

void CActivityData::CloseParts(CGUIScene& scene, std::vector<int32_t>& userValues)
{
  for (const auto& [name, number] : m_names) {
    // Read before the delete and pushed for every name, with -1 where no part exists, so the
    // values line up with the names in map order.
    userValues.push_back(scene.GetPartsUserValue(number));
    // A part locked by a controller stays in the scene; it only loses its name in this activity
    // when the maps are cleared below.
    if (scene.FindComponent(number) && !scene.GetControllers().IsSystemLocked(number))
      scene.GetTable().DeleteComponent(number);
  }
  m_names.clear();
  m_numbers.clear();
  m_closed.clear();
  m_removed.clear();
  ReleaseReader();
  m_extension.clear();
}

void CActivityData::SaveRecord(fileimage::CFileImageMaker& out) const
{
  // The record carries its own version, apart from the save version passed to LoadRecord. Closed
  // names and the extension text are not written, so they do not come back from a record.
  out.WriteInt(kActivityRecordVersion);
  out.WriteInt(static_cast<int32_t>(m_names.size()));
  for (const auto& [name, number] : m_names) {
    out.WriteString(name);
    out.WriteInt(number);
  }
  out.WriteInt(static_cast<int32_t>(m_removed.size()));
  for (const std::string& name : m_removed) out.WriteString(name);
  out.WriteInt(static_cast<int32_t>(m_intents.size()));
  for (const auto& [name, intent] : m_intents) {
    out.WriteString(name);
    intent.Save(out);
  }
  out.WriteInt(static_cast<int32_t>(m_endKeys.size()));
  for (int32_t key : m_endKeys) out.WriteInt(key);
}

// The record: docs/save-format.md, "Activity record".
bool CActivityData::LoadRecord(int32_t version, fileimage::CFileImageAnalyser& in)
{
  // Nothing is read here, so the analyser stays in place for whatever follows in older save data.
  if (version < kFirstActivityRecordVersion) return true;
  int32_t recordVersion = 0, count = 0;
  if (!in.ReadInt(recordVersion) || !in.ReadInt(count)) return false;
  // Every count is read entry by entry: a damaged one ends at the end of the data.
  for (int32_t i = 0; i < count; ++i) {
    std::string name;
    int32_t number = 0;
    // Names are added to the present tables, not put in their place: a name or number already
    // there, from the record or from before the call, fails the load.
    if (!in.ReadString(name) || !in.ReadInt(number) || !AddName(name, number)) return false;
  }
  // Older records go straight from the names to the intents. Read without this test, an intent
  // count of 1 would be taken for one removed name.
  if (recordVersion >= kActivityRemovedNamesVersion) {
    if (!in.ReadInt(count)) return false;
    for (int32_t i = 0; i < count; ++i) {
      std::string name;
      if (!in.ReadString(name)) return false;
      m_removed.insert(std::move(name));
    }
  }
  if (!in.ReadInt(count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    std::string name;
    CIntentData intent;
    if (!in.ReadString(name) || !intent.Load(in)) return false;
    // A repeated name is no failure here, unlike in the name table: the later intent replaces the
    // earlier one.
    m_intents[name] = std::move(intent);
  }
  if (!in.ReadInt(count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t key = 0;
    if (!in.ReadInt(key)) return false;
    m_endKeys.insert(key);
  }
  return true;
}

}  // namespace parts::core
