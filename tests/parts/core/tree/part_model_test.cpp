// The part model: setter rules, the binary record and its version gates (from hand-built
// bytes), the definition-text dump and its load.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <regex>
#include <sstream>

#include "datafiles/definitions/reader.h"
#include "parts/core/tree/part_model.h"
#include "parts/core/tree/save_versions.h"
#include "tests/parts/core/parts_fixture.h"
#include "testsupport/parts/part_records.h"

using parts::core::CGUIModel;
using parts::core::SModelData;
using parts_test::Sjis;

namespace {

std::vector<uint8_t> Record(int version) { return testsupport::parts::ModelRecord(version); }

bool LoadRecord(CGUIModel& model, const std::vector<uint8_t>& bytes, int version, size_t* left = nullptr)
{
  fileimage::CFileImageAnalyser in(bytes.data(), bytes.size());
  const bool ok = model.Load(in, version);
  if (left) *left = in.GetRemaining();
  return ok;
}

// A version-18 record whose child list is `listed`.
std::vector<uint8_t> WithChildren(const std::vector<int32_t>& listed)
{
  std::vector<uint8_t> bytes = Record(18);
  const size_t countAt = testsupport::parts::ChildCountOffset(18);
  fileimage::CFileImageMaker children;
  children.WriteInt(static_cast<int32_t>(listed.size()));
  for (int32_t n : listed) children.WriteInt(n);
  bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(countAt),
              bytes.begin() + static_cast<std::ptrdiff_t>(countAt + 12));  // count 2, 41, 42
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(countAt), children.GetBytes().begin(),
               children.GetBytes().end());
  return bytes;
}

std::vector<uint8_t> Saved(const CGUIModel& model)
{
  fileimage::CFileImageMaker out;
  model.Save(out);
  return out.GetBytes();
}

// Part numbers as the surrounding text names them: "P<number>", "" for none.
std::string Name(int32_t n)
{
  std::string name;
  if (n) name.append("P").append(std::to_string(n));
  return name;
}

std::vector<std::string> Lines(const std::string& text)
{
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "text ends without CR LF";
  return lines;
}

}  // namespace

// The projection is that of the base size at 30 degrees, worked out once.
TEST(PartModel, TheProjectionIsTheBaseSizeAt30Degrees)
{
  const CGUIModel m(800, 600);
  const parts::core::CProjection& p = m.GetProjection();
  EXPECT_TRUE(p.IsSame(parts::core::CProjection(800, 600, 30.0f)));
  EXPECT_EQ(p.GetWidth(), 800);
  EXPECT_EQ(p.GetHeight(), 600);
  EXPECT_EQ(p.GetFieldOfView(), 30.0f);
  EXPECT_EQ(&m.GetProjection(), &p);
  EXPECT_EQ(m.GetProjection().GetId(), p.GetId());
}

TEST(PartModel, SettersMarkChangedOnlyOnARealChange)
{
  CGUIModel m(1280, 720);
  EXPECT_TRUE(m.IsChanged());
  m.SetChanged(false);
  m.Set(&SModelData::x, 0.0f);
  m.SetAddColor(-1, 0, -9);
  m.SetMulColor(300, 255, 256);
  EXPECT_FALSE(m.IsChanged());

  m.SetAddColor(300, -5, 128);
  EXPECT_EQ(m.Data().addColor[0], 255);
  EXPECT_EQ(m.Data().addColor[1], 0);
  EXPECT_EQ(m.Data().addColor[2], 128);
  EXPECT_TRUE(m.IsChanged());
  m.SetChanged(false);
  m.SetAddColor(300, -5, 128);
  m.SetAlpha(999);
  EXPECT_FALSE(m.IsChanged());
  EXPECT_EQ(m.Data().alpha, 255);

  // Stored without marking.
  m.SetUserValue(5);
  m.SetSaveFlag(false);
  m.SetStateLock(true);
  m.SetUpdateLock(1);
  EXPECT_FALSE(m.IsChanged());

  m.Set(&SModelData::onCursorLinkRate, 0.5f);
  m.SetChanged(false);
  m.SetOnCursorShowLink(9);
  EXPECT_TRUE(m.IsChanged());
  EXPECT_EQ(m.Data().onCursorLinkRate, 0.0f);

  EXPECT_FALSE(m.SetSoundName("x", 4));
  EXPECT_FALSE(m.SetTimeReset(-1, 0));
  EXPECT_EQ(m.GetSoundName(7), "");
}

TEST(PartModel, ChildListOperations)
{
  CGUIModel m(0, 0);
  for (int n : {1, 2, 3}) m.AddChild(n);
  m.AddChild(1);  // moves to the end
  EXPECT_EQ(m.Data().children, (std::vector<int32_t>{2, 3, 1}));
  m.InsertChild(-3, 9);
  EXPECT_EQ(m.Data().children, (std::vector<int32_t>{9, 2, 3, 1}));
  m.InsertChild(m.GetChildCount(), 5);
  EXPECT_EQ(m.Data().children, (std::vector<int32_t>{9, 2, 3, 1, 5}));
  m.InsertChild(1, 1);  // removed first, then inserted into the shortened list
  EXPECT_EQ(m.Data().children, (std::vector<int32_t>{9, 1, 2, 3, 5}));
  m.SetChanged(false);
  m.RemoveChild(77);
  EXPECT_FALSE(m.IsChanged());
  m.RemoveChild(2);
  EXPECT_TRUE(m.IsChanged());
  EXPECT_EQ(m.GetChild(0), 9);
  EXPECT_EQ(m.GetChild(4), 0);
  EXPECT_EQ(m.GetChild(-1), 0);
  EXPECT_TRUE(m.IsChild(5));
}

TEST(PartModel, RecordVersionGates)
{
  struct Case {
    int version;
    bool origin, effect, updateLock, gaze;
  };
  const Case cases[] = {{12, false, true, false, false}, {13, false, true, false, false},
                        {14, true, true, false, false},  {15, true, true, true, false},
                        {17, true, true, true, false},   {18, true, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    CGUIModel m(1280, 720);
    size_t left = 99;
    ASSERT_TRUE(LoadRecord(m, Record(c.version), c.version, &left));
    EXPECT_EQ(left, 0u);
    const SModelData& d = m.Data();
    EXPECT_EQ(d.userValue, 7);
    EXPECT_FALSE(d.saveFlag);
    EXPECT_TRUE(d.stateLock);
    EXPECT_EQ(d.x, 1.5f);
    EXPECT_EQ(d.y, -2.25f);
    EXPECT_EQ(d.originX, c.origin ? 3 : 0);
    EXPECT_EQ(d.originY, c.origin ? 4 : 0);
    EXPECT_EQ(d.originMode, 5);
    EXPECT_EQ(d.verticalFlip, c.origin);
    EXPECT_FALSE(d.horizontalFlip);
    EXPECT_EQ(d.area[3], c.origin ? 14 : 0);
    EXPECT_EQ(d.messageWindowEffectLink, c.effect);
    EXPECT_EQ(d.mulColor[2], 6);
    EXPECT_EQ(d.rotationZ, 30.0f);
    EXPECT_EQ(d.checkBoxShowLink, 36);
    EXPECT_EQ(d.textureFiltering, 0);
    EXPECT_EQ(d.parent, 40);
    EXPECT_EQ(d.children, (std::vector<int32_t>{41, 42}));
    EXPECT_EQ(d.swipe, 3);
    EXPECT_EQ(d.gazeUpdate, c.gaze);
    EXPECT_EQ(d.anchorTop, c.gaze);
    EXPECT_FALSE(d.anchorBottom);
    EXPECT_EQ(d.anchorLeft, c.gaze);
    EXPECT_EQ(d.updateLock, c.updateLock ? 1 : 0);
    EXPECT_EQ(d.soundNames[3], "s3");
    EXPECT_EQ(d.timeReset[3], 1);
    EXPECT_EQ(d.timeReset[0], 0);
  }
}

// The save format document states the size of a record without children or sound names
// at the version written; a fresh model saves one.
TEST(PartModel, ARecordHasTheSizeTheSaveFormatDocumentStates)
{
  std::ifstream file(std::string(BRENVIK_DOCS_FOLDER) + "/save-format.md", std::ios::binary);
  ASSERT_TRUE(file);
  std::stringstream doc;
  doc << file.rdbuf();
  const std::string text = doc.str();
  std::smatch stated;
  ASSERT_TRUE(std::regex_search(text, stated,
                                std::regex("record without children or sound names is ([0-9]+) bytes at version ([0-9]+)")));
  EXPECT_EQ(std::stoi(stated[2].str()), kSaveDataVersion);
  CGUIModel model(1280, 720);
  fileimage::CFileImageMaker out;
  model.Save(out);
  EXPECT_EQ(out.GetBytes().size(), std::stoul(stated[1].str()));
}

TEST(PartModel, RecordRoundTripAndSwipeByte)
{
  CGUIModel a(1280, 720);
  ASSERT_TRUE(LoadRecord(a, Record(18), 18));
  a.Set(&SModelData::swipe, 256);
  CGUIModel b(1280, 720);
  b.SetChildren({});
  ASSERT_TRUE(LoadRecord(b, Saved(a), 18));
  EXPECT_EQ(b.Data().swipe, 0);
  a.Set(&SModelData::swipe, 0);
  EXPECT_EQ(Saved(a), Saved(b));
}

// Each byte of the record in turn has its lowest bit flipped. Where the record still reads
// whole (the flip left the child count and the names' terminators alone), saving gives
// back exactly the flipped bytes: every field is read from its own place.
TEST(PartModel, EveryByteOfARecordReadsBackFromItsOwnPlace)
{
  // The record as saving writes it (true stored as 1), with children and sound names and
  // without either.
  for (const bool quiet : {false, true}) {
    CGUIModel source(0, 0);
    ASSERT_TRUE(LoadRecord(source, Record(18), 18));
    if (quiet) {
      source.SetChildren({});
      for (int32_t kind = 0; kind < 4; ++kind) source.SetSoundName("", kind);
    }
    const std::vector<uint8_t> record = Saved(source);
    size_t readWhole = 0;
    for (size_t i = 0; i < record.size(); ++i) {
      std::vector<uint8_t> flipped = record;
      flipped[i] ^= 1;
      CGUIModel m(0, 0);
      size_t left = 0;
      if (!LoadRecord(m, flipped, 18, &left) || left != 0) continue;
      ++readWhole;
      EXPECT_EQ(Saved(m), flipped) << "quiet " << quiet << ", byte " << i;
    }
    // Only the child count's four bytes and the names' four terminators change the layout.
    EXPECT_EQ(readWhole, record.size() - 8) << "quiet " << quiet;
  }
}

// A record whose four names are all empty clears the names a model held, and one cut
// inside them still fails.
TEST(PartModel, ARecordWithoutSoundNamesClearsTheNamesHeld)
{
  CGUIModel source(0, 0);
  ASSERT_TRUE(LoadRecord(source, Record(18), 18));
  for (int32_t kind = 0; kind < 4; ++kind) source.SetSoundName("", kind);
  const std::vector<uint8_t> bytes = Saved(source);
  CGUIModel m(0, 0);
  for (int32_t kind = 0; kind < 4; ++kind) m.SetSoundName("s" + std::to_string(kind), kind);
  size_t left = 1;
  ASSERT_TRUE(LoadRecord(m, bytes, 18, &left));
  EXPECT_EQ(left, 0u);
  for (int32_t kind = 0; kind < 4; ++kind) EXPECT_EQ(m.GetSoundName(kind), "") << kind;
  EXPECT_EQ(Saved(m), bytes);
  const size_t namesAt = bytes.size() - 16 - 4;  // the terminators, then four time-reset ints
  for (size_t n = namesAt; n < namesAt + 4; ++n) {
    CGUIModel cut(0, 0);
    EXPECT_FALSE(
        LoadRecord(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)), 18));
  }
}

// In every version a record without sound names (four terminators in a row) reads the
// same fields from the same places as one with names, clears the names a model held, and
// fails when cut anywhere.
TEST(PartModel, ARecordWithoutSoundNamesReadsLikeOneWithThemInEveryVersion)
{
  for (int32_t version = 12; version <= 18; ++version) {
    const std::vector<uint8_t> named = Record(version);
    // The names "s0".."s3" with their terminators stand before the four time resets.
    const size_t namesAt = named.size() - 16 - 12;
    ASSERT_EQ(named[namesAt], 's') << version;
    std::vector<uint8_t> quiet(named.begin(), named.begin() + static_cast<std::ptrdiff_t>(namesAt));
    quiet.insert(quiet.end(), 4, 0);
    quiet.insert(quiet.end(), named.end() - 16, named.end());

    CGUIModel expected(0, 0);
    ASSERT_TRUE(LoadRecord(expected, named, version)) << version;
    for (int32_t kind = 0; kind < 4; ++kind) expected.SetSoundName("", kind);
    CGUIModel m(0, 0);
    for (int32_t kind = 0; kind < 4; ++kind) m.SetSoundName("held", kind);
    size_t left = 1;
    ASSERT_TRUE(LoadRecord(m, quiet, version, &left)) << version;
    EXPECT_EQ(left, 0u) << version;
    EXPECT_EQ(Saved(m), Saved(expected)) << version;
    for (size_t n = 0; n < quiet.size(); ++n) {
      CGUIModel cut(0, 0);
      EXPECT_FALSE(
          LoadRecord(cut, std::vector<uint8_t>(quiet.begin(), quiet.begin() + static_cast<std::ptrdiff_t>(n)), version))
          << version << " cut at " << n;
    }
  }
}

// A record without children (a count of 0 or below) and without sound names reads in
// every version as the same record with them read and then taken away: a model that held
// children and names from an earlier load loses them, and the record fails when cut.
TEST(PartModel, ARecordWithoutChildrenOrSoundNamesReadsLikeOneWithThemTakenAway)
{
  for (int32_t version = 12; version <= 18; ++version) {
    for (const int32_t count : {0, -3}) {
      const std::vector<uint8_t> full = Record(version);
      const size_t countAt = testsupport::parts::ChildCountOffset(version);
      const size_t namesAt = full.size() - 16 - 12;  // "s0".."s3" and their terminators
      ASSERT_EQ(full[namesAt], 's') << version;
      fileimage::CFileImageMaker countBytes;
      countBytes.WriteInt(count);
      std::vector<uint8_t> bare(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(countAt));
      bare.insert(bare.end(), countBytes.GetBytes().begin(), countBytes.GetBytes().end());
      bare.insert(bare.end(), full.begin() + static_cast<std::ptrdiff_t>(countAt + 12),
                  full.begin() + static_cast<std::ptrdiff_t>(namesAt));  // past count 2, 41, 42
      bare.insert(bare.end(), 4, 0);
      bare.insert(bare.end(), full.end() - 16, full.end());

      CGUIModel expected(0, 0);
      ASSERT_TRUE(LoadRecord(expected, full, version)) << version;
      expected.SetChildren({});
      for (int32_t kind = 0; kind < 4; ++kind) expected.SetSoundName("", kind);
      CGUIModel m(0, 0);
      ASSERT_TRUE(LoadRecord(m, full, version)) << version;
      ASSERT_EQ(m.GetChildCount(), 2) << version;
      const uint64_t serial = m.GetDataSerial();
      size_t left = 1;
      ASSERT_TRUE(LoadRecord(m, bare, version, &left)) << version << " count " << count;
      EXPECT_EQ(left, 0u);
      EXPECT_GT(m.GetDataSerial(), serial);
      EXPECT_TRUE(m.IsChanged());
      EXPECT_EQ(m.GetChildCount(), 0) << version;
      EXPECT_EQ(m.GetSoundName(3), "") << version;
      EXPECT_EQ(Saved(m), Saved(expected)) << version << " count " << count;
      for (size_t n = 0; n < bare.size(); ++n) {
        CGUIModel cut(0, 0);
        EXPECT_FALSE(
            LoadRecord(cut, std::vector<uint8_t>(bare.begin(), bare.begin() + static_cast<std::ptrdiff_t>(n)), version))
            << version << " cut at " << n;
      }
    }
  }
}

TEST(PartModel, EveryShortRecordFailsAndHugeCountsAllocateNothing)
{
  const std::vector<uint8_t> full = Record(18);
  for (size_t n = 0; n < full.size(); ++n) {
    CGUIModel m(0, 0);
    std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_FALSE(LoadRecord(m, cut, 18)) << n;
  }
  // Claim two billion children in a record of a few hundred bytes.
  std::vector<uint8_t> bytes = Record(18);
  const size_t countAt = testsupport::parts::ChildCountOffset(18);
  ASSERT_EQ(bytes[countAt], 2);
  bytes[countAt] = bytes[countAt + 1] = bytes[countAt + 2] = 0xFF;
  bytes[countAt + 3] = 0x7F;
  CGUIModel m(0, 0);
  EXPECT_FALSE(LoadRecord(m, bytes, 18));
}

TEST(PartModel, ARepeatedChildIsKeptOnceAtItsFirstPlaceInShortAndLongLists)
{
  for (const int32_t distinct : {3, 30000}) {
    // Each number twice, the second run backwards: 1 2 ... n n ... 2 1, then 0 once.
    std::vector<int32_t> listed;
    for (int32_t i = 1; i <= distinct; ++i) listed.push_back(i);
    for (int32_t i = distinct; i >= 1; --i) listed.push_back(i);
    listed.push_back(0);
    const std::vector<uint8_t> bytes = WithChildren(listed);
    CGUIModel m(0, 0);
    ASSERT_TRUE(LoadRecord(m, bytes, 18)) << distinct;
    std::vector<int32_t> expected(listed.begin(), listed.begin() + distinct);
    expected.push_back(0);
    EXPECT_EQ(m.Data().children, expected) << distinct;
  }
}

// Lists of every spread: numbers close together (checked through bits), numbers far
// apart or at the ends of the int range (checked one by one or through a set), repeats
// at the first and last places and around multiples of 64. Each keeps the first of each
// number in order, as a plain search does, and the model saves what it kept.
TEST(PartModel, RepeatedChildrenAreDroppedWhateverTheSpreadOfTheNumbers)
{
  const auto spaced = [](int32_t from, int32_t step, int32_t n, bool twice) {
    std::vector<int32_t> list;
    for (int32_t i = 0; i < n; ++i) list.push_back(from + i * step);
    if (twice)
      for (int32_t i = n - 1; i >= 0; i -= 3) list.push_back(from + i * step);
    return list;
  };
  const std::vector<int32_t> cases[] = {
      {7},
      {5, 6, 5, 7, 6, 8, 5},
      {-3, 0, -3, 2, -1, 0, 2},
      {0, 63, 64, 127, 63, 0, 128, 191, 192, 64},
      {0, 127, 127, 0},
      {0, 128, 128, 0},
      {INT32_MIN, INT32_MAX, INT32_MIN, 0, INT32_MAX, -1},
      {INT32_MAX - 1, INT32_MAX, INT32_MAX - 1, INT32_MAX},
      {INT32_MIN, INT32_MIN + 1, INT32_MIN, INT32_MIN + 1},
      spaced(1, 10, 1000, true),
      spaced(-500, 1, 3000, true),
      spaced(1000, 2, 40, false),
      spaced(1, 100000, 40, true),
      spaced(100, 4, 12, true),
  };
  for (const std::vector<int32_t>& listed : cases) {
    std::vector<int32_t> expected;
    for (int32_t n : listed)
      if (std::find(expected.begin(), expected.end(), n) == expected.end()) expected.push_back(n);
    const std::vector<uint8_t> bytes = WithChildren(listed);
    CGUIModel m(0, 0);
    size_t left = 1;
    ASSERT_TRUE(LoadRecord(m, bytes, 18, &left)) << listed.size() << " from " << listed[0];
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(m.Data().children, expected) << listed.size() << " from " << listed[0];
    CGUIModel again(0, 0);
    ASSERT_TRUE(LoadRecord(again, Saved(m), 18));
    EXPECT_EQ(again.Data().children, expected);
  }
}

TEST(PartModel, DumpOfAFreshModel)
{
  CGUIModel m(1280, 720);
  std::string text;
  ASSERT_TRUE(m.Dump("*\t", text, Name));
  const std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), 39u);
  const std::pair<size_t, const char*> expected[] = {
      {0, "*\t座標 = [0.000000, 0.000000, 0]"},
      {2, "*\t原点座標モード = 1"},
      {5, "*\t表示 = 1"},
      {8, "*\tアルファ = 255"},
      {10, "*\t乗算色 = [255, 255, 255]"},
      {12, "*\t拡大縮小 = [1.000000, 1.000000]"},
      {16, "*\tアルファクリッパー = \"\""},
      {18, "*\tスクロールＸ座標連動 = \"\""},
      {22, "*\tテクスチャフィルタリング = 1"},
      {24, "*\tスキップ倍率 = 3"},
      {30, "*\tアンカー = [0, 0, 0, 0]"},
      {35, "*\tクリック効果音 = \"\""},
      {36, "*\t時間初期化許可／通常 = 1"},
      {38, "*\t時間初期化許可／ダウン = 1"},
  };
  for (const auto& [index, line] : expected) EXPECT_EQ(lines[index], Sjis(line)) << index;
}

TEST(PartModel, LoadOfAnEmptyNodeGivesZeroesNotDefaults)
{
  const std::string text = Sjis("R\r\n*\t無関係 = 1\r\n");
  IEXReader* reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  ASSERT_NE(reader, nullptr);
  CGUIModel m(1280, 720);
  ASSERT_TRUE(m.LoadEX(reader->GetTree("R"), [](const std::string&) { return 0; }));
  const SModelData& d = m.Data();
  EXPECT_FALSE(d.show);
  EXPECT_EQ(d.alpha, 0);
  EXPECT_EQ(d.mulColor[0], 0);
  EXPECT_EQ(d.magnificationX, 0.0f);
  EXPECT_EQ(d.originMode, 0);
  EXPECT_EQ(d.skipRate, 0);
  EXPECT_EQ(d.textureFiltering, 0);
  EXPECT_EQ(d.timeReset[1], 0);
  EXPECT_EQ(d.timeReset[0], 1);  // not in the text form
  reader->Release();
}

TEST(PartModel, DumpReadsBack)
{
  CGUIModel a(1280, 720);
  a.SetPosition(12.5f, -3.0f);
  a.Set(&SModelData::z, 4);
  a.Set(&SModelData::originMode, 5);
  a.Set(&SModelData::horizontalFlip, true);
  a.SetAlpha(17);
  a.SetMulColor(1, 2, 3);
  a.Set(&SModelData::rotationY, 45.25f);
  a.SetDisplayArea(1, 2, 3, 4);
  a.Set(&SModelData::scrollYLink, 1234);
  a.Set(&SModelData::swipe, 2);
  a.Set(&SModelData::anchorRight, true);
  a.Set(&SModelData::updateLock, 1);
  a.SetSoundName(Sjis("音"), 2);
  a.SetSoundName("a\"b\\c\nd", 3);  // escaped in the text, so it reads back
  a.SetTimeReset(2, 0);
  std::string text = "R\r\n";
  ASSERT_TRUE(a.Dump("*\t", text, Name));
  IEXReader* reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  ASSERT_NE(reader, nullptr);
  CGUIModel b(1280, 720);
  ASSERT_TRUE(b.LoadEX(reader->GetTree("R"),
                       [](const std::string& name) { return name.empty() ? 0 : std::stoi(name.substr(1)); }));
  EXPECT_EQ(Saved(a), Saved(b));
  reader->Release();
}

// Copied data holds sound names of its own: writing the copy's leaves the model's, and an
// assignment from data without names empties them.
TEST(PartModel, CopiedDataHoldsSoundNamesOfItsOwn)
{
  CGUIModel m(1280, 720);
  m.SetSoundName("on", 2);
  SModelData copy = m.Data();
  copy.soundNames.Write(2) = "other";
  copy.soundNames.Write(0) = "first";
  EXPECT_EQ(m.GetSoundName(2), "on");
  EXPECT_EQ(m.GetSoundName(0), "");
  EXPECT_EQ(copy.soundNames[2], "other");
  SModelData assigned = copy;
  assigned = SModelData();
  for (size_t kind = 0; kind < 4; ++kind) EXPECT_EQ(assigned.soundNames[kind], "") << kind;
  EXPECT_EQ(copy.soundNames[0], "first");
}
