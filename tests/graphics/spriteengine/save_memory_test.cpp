// SaveMemoryToFile: a buffer's bytes written whole, folders made, an old file replaced,
// and failure reported instead of a partial file.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include <cstring>
#include <string>

#include "foundation/common/memory.h"
#include "foundation/filesystem/file_functions.h"
#include "graphics/spriteengine/merrit_engine.h"

namespace spriteengine_test {
namespace {

namespace fs = std::filesystem;

class SaveMemoryTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    m_folder = fs::temp_directory_path() / ("merrit_save_" + std::to_string(::getpid()));
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
  }
  void TearDown() override { fs::remove_all(m_folder); }

  // A buffer holding `bytes`, owned by the caller.
  static common::CIMemory* Buffer(const std::string& bytes)
  {
    common::CIMemory* memory = common::CIMemory::Create();
    EXPECT_TRUE(memory->Alloc(int(bytes.size())));
    if (!bytes.empty()) std::memcpy(memory->GetData(), bytes.data(), bytes.size());
    return memory;
  }

  // The path as the program's side names files.
  std::string SystemPath(const std::string& name) const { return filesystem::FromNative((m_folder / name).string()); }

  std::string Read(const fs::path& path)
  {
    std::string bytes;
    EXPECT_TRUE(filesystem::ReadWholeFile(path.string(), bytes)) << path;
    return bytes;
  }

  fs::path m_folder;
};

TEST_F(SaveMemoryTest, WritesTheBytesWholeMakingFoldersAndReplacingOldFiles)
{
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"thumb.qnt", std::string("QNT\0\x02 bytes", 10)},
      {"deep/er/thumb.qnt", "made with its folders"},
      {"thumb.qnt", "shorter"},  // replaces the first whole
      {"empty.bin", ""},
  };
  for (const Case& c : cases) {
    common::CIMemory* memory = Buffer(c.bytes);
    EXPECT_TRUE(spriteengine::SaveMemoryToFile(SystemPath(c.name), memory)) << c.name;
    memory->Release();
    EXPECT_EQ(Read(m_folder / c.name), c.bytes) << c.name;
  }
}

TEST_F(SaveMemoryTest, FailuresAreReportedAndLeaveTheOldFile)
{
  EXPECT_FALSE(spriteengine::SaveMemoryToFile(SystemPath("none.bin"), nullptr));
  EXPECT_FALSE(fs::exists(m_folder / "none.bin"));

  fs::create_directories(m_folder / "taken");
  common::CIMemory* memory = Buffer("bytes");
  EXPECT_FALSE(spriteengine::SaveMemoryToFile(SystemPath("taken"), memory)) << "a folder is in the way";
  EXPECT_TRUE(fs::is_directory(m_folder / "taken"));

  ASSERT_TRUE(spriteengine::SaveMemoryToFile(SystemPath("kept.bin"), memory));
  fs::permissions(m_folder, fs::perms::owner_write, fs::perm_options::remove);
  common::CIMemory* other = Buffer("other bytes");
  const bool written = spriteengine::SaveMemoryToFile(SystemPath("kept.bin"), other);
  fs::permissions(m_folder, fs::perms::owner_write, fs::perm_options::add);
  // Root may write anyway; what counts is that the result tells the truth.
  EXPECT_EQ(Read(m_folder / "kept.bin"), written ? "other bytes" : "bytes");
  other->Release();
  memory->Release();
}

}  // namespace
}  // namespace spriteengine_test
