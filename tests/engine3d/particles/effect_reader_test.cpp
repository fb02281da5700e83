// The ".3de" reader: defaults, every value form, the millisecond forms, the enumeration
// words, and a table of damaged texts with the messages they give.
#include "tests/engine3d/particles/effect_fixture.h"

namespace {

using namespace engine3d::particles;
using effect_test::Crlf;
using effect_test::EffectTest;

// Feeds short effect texts to CParticleEffect::Load and checks its result, the emitters it filled
// and the messages the fixture collected. The helper below wraps a body in one object named A and
// converts the whole to CP932, the encoding Load reads. A load starts from an empty definition and
// raises changeCount only when it succeeds; a failing one keeps what was complete before the
// fault. Reports empties the collected messages, so a test that loads in a loop has to call it for
// every row.
std::string Object(const std::string& body) { return common::ToSjis("オブジェクト \"A\" = {\r\n" + body + "\r\n}\r\n"); }

class EffectReaderTest : public EffectTest {};

TEST_F(EffectReaderTest, EmptyTextAndLoopFrames)
{
  CParticleEffect effect("fx\\fire", "data\\fx\\fire\\fire.3de");
  // Starting at 7 shows that a load adds one to the counter and does not reset it; even an empty
  // text counts as a successful load.
  effect.changeCount = 7;
  EXPECT_TRUE(Load(effect, ""));
  EXPECT_TRUE(effect.objects.empty());
  EXPECT_EQ(effect.loopStart, -1);
  EXPECT_EQ(effect.loopEnd, -1);
  EXPECT_EQ(effect.changeCount, 8);

  EXPECT_TRUE(Load(effect, common::ToSjis("ループ開始フレーム = 10")));
  EXPECT_EQ(effect.loopStart, 10);
  EXPECT_EQ(effect.loopEnd, -1);
  int32_t start = 0;
  int32_t end = 0;
  // A loop needs both ends. With only the start given, the call fails and writes -1 to both
  // outputs, although loopStart itself is 10.
  EXPECT_FALSE(effect.GetLoopFrame(start, end));
  EXPECT_EQ(start, -1);
  EXPECT_EQ(end, -1);

  // Both // and ; start a comment that runs to the end of the line, a bare LF ends a line too, and
  // the end frame may come before the start.
  EXPECT_TRUE(Load(effect, common::ToSjis("// loop\nループ終了フレーム = 40 ; end\nループ開始フレーム = 10\n")));
  EXPECT_TRUE(effect.GetLoopFrame(start, end));
  EXPECT_EQ(start, 10);
  EXPECT_EQ(end, 40);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(EffectReaderTest, AnObjectWithOneItemKeepsEveryOtherDefault)
{
  CParticleEffect effect("fx", "fx.3de");
  ASSERT_TRUE(Load(effect, Object("個数 = 3")));
  ASSERT_EQ(effect.objects.size(), 1u);
  const CEmitter& o = effect.objects[0];
  EXPECT_EQ(o.name, "A");
  EXPECT_EQ(o.count, 3);
  // These defaults are largely ones that a zero-filled emitter would get wrong, such as 1 for the
  // posture and blend types, and two zero entries rather than an empty damage list.
  EXPECT_EQ(o.postureType, 1);
  EXPECT_EQ(o.blendType, 1);
  EXPECT_TRUE(o.softFogEdge);
  EXPECT_FLOAT_EQ(o.moveCurve.value, 1.0f);
  EXPECT_FLOAT_EQ(o.startSize.value, 1.0f);
  EXPECT_FLOAT_EQ(o.textureAnimFrames, 1.0f);
  EXPECT_EQ(o.damage, (std::vector<int32_t>{0, 0}));
  EXPECT_TRUE(o.posTrack.empty());
}

TEST_F(EffectReaderTest, PositionKeysTakeOptionalInterpolationRadiusAndAngle)
{
  CParticleEffect effect("fx", "fx.3de");
  // A key is a frame and three coordinates, then an optional interpolation word, then an optional
  // radius and angle. The list item and the single 位置 item append to the same track, which gives
  // four keys.
  ASSERT_TRUE(Load(effect, Object("位置リスト = { 0, 1, 2, 3 }, { 10, 1, 2, 3, なし }, { 20, 1.5, -2, 3, 線形, 5, 90 }\r\n"
                                  "位置 = { 30, 0, 0, 0, 球面線形 }")));
  const auto& keys = effect.objects[0].posTrack;
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[0].frame, 0);
  // A key without a word gets interpolation 1, while なし gives 0 and 球面線形 gives 2.
  EXPECT_EQ(keys[0].interpolation, 1);
  EXPECT_EQ(keys[0].value, (CEmitterPos{1, 2, 3, 0, 0}));
  EXPECT_EQ(keys[0].mark, -1);
  EXPECT_EQ(keys[1].interpolation, 0);
  EXPECT_EQ(keys[2].value, (CEmitterPos{1.5f, -2, 3, 5, 90}));
  EXPECT_EQ(keys[3].frame, 30);
  EXPECT_EQ(keys[3].interpolation, 2);
}

TEST_F(EffectReaderTest, EveryValueForm)
{
  CParticleEffect effect("fx", "fx.3de");
  // The raw string has bare LF line ends inside the CR LF wrapper, so one text mixes both.
  ASSERT_TRUE(Load(effect, Object(R"(
    種類 = ポリゴンオブジェクト
    移動タイプ = ベジェ
    生成位置タイプ = 水平面
    生成距離 = 2.5
    サイズリスト = { 0, 2 }, { 10, 3, なし }
    サイズリスト = { 20, 4 }
    Ｘサイズリスト = { 0, 5, 球面線形 }
    Ｙサイズリスト = { 0, 6 }
    アルファリスト = { 5, 0.5 }
    回転リスト = { 0, 10, 20, 30, 線形 }
    乗算カラーリスト = { 0, 0.1, 0.2, 0.3, なし }
    加算カラーリスト = { 0, 0.4, 0.5, 0.6, 線形 }
    開始サイズ = 2, 0.5
    終了サイズ = 3
    オフセットＺ = -1, 2
    速度 = 4, 1
    移動カーブ = 2
    ブレンドタイプ = スクリーン
    ポリゴン = "rock"
    フレーム参照 = ターゲット[ 3 ]
    個数 = 12
    子フレーム = 40
    自由落下 = 5
    質量 = 1.5
    空気抵抗係数 = 0.25
    方向タイプ = 任意平面
    方向 = 0, 1, -1
    方向角度 = 30
    姿勢タイプ = 移動＆飛行方向
    ターゲット名 = "B"
    エミッタ連動タイプ = 2
    ダメージ = 7, 8, 9
    ソフトフォグエッジ = 0
    乱数の種 = 1234
    Ｘ軸自転角度 = 10, 20
    Ｘ軸公転角度 = 1, 2
    アップベクトルタイプ = 1
    停止フレーム = 3
    カーブＸ距離 = 1.5
    子傾き２ = 2
    テクスチャアニメフレーム = 2.5)")));
  const CEmitter& o = effect.objects[0];
  EXPECT_EQ(o.kind, 1);
  EXPECT_EQ(o.moveType, 1);
  EXPECT_EQ(o.spawnType, 2);
  EXPECT_FLOAT_EQ(o.spawnDistance, 2.5f);
  ASSERT_EQ(o.sizeTrack.size(), 3u);  // a repeated list appends
  EXPECT_EQ(o.sizeTrack[1].interpolation, 0);
  EXPECT_FLOAT_EQ(o.sizeTrack[2].value.value, 4.0f);
  EXPECT_EQ(o.sizeXTrack[0].interpolation, 2);
  EXPECT_FLOAT_EQ(o.sizeYTrack[0].value.value, 6.0f);
  EXPECT_EQ(o.alphaTrack[0].frame, 5);
  EXPECT_EQ(o.rotateTrack[0].value, (CEmitterRotate{10, 20, 30}));
  // The text gives three colour components. The fourth is filled with the neutral value, 1 for the
  // multiplied colour and 0 for the added one.
  EXPECT_EQ(o.mulColorTrack[0].value, (CFrameMulColor{0.1f, 0.2f, 0.3f, 1.0f}));
  EXPECT_EQ(o.mulColorTrack[0].interpolation, 0);
  EXPECT_EQ(o.addColorTrack[0].value, (CFrameAddColor{0.4f, 0.5f, 0.6f, 0.0f}));
  EXPECT_FLOAT_EQ(o.startSize.value, 2.0f);
  EXPECT_FLOAT_EQ(o.startSize.range, 0.5f);
  EXPECT_FLOAT_EQ(o.endSize.value, 3.0f);
  // A single number sets the value and leaves the range at 0.
  EXPECT_FLOAT_EQ(o.endSize.range, 0.0f);
  EXPECT_FLOAT_EQ(o.offsetZ.value, -1.0f);
  EXPECT_FLOAT_EQ(o.offsetZ.range, 2.0f);
  EXPECT_FLOAT_EQ(o.speed.range, 1.0f);
  EXPECT_FLOAT_EQ(o.moveCurve.value, 2.0f);
  EXPECT_EQ(o.blendType, 3);
  EXPECT_EQ(o.polygonName, "rock");
  // One item fills two fields: the word sets the kind of reference and the number in brackets the
  // target index.
  EXPECT_EQ(o.frameRef, 1);
  EXPECT_EQ(o.targetIndex, 3);
  EXPECT_EQ(o.count, 12);
  EXPECT_EQ(o.childFrame, 40);
  // The number is read as a flag: 5 counts as true, and 0 turns off the fog edge, which is on by
  // default.
  EXPECT_TRUE(o.freeFall);
  EXPECT_FLOAT_EQ(o.mass, 1.5f);
  EXPECT_FLOAT_EQ(o.airResistance, 0.25f);
  EXPECT_EQ(o.directionType, 5);
  EXPECT_FLOAT_EQ(o.direction[1], 1.0f);
  EXPECT_FLOAT_EQ(o.direction[2], -1.0f);
  EXPECT_FLOAT_EQ(o.directionAngle, 30.0f);
  EXPECT_EQ(o.postureType, 3);
  EXPECT_EQ(o.targetName, "B");
  EXPECT_EQ(o.linkType, 2);
  // The list replaces the default {0, 0}; appending would give five entries.
  EXPECT_EQ(o.damage, (std::vector<int32_t>{7, 8, 9}));
  EXPECT_FALSE(o.softFogEdge);
  EXPECT_EQ(o.randomSeed, 1234);
  // For self rotation the two numbers are start and end, not value and range as in the other
  // pairs.
  EXPECT_FLOAT_EQ(o.startRotX.value, 10.0f);
  EXPECT_FLOAT_EQ(o.endRotX.value, 20.0f);
  EXPECT_FLOAT_EQ(o.textureAnimFrames, 2.5f);
  // Several items, such as 停止フレーム, have no expectation of their own. They are covered by the load
  // succeeding without reports, because an unknown item would be reported and fail it.
  EXPECT_TRUE(Reports().empty());
}

TEST_F(EffectReaderTest, MillisecondFormsAndSelfRotationKeepRanges)
{
  struct Row {
    const char* body;
    float fadeIn;
    float fadeOut;
    float animFrames;
  };
  // Times convert at 30 frames per second: 1000 ms give 30 frames, and 50 ms give 1.5, so the
  // fraction must survive the division.
  const Row rows[] = {
      {"アルファフェードイン時間 = 1000", 30.0f, 0.0f, 1.0f},
      {"アルファフェードイン時間 = 50", 1.5f, 0.0f, 1.0f},
      {"アルファフェードアウト時間 = 100", 0.0f, 3.0f, 1.0f},
      {"テクスチャアニメ時間 = 2000", 0.0f, 0.0f, 60.0f},
      // The product in 64 bits: beyond 2^31 / 30 milliseconds it does not wrap.
      {"アルファフェードイン時間 = 2000000000", 60000000.0f, 0.0f, 1.0f},
      {"アルファフェードイン時間 = -1000", -30.0f, 0.0f, 1.0f},
  };
  for (const Row& row : rows) {
    CParticleEffect effect("fx", "fx.3de");
    // The first item sets value 0 and range 4. The millisecond item after it may replace only a
    // value, so the range of 4 has to survive in every row.
    ASSERT_TRUE(Load(effect, Object(std::string("アルファフェードインフレーム = 0, 4\r\n") + row.body))) << row.body;
    const CEmitter& o = effect.objects[0];
    EXPECT_FLOAT_EQ(o.fadeInFrames.value, row.fadeIn) << row.body;
    EXPECT_FLOAT_EQ(o.fadeInFrames.range, 4.0f) << row.body;  // untouched
    EXPECT_FLOAT_EQ(o.fadeOutFrames.value, row.fadeOut) << row.body;
    EXPECT_FLOAT_EQ(o.textureAnimFrames, row.animFrames) << row.body;
  }
  CParticleEffect effect("fx", "fx.3de");
  // The first item gives value 1 and range 2. The self rotation then overwrites the value with 10
  // and puts 20 in the end rotation, but leaves the range at 2.
  ASSERT_TRUE(Load(effect, Object("開始Ｙ回転角度 = 1, 2\r\nＹ軸自転角度 = 10, 20")));
  EXPECT_FLOAT_EQ(effect.objects[0].startRotY.value, 10.0f);
  EXPECT_FLOAT_EQ(effect.objects[0].startRotY.range, 2.0f);
  EXPECT_FLOAT_EQ(effect.objects[0].endRotY.value, 20.0f);
}

TEST_F(EffectReaderTest, PostureAndDirectionWords)
{
  struct Row {
    const char* body;
    int32_t posture;
    int32_t direction;
    std::vector<std::string> reports;
  };
  // Posture numbers are shifted by one against the stored type, 0 giving 1 and 1 giving 2, and a
  // quoted word works like a bare one. A word that cannot be read is reported, with the same
  // wording for posture and direction, but does not fail the load.
  const Row rows[] = {
      {"姿勢タイプ = 0", 1, 0, {}},
      {"姿勢タイプ = 1", 2, 0, {}},
      {"姿勢タイプ = \"ターゲット\"", 4, 0, {}},
      {"姿勢タイプ = なし\r\n姿勢タイプ = 2", 0, 0, {"解釈不能な方向タイプ【 2 】です"}},
      {"方向タイプ = 生成方向\r\n方向タイプ = 上", 1, 6, {"解釈不能な方向タイプ【 上 】です"}},
  };
  for (const Row& row : rows) {
    CParticleEffect effect("fx", "fx.3de");
    EXPECT_TRUE(Load(effect, Object(row.body))) << row.body;
    EXPECT_EQ(effect.objects.at(0).postureType, row.posture) << row.body;
    EXPECT_EQ(effect.objects.at(0).directionType, row.direction) << row.body;
    EXPECT_EQ(Reports(), row.reports) << row.body;
  }
}

TEST_F(EffectReaderTest, DamagedTextsFailWithTheirMessages)
{
  // Any fault inside an object ends with this message, after the more exact one if there is one.
  const std::string failed = "オブジェクトの読み込みに失敗しました";
  struct Row {
    std::string text;  // UTF-8
    std::vector<std::string> reports;
  };
  // Unlike the helper at the top, this leaves the text in UTF-8, because the loop converts each
  // whole row; converting twice would garble it.
  const auto object = [](const std::string& body) { return "オブジェクト \"A\" = {\r\n" + body + "\r\n}\r\n"; };
  // Faults outside an object give their own messages without the closing one. Inside, a wrong
  // value type or a text that ends early gives just the closing message, while a missing token or
  // an unknown word is named first. A rotation key without an interpolation word fails, although a
  // size key may omit it. The count limit is inclusive: 100001 is refused against 100000.
  const Row rows[] = {
      {"ループ開始フレーム = 1.5", {"ループ開始フレームの読み込みに失敗しました"}},
      {"ループ終了フレーム 3", {"トークン【 = 】がありません", "ループ終了フレームの読み込みに失敗しました"}},
      {"x = 1", {"解析不能な先頭トークン【 x 】が現れました"}},
      {"\"A\"", {"解析不能な先頭トークン【 A 】が現れました"}},
      {"_", {"トークン取得エラー"}},
      {"オブジェクト \"A\" { }", {"トークン【 = 】がありません", failed}},
      {"オブジェクト \"A\" = }", {"トークン【 { 】がありません", failed}},
      {"オブジェクト", {failed}},
      {"オブジェクト \"A\" = { 個数 = 3", {failed}},
      {object("個数 = 1.5"), {failed}},
      {object("色 = 1"), {"解析不能なオブジェクトトークン【 色 】が現れました", failed}},
      {object("個数 3"), {"トークン【 = 】がありません", failed}},
      {object("種類 = 煙"), {"解析不能な種類【 煙 】が現れました", failed}},
      {object("移動タイプ = 曲線"), {"解析不能な移動タイプ【 曲線 】が現れました", failed}},
      {object("生成位置タイプ = 箱"), {"解析不能な生成位置タイプ【 箱 】が現れました", failed}},
      {object("ブレンドタイプ = 減算"), {"解釈不能なブレンドタイプ【 減算 】です", failed}},
      {object("サイズリスト = { 0, 1, 急 }"), {"解析不能な補間タイプ【 急 】が現れました", failed}},
      {object("回転リスト = { 0, 0, 0, 0 }"), {"トークン【 , 】がありません", failed}},
      {object("サイズリスト = { 0, 1 }, }"), {"トークン【 { 】がありません", failed}},
      {object("サイズリスト = { 0, 1 個数 = 3"), {"トークン【 } 】がありません", failed}},
      {object("フレーム参照 = 親"), {failed}},
      {object("フレーム参照 = ターゲット 3"), {"トークン【 [ 】がありません", failed}},
      {object("ターゲット名 = B"), {failed}},
      {object("ダメージ = 1, x"), {failed}},
      {object("個数 = 100001"), {"個数【 100001 】が上限【 100000 】を超えています", failed}},
      {object("テクスチャ = \"a\", "), {failed}},  // the "}" is taken as a name
  };
  for (const Row& row : rows) {
    CParticleEffect effect("fx", "fx.3de");
    effect.changeCount = 0;
    EXPECT_FALSE(Load(effect, common::ToSjis(row.text))) << row.text;
    // The order counts too: the inner message comes before the one for the enclosing item.
    EXPECT_EQ(Reports(), row.reports) << row.text;
    EXPECT_EQ(effect.changeCount, 0) << row.text;
  }
}

TEST_F(EffectReaderTest, AFailedLoadKeepsWhatWasReadBeforeTheFault)
{
  CParticleEffect effect("fx", "fx.3de");
  // Object names may stand without quotes, and an object with no items is valid.
  const std::string text = common::ToSjis("ループ開始フレーム = 5\r\nオブジェクト A = { }\r\nオブジェクト B = { 種類 = 煙 }");
  EXPECT_FALSE(Load(effect, text));
  EXPECT_EQ(effect.loopStart, 5);
  // B failed on its kind, so it is not in the list at all, not even half filled.
  ASSERT_EQ(effect.objects.size(), 1u);
  EXPECT_EQ(effect.objects[0].name, "A");
  // Discards the messages of the failed load, whose wording the table above covers.
  Reports();
  // The next load starts from an empty definition.
  EXPECT_TRUE(Load(effect, ""));
  EXPECT_TRUE(effect.objects.empty());
  EXPECT_EQ(effect.loopStart, -1);
}

TEST_F(EffectReaderTest, TextureAnimationFramesComeFromOneIndexQuery)
{
  struct Row {
    std::set<std::string> files;
    std::vector<std::string> expected;
  };
  // Frames are numbered with two digits from 01 without a gap. The extensions png, tga and bmp
  // count; jpg, a name without extension, a single digit, a subfolder and another folder do not.
  const Row rows[] = {
      {{"fx\\fire_01.png", "fx\\fire_02.tga"}, {"fire", "fire_01", "fire_02"}},
      {{"fx\\fire_02.png"}, {"fire"}},                                   // 01 missing ends the list
      {{"fx\\FIRE_01.BMP", "fx\\fire_03.png"}, {"fire", "fire_01"}},     // case does not matter
      {{"fx\\fire_01.jpg", "fx\\sub\\fire_01.png", "gx\\fire_01.png"}, {"fire"}},
      {{"fx\\fire_1.png", "fx\\fire_01"}, {"fire"}},
  };
  for (const Row& row : rows) {
    effect_test::CFakeFiles files(row.files);
    CParticleEffect effect("fx", "fx.3de");
    // Only the first name is expanded: smoke appears nowhere in the textures and causes no second
    // query.
    ASSERT_TRUE(Load(effect, Object("テクスチャ = \"fire\", \"smoke\""), &files));
    const CEmitter& o = effect.objects[0];
    std::vector<std::string> names;
    for (const std::string& entry : o.textures) {
      // Unused entries of the texture list are empty strings, so they are left out of the
      // comparison.
      if (!entry.empty()) names.push_back(entry);
    }
    EXPECT_EQ(names, row.expected);
    // All frames have to come from a single listing, not from one lookup per number.
    EXPECT_EQ(files.queries, 1);
    EXPECT_EQ(o.GetTextureName(0), "fire");
    EXPECT_EQ(o.GetTextureName(-1), "");
    // The entries run from 0 to 31, and an index on either side gives an empty name.
    EXPECT_EQ(o.GetTextureName(32), "");
  }
  // Thirty-one frames fill the list.
  std::set<std::string> all;
  // Forty files are more than the list can hold, so the frames from 32 on must be left out.
  for (int i = 1; i <= 40; ++i) all.insert("fx\\fire_" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".png");
  effect_test::CFakeFiles files(all);
  CEmitter o;
  // The fake index matches the folder as plain text and refuses a remaining backslash, so the
  // folder it receives must end in one.
  o.LoadTextureAnimation("fire", "fx\\", &files);
  EXPECT_EQ(o.textures[31], "fire_31");
  // Without an index only the name itself.
  o.LoadTextureAnimation("smoke", "fx", nullptr);
  EXPECT_EQ(o.textures[0], "smoke");
  // The emitter still held the fire frames, so an empty second entry shows that a new call clears
  // the old list.
  EXPECT_EQ(o.textures[1], "");
}

}  // namespace
