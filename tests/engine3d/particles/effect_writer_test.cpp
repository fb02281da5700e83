// The ".3de" writer: the text of a new object byte for byte, a hand-written text that reads
// and writes back to the same bytes, round trips through the reader, and the saves it
// refuses (a code without a word, a quoted text the format cannot carry).
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "foundation/filesystem/file_functions.h"
#include "tests/engine3d/particles/effect_fixture.h"

namespace {

using namespace engine3d::particles;
using effect_test::Crlf;
using effect_test::EffectTest;

// Builds one tab-indented "key = value" line with CRLF. The blank line that separates most fields
// is not included, so callers append another "\r\n" themselves. The value goes in verbatim and
// already holds both numbers, the value and its random range.
std::string Ranged(const std::string& key, const char* value)
{
  return "\t" + key + " = " + value + "\r\n";
}

// The text of a new object named Object001, line by line as the format lays it out.
std::string NewObjectText()
{
  // The text is put together in UTF-8, like the literals here, and converted once by the return
  // statement. Concatenating already converted pieces with literals would mix two encodings.
  std::string t = "オブジェクト \"Object001\" = {\r\n";
  t += "\t種類 =\r\n\t\tビルボード\r\n\r\n";
  t += "\t移動タイプ =\r\n\t\t直線\r\n\r\n";
  t += "\t生成位置タイプ =\r\n\t\t標準\r\n\r\n";
  t += "\t生成距離 = 0.000000\r\n\r\n";
  // An object without position keys still gets one row at frame 0 with zero values and the linear
  // word. Each row holds the frame, three coordinates, the interpolation word and two further
  // numbers.
  t += "\t位置リスト =\r\n\t\t{ 0, 0.000000, 0.000000, 0.000000, 線形, 0.000000, 0.000000 }\r\n\r\n";
  for (const char* key : {"開始サイズ", "終了サイズ", "開始Ｘサイズ", "終了Ｘサイズ", "開始Ｙサイズ", "終了Ｙサイズ"}) {
    t += Ranged(key, "1.000000, 0.000000") + "\r\n";
  }
  for (const char* key : {"オフセットＸ", "オフセットＹ", "オフセットＺ"}) t += Ranged(key, "0.000000, 0.000000") + "\r\n";
  t += "\tテクスチャ =\r\n";
  // The 32 texture slots are all written, even when empty. The first 31 end in a comma and the
  // last does not, so the loop stops one short and the next line adds the final slot.
  for (int i = 0; i < 31; ++i) t += "\t\t\"\",\r\n";
  t += "\t\t\"\"\r\n";
  t += "\tブレンドタイプ =\r\n\t\t加算\r\n\r\n";
  t += "\tテクスチャアニメフレーム = 1.000000\r\n\r\n";
  t += "\tポリゴン =\r\n\t\t\"\"\r\n\r\n";
  t += "\tフレーム参照 =\r\n\t\tエフェクト\r\n\r\n";
  t += "\t個数 = 1\r\n\r\n";
  t += "\tアルファフェードインフレーム = 0.000000, 0.000000\r\n\r\n";
  t += "\tアルファフェードアウトフレーム = 0.000000, 0.000000\r\n\r\n";
  for (const char* key : {"Ｘ軸公転角度", "Ｙ軸公転角度", "Ｚ軸公転角度", "Ｘ軸公転距離", "Ｙ軸公転距離", "Ｚ軸公転距離"}) {
    // These six fields put value and range on lines of their own and have no blank line after
    // them, unlike the fields built with Ranged. The spacing counts, since the test compares
    // bytes.
    t += std::string("\t") + key + " =\r\n\t\t0.000000,\r\n\t\t0.000000\r\n";
  }
  t += "\t子フレーム = 0\r\n\r\n";
  t += "\t速度 = 0.000000, 0.000000\r\n\r\n";
  t += "\t加速度 = 0.000000, 0.000000\r\n\r\n";
  t += "\t移動距離 = 0.000000, 0.000000\r\n\r\n";
  t += "\t移動カーブ = 1.000000, 0.000000\r\n\r\n";
  t += "\t自由落下 = 0\r\n\r\n";
  t += "\t質量 = 0.000000\r\n\r\n";
  t += "\t空気抵抗係数 = 0.000000\r\n\r\n";
  for (const char* key : {"開始Ｘ回転角度", "終了Ｘ回転角度", "開始Ｙ回転角度", "終了Ｙ回転角度", "開始Ｚ回転角度", "終了Ｚ回転角度"}) {
    t += Ranged(key, "0.000000, 0.000000") + "\r\n";
  }
  t += "\t姿勢タイプ =\r\n\t\tカメラ\r\n";
  t += "\tターゲット名 = \"\"\r\n";
  t += "\tエミッタ連動タイプ =\r\n\t\t0\r\n";
  t += "\t方向タイプ =\r\n\t\tランダム\r\n";
  t += "\t方向 =\r\n\t\t0.000000, 0.000000, 0.000000\r\n";
  t += "\t方向角度 = 0.000000\r\n\r\n";
  // The default damage list has two entries, {0, 0}, one per line with a comma between them. The
  // list has no fixed length: FullText cuts it to one entry and the round trip test writes three.
  t += "\tダメージ =\r\n\t\t0,\r\n\t\t0\r\n";
  t += "\tソフトフォグエッジ = 1\r\n\r\n";
  t += "\t乱数の種 = 0\r\n\r\n";
  t += "}\r\n\r\n";
  return common::ToSjis(t);
}

// A text in the writer's own layout with a value in every field the format carries.
std::string FullText()
{
  // The loop frames belong to the whole effect, so they stand before the first object and are not
  // indented inside its braces.
  std::string t = "\tループ開始フレーム = 5\r\n\r\n\tループ終了フレーム = 45\r\n\r\n";
  // Starting from the default object means that only the differences need listing. It is turned
  // back into UTF-8 so that the search strings below match as plain literals.
  std::string o = common::ToUtf8(NewObjectText());
  // Replaces the first match only, so a search string that occurs more than once must carry enough
  // of its surroundings to hit the right field. A failed ASSERT leaves just this lambda: the later
  // replacements still run, but the test is marked as failed with the missing string.
  const auto replace = [&o](const std::string& from, const std::string& to) {
    const size_t at = o.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    o.replace(at, from.size(), to);
  };
  replace("\"Object001\"", "\"炎 1\"");
  replace("ビルボード", "カメラ振動");
  replace("直線", "ベジェ");
  replace("\t\t標準\r\n\r\n\t生成距離 = 0.000000", "\t\t球\r\n\r\n\t生成距離 = 2.500000");
  // Besides a second position key, this inserts the seven optional lists, which a new object does
  // not write at all. Their order and their place between the position list and the start size
  // must match the writer. Rows are separated by commas, with none after the last row of a list.
  replace("\t\t{ 0, 0.000000, 0.000000, 0.000000, 線形, 0.000000, 0.000000 }\r\n\r\n",
          "\t\t{ 0, 1.000000, -2.000000, 3.250000, なし, 0.000000, 0.000000 },\r\n"
          "\t\t{ 10, 0.000000, 0.000000, 0.000000, 球面線形, 5.000000, 90.000000 }\r\n\r\n"
          "\tサイズリスト =\r\n\t\t{ 0, 1.000000, 線形 },\r\n\t\t{ 30, 2.000000, なし }\r\n\r\n"
          "\tＸサイズリスト =\r\n\t\t{ 5, 0.500000, 球面線形 }\r\n\r\n"
          "\tＹサイズリスト =\r\n\t\t{ 6, 0.250000, 線形 }\r\n\r\n"
          "\t回転リスト =\r\n\t\t{ 10, 0.000000, 90.000000, 0.000000, 球面線形 }\r\n\r\n"
          "\tアルファリスト =\r\n\t\t{ 0, 1.000000, 線形 },\r\n\t\t{ 20, 0.000000, 線形 }\r\n\r\n"
          "\t乗算カラーリスト =\r\n\t\t{ 0, 1.000000, 0.500000, 0.250000, 線形 }\r\n\r\n"
          "\t加算カラーリスト =\r\n\t\t{ 3, 0.100000, 0.200000, 0.300000, なし }\r\n\r\n");
  replace("\t開始サイズ = 1.000000, 0.000000", "\t開始サイズ = 2.000000, 0.500000");
  replace("\tオフセットＺ = 0.000000, 0.000000", "\tオフセットＺ = -1.000000, 4.000000");
  replace("\tテクスチャ =\r\n\t\t\"\"", "\tテクスチャ =\r\n\t\t\"spark\"");
  replace("\t\t加算", "\t\tスクリーン");
  replace("アニメフレーム = 1.000000", "アニメフレーム = 2.000000");
  // An empty quoted text also stands in the texture slots, so the pattern runs on into the frame
  // reference field to reach the polygon name. The new reference carries its target number in
  // brackets, which the reader splits into frameRef 1 and targetIndex 2.
  replace("\t\t\"\"\r\n\r\n\tフレーム参照 =\r\n\t\tエフェクト", "\t\t\"rock\"\r\n\r\n\tフレーム参照 =\r\n\t\tターゲット[2]");
  replace("\t個数 = 1\r\n", "\t個数 = 20\r\n");
  replace("\tアルファフェードアウトフレーム = 0.000000, 0.000000", "\tアルファフェードアウトフレーム = 12.000000, 3.000000");
  replace("\t子フレーム = 0", "\t子フレーム = 60");
  replace("\t移動カーブ = 1.000000, 0.000000", "\t移動カーブ = 0.500000, 0.100000");
  replace("\t自由落下 = 0", "\t自由落下 = 1");
  replace("\t質量 = 0.000000", "\t質量 = 1.500000");
  replace("\t終了Ｚ回転角度 = 0.000000, 0.000000", "\t終了Ｚ回転角度 = 360.000000, 45.000000");
  // The line end in the pattern matters: the kind was changed above to a word that begins with the
  // same characters, and without the line end this would alter the kind instead of the posture.
  replace("\t\tカメラ\r\n", "\t\t飛行＆エミッタ移動方向\r\n");
  replace("\tターゲット名 = \"\"", "\tターゲット名 = \"炎 2\"");
  replace("\t\t0\r\n\t方向タイプ =\r\n\t\tランダム", "\t\t3\r\n\t方向タイプ =\r\n\t\t生成方向");
  replace("\t\t0.000000, 0.000000, 0.000000\r\n", "\t\t0.000000, 1.000000, -0.500000\r\n");
  // Two entries become one, so the comma goes as well. The reader has to replace the default pair
  // rather than add to it, and the test expects exactly {4}.
  replace("\t\t0,\r\n\t\t0\r\n", "\t\t4\r\n");
  replace("\tソフトフォグエッジ = 1", "\tソフトフォグエッジ = 0");
  replace("\t乱数の種 = 0", "\t乱数の種 = -7");
  // A second object with untouched defaults follows the changed one, so the text also covers the
  // step from one object to the next and shows that no value carries over.
  return common::ToSjis(t + o) + NewObjectText();
}

// Gives each test a scratch folder of its own below the system's temporary folder. The folder is
// only named here, not created, so the first write in a test has to make it.
class EffectWriterTest : public EffectTest {
protected:
  void SetUp() override
  {
    EffectTest::SetUp();
    // The process id and the test name are both part of the folder name, so test processes running
    // side by side do not delete or overwrite each other's files.
    m_dir = std::filesystem::temp_directory_path() /
            ("effect_writer_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id may have left after being cut short.
    // Nothing happens if the folder does not exist.
    std::filesystem::remove_all(m_dir);
  }
  void TearDown() override
  {
    std::filesystem::remove_all(m_dir);
    EffectTest::TearDown();
  }
  // System paths separate folders with '\\'.
  std::string PathOf(const char* name) const
  {
    // The name may itself contain '/', as in "sub/dir/new.3de". Replacing after the join turns
    // those separators into '\\' along with the ones from the temporary folder.
    std::string path = (m_dir / name).string();
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
  }
  // Returns the bytes as stored, still in Shift-JIS, so callers compare them with converted text
  // or pass them through ToUtf8 first.
  static std::string Read(const std::string& path)
  {
    std::string text;
    filesystem::ReadWholeFile(path, text);
    return text;
  }

  std::filesystem::path m_dir;
};

TEST_F(EffectWriterTest, ANewObjectIsWrittenByteForByte)
{
  CParticleEffect effect("fx", "fx.3de");
  ASSERT_TRUE(effect.AddObject(0));
  std::string text;
  ASSERT_TRUE(CParticleEffect::SaveObject(text, effect.objects[0]));
  // The first comparison is in UTF-8 so that a mismatch prints readable text. The second compares
  // the raw bytes, which is the actual requirement, because a conversion could map different bytes
  // to the same characters.
  EXPECT_EQ(common::ToUtf8(text), common::ToUtf8(NewObjectText()));
  EXPECT_EQ(text, NewObjectText());

  // The file is the text, in folders made on the way; loop frames only when set.
  effect.loopStart = 5;
  const std::string path = PathOf("sub/dir/new.3de");
  ASSERT_TRUE(effect.Save(path));
  // Only loopStart was set, so there is a start line but no line for the loop end.
  EXPECT_EQ(Read(path), common::ToSjis("\tループ開始フレーム = 5\r\n\r\n") + NewObjectText());
}

TEST_F(EffectWriterTest, AHandWrittenTextReadsAndWritesBackToTheSameBytes)
{
  const std::string text = FullText();
  CParticleEffect effect("fx", "fx.3de");
  ASSERT_TRUE(Load(effect, text));
  EXPECT_TRUE(Reports().empty());
  ASSERT_EQ(effect.objects.size(), 2u);
  const CEmitter& o = effect.objects[0];
  EXPECT_EQ(common::ToUtf8(o.name), "炎 1");
  EXPECT_EQ(o.kind, 3);
  EXPECT_EQ(o.posTrack.size(), 2u);
  EXPECT_EQ(o.rotateTrack[0].interpolation, 2);
  // Both values come from the one word with "[2]" after it: the word gives the code 1 and the
  // bracket gives the index.
  EXPECT_EQ(o.frameRef, 1);
  EXPECT_EQ(o.targetIndex, 2);
  EXPECT_EQ(o.postureType, 5);
  EXPECT_EQ(o.directionType, 6);
  EXPECT_EQ(o.damage, std::vector<int32_t>{4});
  EXPECT_EQ(o.textures[0], "spark");

  const std::string path = PathOf("full.3de");
  ASSERT_TRUE(effect.Save(path));
  EXPECT_EQ(common::ToUtf8(Read(path)), common::ToUtf8(text));
  EXPECT_EQ(Read(path), text);
}

TEST_F(EffectWriterTest, ASavedEffectReadsBackToTheSameEffect)
{
  CParticleEffect effect("fx", "fx.3de");
  ASSERT_TRUE(effect.AddObject(0));
  ASSERT_TRUE(effect.AddObject(1));  // empty position track: comes back as one key at 0
  CEmitter& o = effect.objects[0];
  // The mark of 0 is set to differ from -1, the value a key has after reading, since marks are not
  // part of the text. The numbers have few decimals, so they survive the six-decimal text and can
  // be compared exactly later.
  o.posTrack.push_back({3, 1, {1.25f, 2, 3, 4, 5}, 0});
  o.sizeTrack.push_back({0, 0, {0.333333f}, -1});
  // Colour rows carry three components, so the reader fills in the fourth: 0.2 comes back as 1.0
  // here, and 0.9 in the add colour below comes back as 0.0.
  o.mulColorTrack.push_back({0, 1, {0.5f, 0.5f, 0.5f, 0.2f}, -1});  // the fourth component is not kept
  o.addColorTrack.push_back({0, 1, {0.1f, 0.1f, 0.1f, 0.9f}, -1});
  // One third is written as 0.333333, which is off by about 3.3e-7. That is why the check after
  // reading allows 1e-6 instead of asking for equality.
  o.speed = {1.0f / 3.0f, 2};
  o.visible = false;
  o.damage = {1, 2, 3};
  o.targetName = common::ToSjis("的");

  const std::string path = PathOf("round.3de");
  ASSERT_TRUE(effect.Save(path));
  const std::string first = Read(path);
  CParticleEffect again("fx", "fx.3de");
  ASSERT_TRUE(Load(again, first));
  ASSERT_EQ(again.objects.size(), 2u);
  const CEmitter& r = again.objects[0];
  EXPECT_EQ(r.posTrack.size(), 1u);
  EXPECT_EQ(r.posTrack[0].value, o.posTrack[0].value);
  EXPECT_EQ(r.posTrack[0].mark, -1);
  EXPECT_EQ(r.sizeTrack[0].interpolation, 0);
  EXPECT_FLOAT_EQ(r.sizeTrack[0].value.value, 0.333333f);
  EXPECT_EQ(r.mulColorTrack[0].value, (CFrameMulColor{0.5f, 0.5f, 0.5f, 1.0f}));
  EXPECT_EQ(r.addColorTrack[0].value, (CFrameAddColor{0.1f, 0.1f, 0.1f, 0.0f}));
  EXPECT_NEAR(r.speed.value, 1.0f / 3.0f, 1e-6f);  // six decimals
  EXPECT_TRUE(r.visible);                           // not in the text
  EXPECT_EQ(r.damage, o.damage);
  EXPECT_EQ(r.targetName, o.targetName);
  ASSERT_EQ(again.objects[1].posTrack.size(), 1u);
  EXPECT_EQ(again.objects[1].posTrack[0].frame, 0);
  EXPECT_EQ(again.objects[1].name, "Object002");

  // Written again, the same bytes.
  ASSERT_TRUE(again.Save(path));
  // Rounding to six decimals happens in the first save only. The values read back print as the
  // same digits, so saving an unchanged effect repeatedly does not make the file drift.
  EXPECT_EQ(Read(path), first);
}

TEST_F(EffectWriterTest, RefusedSavesLeaveTheFileAsItWas)
{
  struct Row {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Each
    // one damages a single field of an otherwise default object, so a refusal can be traced to
    // that field.
    void (*spoil)(CEmitter&);
  };
  // The codes lie just outside the range that has a word, such as kind 4 after the last kind 3.
  // The texts contain a quote or a line break, which would end the quoted field early. 0x83 is the
  // first half of a two-byte Shift-JIS character, so the closing quote would be taken as its
  // second half.
  const Row rows[] = {
      {"posture type 6", [](CEmitter& o) { o.postureType = 6; }},
      {"kind 4", [](CEmitter& o) { o.kind = 4; }},
      {"move type -1", [](CEmitter& o) { o.moveType = -1; }},
      {"spawn type 3", [](CEmitter& o) { o.spawnType = 3; }},
      {"blend type 4", [](CEmitter& o) { o.blendType = 4; }},
      {"frame reference 2", [](CEmitter& o) { o.frameRef = 2; }},
      {"direction type 7", [](CEmitter& o) { o.directionType = 7; }},
      {"interpolation 3", [](CEmitter& o) { o.alphaTrack.push_back({0, 3, {}, -1}); }},
      {"position interpolation -1", [](CEmitter& o) { o.posTrack.push_back({0, -1, {}, -1}); }},
      {"quote in the name", [](CEmitter& o) { o.name = "a\"b"; }},
      {"line break in the name", [](CEmitter& o) { o.name = "a\r\nb"; }},
      {"line feed in the target name", [](CEmitter& o) { o.targetName = "a\nb"; }},
      {"quote in the polygon name", [](CEmitter& o) { o.polygonName = "\""; }},
      {"quote in a texture name", [](CEmitter& o) { o.textures[31] = "x\"y"; }},
      {"carriage return in a texture name", [](CEmitter& o) { o.textures[0] = "x\r"; }},
      {"lead byte before the closing quote", [](CEmitter& o) { o.polygonName = "rock\x83"; }},
      {"no damage entries", [](CEmitter& o) { o.damage.clear(); }},
  };
  const std::string path = PathOf("kept.3de");
  for (const Row& row : rows) {
    // The file is written anew for each row, so a row that did overwrite it cannot affect the
    // check of the next one.
    ASSERT_TRUE(filesystem::WriteWholeFile(path, std::string_view("old text")));
    CParticleEffect effect("fx", "fx.3de");
    effect.AddObject(0);
    effect.AddObject(1);
    // The second object is the damaged one, so the first has already been turned into text when
    // the fault turns up. Save therefore has to finish the whole text before it touches the file,
    // or "old text" would be lost.
    row.spoil(effect.objects[1]);
    EXPECT_FALSE(effect.Save(path)) << row.what;
    EXPECT_EQ(Read(path), "old text") << row.what;
  }
  // A path that cannot be written.
  ASSERT_TRUE(filesystem::WriteWholeFile(PathOf("file"), std::string_view("x")));
  CParticleEffect effect("fx", "fx.3de");
  // "file" is a regular file, so no folder of that name can be made for the target, and Save has
  // to report the failure.
  EXPECT_FALSE(effect.Save(PathOf("file/inside.3de")));
}

TEST_F(EffectWriterTest, RotationRowsAndLoopFrames)
{
  CParticleEffect effect("fx", "fx.3de");
  effect.AddObject(0);
  effect.objects[0].rotateTrack.push_back({10, 2, {0, 90, 0}, -1});
  std::string text;
  ASSERT_TRUE(CParticleEffect::SaveObject(text, effect.objects[0]));
  EXPECT_NE(text.find(common::ToSjis("\t回転リスト =\r\n\t\t{ 10, 0.000000, 90.000000, 0.000000, 球面線形 }\r\n\r\n")), std::string::npos);

  // An effect without objects is still a valid save. The file then holds nothing but the loop end
  // line, as loopStart was left unset.
  effect.objects.clear();
  effect.loopEnd = 9;
  const std::string path = PathOf("loop.3de");
  ASSERT_TRUE(effect.Save(path));
  EXPECT_EQ(Read(path), common::ToSjis("\tループ終了フレーム = 9\r\n\r\n"));
}

}  // namespace
