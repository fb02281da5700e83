/*
 * Turns PNG bytes in memory into pixel rows and back, lending libpng small callbacks for input,
 * output and errors. DecodePng and EncodePng create the libpng structures, keep the working state
 * in a job object in their own frame and pass it to an inner function that sets the jump target.
 * An error in libpng lands back in that inner function, which returns false, so the outer one
 * still frees the structures. Decoding asks the sink for memory once the header is known.
 */
#include "platform/image/png_codec.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace platform::image {
namespace {

struct ReadSource {
  const uint8_t* data;
  size_t size;
  size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count)
{
  auto* source = static_cast<ReadSource*>(png_get_io_ptr(png));
  // position never passes size, so this subtraction cannot wrap, while position + count could.
  // With size 100 and position 90, a request for 12 bytes exceeds the 10 left and nothing is
  // copied.
  if (count > source->size - source->position) png_error(png, "read past the end of the data");
  std::memcpy(out, source->data + source->position, count);
  source->position += count;
}

// libpng requires that an error handler does not return, hence the jump. The message is dropped,
// so callers learn only that the work failed.
[[noreturn]] void ErrorToJump(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void IgnoreWarning(png_structp, png_const_charp) {}

// Everything the jump may skip lives in the caller's frame; this one holds no object
// with a destructor.
struct ReadJob {
  ReadSource source;
  uint32_t maxSide;
  const PngRowSink* sink;
  std::vector<png_bytep> rowPointers;
};

bool ReadInsideJump(png_structp png, png_infop info, png_infop endInfo, ReadJob& job)
{
  // Gives 0 when the target is set and 1 when ErrorToJump comes back here, so it has to precede
  // the libpng calls that can fail.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &job.source, ReadFromMemory);
  png_set_user_limits(png, job.maxSide, job.maxSide);
  // Ancillary chunks (text, profiles) may not make libpng allocate more than this.
  png_set_chunk_malloc_max(png, 8u << 20);
  png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
  png_set_bgr(png);
  if (interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
  // Applies the transforms requested above, so they come before it and the row size is asked for
  // after it. No expansion is requested: palette pixels stay indices and depths below 8 bits stay
  // packed.
  png_read_update_info(png, info);

  PngHeader header;
  header.width = width;
  header.height = height;
  header.bitDepth = bitDepth;
  header.colorType = colorType;
  header.interlaced = interlace != PNG_INTERLACE_NONE;
  header.rowBytes = png_get_rowbytes(png, info);
  uint8_t* rows = (*job.sink)(header);
  if (!rows) return false;
  try {
    job.rowPointers.resize(height);
  } catch (...) {
    return false;  // no exception may leave a frame that libpng can jump over
  }
  // Rows lie one after another without gaps: with rowBytes 12, row 2 starts at byte 24.
  for (png_uint_32 y = 0; y < height; ++y) job.rowPointers[y] = rows + static_cast<size_t>(y) * header.rowBytes;
  png_read_image(png, job.rowPointers.data());
  png_read_end(png, endInfo);
  return true;
}

struct WriteJob {
  const PngPicture* picture;
  std::vector<uint8_t>* out;
  std::vector<png_bytep> rowPointers;
  std::vector<png_color> palette;
};

void WriteToVector(png_structp png, png_bytep data, png_size_t count)
{
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

void NoFlush(png_structp) {}

bool WriteInsideJump(png_structp png, png_infop info, WriteJob& job)
{
  if (setjmp(png_jmpbuf(png))) return false;
  const PngPicture& p = *job.picture;
  png_set_write_fn(png, job.out, WriteToVector, NoFlush);
  png_set_IHDR(png, info, p.width, p.height, p.bitDepth, p.colorType,
               p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!job.palette.empty()) png_set_PLTE(png, info, job.palette.data(), static_cast<int>(job.palette.size()));
  png_write_info(png, info);
  png_write_image(png, job.rowPointers.data());
  png_write_end(png, info);
  return true;
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, uint32_t maxSide, const PngRowSink& sink)
{
  if (!data || size == 0) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorToJump, IgnoreWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  png_infop endInfo = png_create_info_struct(png);
  ReadJob job{{data, size, 0}, maxSide, &sink, {}};
  const bool ok = info && endInfo && ReadInsideJump(png, info, endInfo, job);
  png_destroy_read_struct(&png, info ? &info : nullptr, endInfo ? &endInfo : nullptr);
  return ok;
}

std::vector<uint8_t> EncodePng(const PngPicture& picture)
{
  std::vector<uint8_t> out;
  // The row size is not passed in but derived from the total, so the total must divide evenly: 600
  // bytes at height 10 make rows of 60.
  if (picture.width == 0 || picture.height == 0 || picture.rows.size() % picture.height != 0) return out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorToJump, IgnoreWarning);
  if (!png) return out;
  png_infop info = png_create_info_struct(png);
  WriteJob job{&picture, &out, {}, {}};
  const size_t rowBytes = picture.rows.size() / picture.height;
  for (uint32_t y = 0; y < picture.height; ++y)
    job.rowPointers.push_back(const_cast<png_bytep>(picture.rows.data() + y * rowBytes));
  // An incomplete triple at the end is dropped: 8 bytes give two entries, from offsets 0 and 3.
  for (size_t i = 0; i + 2 < picture.palette.size(); i += 3)
    job.palette.push_back({picture.palette[i], picture.palette[i + 1], picture.palette[i + 2]});
  const bool ok = info && WriteInsideJump(png, info, job);
  png_destroy_write_struct(&png, info ? &info : nullptr);
  // A failure midway leaves the bytes written so far in the vector; clearing it keeps half a file
  // from looking like a result.
  if (!ok) out.clear();
  return out;
}

}  // namespace platform::image
