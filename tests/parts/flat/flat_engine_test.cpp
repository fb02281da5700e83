// The flat engine over a game folder written by the test: the flat archive, the debug
// folders, a main system answering what the engine asks for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "datafiles/opkfactory/opkfactory.h"
#include "flat_fixture.h"
#include "foundation/common/ref_forms.h"
#include "foundation/filesystem/file_path.h"
#include "foundation/report/report.h"
#include "parts/flat/flat_engine.h"
#include "testsupport/archive/opk_writer.h"
#include "testsupport/fakes/engine_main_system.h"
#include "testsupport/reports/report_recorder.h"
#include "testsupport/writers/picture_files.h"

namespace flat_test {
namespace {

using parts::flat::CFlatEngine;
namespace archive = testsupport::archive;

// The archive entry of a flat's own sound. Built by appending: GCC 12 misreads the
// operator+ form at -O3.
std::string SoundEntryName(const char* key)
{
  std::string name = key;
  name += Sjis("／効果音");
  return name;
}

// A flat that tells where it came from by its frames per second.
tf::Bytes Marked(int32_t framesPerSecond)
{
  tf::Header h;
  h.framesPerSecond = framesPerSecond;
  return tf::FlatWriter().Head(h).Main({}, 12).Take();
}

class FlatEngine : public Decoding {
protected:
  void SetUp() override
  {
    Decoding::SetUp();
    m_engine = std::make_unique<CFlatEngine>(m_decoder.Get());
    std::string name = "brenvik-flat-";
    name += ::testing::UnitTest::GetInstance()->current_test_info()->name();
    name += "-" + std::to_string(::getpid());
    m_folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    filesystem::CFilePath::InitStartDirectory(m_folder.string());
    report::LogSinkCache() = &m_reports;
    m_archives = MakeOPKFactory();
    m_main.Answer(guids::IOPKFactory, m_archives.Get());
  }
  void TearDown() override
  {
    m_engine->Close();
    report::LogSinkCache() = nullptr;
    std::filesystem::remove_all(m_folder);
    Decoding::TearDown();
  }

  void WriteArchive(const std::vector<archive::SEntryLayout>& entries)
  {
    ASSERT_TRUE(archive::WriteBytes((m_folder / "gameFlat.opk").string(), archive::WriteArchiveV3({entries})));
  }
  void WriteFile(const std::string& relative, const tf::Bytes& bytes)
  {
    std::filesystem::create_directories((m_folder / relative).parent_path());
    ASSERT_TRUE(archive::WriteBytes((m_folder / relative).string(), bytes));
  }
  Flat Get(const std::string& name) { return Flat::Adopt(m_engine->GetFlatData(name)); }
  int32_t FpsOf(const std::string& name)
  {
    Flat flat = Get(name);
    return flat ? flat->GetHeader().framesPerSecond : -1;
  }

  std::filesystem::path m_folder;
  common::CRef<IOPKFactory> m_archives;  // what the main system hands out
  testsupport::fakes::EngineMainSystem m_main;
  testsupport::reports::CReportRecorder m_reports;
  std::unique_ptr<CFlatEngine> m_engine;
};

TEST_F(FlatEngine, InitNeedsTheArchiveFactoryAndTheStartUpSettings)
{
  EXPECT_FALSE(m_engine->Init(nullptr));
  m_main.Answer(guids::IOPKFactory, nullptr);
  EXPECT_FALSE(m_engine->Init(&m_main));
  m_main.Answer(guids::IOPKFactory, m_archives.Get());
  m_main.withIni = false;
  EXPECT_FALSE(m_engine->Init(&m_main));
  m_main.withIni = true;
  // No archive file is no failure.
  EXPECT_TRUE(m_engine->Init(&m_main));
  EXPECT_FALSE(Get("title"));
}

TEST_F(FlatEngine, CachesByTheNameWithoutItsExtensionByteForByte)
{
  WriteArchive({{"title.flat", Marked(30)}});
  ASSERT_TRUE(m_engine->Init(&m_main));
  Flat a = Get("title.flat");
  Flat b = Get("title");
  ASSERT_TRUE(a);
  EXPECT_EQ(a.Get(), b.Get());
  EXPECT_EQ(m_engine->GetCacheSize(), 1u);
  // The archive finds "Title" too, but the cache keys compare bytes: a second load.
  Flat c = Get("Title");
  ASSERT_TRUE(c);
  EXPECT_NE(c.Get(), a.Get());
  EXPECT_EQ(m_engine->GetCacheSize(), 2u);
  EXPECT_TRUE(m_engine->Exists("title.flat"));
  EXPECT_TRUE(m_engine->Exists("TITLE"));
  EXPECT_FALSE(m_engine->Exists("other"));
}

TEST_F(FlatEngine, DropsUnheldFlatsAtTheNextRequest)
{
  WriteArchive({{"a", Marked(30)}, {"b", Marked(31)}});
  ASSERT_TRUE(m_engine->Init(&m_main));
  Flat a = Get("a");
  Flat b = Get("b");
  EXPECT_EQ(m_engine->GetCacheSize(), 2u);
  a.Reset();
  EXPECT_EQ(m_engine->GetCacheSize(), 2u);
  EXPECT_FALSE(Get("missing"));
  EXPECT_EQ(m_engine->GetCacheSize(), 1u);
  b.Reset();
  m_engine->PurgeCache();
  EXPECT_EQ(m_engine->GetCacheSize(), 0u);
  EXPECT_EQ(FpsOf("a"), 30);
}

TEST_F(FlatEngine, AttachesTheFlatsSoundAndRefusesAnEmptyOne)
{
  const tf::Bytes wav = {'R', 'I', 'F', 'F', 1, 2, 3, 4};
  WriteArchive({{"a", Marked(30)},
                {SoundEntryName("a"), wav},
                {"b", Marked(31)},
                {SoundEntryName("b"), {}},
                {"bad", {'M', 'T', 'L', 'C', 9, 0, 0, 0}}});
  ASSERT_TRUE(m_engine->Init(&m_main));
  Flat a = Get("a");
  ASSERT_TRUE(a);
  ASSERT_NE(a->GetSoundData(""), nullptr);
  EXPECT_EQ(a->GetSoundData("")->GetSize(), int(wav.size()));
  EXPECT_FALSE(Get("b"));
  EXPECT_FALSE(Get("bad"));
  EXPECT_EQ(m_engine->GetCacheSize(), 1u);
}

TEST_F(FlatEngine, DebugFirstFolderBeforeTheArchiveBeforeTheDebugLastFolder)
{
  WriteArchive({{"both", Marked(2)}, {"archive", Marked(2)}});
  WriteFile("DebugData/01_First/Flat/both.flat", Marked(1));
  WriteFile("DebugData/01_First/Flat/sub/first.flat", Marked(1));
  WriteFile("DebugData/02_Last/Flat/archive.flat", Marked(3));
  WriteFile("DebugData/02_Last/Flat/last.flat", Marked(3));
  WriteFile("DebugData/02_Last/Flat/last.ogg", {'O', 'g', 'g', 'S'});
  ASSERT_TRUE(m_engine->Init(&m_main));
  // Outside debug mode the folders are not looked at.
  EXPECT_EQ(FpsOf("both"), 2);
  EXPECT_EQ(FpsOf("last"), -1);
  EXPECT_FALSE(m_engine->Exists("last"));

  m_main.debugMode = true;
  ASSERT_TRUE(m_engine->Init(&m_main));
  EXPECT_EQ(FpsOf("both"), 1);
  EXPECT_EQ(FpsOf("sub\\first.flat"), 1);
  EXPECT_EQ(FpsOf("archive"), 2);
  Flat last = Get("last");
  ASSERT_TRUE(last);
  EXPECT_EQ(last->GetHeader().framesPerSecond, 3);
  ASSERT_NE(last->GetSoundData(""), nullptr);
  EXPECT_EQ(last->GetSoundData("")->GetSize(), 4);
  EXPECT_TRUE(m_engine->Exists("last.flat"));
  EXPECT_TRUE(m_engine->Exists("sub/first"));
  // A name that would leave the folder finds nothing there.
  EXPECT_EQ(FpsOf("..\\02_Last\\Flat\\last"), -1);
}

// Counts the pictures it is asked to decode and passes them on.
class CountingDecoder final : public common::CPlainRefCount<IDecodeCG> {
public:
  explicit CountingDecoder(IDecodeCG* real) : m_real(real) {}
  ICGSurface* Decode(const void* bytes, int size) override
  {
    ++decoded;
    return m_real->Decode(bytes, size);
  }
  int Detect(const void* bytes, int size) override { return m_real->Detect(bytes, size); }
  int decoded = 0;

private:
  IDecodeCG* m_real;
};

// Two engines over one archive: each decodes the flats' pictures with its own decoder, and
// one without a decoder reads none.
TEST_F(FlatEngine, EachEngineDecodesWithTheDecoderItIsMadeWith)
{
  tf::Header header;
  header.version = 9;
  const tf::Bytes png = testsupport::writers::WritePng(testsupport::writers::GradientPicture(4, 4));
  WriteArchive({{"pic.flat", tf::FlatWriter().Head(header).Library({tf::ImageEntry("p", png, 9)}, false).Take()}});
  CountingDecoder first(m_decoder.Get()), second(m_decoder.Get());
  first.AddRef();  // held by the test: never deleted through a release
  second.AddRef();
  CFlatEngine a(&first), b(&second), none(nullptr);
  for (CFlatEngine* engine : {&a, &b, &none}) ASSERT_TRUE(engine->Init(&m_main));
  EXPECT_TRUE(Flat::Adopt(a.GetFlatData("pic")));
  EXPECT_EQ(first.decoded, 1);
  EXPECT_EQ(second.decoded, 0);
  EXPECT_TRUE(Flat::Adopt(b.GetFlatData("pic")));
  EXPECT_EQ(first.decoded, 1);
  EXPECT_EQ(second.decoded, 1);
  EXPECT_FALSE(Flat::Adopt(none.GetFlatData("pic")));
  for (CFlatEngine* engine : {&a, &b, &none}) engine->Close();
}

TEST_F(FlatEngine, CloseLetsGoOfEverything)
{
  WriteArchive({{"a", Marked(30)}});
  ASSERT_TRUE(m_engine->Init(&m_main));
  Flat held = Get("a");
  m_engine->Close();
  EXPECT_EQ(m_engine->GetCacheSize(), 0u);
  EXPECT_FALSE(Get("a"));
  EXPECT_FALSE(m_engine->Exists("a"));
  // The holder's reference outlives the engine's cache.
  EXPECT_EQ(held->GetHeader().framesPerSecond, 30);
}

}  // namespace
}  // namespace flat_test
