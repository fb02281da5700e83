/*
 * Checks the bounds-checked reader, the growing writer, the compressed container and the
 * reference-counted view of a page buffer. Data is written through these classes and read back,
 * from memory or from a temporary directory, and damaged copies of a good container must be
 * refused. Each test that writes files uses a directory name of its own and removes it at the end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "vm/memory/memory_file.h"
#include "vm/memory/memory_file_compress.h"
#include "vm/memory/recycle_memory.h"

using namespace korv43vm;

// A refused read or seek must leave the position where it was. After "ab" and its NUL the position
// is 3 with two bytes left, so reading 3 bytes fails and reading 2 succeeds.
TEST(ReadFile, ReadsStayInsideTheData)
{
  CReadFile f;
  const char data[] = {'a', 'b', 0, 'c', 'd'};
  f.SetData(data, sizeof data);
  std::string text;
  ASSERT_TRUE(f.ReadString(&text));
  EXPECT_EQ(text, "ab");
  EXPECT_EQ(f.Position(), 3u);
  EXPECT_FALSE(f.ReadString(&text));  // "cd" has no NUL
  EXPECT_EQ(f.Position(), 3u);
  char buffer[4];
  EXPECT_TRUE(f.Read(buffer, 0));
  EXPECT_FALSE(f.Read(buffer, 3));
  EXPECT_EQ(f.Position(), 3u);
  EXPECT_TRUE(f.Read(buffer, 2));
  // Offset 5 is the end of the data, where the last read has just arrived, yet a seek to it is
  // refused; 4 is the last offset accepted.
  EXPECT_FALSE(f.Seek(5));
  EXPECT_TRUE(f.Seek(4));
  f.SetData(nullptr, 0);
  EXPECT_EQ(f.Size(), 0u);
  EXPECT_FALSE(f.ReadString(&text));
}

TEST(WriteFile, GrowsAndWritesHeaders)
{
  CWriteFile f;
  ASSERT_TRUE(f.WriteInt(7));
  // Size counts the buffer, Position the bytes written: one 4-byte integer already gives a buffer
  // of at least 0x40004 bytes.
  EXPECT_GE(f.Size(), 0x40004u);
  ASSERT_TRUE(f.WriteBytes("xyz", 3));
  uint8_t header[64];
  std::memset(header, 0xEE, sizeof header);
  // The header overwrites from offset 0 and does not move the write position, so the saved file
  // still has 4 + 3 = 7 bytes.
  ASSERT_TRUE(f.WriteHeader64(0, header));
  EXPECT_EQ(f.Position(), 7u);
  EXPECT_EQ(f.Data()[0], 0xEE);
  EXPECT_EQ(f.Data()[6], 0xEE);

  const auto dir = std::filesystem::temp_directory_path() / "vmimage_write_test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "w.bin").string();
  ASSERT_TRUE(f.Save(path));
  EXPECT_EQ(std::filesystem::file_size(path), 7u);
  CReadFile r;
  ASSERT_TRUE(r.Load(path));
  EXPECT_EQ(r.Size(), 7u);
  std::filesystem::remove_all(dir);
}

// The container starts with "GD", two format bytes and, from byte 4, the unpacked size; the packed
// stream follows. Each of these parts is damaged in turn.
TEST(CompressedContainer, RoundTripsAndRejectsForeignData)
{
  CMemoryFileCompress gd;
  ASSERT_TRUE(gd.Init());
  std::string payload;
  for (int i = 0; i < 5000; ++i) payload += std::to_string(i);
  std::vector<uint8_t> container;
  ASSERT_TRUE(gd.Pack(payload.data(), payload.size(), container));
  ASSERT_GE(container.size(), 8u);
  EXPECT_EQ(std::string(container.begin(), container.begin() + 4), std::string("GD\1\1"));

  memory::CFastMemory out;
  ASSERT_TRUE(gd.Unpack(container.data(), container.size(), out));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.Data()), out.Size()), payload);

  auto rejected = [&](std::vector<uint8_t> bytes) {
    memory::CFastMemory o;
    return !gd.Unpack(bytes.data(), bytes.size(), o);
  };
  // Works on a copy, so each case has exactly one changed byte.
  auto changed = [&](size_t at, uint8_t value) {
    auto c = container;
    c[at] = value;
    return c;
  };
  EXPECT_TRUE(rejected(changed(0, 'X')));  // not "GD"
  EXPECT_TRUE(rejected(changed(2, 2)));    // other format bytes
  EXPECT_TRUE(rejected(changed(3, 0)));
  // The payload is 18890 bytes, 0x49CA, so raising the low byte announces 18891 while the stream
  // still yields 18890.
  EXPECT_TRUE(rejected(changed(4, static_cast<uint8_t>(container[4] + 1))));  // stored size is not what inflates
  EXPECT_TRUE(rejected(changed(7, 0x7F)));  // a size no stream of this length can give
  EXPECT_TRUE(rejected({'G', 'D', 1}));
  auto cut = container;
  // The header still announces the full size, but the stream has lost its end.
  cut.resize(cut.size() - 4);
  EXPECT_TRUE(rejected(cut));

  const auto dir = std::filesystem::temp_directory_path() / "vmimage_gd_test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "save.dat").string();
  ASSERT_TRUE(gd.WriteCompressed(path, payload.data(), payload.size()));
  memory::CFastMemory fromFile;
  ASSERT_TRUE(gd.ReadCompressed(path, fromFile));
  EXPECT_EQ(fromFile.Size(), payload.size());
  EXPECT_FALSE(gd.ReadCompressed((dir / "absent").string(), fromFile));
  std::filesystem::remove_all(dir);
}

// The caller owns both buffers, one for the file's bytes and one for the unpacked image, and
// passes them again for the next load.
TEST(CompressedContainer, ReadsIntoKeptBuffersWithoutReallocating)
{
  CMemoryFileCompress gd;
  ASSERT_TRUE(gd.Init());
  const auto dir = std::filesystem::temp_directory_path() / "vmimage_gd_kept_test";
  std::filesystem::create_directories(dir);
  const std::string big = (dir / "big.dat").string(), small = (dir / "small.dat").string();
  std::string payload;
  for (int i = 0; i < 5000; ++i) payload += std::to_string(i);
  ASSERT_TRUE(gd.WriteCompressed(big, payload.data(), payload.size()));
  ASSERT_TRUE(gd.WriteCompressed(small, payload.data(), 100));

  memory::CFastMemory file, image;
  ASSERT_TRUE(gd.ReadCompressed(big, file, image));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.Data()), image.Size()), payload);
  const uint8_t* kept = image.Data();
  // The same size again and a smaller image reuse the buffer as it is.
  ASSERT_TRUE(gd.ReadCompressed(big, file, image));
  // An unchanged pointer shows that the load did not go through a growing Resize, which enlarges a
  // buffer even when the requested size equals its capacity.
  EXPECT_EQ(image.Data(), kept);
  ASSERT_TRUE(gd.ReadCompressed(small, file, image));
  EXPECT_EQ(image.Data(), kept);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.Data()), image.Size()), payload.substr(0, 100));

  // A cut file and a changed stored size fail after a good read as before it.
  std::vector<uint8_t> container;
  ASSERT_TRUE(gd.Pack(payload.data(), payload.size(), container));
  const std::string bad = (dir / "bad.dat").string();
  auto write = [&](const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(bad.c_str(), "wb");
    // ASSERT_NE returns from the lambda only; the test body would go on, already marked as failed.
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  };
  write(std::vector<uint8_t>(container.begin(), container.end() - 4));
  EXPECT_FALSE(gd.ReadCompressed(bad, file, image));
  auto grown = container;
  grown[4] = static_cast<uint8_t>(grown[4] + 1);
  write(grown);
  EXPECT_FALSE(gd.ReadCompressed(bad, file, image));
  write({'G', 'D'});
  EXPECT_FALSE(gd.ReadCompressed(bad, file, image));
  EXPECT_FALSE(gd.ReadCompressed((dir / "absent").string(), file, image));
  std::filesystem::remove_all(dir);
}

// The view starts with a count of 1 and lives on the test's own stack, so a Release that deleted
// it at 0 would free memory that was never allocated with new.
TEST(RecycleMemoryWrapper, ViewOfAPageBuffer)
{
  memory::CFastMemory buffer;
  CRecycleMemoryWrapper view(&buffer);
  EXPECT_EQ(view.GetData(), nullptr);
  EXPECT_FALSE(view.Alloc(-1));
  EXPECT_FALSE(view.Resize(-1));
  ASSERT_TRUE(view.Alloc(16));
  EXPECT_EQ(view.GetSize(), 16);
  // The view hands out the buffer's own memory, not a copy.
  EXPECT_EQ(view.GetData(), buffer.Data());
  view.Clear();
  EXPECT_EQ(view.GetData(), nullptr);
  EXPECT_EQ(view.AddRef(), 2);
  EXPECT_EQ(view.Release(), 1);
  EXPECT_EQ(view.Release(), 0);
  EXPECT_EQ(view.Release(), 0);  // never below 0, never deletes
}
