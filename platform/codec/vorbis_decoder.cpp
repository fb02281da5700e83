/*
 * Decodes Ogg Vorbis from borrowed memory by giving vorbisfile callbacks that read and move a
 * cursor over the bytes. Open sets the cursor, lets the library parse the headers and keeps its
 * state only when the channel count and rate are usable. Read, PcmSeek and PcmTotal then work on
 * that state and report failure while it is absent. Close frees it and returns the object to its
 * empty condition.
 */
#include "platform/codec/vorbis_decoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform::codec {

// Defined here so that the header does not need vorbisfile's types.
struct VorbisDecoder::State {
  OggVorbis_File file{};
};

namespace {

size_t ReadCallback(void* buffer, size_t itemSize, size_t count, void* source)
{
  auto* c = static_cast<VorbisDecoder::Cursor*>(source);
  if (itemSize == 0) return 0;
  // Cannot wrap, because both callbacks that move the cursor keep place within 0..size.
  const size_t left = c->size - c->place;
  // Whole items only, and never more than the bytes left.
  const size_t items = std::min(count, left / itemSize);
  // With items of 4 bytes, 10 requested and 10 bytes left, 2 items or 8 bytes are copied and the
  // last 2 bytes stay unread.
  const size_t n = items * itemSize;
  if (n == 0) return 0;
  std::memcpy(buffer, c->data + c->place, n);
  c->place += n;
  return items;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence)
{
  auto* c = static_cast<VorbisDecoder::Cursor*>(source);
  int64_t base;
  switch (whence) {
  case SEEK_SET: base = 0; break;
  case SEEK_CUR: base = static_cast<int64_t>(c->place); break;
  case SEEK_END: base = static_cast<int64_t>(c->size); break;
  default: return -1;
  }
  // Clamped into the data; offsets near the int64 limits saturate instead of wrapping.
  int64_t target;
  if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? 0 : static_cast<int64_t>(c->size);
  // A seek outside the data therefore succeeds at the nearest end: from place 5, an offset of -9
  // lands on 0.
  target = std::clamp<int64_t>(target, 0, static_cast<int64_t>(c->size));
  c->place = static_cast<size_t>(target);
  return 0;
}

long TellCallback(void* source) { return static_cast<long>(static_cast<VorbisDecoder::Cursor*>(source)->place); }

int CloseCallback(void*)
{
  return 0;  // the owner keeps the bytes
}

}  // namespace

VorbisDecoder::VorbisDecoder() = default;

VorbisDecoder::~VorbisDecoder() { Close(); }

bool VorbisDecoder::Open(const uint8_t* data, size_t size)
{
  Close();
  if (!data || size == 0) return false;
  m_cursor = Cursor{data, size, 0};
  auto state = std::make_unique<State>();
  const ov_callbacks callbacks{ReadCallback, SeekCallback, CloseCallback, TellCallback};
  // The library keeps the address of m_cursor, so the cursor must stay in place while the stream
  // is open. On failure m_state is still empty and the object counts as closed.
  if (ov_open_callbacks(&m_cursor, &state->file, nullptr, 0, callbacks) != 0) return false;
  vorbis_info* info = ov_info(&state->file, -1);
  if (!info || info->channels <= 0 || info->rate <= 0) {
    ov_clear(&state->file);
    return false;
  }
  m_channels = static_cast<uint32_t>(info->channels);
  m_rate = static_cast<uint32_t>(info->rate);
  // Stored last, so IsOpen is true only once the format has been accepted. Moving the pointer
  // leaves the library's structure at the same address.
  m_state = std::move(state);
  return true;
}

void VorbisDecoder::Close()
{
  if (m_state) {
    // Releases what the library allocated inside the structure, which must happen before the
    // structure itself is freed.
    ov_clear(&m_state->file);
    m_state.reset();
  }
  m_cursor = Cursor{};
  m_channels = 0;
  m_rate = 0;
}

int64_t VorbisDecoder::PcmTotal() const
{
  if (!m_state) return -1;
  const ogg_int64_t total = ov_pcm_total(&m_state->file, -1);
  // The library's different negative codes are folded into the single -1 that callers test for.
  return total < 0 ? -1 : total;
}

long VorbisDecoder::Read(uint8_t* out, int bytes)
{
  if (!m_state) return -1;
  int section = 0;
  // The constants select little-endian, 2-byte, signed samples. One call may return fewer bytes
  // than asked before the end of the stream, so a caller that needs a full buffer has to loop.
  return ov_read(&m_state->file, reinterpret_cast<char*>(out), bytes, 0, 2, 1, &section);
}

bool VorbisDecoder::PcmSeek(int64_t frame) { return m_state && ov_pcm_seek(&m_state->file, frame) == 0; }

}  // namespace platform::codec
