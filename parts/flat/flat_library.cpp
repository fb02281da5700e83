// The library and atlas chunks of a flat.
#include <climits>

#include "foundation/common/memory.h"
#include "parts/flat/flat_data.h"
#include "parts/flat/flat_format.h"
#include "parts/flat/flat_records.h"

namespace parts::flat {

namespace {

// The smallest library entry: name length, type, data size and 1 byte of data padded.
constexpr size_t kMinEntrySize = 16;
// The smallest atlas: image size 0 and no rectangles.
constexpr size_t kMinAtlasSize = 8;
// A rectangle with an empty name.
constexpr size_t kRectSize = 20;

// A held picture of the bytes, or null.
ISurface* Decode(IDecodeCG& decoder, std::span<const uint8_t> picture)
{
  // The decoder takes the size as an int, so a larger picture is refused here, not cut down by the
  // cast. The returned reference belongs to the caller.
  if (picture.empty() || picture.size() > size_t(INT_MAX)) return nullptr;
  return decoder.Decode(picture.data(), int(picture.size()));
}

}  // namespace

bool CFlatData::ReadRecords(fileimage::CByteReader& in, IDecodeCG* decoder, std::string_view what,
                            size_t minRecordSize, RecordReader read)
{
  uint32_t count = 0;
  if (!in.U32(count, what)) return false;
  // The decoder is required even when the count is 0.
  if (!decoder) return in.Fail(what, "no picture decoder");
  if (!in.CheckCount(count, minRecordSize, what)) return false;
  // Keeps the decoder alive until the last record is read.
  common::CRef<IDecodeCG> held = common::CRef<IDecodeCG>::Share(decoder);
  // Stops at the first record that fails; those read before it stay in the flat's maps.
  for (uint32_t i = 0; i < count; ++i)
    if (!(this->*read)(in, *decoder)) return false;
  return true;
}

bool CFlatData::ReadLibrary(fileimage::CByteReader& in, IDecodeCG* decoder)
{
  return ReadRecords(in, decoder, "library entries", kMinEntrySize, &CFlatData::ReadLibraryEntry);
}

bool CFlatData::ReadAtlases(fileimage::CByteReader& in, IDecodeCG* decoder)
{
  return ReadRecords(in, decoder, "atlases", kMinAtlasSize, &CFlatData::ReadAtlas);
}

bool CFlatData::ReadLibraryEntry(fileimage::CByteReader& in, IDecodeCG& decoder)
{
  uint32_t nameLength = 0, type = 0;
  int32_t dataSize = 0;
  std::span<const uint8_t> name, data;
  // Names and data are padded to a multiple of 4: a name of 5 bytes takes 8, so 3 are skipped. The
  // length itself does not count the padding.
  if (!in.U32(nameLength, "entry name length") || !in.Take(nameLength, name, "entry name") ||
      !in.Skip(format::Pad4(nameLength) - nameLength, "entry name padding") || !in.U32(type, "entry type") ||
      !in.I32(dataSize, "entry data size"))
    return false;
  // Has to come before the casts below, since a negative size would turn into a huge unsigned one.
  if (dataSize < 1) return in.Fail("entry data size", "no data");
  if (!in.Take(size_t(dataSize), data, "entry data") ||
      !in.Skip(format::Pad4(uint32_t(dataSize)) - uint32_t(dataSize), "entry data padding"))
    return false;
  const std::string text = m_scrambled ? Unscrambled(name) : std::string(name.begin(), name.end());
  // In a scrambled flat only these two types have their data unscrambled; other entries pass their
  // bytes on as read. The plain copy lives only for this call, which is enough because both items
  // copy their strings out.
  if ((type == format::kEntryStopMotion || type == format::kEntryEmitter) && m_scrambled) {
    const std::vector<uint8_t> plain = UnscrambledBytes(data);
    return AddLibraryEntry(in, type, text, plain, decoder);
  }
  return AddLibraryEntry(in, type, text, data, decoder);
}

bool CFlatData::IsNameTaken(const std::string& key) const
{
  // All kinds of item share one set of names, so an image cannot take the name of a sound or of an
  // atlas rectangle.
  return m_atlasRects.count(key) || m_images.count(key) || m_sounds.count(key) || m_timeLines.count(key) ||
         m_stopMotions.count(key) || m_emitters.count(key);
}

bool CFlatData::AddLibraryEntry(fileimage::CByteReader& in, uint32_t type, const std::string& name,
                                std::span<const uint8_t> data, IDecodeCG& decoder)
{
  // Checked before anything is created: emplace on a name already present would insert nothing and
  // leave the new object's reference without an owner.
  if (IsNameTaken(NormalizeFlatName(name))) return in.Fail("entry name", "name given twice");
  if (data.empty()) return in.Fail("entry data size", "no data");
  // Item readers see the entry's data alone, with offsets in the file's terms.
  fileimage::CByteReader item(data, "flat", in.Offset() - data.size());
  switch (type) {
    case format::kEntryImage: {
      int32_t mipmap = 0;
      // Older versions have no such word: the mipmap value stays 0 and the picture starts at the
      // first byte.
      if (m_header.version >= format::kVersionImageMipmapWord && !item.I32(mipmap, "image mipmap word"))
        return Failed(item);
      ISurface* surface = Decode(decoder, item.Rest());
      if (!surface) return in.Fail("image", "picture does not decode");
      // The map takes over the reference that Decode returned.
      m_images.emplace(name, surface);
      m_mipmaps[surface] = mipmap;
      return true;
    }
    case format::kEntrySound:
      return AddBlob(name, data);
    case format::kEntryTimeline: {
      CFlatTimeLineData* timeLine = nullptr;
      if (!ReadTimeLine(item, timeLine)) return false;
      m_timeLines.emplace(name, timeLine);
      return true;
    }
    case format::kEntryStopMotion: {
      auto* stopMotion = new CFlatStopMotionData;
      // The new object's first reference is held here: it is given back on failure and passes to
      // the map on success. The error sits in the item's own reader, hence Failed(item).
      if (!stopMotion->Read(item)) {
        stopMotion->Release();
        return Failed(item);
      }
      m_stopMotions.emplace(name, stopMotion);
      return true;
    }
    case format::kEntryEmitter: {
      auto* emitter = new CFlatEmitterData;
      if (!emitter->Read(m_header.version, item)) {
        emitter->Release();
        return Failed(item);
      }
      m_emitters.emplace(name, emitter);
      return true;
    }
    // An unknown type is skipped without an error. Its name is not recorded, so a later entry may
    // use it.
    default:
      return true;
  }
}

bool CFlatData::ReadAtlas(fileimage::CByteReader& in, IDecodeCG& decoder)
{
  int32_t imageSize = 0;
  if (!in.I32(imageSize, "atlas image size")) return false;
  // A size of 0 is allowed and means an atlas without a picture.
  if (imageSize < 0) return in.Fail("atlas image size", "negative");
  common::CRef<ISurface> surface;
  if (imageSize > 0) {
    std::span<const uint8_t> picture;
    if (!in.Take(size_t(imageSize), picture, "atlas image") ||
        !in.Skip(format::Pad4(uint32_t(imageSize)) - uint32_t(imageSize), "atlas image padding"))
      return false;
    // This reference lasts only for the call; an atlas that records no rectangle lets its picture
    // go on return.
    surface = common::CRef<ISurface>::Adopt(Decode(decoder, picture));
    if (!surface) return in.Fail("atlas image", "picture does not decode");
  }
  int32_t rectCount = 0;
  if (!in.I32(rectCount, "atlas rectangle count")) return false;
  // A negative count is read as no rectangles, while a negative image size fails.
  if (rectCount < 0) rectCount = 0;
  if (!in.CheckCount(uint32_t(rectCount), kRectSize, "atlas rectangles")) return false;
  for (int32_t i = 0; i < rectCount; ++i) {
    uint32_t nameLength = 0;
    std::span<const uint8_t> name;
    common::CRect rect;
    if (!in.U32(nameLength, "rectangle name length") || !in.Take(nameLength, name, "rectangle name") ||
        !in.Skip(format::Pad4(nameLength) - nameLength, "rectangle name padding") || !in.I32(rect.x, "rectangle x") ||
        !in.I32(rect.y, "rectangle y") || !in.I32(rect.width, "rectangle width") ||
        !in.I32(rect.height, "rectangle height"))
      return false;
    // Without a picture the rectangles are still read, to bring the reader to the next atlas, but
    // not recorded.
    if (!surface) continue;
    // A name given before keeps its first rectangle.
    if (m_atlasRects.try_emplace(Unscrambled(name), SAtlasRect{surface.Get(), rect}).second) {
      // One reference per recorded rectangle: three new names add three, a repeated name adds
      // none.
      surface->AddRef();
      // Atlas pictures are always used with mipmaps; recorded only while a rectangle
      // holds the surface, so no entry outlives it.
      m_mipmaps[surface.Get()] = 1;
    }
  }
  return true;
}

}  // namespace parts::flat
