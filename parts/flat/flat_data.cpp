/*
 * Parses a flat from memory into its header, timelines, library and atlases, holding one reference
 * to each counted object. Read clears the old contents and walks the chunks, each a 4-byte tag, a
 * size and a payload. The header has to precede the timelines, because its version decides whether
 * they are packed. The first error ends the reading and is kept; what was read before it stays
 * until the next Clear.
 */
#include "parts/flat/flat_data.h"

#include <cstring>
#include <vector>

#include "foundation/feldor/compressor.h"
#include "parts/flat/flat_format.h"

namespace parts::flat {

namespace {

// The tag must hold at least 4 bytes, as the length is not tested here; the expected tag is
// exactly four characters with no terminator.
bool IsTag(std::span<const uint8_t> tag, const char (&expected)[4])
{
  return std::memcmp(tag.data(), expected, 4) == 0;
}

// For maps of raw counted pointers, which must not be null: clearing the map alone would leak the
// reference each entry holds.
template <class Map>
void ReleaseValues(Map& map)
{
  for (auto& entry : map) entry.second->Release();
  map.clear();
}

}  // namespace

CFlatData::~CFlatData()
{
  Clear();
  // Clear leaves the inflater alone so that later reads can reuse it.
  if (m_inflater) m_inflater->Release();
}

void CFlatData::Clear()
{
  if (m_mainTimeLine) std::exchange(m_mainTimeLine, nullptr)->Release();
  for (auto& [name, atlas] : m_atlasRects) atlas.surface->Release();
  m_atlasRects.clear();
  ReleaseValues(m_images);
  m_mipmaps.clear();
  ReleaseValues(m_sounds);
  ReleaseValues(m_timeLines);
  ReleaseValues(m_stopMotions);
  ReleaseValues(m_emitters);
  m_debugText.clear();
  m_header = {};
  m_scrambled = false;
  m_error = {};
}

// Keeps the first error only. A failure passes through here again at each level on its way out,
// with outer readers that know less, so the innermost description must win. It returns false so
// that callers can return its result directly.
bool CFlatData::Failed(const fileimage::CByteReader& in)
{
  if (m_error.what.empty()) m_error = in.Error();
  return false;
}

bool CFlatData::Failed(fileimage::CByteReader& in, std::string_view field, std::string_view what)
{
  in.Fail(field, what);
  return Failed(in);
}

bool CFlatData::Read(std::span<const uint8_t> bytes, IDecodeCG* decoder)
{
  Clear();
  fileimage::CByteReader in(bytes, "flat");
  // Without this test an empty input would skip the loop and count as a success.
  if (bytes.empty()) return Failed(in, "file", "empty");
  while (!in.AtEnd())
    if (!ReadChunk(in, decoder)) return Failed(in);
  return true;
}

// Taking the payload moves the outer reader past it, so bytes a chunk leaves unread are skipped.
// Unknown tags, and a header whose size fits neither layout, fall through and are passed over
// without an error.
bool CFlatData::ReadChunk(fileimage::CByteReader& in, IDecodeCG* decoder)
{
  std::span<const uint8_t> tag;
  uint32_t size = 0;
  fileimage::CByteReader payload;
  if (!in.Take(4, tag, "chunk tag") || !in.U32(size, "chunk size") || !in.Sub(size, payload, "chunk payload"))
    return false;
  if (IsTag(tag, format::kTagHeader) && size == format::kHeaderLayout1Size) return ReadHeader(payload, false);
  if (IsTag(tag, format::kTagHeader) && size == format::kHeaderLayout2Size) return ReadHeader(payload, true);
  if (IsTag(tag, format::kTagMainTimeline)) {
    CFlatTimeLineData* timeLine = nullptr;
    if (!ReadTimeLine(payload, timeLine)) return false;
    // Replaced only after the new timeline has been read, so a repeated chunk that fails leaves
    // the earlier timeline in place.
    if (m_mainTimeLine) m_mainTimeLine->Release();
    m_mainTimeLine = timeLine;
    m_mainTimeLine->AddRootSoundLayer();
    return true;
  }
  // The library and the atlases go on where their records end (a valid file's payload
  // ends there too); their records stay inside the payload.
  if (IsTag(tag, format::kTagLibrary) || IsTag(tag, format::kTagAtlases)) {
    const bool ok = IsTag(tag, format::kTagLibrary) ? ReadLibrary(payload, decoder) : ReadAtlases(payload, decoder);
    if (!ok) return Failed(payload);
    // The outer reader stands at the payload's end and steps back over what was not read: with a
    // payload ending at 500 and 20 bytes left, the next tag is read at 480.
    return in.Seek(in.Position() - payload.Remaining(), "chunk records end");
  }
  if (IsTag(tag, format::kTagScramble)) m_scrambled = true;
  return true;
}

bool CFlatData::ReadHeader(fileimage::CByteReader& in, bool layout2)
{
  // Filled locally and stored in one go, so a truncated header leaves m_header unchanged. The
  // reads are not tested singly; Ok() after them covers them all.
  SFlatHeader h;
  if (layout2) in.I32(h.version, "header version");
  in.I32(h.framesPerSecond, "header frames per second");
  in.I32(h.viewWidth, "header view width");
  in.I32(h.viewHeight, "header view height");
  in.F32(h.cameraDistance, "header camera distance");
  in.F32(h.viewWidthMetres, "header view width in metres");
  in.I32(h.partWidth, "header part width");
  in.I32(h.partHeight, "header part height");
  int32_t reserved = 0;
  if (layout2) {
    in.I32(reserved, "header reserved");
    in.Skip(format::kHeaderLayout2Reserved, "header reserved");
  } else {
    in.I32(h.version, "header version");
  }
  if (!in.Ok()) return Failed(in);
  // Zero divisors give 0 instead of infinity. A view 800 pixels and 4 metres wide gives 200 pixels
  // per metre and 0.005 metres per pixel.
  h.secondsPerFrame = h.framesPerSecond != 0 ? 1.0f / float(h.framesPerSecond) : 0.0f;
  h.pixelsPerMetre = h.viewWidthMetres != 0.0f ? float(h.viewWidth) / h.viewWidthMetres : 0.0f;
  h.metresPerPixel = h.pixelsPerMetre != 0.0f ? 1.0f / h.pixelsPerMetre : 0.0f;
  m_header = h;
  if (layout2 && h.version >= format::kVersionScrambledHeader) m_scrambled = true;
  return true;
}

// On success the caller receives the new timeline's reference through out; on failure out is
// untouched.
bool CFlatData::ReadTimeLine(fileimage::CByteReader& in, CFlatTimeLineData*& out)
{
  const int32_t version = m_header.version;
  std::vector<uint8_t> inflated;
  fileimage::CByteReader record = in;
  if (version >= format::kVersionPackedTimelines) {
    uint32_t rawSize = 0;
    if (!in.U32(rawSize, "timeline raw size")) return Failed(in);
    // Everything after the raw size is the packed stream. Its length is also held to INT32_MAX
    // below because the inflater takes int lengths.
    const std::span<const uint8_t> stream = in.Rest();
    // The stored size is checked against what the stream could give before anything
    // is allocated for it.
    if (rawSize > format::kMaxTimelineBytes || rawSize > uint64_t(MaxInflatedSize(int64_t(stream.size()))) ||
        stream.size() > size_t(INT32_MAX))
      return Failed(in, "timeline raw size", "larger than the stream can give");
    if (!m_inflater) m_inflater = feldor::CreateZlibDecompressor();
    inflated.resize(rawSize);
    if (!m_inflater ||
        !DecompressExact(*m_inflater, inflated.data(), int(rawSize), stream.data(), int(stream.size())))
      return Failed(in, "timeline stream", "does not inflate to its raw size");
    in.Skip(stream.size(), "timeline stream");
    // The record now reads from the inflated buffer, which is declared at the function's top so
    // that it outlives this block.
    record = fileimage::CByteReader(inflated, "inflated timeline");
  }
  auto* timeLine = new CFlatTimeLineData;
  if (!timeLine->Read(record, version)) {
    timeLine->Release();
    return Failed(record);
  }
  out = timeLine;
  return true;
}

}  // namespace parts::flat
