// links: media testsupport_ogg testsupport
// pkg-config: vorbisfile
// Ogg Vorbis decode speed of our source against libvorbisfile, both in this process on the
// same bytes in memory, each opening the stream and reading all of it into a 64 KiB block
// per iteration (ours: its decoder callbacks, queue and copies; the peer: its memory
// callbacks and ov_read). Before timing, both sides' samples of the whole stream must hash
// alike.
// Prints ours / peer time at the end.
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "media/nembo/sound_data_ogg.h"
#include "testsupport/audio/ogg/ogg_encoder.h"

namespace {

constexpr int kSeconds = 30;

// The stream is encoded on the first call and kept in a function static, so both decoders and the
// check get the same bytes at the same address.
const std::vector<uint8_t>& Stream()
{
  static const std::vector<uint8_t> bytes = [] {
    std::vector<int16_t> pcm;
    pcm.reserve(44100 * kSeconds * 2);
    for (int i = 0; i < 44100 * kSeconds; ++i) {
      // The two channels carry different tones, so swapped channels would change the hash. The
      // peaks, 9000 + 3000 = 12000 and 9000 + 2000 = 11000, stay inside 16 bits, so the casts
      // cannot overflow.
      pcm.push_back(static_cast<int16_t>(9000 * std::sin(i * 0.031) + 3000 * std::sin(i * 0.0071)));
      pcm.push_back(static_cast<int16_t>(9000 * std::sin(i * 0.023) + 2000 * std::sin(i * 0.13)));
    }
    return testsupport::audio::EncodeOgg(pcm, 2, 44100, 0.4f);
  }();
  return bytes;
}

void OurDecode(benchmark::State& state)
{
  std::vector<uint8_t> block(1 << 16);
  int64_t bytes = 0;
  Stream();  // encoded once, outside the timing
  for (auto _ : state) {
    // A new source per iteration keeps the cost of opening inside the timing, as the peer's loop
    // does.
    nembo::CSoundDataOgg source;
    source.OpenMemory(Stream().data(), static_cast<uint32_t>(Stream().size()));
    uint32_t delivered = 0;
    while (source.Read(block.data(), static_cast<uint32_t>(block.size()), &delivered) && delivered > 0)
      bytes += delivered;
  }
  // Counts decoded bytes over all iterations, not the compressed ones read.
  state.SetBytesProcessed(bytes);
}

// libvorbisfile reading the same bytes from memory through its callbacks, into the same
// block, 16-bit signed little-endian as ours gives.
struct MemoryFile {
  // Borrowed from the caller, so the bytes must outlive the decoder reading them.
  const uint8_t* data;
  // The read position stays within 0..size; ReadMemory relies on that when it subtracts.
  size_t size, at = 0;
};

// Follows fread: copies what is left at most and returns whole items. With 10 bytes left, size 4
// and count 4, it copies 10 bytes and returns 2; at the end it returns 0.
size_t ReadMemory(void* to, size_t size, size_t count, void* source)
{
  auto* f = static_cast<MemoryFile*>(source);
  const size_t n = std::min(size * count, f->size - f->at);
  std::memcpy(to, f->data + f->at, n);
  f->at += n;
  return size ? n / size : 0;
}

// A target outside 0..size returns -1 and leaves the position alone; size itself is allowed, since
// libvorbisfile seeks to the end to find the stream's length.
int SeekMemory(void* source, ogg_int64_t offset, int whence)
{
  auto* f = static_cast<MemoryFile*>(source);
  const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(f->at) : ogg_int64_t(f->size);
  if (base + offset < 0 || base + offset > ogg_int64_t(f->size)) return -1;
  f->at = size_t(base + offset);
  return 0;
}

long TellMemory(void* source) { return long(static_cast<MemoryFile*>(source)->at); }

void Vorbisfile(benchmark::State& state)
{
  // The null entry is the close callback: ov_clear then leaves the memory to its owner.
  const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
  std::vector<char> block(1 << 16);
  int64_t bytes = 0;
  Stream();
  for (auto _ : state) {
    MemoryFile file{Stream().data(), Stream().size()};
    OggVorbis_File vf;
    if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) {
      state.SkipWithError("libvorbisfile does not open the stream");
      break;
    }
    int section = 0;
    // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples. A call may fill only
    // part of the block, so n is what counts; 0 (the end) and negative values (errors) both stop
    // the loop.
    for (long n; (n = ov_read(&vf, block.data(), int(block.size()), 0, 2, 1, &section)) > 0;) bytes += n;
    ov_clear(&vf);
  }
  state.SetBytesProcessed(bytes);
}

std::vector<int16_t> OurSamples()
{
  std::vector<uint8_t> block(1 << 16), all;
  nembo::CSoundDataOgg source;
  bench::Require(source.OpenMemory(Stream().data(), static_cast<uint32_t>(Stream().size())), "ours does not open");
  uint32_t delivered = 0;
  // Only the delivered part of the block is kept; the rest may hold bytes of an earlier read.
  while (source.Read(block.data(), static_cast<uint32_t>(block.size()), &delivered) && delivered > 0)
    all.insert(all.end(), block.begin(), block.begin() + delivered);
  std::vector<int16_t> samples(all.size() / 2);
  std::memcpy(samples.data(), all.data(), samples.size() * 2);
  return samples;
}

std::vector<int16_t> PeerSamples()
{
  const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
  MemoryFile file{Stream().data(), Stream().size()};
  OggVorbis_File vf;
  bench::Require(ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) == 0, "libvorbisfile does not open");
  std::vector<char> block(1 << 16), all;
  int section = 0;
  for (long n; (n = ov_read(&vf, block.data(), int(block.size()), 0, 2, 1, &section)) > 0;)
    all.insert(all.end(), block.begin(), block.begin() + n);
  ov_clear(&vf);
  std::vector<int16_t> samples(all.size() / 2);
  std::memcpy(samples.data(), all.data(), samples.size() * 2);
  return samples;
}

void CheckOutputs()
{
  const std::vector<int16_t> ours = OurSamples(), peer = PeerSamples();
  bench::RequireSame(ours.size(), peer.size(), "decoded sample counts");
  // Equal counts alone would pass if both sides stopped early at the same place. The floor is 99%
  // of 44100 * 30 * 2 = 2,646,000 samples, which is 2,619,540.
  bench::Require(ours.size() >= size_t{44100} * kSeconds * 2 * 99 / 100, "fewer samples than the stream holds");
  bench::RequireSame(bench::Hash(ours.data(), ours.size() * 2), bench::Hash(peer.data(), peer.size() * 2),
                     "decoded samples");
  bench::Checked(std::to_string(ours.size()) + " samples, the same bytes on both sides");
}

}  // namespace

BENCHMARK(OurDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(Vorbisfile)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  // Running this first also encodes the stream before either benchmark starts.
  CheckOutputs();
  bench::Initialize(&argc, argv, 3);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\ndecoding %d s of stereo Ogg from memory, in process, ours / libvorbisfile:\n", kSeconds);
  // The two names must match the functions registered with BENCHMARK.
  reporter.PrintMinMedianRatio("decode", "OurDecode", "Vorbisfile");
  benchmark::Shutdown();
  return 0;
}
