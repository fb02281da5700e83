/*
 * Opens the sound and voice archives as one set and builds a map from sound name to group and loop
 * points. Open comes first and takes a reference to the set; ReadTimemaps then loads the
 * definition files whose names have the timemap prefix and hands each reader to ReadSoundInfo,
 * which fills the map. FindSoundInfo answers from that map alone, without touching the archives.
 */
#include "media/nembo/sound_file_opk.h"

#include <functional>
#include <vector>

#include "contracts/definitions/exreader.h"
#include "datafiles/definitions/reader.h"
#include "datafiles/opkfactory/entry_name.h"
#include "datafiles/opkfactory/opk_interfaces.h"
#include "datafiles/opkfactory/opkfactory.h"
#include "foundation/common/path_text.h"
#include "foundation/common/sjis.h"
#include "foundation/common/string_wrapper.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/filesystem/file_path.h"
#include "services/usernotice/message_boxes.h"

namespace nembo {

namespace {

constexpr const char* kTimemapPrefix = "timemap_";
constexpr const char* kSoundInfoTable = "SoundInfo";

std::string Text(const std::function<void(IString*)>& fill)
{
  common::CStringWrapper text;
  fill(&text);
  return text.Get();
}

}  // namespace

CSoundFileOPK::~CSoundFileOPK()
{
  if (m_set) m_set->Release();
}

bool CSoundFileOPK::Open(IOPKFactory* factory, const std::string& baseName)
{
  if (!factory) return false;
  for (const std::string& name : {opkfactory::SoundArchiveName(baseName), opkfactory::VoiceArchiveName(baseName)}) {
    filesystem::CFilePath path;
    path.SetStartDirectory();
    path.AddSeparator();
    path += name;
    if (!filesystem::IsFileExist(path.Get())) continue;
    if (!factory->Open(opkfactory::kSetSound, name.c_str())) {
      std::string text = common::SJIS("OPKファイル【 ");
      text += filesystem::ShownPath(path.Get());
      text += common::SJIS(" 】の読み込みに失敗しました");
      usernotice::ShowMessageBox(text);
      return false;
    }
  }
  m_set = factory->GetFile(opkfactory::kSetSound);
  // Pairs with the Release in the destructor. The set may be null here, and Open still succeeds;
  // IsOpen then stays false.
  if (m_set) m_set->AddRef();
  return true;
}

// Having no set or no timemap is fine, but once timemaps exist at least one must hold the table:
// of three, one with it is enough. A timemap that does not load is skipped, while one that gets no
// reader fails at once and leaves the rows already added.
bool CSoundFileOPK::ReadTimemaps(IOPKFile* set)
{
  if (!set) return true;
  const int count = set->CollectPrefix(kTimemapPrefix);
  if (count <= 0) return true;
  // Collect the names first: loading may run other collections on the set.
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(Text([&](IString* out) { set->GetCollectedName(out, i); }));
  int withTable = 0;
  for (const std::string& name : names) {
    IMemory* bytes = set->Load(name.c_str());
    if (!bytes) continue;
    // The form is chosen by the binary signature, so a text timemap never shows the
    // binary reader's error first.
    IEXReader* reader = exfile::CreateEXReaderFromMemory(static_cast<const uint8_t*>(bytes->GetData()),
                                                         static_cast<size_t>(bytes->GetSize()));
    bytes->Release();
    if (!reader) return false;
    if (ReadSoundInfo(reader)) ++withTable;
    reader->Release();
  }
  return withTable > 0;
}

bool CSoundFileOPK::ReadSoundInfo(IEXReader* reader)
{
  IEXTableReader* table = reader->GetTable(kSoundInfoTable);
  if (!table) return false;
  const int rows = table->GetRowCount();
  for (int row = 0; row < rows; ++row) {
    const std::string name = Text([&](IString* out) { table->GetString(out, row, 0, ""); });
    // A name listed again, in this table or a later timemap, overwrites the earlier row. Column 0
    // is the name, 1 the group, 2 and 3 the loop start and end.
    SSoundInfo& info = m_infos[common::ToLowerAscii(name)];
    info.group = table->GetInt(row, 1, 0);
    // A row without loop cells has no loop points (not a loop from 0 to 0).
    info.loopStart = table->Exists(row, 2) ? table->GetInt(row, 2, 0) : -1;
    info.loopEnd = table->Exists(row, 3) ? table->GetInt(row, 3, 0) : -1;
  }
  return true;
}

std::optional<SSoundInfo> CSoundFileOPK::FindSoundInfo(const std::string& name) const
{
  // "BGM01.wav" is looked up as "bgm01.wav" first, so a table name that holds a dot still matches
  // whole.
  auto it = m_infos.find(common::ToLowerAscii(name));
  if (it == m_infos.end()) it = m_infos.find(opkfactory::NormalizeEntryName(name));
  if (it == m_infos.end()) return std::nullopt;
  return it->second;
}

}  // namespace nembo
