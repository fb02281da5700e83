/*
 * Checks a worker that inflates a zlib stream on its own thread while a reader takes the bytes.
 * The plain decompressor is the reference: for intact and damaged streams the worker must reach
 * the same verdict, and it must not hand out more than zlib itself produces. A stream goes through
 * Begin, Reader, Finish and End, and Begin refuses a second one until End. The Adler-32 routine is
 * compared with zlib's separately.
 */
#include "foundation/feldor/inflate_ahead.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <vector>

#include "foundation/feldor/compressor.h"

namespace {

using common::CRef;

// How many bytes zlib gives of the stream before it ends or fails, at most `size`.
size_t Produced(const std::vector<uint8_t>& zlib, size_t size)
{
  std::vector<uint8_t> out(size);
  z_stream stream{};
  inflateInit(&stream);
  stream.next_in = const_cast<Bytef*>(zlib.data());
  stream.avail_in = static_cast<uInt>(zlib.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  // Its result is ignored on purpose: a stream that fails midway still counts for the bytes it
  // gave, and Z_SYNC_FLUSH makes inflate put out as much as it can.
  inflate(&stream, Z_SYNC_FLUSH);
  const size_t produced = stream.total_out;
  inflateEnd(&stream);
  return produced;
}

std::vector<uint8_t> Deflated(const std::vector<uint8_t>& bytes)
{
  auto compressor = CRef<ICompressor>::Adopt(feldor::CreateZlibCompressor(-1));
  auto packed = CRef<IMemory>::Adopt(compressor->Compress(bytes.data(), static_cast<int>(bytes.size())));
  const auto* data = static_cast<const uint8_t*>(packed->GetData());
  return std::vector<uint8_t>(data, data + packed->GetSize());
}

// Half a megabyte that deflates to many times fewer bytes, so that the worker's chunks are
// many and far apart in the zlib bytes.
std::vector<uint8_t> Plain()
{
  std::vector<uint8_t> bytes(512 * 1024);
  uint32_t seed = 1;
  for (size_t i = 0; i < bytes.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    // In each run of 97 bytes the first 60 follow a short pattern and the other 37 are
    // pseudo-random, so the stream mixes matches and literals. The top byte is used because the
    // low bits of such a generator repeat quickly. The fixed seed gives the same data in each run.
    bytes[i] = static_cast<uint8_t>(i % 97 < 60 ? i % 7 : seed >> 24);
  }
  return bytes;
}

TEST(InflateWorker, EveryStreamEndsAsDecompressExactRulesAndGoodOnesReadWhole)
{
  const std::vector<uint8_t> plain = Plain();
  const std::vector<uint8_t> good = Deflated(plain);
  // Changes a fresh copy, so the damage of one case does not reach the next.
  const auto with = [&](const std::function<void(std::vector<uint8_t>&)>& change) {
    std::vector<uint8_t> z = good;
    change(z);
    return z;
  };
  // For the altered headers the second byte is computed so that the pair still divides by 31;
  // otherwise the header check would reject them before the intended field matters. For 0x88:
  // 0x8800 is 34816, which leaves 3, so 31 - 3 = 28 is added and 34844 = 31 * 1124.
  const struct {
    const char* what;
    std::vector<uint8_t> zlib;
    // The inflated size the caller claims, which several cases set wrong on purpose.
    size_t size;
  } cases[] = {
      {"exact", good, plain.size()},
      {"bytes after the stream", with([](auto& z) {
         z.insert(z.end(), {1, 2, 3});
       }),
       plain.size()},
      {"one byte more stored", good, plain.size() + 1},
      {"one byte fewer stored", good, plain.size() - 1},
      {"a chunk fewer stored", good, plain.size() - 64 * 1024},
      {"cut in half", with([](auto& z) { z.resize(z.size() / 2); }), plain.size()},
      {"check sum cut", with([](auto& z) { z.pop_back(); }), plain.size()},
      {"check sum damaged", with([](auto& z) { z.back() ^= 1; }), plain.size()},
      {"damaged near the end", with([](auto& z) { z[z.size() - 40] ^= 0xA5; }), plain.size()},
      {"damaged header", with([](auto& z) { z[0] ^= 0xFF; }), plain.size()},
      // The header check holds in each: a preset dictionary, a window above 32 KB, a
      // method other than deflate, a smaller window (taken).
      {"preset dictionary", with([](auto& z) { z[1] = static_cast<uint8_t>(0x20 | (31 - (z[0] << 8 | 0x20) % 31)); }),
       plain.size()},
      {"window of 64 KB", with([](auto& z) { z[0] = 0x88, z[1] = static_cast<uint8_t>(31 - (0x88 << 8) % 31); }),
       plain.size()},
      {"method 7", with([](auto& z) { z[0] = 0x77, z[1] = static_cast<uint8_t>(31 - (0x77 << 8) % 31); }),
       plain.size()},
      {"header only", {0x78, 0x9C}, plain.size()},
      {"half a header", {0x78}, plain.size()},
  };
  auto inflater = CRef<IDecompressor>::Adopt(feldor::CreateZlibDecompressor());
  feldor::CInflateWorker worker;
  // Lowers the hand-over size so that no case is turned away for being small.
  worker.SetMinBytes(1);
  for (const auto& c : cases) {
    std::vector<uint8_t> exact(c.size);
    // The verdict is not written into the table but taken from DecompressExact, so both paths are
    // held to one rule.
    const bool expected = DecompressExact(*inflater.Get(), exact.data(), static_cast<int>(exact.size()), c.zlib.data(),
                                          static_cast<int>(c.zlib.size()));
    ASSERT_TRUE(worker.Begin(c.zlib.data(), c.zlib.size(), c.size)) << c.what;
    // The reader is taken while the worker may still be inflating, so its reads have to wait for
    // bytes not yet there.
    fileimage::CFileImageAnalyser reader = worker.Reader();
    std::vector<uint8_t> read(c.size);
    // A read of everything succeeds exactly when the stream does.
    EXPECT_EQ(reader.ReadBytes(read.data(), static_cast<int>(read.size())), expected) << c.what;
    EXPECT_EQ(worker.Finish(), expected) << c.what;
    if (expected) {
      EXPECT_EQ(read, exact) << c.what;
      EXPECT_TRUE(std::equal(read.begin(), read.end(), worker.Data())) << c.what;
    }
    // Needed before the next Begin, which is refused while a stream is still begun.
    worker.End();
    // Read piece by piece as far as it goes: never past what the stream gives, and for
    // a stream cut short, exactly its bytes.
    ASSERT_TRUE(worker.Begin(c.zlib.data(), c.zlib.size(), c.size)) << c.what;
    fileimage::CFileImageAnalyser pieces = worker.Reader();
    size_t got = 0;
    // The last piece may be shorter: 524288 bytes are 524 pieces of 1000 and one of 288. The loop
    // stops at the first refused read, so got counts only bytes that were handed out.
    for (uint8_t piece[1000];
         got < c.size && pieces.ReadBytes(piece, static_cast<int>(std::min<size_t>(1000, c.size - got)));)
      got += std::min<size_t>(1000, c.size - got);
    EXPECT_LE(got, Produced(c.zlib, c.size)) << c.what;
    // A damaged stream may inflate to wrong bytes before the error shows, so the content is
    // compared only for shortened streams and good ones.
    if (c.zlib.size() < good.size() || expected) {
      EXPECT_TRUE(std::equal(worker.Data(), worker.Data() + got, plain.begin())) << c.what;
    }
    worker.Finish();
    worker.End();
  }
}

TEST(InflateWorker, TheCheckSumIsZlibsForEveryLengthStartAndByte)
{
  // The largest offset and size used below, 7 and 3 * 5552 + 93, end exactly at the end of this
  // buffer.
  std::vector<uint8_t> bytes(3 * 5552 + 100);
  uint32_t seed = 7;
  for (uint8_t& b : bytes) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
  // 5552 is the longest run of 0xFF bytes zlib sums before it must reduce the 32-bit sum, so a
  // reduction done too late overflows on this data.
  std::vector<uint8_t> full(bytes.size(), 0xFF);  // the largest sums
  for (std::vector<uint8_t>* data : {&bytes, &full}) {
    for (size_t offset : {0, 1, 7}) {
      // Sizes sit just below, at and above 16, 32 and 5552, where a loop over blocks would hand
      // over to its remainder.
      for (size_t size : {0, 1, 15, 16, 17, 31, 32, 33, 5551, 5552, 5553, 5552 * 2 + 5, 3 * 5552 + 93}) {
        // 1 is the usual start value; 65520 in both halves is the largest valid one, as the sums
        // are taken modulo 65521.
        for (uint32_t start : {1u, 0x1234ABCDu % 65521u, (65520u << 16) | 65520u}) {
          EXPECT_EQ(feldor::Adler32(start, data->data() + offset, size),
                    adler32(start, data->data() + offset, static_cast<uInt>(size)))
              << offset << " " << size << " " << start;
        }
      }
    }
  }
}

TEST(InflateWorker, StreamsBelowTheHandOverSizeOrBeyondOneBegunAreRefused)
{
  const std::vector<uint8_t> plain = Plain();
  const std::vector<uint8_t> zlib = Deflated(plain);
  feldor::CInflateWorker worker;
  EXPECT_FALSE(worker.Begin(zlib.data(), zlib.size(), feldor::CInflateWorker::kDefaultMinBytes - 1));
  // Nothing was begun, so there is no stream to report as good.
  EXPECT_FALSE(worker.Finish());
  worker.SetMinBytes(1);
  EXPECT_FALSE(worker.Begin(zlib.data(), zlib.size(), 0));
  EXPECT_FALSE(worker.Begin(zlib.data(), zlib.size(), feldor::CInflateWorker::kMaxSize + 1));
  ASSERT_TRUE(worker.Begin(zlib.data(), zlib.size(), plain.size()));
  // The earlier stream is still begun although its parameters are the same; only End makes room
  // for another.
  EXPECT_FALSE(worker.Begin(zlib.data(), zlib.size(), plain.size()));
  // Ended while it may still run, then begun again, stopped and begun on a new thread.
  worker.End();
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(worker.Begin(zlib.data(), zlib.size(), plain.size())) << round;
    EXPECT_TRUE(worker.Finish()) << round;
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), worker.Data())) << round;
    // Stopping in the second round makes the third prove that Begin can start a thread again, not
    // just reuse a waiting one.
    if (round == 1) worker.Stop();
    worker.End();
  }
  // Left running: the destructor stops it.
  EXPECT_TRUE(worker.Begin(zlib.data(), zlib.size(), plain.size()));
}

}  // namespace
