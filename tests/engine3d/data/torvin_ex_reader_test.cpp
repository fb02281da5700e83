// The development definition reader over folder trees: folders become keys, the first
// definition file of a folder answers, and names it does not hold fall through.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datafiles/definitions/reader.h"
#include "engine3d/data/torvin_ex_reader.h"
#include "foundation/common/sjis.h"
#include "foundation/common/string_wrapper.h"
#include "platform/fs/path.h"
#include "platform/window/message_box.h"

namespace {

using engine3d::data::CTorvinEXReader;

// Runs CTorvinEXReader over definition files that each test writes into a temporary folder, and
// over texts given at run time. Names are asked for in dotted form: the part before the first dot
// is the folder key, the rest a path inside that folder's definitions. Message boxes are recorded
// in m_boxes, so parse failures can be checked as text. Name lists land in a FakeNameArray, passed
// under the IVMArray pointer type and cast back by WriteFakeNames, which SetUp installs as the
// array writer.
struct FakeNameArray {
  std::vector<std::string> names;
};

// The cast is unchecked, so the pointer has to come from a FakeNameArray. Assigning replaces the
// earlier names, which lets one array serve several queries in a row.
bool WriteFakeNames(IVMArray* array, const std::vector<std::string>& names)
{
  reinterpret_cast<FakeNameArray*>(array)->names = names;
  return true;
}

// A text no definition reader parses.
constexpr const char* kBroken = "T(int a) { x; }";

class TorvinEXReaderTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Test name and process id keep test processes that run side by side out of each other's
    // folders.
    m_root = std::filesystem::temp_directory_path() /
             (std::string("brenvik-3dex-") + info->name() + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root);
    exfile::SetScriptArrayWriter(&WriteFakeNames);
  }
  void TearDown() override
  {
    // The writer is set outside the fixture object and would otherwise stay installed after the
    // test.
    exfile::SetScriptArrayWriter(nullptr);
    std::filesystem::remove_all(m_root);
  }

  void Write(const std::string& relative, const std::string& text)
  {
    // An ofstream does not create missing folders, so they are made first. The stream is a
    // temporary and closes at the end of its statement, so the text is in the file before a reader
    // scans it.
    std::filesystem::create_directories((m_root / relative).parent_path());
    std::ofstream(m_root / relative, std::ios::binary) << text;
  }
  // The base folder as the resource manager gives it (system form, no trailing "\").
  std::string Base() const { return platform::fs::FromNative(m_root.string()); }

  // Collects the keys in the reader's own order, which the tests compare as it stands, and expects
  // a name for each index below GetNodeCount.
  std::vector<std::string> Keys(CTorvinEXReader& reader)
  {
    std::vector<std::string> keys;
    for (int i = 0; i < reader.GetNodeCount(); ++i) {
      common::CStringWrapper name;
      EXPECT_TRUE(reader.GetNodeName(&name, i));
      keys.push_back(name.Str());
    }
    return keys;
  }

  std::filesystem::path m_root;
  platform::window::RecordingMessageBoxSink m_boxes;
  // Declared after m_boxes because it holds its address: it is set up later and taken down first.
  platform::window::ScopedMessageBoxSink m_scoped{&m_boxes};
};

TEST_F(TorvinEXReaderTest, EachFolderWithADefinitionFileBecomesAKey)
{
  Write("base.txtex", "x = 1");
  // The stars give the depth: alpha and lod lie under mesh, and near under lod, so its full name
  // is mesh.lod.near.
  Write("model/chair/chair.txtex", "mesh *alpha = 5 *lod **near = 2\nscale = 1.5\nname = \"oak\"");
  Write("model/chair/zz.txt", "y = 9");  // a second file in the folder: never read
  Write("model/table/TABLE.TXTEX", "w = 3");
  Write("model/lamp/notes.dat", "v = 4");  // no definition file: no key
  auto* reader = new CTorvinEXReader(Base());
  // The folder "model" holds only subfolders and gets no key of its own. Keys use backslashes and
  // take the folder's name, not the file's.
  EXPECT_EQ(Keys(*reader), (std::vector<std::string>{"", "model\\chair", "model\\table"}));
  EXPECT_EQ(reader->GetDefineCount(), 0);
  common::CStringWrapper name;
  // Three keys have the indices 0 to 2, so 3 is the first one past the end.
  EXPECT_FALSE(reader->GetNodeName(&name, 3));
  EXPECT_FALSE(reader->GetDefineName(&name, 0));

  struct Case {
    const char* name;
    // 0 stands for a name that is not found, 1 for an int, 2 for a float, 6 for a folder key and 7
    // for a tree inside a folder's definitions.
    int type;
    int value;  // GetInt with the default -1
  };
  const Case cases[] = {
      {".x", 1, 1},                          // the base folder's own file: the empty key
      {"model\\chair", 6, -1},               // a bare key is a tree
      {"model\\chair.mesh", 7, -1},          // an inner tree of the folder's definitions
      {"model\\chair.mesh.alpha", 1, 5},     //
      {"model\\chair.mesh.lod.near", 1, 2},  //
      {"model\\chair.scale", 2, 1},          // a float read as an int
      {"model\\chair.y", 0, -1},             // the folder's second file
      {"model\\table.w", 1, 3},              // capital extension
      {"model\\lamp.v", 0, -1},              //
      {"model\\sofa.x", 0, -1},              // no such folder
      {"x", 0, -1},                          // no key "x"
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reader->GetType(c.name), c.type) << c.name;
    EXPECT_EQ(reader->Exists(c.name), c.type != 0) << c.name;
    EXPECT_EQ(reader->GetInt(c.name, -1), c.value) << c.name;
  }
  EXPECT_FLOAT_EQ(reader->GetFloat("model\\chair.scale", 0.0f), 1.5f);
  EXPECT_FLOAT_EQ(reader->GetFloat("model\\sofa.scale", 0.25f), 0.25f);
  reader->GetString(&name, "model\\chair.name", "none");
  EXPECT_EQ(name.Str(), "oak");
  reader->GetString(&name, "model\\sofa.name", "none");
  EXPECT_EQ(name.Str(), "none");

  IEXTreeReader* tree = reader->GetTree("model\\chair");
  ASSERT_NE(tree, nullptr);
  // The tree is rooted at the folder, so names inside it drop the "model\\chair." part.
  EXPECT_EQ(tree->GetInt("mesh.alpha", 0), 5);
  EXPECT_EQ(reader->GetTree("model\\sofa"), nullptr);
  ASSERT_NE(reader->GetTree("model\\chair.mesh"), nullptr);

  FakeNameArray names;
  auto* array = reinterpret_cast<IVMArray*>(&names);
  EXPECT_TRUE(reader->GetNodeNames(array, "model\\chair"));
  EXPECT_EQ(names.names, std::vector<std::string>{"mesh"});
  EXPECT_TRUE(reader->GetNodeNames(array, "model\\chair.mesh"));
  // Only direct children are listed, and trees apart from values: lod appears here, alpha under
  // the define names, and near in neither because it lies one level deeper.
  EXPECT_EQ(names.names, std::vector<std::string>{"lod"});
  EXPECT_TRUE(reader->GetDefineNames(array, "model\\chair.mesh"));
  EXPECT_EQ(names.names, std::vector<std::string>{"alpha"});
  // A bare folder key lists its trees but gives no define names, even with scale and name at its
  // top level.
  EXPECT_FALSE(reader->GetDefineNames(array, "model\\chair"));
  EXPECT_FALSE(reader->GetNodeNames(array, "model\\sofa"));
  EXPECT_TRUE(m_boxes.shown.empty());
  // The count reaches 0 although the test never released what GetTree returned, so those pointers
  // hold no reference on the reader.
  EXPECT_EQ(reader->Release(), 0);
}

TEST_F(TorvinEXReaderTest, AFileThatDoesNotParseIsShownAndLeftOut)
{
  Write("a/bad.txtex", kBroken);
  Write("b/good.txtex", "v = 2");
  auto* reader = new CTorvinEXReader(Base());
  // A folder that fails during construction gets no key at all, unlike one that fails in a later
  // Reload.
  EXPECT_EQ(Keys(*reader), std::vector<std::string>{"b"});
  ASSERT_EQ(m_boxes.shown.size(), 1u);
  // rfind from position 0 compares only the start of the text, so whatever follows this sentence
  // is left open. The expected text is converted to Shift-JIS, the form the box text has.
  EXPECT_EQ(m_boxes.shown[0].text.rfind(common::SJIS("外部定義の解析に失敗しました。"), 0), 0u)
      << m_boxes.shown[0].text;
  reader->Release();
}

TEST_F(TorvinEXReaderTest, ReloadReportsEachFailedFolderAndPicksUpNewOnes)
{
  Write("a/a.txtex", "v = 1");
  Write("b/b.txtex", "v = 2");
  auto* reader = new CTorvinEXReader(Base());
  Write("a/a.txtex", "v = 10");
  Write("b/b.txtex", kBroken);
  Write("c/c.txt", "v = 3");
  m_boxes.shown.clear();
  // One folder that fails makes the whole call return false, yet the others are still updated: a.v
  // goes from 1 to 10 and the new folder c is found.
  EXPECT_FALSE(reader->Reload());
  std::vector<std::string> texts;
  for (const auto& box : m_boxes.shown) texts.push_back(box.text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), common::SJIS("３Ｄ外部定義ファイル（b）の解析に失敗しました。")),
            texts.end());
  EXPECT_EQ(reader->GetInt("a.v", 0), 10);
  EXPECT_EQ(reader->GetInt("c.v", 0), 3);
  EXPECT_EQ(Keys(*reader), (std::vector<std::string>{"a", "b", "c"}));  // a failed reader keeps its key

  Write("b/b.txtex", "v = 20");
  m_boxes.shown.clear();
  EXPECT_TRUE(reader->Reload());
  EXPECT_EQ(reader->GetInt("b.v", 0), 20);
  EXPECT_TRUE(m_boxes.shown.empty());
  reader->Release();
}

TEST_F(TorvinEXReaderTest, AnEmptyFolderReaderScansOnReload)
{
  // Finding nothing is no error, and the reader keeps its base folder, so a later Reload finds
  // files written since.
  auto* reader = new CTorvinEXReader(Base());
  EXPECT_EQ(reader->GetNodeCount(), 0);
  Write("m/m.txtex", "v = 4");
  EXPECT_TRUE(reader->Reload());
  EXPECT_EQ(reader->GetInt("m.v", 0), 4);
  reader->Release();
}

TEST_F(TorvinEXReaderTest, TheRunTimeReaderTakesTexts)
{
  auto* reader = new CTorvinEXReader();
  // Built without a base folder, the reader has nothing to scan, and Reload still succeeds.
  EXPECT_TRUE(reader->Reload());
  EXPECT_EQ(reader->GetNodeCount(), 0);
  EXPECT_TRUE(reader->SetText("model\\chair", "v = 1"));
  EXPECT_EQ(reader->GetInt("model\\chair.v", 0), 1);
  EXPECT_TRUE(reader->SetText("model\\chair", "w = 2"));  // replaces the earlier text
  EXPECT_EQ(reader->GetInt("model\\chair.v", 0), 0);
  EXPECT_EQ(reader->GetInt("model\\chair.w", 0), 2);
  m_boxes.shown.clear();
  EXPECT_FALSE(reader->SetText("model\\chair", kBroken));
  EXPECT_EQ(m_boxes.shown.size(), 1u);
  EXPECT_EQ(reader->GetInt("model\\chair.w", 0), 2);  // a text that does not parse changes nothing
  EXPECT_TRUE(reader->Reload());
  reader->Release();
}

TEST_F(TorvinEXReaderTest, NamesItDoesNotHoldFallThroughAList)
{
  Write("model/chair.txtex", "v = 1");
  IEXReaderList* list = exfile::CreateEXReaderList();
  // The test keeps no pointer to either reader; releasing the list at the end is the only release
  // made here.
  list->AddFirst(new CTorvinEXReader(Base()));
  const std::string compiled = "v = 7\nmodel = 8";
  list->AddLast(
      exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(compiled.data()), compiled.size()));
  // The folder reader is asked first and holds the key "model", so its 1 answers. It has no key
  // "v", so that name goes on to the compiled text and gives 7. Neither knows "other.v", which
  // leaves the caller's default 5.
  EXPECT_EQ(list->GetInt("model.v", 0), 1);
  EXPECT_EQ(list->GetInt("v", 0), 7);
  EXPECT_EQ(list->GetInt("other.v", 5), 5);
  list->Release();
}

}  // namespace
