/*
 * Keeps a map of named, typed values in one process-wide object and moves it to and from a file.
 * The setters go through Slot, which creates a missing name, and the getters through Find, which
 * does not; both refuse a name that holds another type. Save and Load convert the whole map with
 * WriteCsdImage and ReadCsdImage, so SetFileName has to come before either has an effect.
 */
#include "shell/commonsystemdata/common_system_data.h"

#include <memory>

#include "foundation/common/sjis.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/format/format.h"
#include "services/usernotice/message_boxes.h"

namespace commonsystemdata {
namespace {

std::unique_ptr<CCommonSystemData>& Instance()
{
  static std::unique_ptr<CCommonSystemData> data;
  return data;
}

}  // namespace

bool CCommonSystemData::Save() const
{
  if (m_fileName.empty()) return true;
  std::vector<uint8_t> bytes;
  // The image is complete in memory before the file is touched, so a property that cannot be
  // encoded leaves the old file as it was. That failure shows no message, unlike a failed write.
  if (!WriteCsdImage(m_properties, bytes)) return false;
  if (filesystem::WriteWholeFile(m_fileName, bytes)) return true;
  usernotice::ShowMessageBox(
      Format(common::SJIS("セーブファイル【 %s 】\nの保存に失敗しました"), filesystem::ShownPath(m_fileName)));
  return false;
}

bool CCommonSystemData::Load()
{
  if (m_fileName.empty() || !filesystem::Exists(m_fileName)) return true;
  std::vector<uint8_t> bytes;
  // A file of zero length counts as a failed read and is told to the player, whereas a damaged
  // image below returns false without a message.
  if (!filesystem::ReadWholeFile(m_fileName, bytes) || bytes.empty()) {
    usernotice::ShowMessageBox(
        Format(common::SJIS("セーブファイル【 %s 】\nの読み込みに失敗しました"), filesystem::ShownPath(m_fileName)));
    return false;
  }
  // Reading into a local map keeps m_properties intact unless the result is Ok. Values set before
  // a successful load are then dropped, not merged.
  PropertyMap properties;
  switch (ReadCsdImage(bytes, properties)) {
  case CsdRead::Ok: m_properties = std::move(properties); return true;
  case CsdRead::Empty: return true;
  case CsdRead::Bad: return false;
  }
  return false;
}

CProperty* CCommonSystemData::Slot(const std::string& name, int32_t type)
{
  // try_emplace leaves an existing entry alone. After SetInt("a", 5), SetFloat("a", 1) finds type
  // 1 instead of 2, gets null and the 5 stays.
  auto [it, added] = m_properties.try_emplace(name);
  if (added) it->second.type = type;
  return it->second.type == type ? &it->second : nullptr;
}

const CProperty* CCommonSystemData::Find(const std::string& name, int32_t type) const
{
  auto it = m_properties.find(name);
  return it != m_properties.end() && it->second.type == type ? &it->second : nullptr;
}

bool CCommonSystemData::SetInt(const std::string& name, int32_t value)
{
  CProperty* p = Slot(name, kInt);
  if (p) p->intValue = value;
  return p != nullptr;
}

bool CCommonSystemData::SetFloat(const std::string& name, float value)
{
  CProperty* p = Slot(name, kFloat);
  if (p) p->floatValue = value;
  return p != nullptr;
}

bool CCommonSystemData::SetString(const std::string& name, const std::string& value)
{
  CProperty* p = Slot(name, kString);
  if (p) p->stringValue = value;
  return p != nullptr;
}

bool CCommonSystemData::SetBool(const std::string& name, bool value)
{
  CProperty* p = Slot(name, kBool);
  if (p) p->boolValue = value;
  return p != nullptr;
}

bool CCommonSystemData::GetInt(const std::string& name, int32_t& out) const
{
  const CProperty* p = Find(name, kInt);
  if (p) out = p->intValue;
  return p != nullptr;
}

bool CCommonSystemData::GetFloat(const std::string& name, float& out) const
{
  const CProperty* p = Find(name, kFloat);
  if (p) out = p->floatValue;
  return p != nullptr;
}

bool CCommonSystemData::GetString(const std::string& name, std::string& out) const
{
  const CProperty* p = Find(name, kString);
  if (p) out = p->stringValue;
  return p != nullptr;
}

bool CCommonSystemData::GetBool(const std::string& name, bool& out) const
{
  const CProperty* p = Find(name, kBool);
  if (p) out = p->boolValue;
  return p != nullptr;
}

CCommonSystemData* GetCommonSystemData() { return Instance().get(); }

bool CreateCommonSystemData()
{
  // An object that already exists is destroyed here together with its values and file name, so
  // pointers from GetCommonSystemData must not be kept across a creation.
  Instance() = std::make_unique<CCommonSystemData>();
  return true;
}

bool DestroyCommonSystemData()
{
  // The result tells whether there was an object, which DestroyComponents uses to record real
  // releases only.
  if (!Instance()) return false;
  Instance().reset();
  return true;
}

}  // namespace commonsystemdata
