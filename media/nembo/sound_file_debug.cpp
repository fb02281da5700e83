/*
 * Finds loose sound files on disk and works out a loop range and a volume group for each. Scan
 * walks a folder tree, and AddFile enters each sound under its bare name in two maps that gain
 * their entries together: the path and the information. Loop points are read during the scan,
 * while GetData loads the bytes from the stored path when asked. The leading bytes, not the
 * extension, decide between the Ogg reader and the WAV chunk walk.
 */
#include "media/nembo/sound_file_debug.h"

#include <cstring>
#include <vector>

#include "foundation/common/path_text.h"
#include "foundation/common/sjis.h"
#include "foundation/fileimage/byte_reader.h"
#include "foundation/filesystem/file.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/format/string_functions.h"
#include "foundation/report/report.h"
#include "media/nembo/sound_data.h"
#include "media/nembo/wave_format.h"

namespace nembo {

namespace {

// Folder links can form cycles; no real sound tree is this deep.
constexpr int kMaxFolderDepth = 32;

bool IsOggFile(const std::string& path)
{
  filesystem::CFile file;
  char head[3] = {};
  return file.OpenRead(path) && file.Read(head, sizeof head) && std::memcmp(head, "Ogg", 3) == 0;
}

SSoundInfo OggLoopPoints(const std::string& path)
{
  SSoundInfo info;
  ISoundData* source = CreateSoundDataOgg(CLSID_SoundDataOgg);
  if (!source) return info;
  CWaveFormat format;
  if (source->OpenFile(path.c_str(), 0, -1) && source->GetFormat(&format)) {
    info.loopStart = 0;
    // Bytes over bytes per block give sample frames: 400000 bytes at a block size of 4 end the
    // loop at 100000.
    info.loopEnd = static_cast<int32_t>(static_cast<uint32_t>(source->GetSize()) / format.EffectiveBlockAlign());
  }
  source->Release();
  return info;
}

}  // namespace

// Walks the chunks of a RIFF WAVE image for "smpl", "fmt " and "data".
SSoundInfo WavLoopPoints(std::span<const uint8_t> bytes)
{
  SSoundInfo info;
  fileimage::CByteReader reader(bytes, "loop points");
  uint8_t id[4];
  uint32_t size = 0;
  if (!reader.Bytes(id, 4, "RIFF") || std::memcmp(id, "RIFF", 4) != 0 || !reader.U32(size, "RIFF size") || size == 0 ||
      !reader.Bytes(id, 4, "WAVE") || std::memcmp(id, "WAVE", 4) != 0)
    return info;
  uint16_t channels = 0;
  uint16_t bits = 0;
  // A chunk of size 0 ends the walk, as does the end of the bytes; points found so far stand.
  while (reader.Bytes(id, 4, "chunk id") && reader.U32(size, "chunk size") && size != 0) {
    const size_t p = reader.Position();
    if (std::memcmp(id, "smpl", 4) == 0) {
      uint32_t start = 0;
      uint32_t end = 0;
      // The first loop's start lies 44 bytes into the chunk: 36 bytes of fixed header, then the
      // loop's id and type of 4 bytes each. Both numbers must be read before either replaces a
      // range taken from an earlier "data" chunk.
      if (reader.Seek(p + 44, "smpl loop") && reader.U32(start, "loop start") && reader.U32(end, "loop end")) {
        info.loopStart = static_cast<int32_t>(start);
        info.loopEnd = static_cast<int32_t>(end);
      }
      break;
    }
    if (std::memcmp(id, "fmt ", 4) == 0) {
      if (!reader.Seek(p + 2, "channels") || !reader.U16(channels, "channels") || !reader.Seek(p + 14, "bits") ||
          !reader.U16(bits, "bits"))
        break;
    } else if (std::memcmp(id, "data", 4) == 0 && bits / 8 != 0 && channels != 0) {
      // Needs a "fmt " chunk before it, as bits and channels are 0 until then. With 16 bits and 2
      // channels, 176400 bytes are 176400 / 2 / 2 = 44100 frames. The walk goes on, since a later
      // "smpl" chunk takes precedence.
      info.loopStart = 0;
      info.loopEnd = static_cast<int32_t>(size / (bits / 8u) / channels);
    }
    // Sizes are counted in 64 bits, so a huge one ends the walk instead of wrapping.
    const uint64_t next = static_cast<uint64_t>(p) + size;
    if (next >= bytes.size() || !reader.Seek(static_cast<size_t>(next), "next chunk")) break;
  }
  return info;
}

SSoundInfo ReadLoopPoints(const std::string& path)
{
  if (IsOggFile(path)) return OggLoopPoints(path);
  std::vector<uint8_t> bytes;
  if (!filesystem::ReadWholeFile(path, bytes)) return {};
  return WavLoopPoints(bytes);
}

void CSoundFileDebug::Scan(const std::string& folder, int group) { ScanAt(folder, group, 0); }

void CSoundFileDebug::ScanAt(const std::string& folder, int group, int depth)
{
  if (depth > kMaxFolderDepth) return;
  int numbered = 0;
  // A folder named "03_Voice" sets group 3 for its files and passes it down; without a number the
  // parent's group stays.
  if (StringToInt(common::GetFileNamePart(folder), numbered)) group = numbered;
  std::vector<std::string> names;
  filesystem::FindFiles(folder, names);
  // Files come before sub-folders, so on a shared name the file in the outer folder is kept over
  // one deeper inside it.
  for (const std::string& name : names) AddFile(folder + "\\" + name, group);
  names.clear();
  filesystem::FindFolders(folder, names);
  for (const std::string& name : names) ScanAt(folder + "\\" + name, group, depth + 1);
}

void CSoundFileDebug::AddFile(const std::string& path, int group)
{
  const std::string name = common::RemoveFileExtension(common::GetFileNamePart(path));
  // The extension is gone from the key, so "a.wav" and "a.ogg" clash.
  if (m_paths.count(name)) {
    std::string text = common::SJIS("デバッグサウンドフォルダ内で重複が発生しています【");
    text += name;
    text += common::SJIS("】\n");
    DebugPrint(text.c_str());
    return;
  }
  m_paths[name] = path;
  SSoundInfo info = ReadLoopPoints(path);
  info.group = group;
  m_infos[name] = info;
}

IMemory* CSoundFileDebug::GetData(const std::string& name) const
{
  const auto it = m_paths.find(name);
  return it == m_paths.end() ? nullptr : filesystem::LoadFileToMemory(it->second);
}

std::optional<SSoundInfo> CSoundFileDebug::FindSoundInfo(const std::string& name) const
{
  const auto it = m_infos.find(name);
  if (it == m_infos.end()) return std::nullopt;
  return it->second;
}

}  // namespace nembo
