#pragma once
// One loaded flat animation: its header values, main timeline, library and atlases. The
// flat engine creates it and reads the file into it; players hold references and look
// items up by name. Filled once by Read and not changed afterwards, except for the flat's
// own sound (AddBlob right after reading) and the cached debug text.
//
// Names are stored as written and looked up in their lookup form (NormalizeFlatName):
// an item stored under "a/b" is never found, one stored under "a\b" is found as either.
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "contracts/graphics/cg_codec.h"
#include "foundation/common/rect.h"
#include "foundation/common/ref_forms.h"
#include "foundation/fileimage/byte_reader.h"
#include "parts/flat/flat_items.h"
#include "parts/flat/flat_timeline.h"

class IDecompressor;

namespace parts::flat {

struct SFlatHeader {
  int32_t framesPerSecond = 0;
  int32_t viewWidth = 0;   // pixels
  int32_t viewHeight = 0;  // pixels
  float cameraDistance = 0.0f;  // metres
  float viewWidthMetres = 0.0f;
  int32_t partWidth = 0;  // pixels
  int32_t partHeight = 0;
  int32_t version = 0;
  // Derived when the header is read; 0 where the value they divide by is 0, so a file
  // without a header (or with zeros in it) never divides by zero.
  float secondsPerFrame = 0.0f;
  float pixelsPerMetre = 0.0f;
  float metresPerPixel = 0.0f;
};

class CFlatData final : public common::CPlainRefCount<IInterface> {
public:
  CFlatData() = default;
  ~CFlatData() override;
  CFlatData(const CFlatData&) = delete;
  CFlatData& operator=(const CFlatData&) = delete;

  // Clears the object and reads a whole file. Pictures are decoded with `decoder`;
  // without one a library or atlas chunk fails. On failure what was read before stays
  // (until the object goes) and GetReadError tells where and why.
  bool Read(std::span<const uint8_t> bytes, IDecodeCG* decoder);
  const fileimage::ReadError& GetReadError() const { return m_error; }
  // Releases every held item and zeroes the header and the scramble switch.
  void Clear();

  // Stores a copy of the bytes as sound data under the name (replacing an entry of that
  // name); false for no bytes. The flat engine attaches the flat's own sound under "".
  bool AddBlob(const std::string& name, std::span<const uint8_t> bytes);

  const SFlatHeader& GetHeader() const { return m_header; }
  int32_t GetVersion() const { return m_header.version; }
  bool IsScrambled() const { return m_scrambled; }

  // Items, not referenced for the caller; null when there is none of that name.
  CFlatTimeLineData* GetMainTimeLine() const { return m_mainTimeLine; }
  bool IsCG(std::string_view name) const;
  bool IsTimeLine(std::string_view name) const;
  bool IsStopMotion(std::string_view name) const;
  bool IsEmitter(std::string_view name) const;
  // The atlas rectangle's surface first, then the image's.
  ISurface* FindSurface(std::string_view name) const;
  bool GetAtlasRect(std::string_view name, common::CRect& out) const;
  bool IsMipmapSurface(ISurface* surface) const;
  // A stop motion's base image stands for it; the atlas rectangle's size, else the
  // surface's. Without a surface the outputs are left as they are.
  void GetImageSize(std::string_view name, int32_t& width, int32_t& height) const;
  IMemory* GetSoundData(std::string_view name) const;
  CFlatTimeLineData* GetTimeLine(std::string_view name) const;
  CFlatStopMotionData* GetStopMotion(std::string_view name) const;
  CFlatEmitterData* GetEmitter(std::string_view name) const;
  // The pictures of a stop motion in showing order: the base picture when it exists,
  // then "<base without extension>_01.<extension>", _02 ... up to the first missing one.
  std::vector<std::string> GetStopMotionImages(const CFlatStopMotionData& stopMotion) const;
  // The same run for any base name, with `hasPicture` deciding which names exist.
  static std::vector<std::string> StopMotionImages(const std::string& base,
                                                   const std::function<bool(const std::string&)>& hasPicture);

  // Atlas rectangle names, then image names, each in map order.
  void GetCGNameList(std::vector<std::string>& out) const;
  // Sound data names in map order (the flat's own sound is "").
  void GetSoundNameList(std::vector<std::string>& out) const;
  size_t GetCGCount() const { return m_atlasRects.size() + m_images.size(); }
  size_t GetSoundCount() const { return m_sounds.size(); }
  // The main timeline's end frame; -1 without one.
  int32_t GetEndFrame() const;
  // The frame of the first script key with this non-empty label, by layer order then
  // frame order in the main timeline; -1 when none.
  int32_t FindLabelFrame(std::string_view label) const;

  // The description shown by the development tools (code page 932), made once.
  const std::string& GetDebugText();

private:
  struct SAtlasRect {
    ISurface* surface;  // one reference per rectangle
    common::CRect rect;
  };

  bool ReadChunk(fileimage::CByteReader& in, IDecodeCG* decoder);
  bool ReadHeader(fileimage::CByteReader& in, bool layout2);
  bool ReadTimeLine(fileimage::CByteReader& in, CFlatTimeLineData*& out);
  using RecordReader = bool (CFlatData::*)(fileimage::CByteReader&, IDecodeCG&);
  // A u32 count, then that many records; the decoder must be there.
  bool ReadRecords(fileimage::CByteReader& in, IDecodeCG* decoder, std::string_view what, size_t minRecordSize,
                   RecordReader read);
  bool ReadLibrary(fileimage::CByteReader& in, IDecodeCG* decoder);
  bool ReadLibraryEntry(fileimage::CByteReader& in, IDecodeCG& decoder);
  bool AddLibraryEntry(fileimage::CByteReader& in, uint32_t type, const std::string& name,
                       std::span<const uint8_t> data, IDecodeCG& decoder);
  bool ReadAtlases(fileimage::CByteReader& in, IDecodeCG* decoder);
  bool ReadAtlas(fileimage::CByteReader& in, IDecodeCG& decoder);
  // True when the name's lookup form is taken by any kind of item.
  bool IsNameTaken(const std::string& key) const;
  // Keeps the first failure of a reader that is not the chunk reader's (inflated data).
  bool Failed(const fileimage::CByteReader& in);
  bool Failed(fileimage::CByteReader& in, std::string_view field, std::string_view what);

  template <class Map>
  static auto Find(const Map& map, std::string_view name) -> decltype(map.begin()->second);

  SFlatHeader m_header;
  bool m_scrambled = false;
  CFlatTimeLineData* m_mainTimeLine = nullptr;  // held
  // Maps order their keys bytewise (std::less<> on strings compares unsigned bytes).
  std::map<std::string, SAtlasRect, std::less<>> m_atlasRects;
  std::map<std::string, ISurface*, std::less<>> m_images;  // held
  std::map<ISurface*, int32_t> m_mipmaps;
  std::map<std::string, IMemory*, std::less<>> m_sounds;  // held
  std::map<std::string, CFlatTimeLineData*, std::less<>> m_timeLines;
  std::map<std::string, CFlatStopMotionData*, std::less<>> m_stopMotions;
  std::map<std::string, CFlatEmitterData*, std::less<>> m_emitters;
  std::string m_debugText;
  fileimage::ReadError m_error;
  IDecompressor* m_inflater = nullptr;  // made at the first packed timeline, held
};

}  // namespace parts::flat
