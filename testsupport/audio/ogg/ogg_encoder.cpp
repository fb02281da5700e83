/*
 * Feeds PCM to libvorbis in slices, passes the resulting packets to libogg and collects the
 * finished pages in one vector. The three header packets go first, then audio until the page
 * marked as the last one has been taken. The codec objects build on one another, so they are set
 * up in dependency order and cleared in reverse.
 */
#include "testsupport/audio/ogg/ogg_encoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstring>

namespace testsupport::audio {

namespace {

// A page only points into the stream's own buffers, which later calls on the stream may reuse, so
// both parts are copied at once.
void Append(std::vector<uint8_t>& out, const ogg_page& page)
{
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& pcm, int channels, long rate, float quality)
{
  std::vector<uint8_t> out;
  vorbis_info info;
  vorbis_info_init(&info);
  // A refused combination of channels, rate and quality ends here with an empty result; the info
  // struct still has to be cleared.
  if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  // The fixed serial number keeps this part of the page headers equal from run to run.
  ogg_stream_init(&stream, 12345);

  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  // Flushing forces the headers out even if the page is not full, because Vorbis audio must begin
  // on a fresh page.
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);

  // Samples that do not fill a whole frame are dropped: 5 stereo samples give 2 frames.
  const size_t frames = pcm.size() / static_cast<size_t>(channels);
  size_t done = 0;
  bool ended = false;
  while (!ended) {
    const size_t n = std::min<size_t>(1024, frames - done);
    // Once all frames are handed over, writing 0 tells the encoder that the input has ended, so it
    // can mark the last packet.
    if (n == 0) {
      vorbis_analysis_wrote(&dsp, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      // Splits the interleaved samples into one plane per channel and scales them to -1.0 up to
      // just below 1.0.
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = pcm[(done + i) * channels + c] / 32768.0f;
      vorbis_analysis_wrote(&dsp, static_cast<int>(n));
      done += n;
    }
    // Blocks do not line up with the slices: one slice may complete no block or several.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          Append(out, page);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
    // If the input has ended and no last page was seen, the rest is flushed and the loop stopped,
    // so it cannot spin on empty slices.
    if (n == 0 && !ended) {
      while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);
      ended = true;
    }
  }

  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace testsupport::audio
