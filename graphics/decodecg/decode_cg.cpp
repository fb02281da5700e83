/*
 * Detects the format of a picture in memory, runs the matching decoder and wraps its surface
 * together with the picture offsets. The format decoders are temporaries that borrow the factory
 * held here and report through one DecodedPicture, which carries the surface, the offsets and any
 * read error.
 */
#include "graphics/decodecg/decode_cg.h"

#include <span>

#include "foundation/report/report.h"
#include "graphics/decodecg/cg_surface.h"
#include "graphics/decodecg/decode_bmp.h"
#include "graphics/decodecg/decode_png.h"
#include "graphics/decodecg/decode_qnt.h"
#include "graphics/decodecg/decode_tga.h"
#include "graphics/decodecg/detect.h"
#include "graphics/surfacefactory/surface_factory.h"

namespace decodecg {

CDecodeCG::CDecodeCG(ISurfaceFactory* factory) : m_factory(factory)
{
  if (m_factory) m_factory->AddRef();
}

CDecodeCG::~CDecodeCG()
{
  if (m_factory) m_factory->Release();
}

int CDecodeCG::Detect(const void* bytes, int size)
{
  // A negative size would turn into a huge size_t in the cast below.
  if (size < 0) return kCGUnknown;
  return DetectKind(static_cast<const uint8_t*>(bytes), static_cast<size_t>(size));
}

ICGSurface* CDecodeCG::Decode(const void* bytes, int size)
{
  if (!bytes || size <= 0 || !m_factory) return nullptr;
  const std::span<const uint8_t> data(static_cast<const uint8_t*>(bytes), static_cast<size_t>(size));
  DecodedPicture picture;
  bool ok = false;
  switch (Detect(bytes, size)) {
  case kCGBMP: ok = CDecodeBMP(*m_factory).Decode(data, picture); break;
  case kCGQNT: ok = CDecodeQNT(*m_factory).Decode(data, picture); break;
  case kCGPNG: ok = CDecodePNG(*m_factory).Decode(data, picture); break;
  case kCGTGA: ok = CDecodeTGA(*m_factory).Decode(data, picture); break;
  // An unknown format leaves ok false and ends in the common failure path.
  default: break;
  }
  if (!ok || !picture.surface) {
    // The reader's failure, when the decoder had one, as one debugger line.
    if (!picture.error.field.empty()) DebugPrintLine(picture.error.Describe().c_str());
    return nullptr;
  }
  // Detach gives up the reference without releasing it; the wrapper takes it over and releases it
  // in its destructor.
  return new CCGSurface(picture.surface.Detach(), picture.offsetX, picture.offsetY);
}

}  // namespace decodecg
