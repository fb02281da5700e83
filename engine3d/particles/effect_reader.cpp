// The ".3de" text reader: top-level loop frames and objects, each object a brace block of
// "key = form" items in any order. Every fault is reported through the 3D error reporter.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine3d/data/error_reporter.h"
#include "engine3d/particles/particle_effect.h"
#include "engine3d/particles/token_file.h"
#include "foundation/common/sjis.h"
#include "foundation/format/format.h"

namespace engine3d::particles {

namespace {

using data::Report3DError;

// Names the way a key's value is read, not the key itself: several keys may share one entry. The
// two Ignored entries still parse their number, because the tokenizer must stand on the next key
// afterwards.
enum class Item {
  Kind, MoveType, SpawnType, SpawnDistance, Position, Size, SizeX, SizeY, Alpha, Rotate, MulColor, AddColor, Ranged,
  Texture, BlendType, Polygon, FrameRef, Count, FadeInTime, FadeOutTime, TextureAnimTime, TextureAnimFrames, SelfRotX,
  SelfRotY, SelfRotZ, Revolution, ChildFrame, FreeFall, Mass, AirResistance, DirectionType, Direction, DirectionAngle,
  PostureType, TargetName, LinkType, Damage, SoftFogEdge, RandomSeed, IgnoredInt, IgnoredNumber
};

// The member pointer is set only for Item::Ranged entries and stays null for the others; Value
// dereferences it in the Ranged case alone.
struct SItem {
  Item item;
  CParamWithRandRange CEmitter::*ranged = nullptr;
};

// Looked up by the token's view, without a copy.
struct SKeyHash {
  using is_transparent = void;
  // Stored strings and looked-up views both pass through this one function, so equal bytes give
  // equal hashes, which the lookup without a copy depends on.
  size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
};
using ItemTable = std::unordered_map<std::string, SItem, SKeyHash, std::equal_to<>>;

// Built on the first call and shared by later ones. Keys are converted to CP932 here, so a token
// from the file can be compared with them byte for byte.
const ItemTable& Items()
{
  static const ItemTable table = [] {
    ItemTable t;
    auto add = [&t](const char* key, Item item, CParamWithRandRange CEmitter::*ranged = nullptr) {
      t.emplace(common::SJIS(key), SItem{item, ranged});
    };
    add("種類", Item::Kind);
    add("移動タイプ", Item::MoveType);
    add("生成位置タイプ", Item::SpawnType);
    add("生成距離", Item::SpawnDistance);
    // Both spellings fill the same track; the writer uses the second one.
    add("位置", Item::Position);
    add("位置リスト", Item::Position);
    add("サイズリスト", Item::Size);
    add("Ｘサイズリスト", Item::SizeX);
    add("Ｙサイズリスト", Item::SizeY);
    add("アルファリスト", Item::Alpha);
    add("回転リスト", Item::Rotate);
    add("乗算カラーリスト", Item::MulColor);
    add("加算カラーリスト", Item::AddColor);
    add("開始サイズ", Item::Ranged, &CEmitter::startSize);
    add("終了サイズ", Item::Ranged, &CEmitter::endSize);
    add("開始Ｘサイズ", Item::Ranged, &CEmitter::startSizeX);
    add("終了Ｘサイズ", Item::Ranged, &CEmitter::endSizeX);
    add("開始Ｙサイズ", Item::Ranged, &CEmitter::startSizeY);
    add("終了Ｙサイズ", Item::Ranged, &CEmitter::endSizeY);
    add("オフセットＸ", Item::Ranged, &CEmitter::offsetX);
    add("オフセットＹ", Item::Ranged, &CEmitter::offsetY);
    add("オフセットＺ", Item::Ranged, &CEmitter::offsetZ);
    add("アルファフェードインフレーム", Item::Ranged, &CEmitter::fadeInFrames);
    add("アルファフェードアウトフレーム", Item::Ranged, &CEmitter::fadeOutFrames);
    add("速度", Item::Ranged, &CEmitter::speed);
    add("加速度", Item::Ranged, &CEmitter::acceleration);
    add("移動距離", Item::Ranged, &CEmitter::moveDistance);
    add("移動カーブ", Item::Ranged, &CEmitter::moveCurve);
    add("開始Ｘ回転角度", Item::Ranged, &CEmitter::startRotX);
    add("終了Ｘ回転角度", Item::Ranged, &CEmitter::endRotX);
    add("開始Ｙ回転角度", Item::Ranged, &CEmitter::startRotY);
    add("終了Ｙ回転角度", Item::Ranged, &CEmitter::endRotY);
    add("開始Ｚ回転角度", Item::Ranged, &CEmitter::startRotZ);
    add("終了Ｚ回転角度", Item::Ranged, &CEmitter::endRotZ);
    add("テクスチャ", Item::Texture);
    add("ブレンドタイプ", Item::BlendType);
    add("ポリゴン", Item::Polygon);
    add("フレーム参照", Item::FrameRef);
    add("個数", Item::Count);
    // The two fade times set the same fields as the fade frame keys above, but only their value
    // and not their range. If an object has both forms, the later one in the text wins.
    add("アルファフェードイン時間", Item::FadeInTime);
    add("アルファフェードアウト時間", Item::FadeOutTime);
    // Time and frame count end in the same field, the time after conversion to frames.
    add("テクスチャアニメ時間", Item::TextureAnimTime);
    add("テクスチャアニメフレーム", Item::TextureAnimFrames);
    add("Ｘ軸自転角度", Item::SelfRotX);
    add("Ｙ軸自転角度", Item::SelfRotY);
    add("Ｚ軸自転角度", Item::SelfRotZ);
    // The emitter has no field filled from these six keys: each one's pair of numbers is read and
    // dropped.
    for (const char* key : {"Ｘ軸公転角度", "Ｘ軸公転距離", "Ｙ軸公転角度", "Ｙ軸公転距離", "Ｚ軸公転角度", "Ｚ軸公転距離"}) {
      add(key, Item::Revolution);
    }
    add("子フレーム", Item::ChildFrame);
    add("自由落下", Item::FreeFall);
    add("質量", Item::Mass);
    add("空気抵抗係数", Item::AirResistance);
    add("方向タイプ", Item::DirectionType);
    add("方向", Item::Direction);
    add("方向角度", Item::DirectionAngle);
    add("姿勢タイプ", Item::PostureType);
    add("ターゲット名", Item::TargetName);
    add("エミッタ連動タイプ", Item::LinkType);
    add("ダメージ", Item::Damage);
    add("ソフトフォグエッジ", Item::SoftFogEdge);
    add("乱数の種", Item::RandomSeed);
    for (const char* key : {"アップベクトルタイプ", "停止フレーム", "子移動方向タイプ"}) add(key, Item::IgnoredInt);
    for (const char* key : {"カーブＸ距離", "カーブＹ距離", "カーブＺ距離", "子傾き", "子傾き２"}) add(key, Item::IgnoredNumber);
    return t;
  }();
  return table;
}

using WordList = std::vector<std::string>;

// The CP932 forms of enumeration words, converted once.
WordList Words(std::initializer_list<const char*> utf8)
{
  WordList words;
  for (const char* word : utf8) words.emplace_back(common::ToSjis(word));
  return words;
}

// Passes on what the reporter returns, so a caller can report and leave in one statement. The
// format is converted to CP932 because the token inserted into it already has that encoding.
bool ReportToken(const char* format, std::string_view token) { return Report3DError(Format(common::SJIS(format), token)); }

// The words of the enumerations, in code order.
struct SEnumerationWords {
  // The position of a word is the number stored in the object, so inserting or reordering words
  // here changes what existing files load as.
  WordList kinds = Words({"ビルボード", "ポリゴンオブジェクト", "カメラ", "カメラ振動"});
  WordList moveTypes = Words({"直線", "ベジェ"});
  WordList spawnTypes = Words({"標準", "球", "水平面"});
  WordList blendTypes = Words({"標準", "加算", "乗算", "スクリーン"});
  WordList frameRefs = Words({"エフェクト", "ターゲット"});
  WordList directionTypes = Words({"ランダム", "指定方向", "エミッタ方向", "エミッタ逆方向", "エミッタ座標系", "任意平面", "生成方向"});
  // An exception to the code order: the digits are second spellings of the word before them, so
  // Value maps the index through kCodes.
  WordList postureTypes = Words({"なし", "カメラ", "0", "移動方向", "1", "移動＆飛行方向", "ターゲット", "飛行＆エミッタ移動方向"});
};

// The conversion to CP932 runs once, at the first object read, and not for each item.
const SEnumerationWords& EnumerationWords()
{
  static const SEnumerationWords words;
  return words;
}

// The reading of one object's items, over the tokenizer of the whole text.
class CObjectReader {
public:
  // Keeps references only, so the tokenizer and the object must outlive the reader.
  CObjectReader(CTokenFile& tokens, CEmitter& object) : m_tokens(tokens), m_object(object) {}

  // The expected texts are literals: their length is known without a scan.
  template <size_t N>
  bool Expect(const char (&text)[N])
  {
    // N counts the terminating zero of the literal, which the token does not have, hence N - 1.
    if (m_tokens.MatchNext(std::string_view(text, N - 1))) return true;
    return ReportToken("トークン【 %s 】がありません", text);
  }
  bool Comma() { return Expect(","); }

  // A token of any kind; its text.
  bool Any(std::string& text)
  {
    int kind = CTokenFile::kError;
    return m_tokens.GetToken(text, kind);
  }

  // A word of `words`: its index, or -1 with the token in `text` (a view of the text).
  bool Word(const WordList& words, int& index, std::string_view& text)
  {
    int kind = CTokenFile::kError;
    if (!m_tokens.GetTokenView(text, kind)) return false;
    // An unknown word still returns true, with index -1; false means that no token could be read.
    // The caller decides whether an unknown word ends the load, as in Enumeration, or is only
    // reported, as for the direction and posture types.
    index = -1;
    for (size_t i = 0; i < words.size(); ++i) {
      if (text == words[i]) {
        index = static_cast<int>(i);
        break;
      }
    }
    return true;
  }

  // A word that must be one of `words`, or the object fails with `message`.
  bool Enumeration(const WordList& words, const char* message, int32_t& out)
  {
    int index = -1;
    std::string_view word;
    if (!Word(words, index, word)) return false;
    // On an unknown word `out` keeps its earlier value.
    if (index < 0) return ReportToken(message, word);
    out = index;
    return true;
  }

  // Gives 0 for none, 1 for linear and 2 for spherical linear.
  bool Interpolation(int32_t& out)
  {
    static const WordList kWords = Words({"なし", "線形", "球面線形"});
    return Enumeration(kWords, "解析不能な補間タイプ【 %s 】が現れました", out);
  }

  // Reads "value" or "value, range". "2.5, 0.5" gives value 2.5 and range 0.5, while "2.5" alone
  // sets the range to 0, whatever it was before. The parameter is changed only after everything
  // has been read.
  bool Ranged(CParamWithRandRange& param)
  {
    float value = 0.0f;
    float range = 0.0f;
    if (!m_tokens.GetFloat(value)) return false;
    if (m_tokens.MatchNext(",") && !m_tokens.GetFloat(range)) return false;
    param.value = value;
    param.range = range;
    return true;
  }

  // The && chain reads strictly left to right and stops at the first fault, so `a` may already be
  // set when the pair fails.
  bool Pair(float& a, float& b) { return m_tokens.GetFloat(a) && Comma() && m_tokens.GetFloat(b); }

  // item { "," item }
  template <class ReadItem>
  bool List(ReadItem readItem)
  {
    // At least one item is required, and a comma must be followed by another, so neither an empty
    // list nor a trailing comma is accepted. The list ends at the first token that is not a comma;
    // that token must remain unread, since it is the next key or the closing brace.
    do {
      if (!readItem()) return false;
    } while (m_tokens.MatchNext(","));
    return true;
  }

  // Reads { frame, x, y, z }, optionally followed by an interpolation word, and after that word
  // optionally by radius and angle. Radius and angle cannot be given without the interpolation.
  // Parts left out keep the values of a fresh key.
  bool PositionKey()
  {
    TrackKey<CEmitterPos> key;
    if (!Expect("{") || !m_tokens.GetInt(key.frame) || !Comma() || !m_tokens.GetFloat(key.value.x) || !Comma() ||
        !m_tokens.GetFloat(key.value.y) || !Comma() || !m_tokens.GetFloat(key.value.z)) {
      return false;
    }
    if (m_tokens.MatchNext(",")) {
      if (!Interpolation(key.interpolation)) return false;
      if (m_tokens.MatchNext(",") && !Pair(key.value.radius, key.value.angle)) return false;
    }
    if (!Expect("}")) return false;
    // Added only after the closing brace, so a broken key never enters the track. Keys are
    // appended in file order without sorting, and a repeated item in the same object extends the
    // track.
    m_object.posTrack.push_back(key);
    return true;
  }

  // Reads { frame, value } with an optional interpolation word, for the size and alpha tracks.
  template <class T>
  bool ScalarKey(KeyTrack<T>& track)
  {
    TrackKey<T> key;
    if (!Expect("{") || !m_tokens.GetInt(key.frame) || !Comma() || !m_tokens.GetFloat(key.value.value)) return false;
    if (m_tokens.MatchNext(",") && !Interpolation(key.interpolation)) return false;
    if (!Expect("}")) return false;
    track.push_back(key);
    return true;
  }

  // { frame, a, b, c, interpolation }, all required.
  template <class T>
  bool TripleKey(KeyTrack<T>& track, float T::*a, float T::*b, float T::*c)
  {
    // The member pointers say which fields the three numbers go to, so rotation and both colour
    // tracks share this reader. Unlike in ScalarKey, leaving out the interpolation is a fault.
    TrackKey<T> key;
    if (!Expect("{") || !m_tokens.GetInt(key.frame) || !Comma() || !m_tokens.GetFloat(key.value.*a) || !Comma() ||
        !m_tokens.GetFloat(key.value.*b) || !Comma() || !m_tokens.GetFloat(key.value.*c) || !Comma() ||
        !Interpolation(key.interpolation) || !Expect("}")) {
      return false;
    }
    track.push_back(key);
    return true;
  }

  // Milliseconds into frames at 30 per second; the product in 64 bits.
  bool Milliseconds(float& out)
  {
    int32_t ms = 0;
    if (!m_tokens.GetInt(ms)) return false;
    // 500 ms gives 500 * 30 = 15000, times 0.001 = 15 frames. In 32 bits the product would
    // overflow from about 71.6 million ms, roughly 20 hours.
    out = static_cast<float>(int64_t{ms} * kFramesPerSecond) * 0.001f;
    return true;
  }

  bool Value(const SItem& entry, const IEffectFileIndex* files, const std::string& folder);

private:
  CTokenFile& m_tokens;
  CEmitter& m_object;
};

// Reads what follows "=" for one key and stores it in the object. False ends the object, and
// LoadObject then drops it, so cases may write fields directly without undoing them on a fault.
// `folder` and `files` are used only by the texture item.
bool CObjectReader::Value(const SItem& entry, const IEffectFileIndex* files, const std::string& folder)
{
  const SEnumerationWords& words = EnumerationWords();
  CEmitter& o = m_object;
  std::string text;
  std::string_view word;
  float ignoredA = 0.0f;
  float ignoredB = 0.0f;
  int32_t ignoredInt = 0;
  switch (entry.item) {
    case Item::Kind:
      return Enumeration(words.kinds, "解析不能な種類【 %s 】が現れました", o.kind);
    case Item::MoveType:
      return Enumeration(words.moveTypes, "解析不能な移動タイプ【 %s 】が現れました", o.moveType);
    case Item::SpawnType:
      return Enumeration(words.spawnTypes, "解析不能な生成位置タイプ【 %s 】が現れました", o.spawnType);
    case Item::SpawnDistance:
      return m_tokens.GetFloat(o.spawnDistance);
    case Item::Position:
      return List([this] { return PositionKey(); });
    case Item::Size:
      return List([this] { return ScalarKey(m_object.sizeTrack); });
    case Item::SizeX:
      return List([this] { return ScalarKey(m_object.sizeXTrack); });
    case Item::SizeY:
      return List([this] { return ScalarKey(m_object.sizeYTrack); });
    case Item::Alpha:
      return List([this] { return ScalarKey(m_object.alphaTrack); });
    case Item::Rotate:
      return List([this] { return TripleKey(m_object.rotateTrack, &CEmitterRotate::x, &CEmitterRotate::y, &CEmitterRotate::z); });
    case Item::MulColor:
      return List([this] { return TripleKey(m_object.mulColorTrack, &CFrameMulColor::r, &CFrameMulColor::g, &CFrameMulColor::b); });
    case Item::AddColor:
      return List([this] { return TripleKey(m_object.addColorTrack, &CFrameAddColor::r, &CFrameAddColor::g, &CFrameAddColor::b); });
    case Item::Ranged:
      // The table entry picks the field of this object, so one case serves every key with a value
      // and a range.
      return Ranged(o.*entry.ranged);
    case Item::Texture: {
      if (!Any(text)) return false;
      std::string dropped;
      // Further names after the first are consumed but not kept; without this loop the comma would
      // be taken for the next key. Only the first name goes to LoadTextureAnimation.
      while (m_tokens.MatchNext(",")) {
        if (!Any(dropped)) return false;
      }
      o.LoadTextureAnimation(text, folder, files);
      return true;
    }
    case Item::BlendType:
      return Enumeration(words.blendTypes, "解釈不能なブレンドタイプ【 %s 】です", o.blendType);
    case Item::Polygon:
      if (!Any(text)) return false;
      o.polygonName = text;
      return true;
    case Item::FrameRef: {
      int index = -1;
      if (!Word(words.frameRefs, index, word)) return false;
      if (index == 0) {
        o.frameRef = kFrameRefEffect;
        return true;
      }
      // An unknown word has index -1 and fails here too. For the target word the index follows in
      // brackets: ターゲット[2] sets targetIndex to 2, and frameRef changes only after the closing
      // bracket.
      if (index != 1 || !Expect("[") || !m_tokens.GetInt(o.targetIndex) || !Expect("]")) return false;
      o.frameRef = kFrameRefTarget;
      return true;
    }
    case Item::Count: {
      int32_t count = 0;
      if (!m_tokens.GetInt(count)) return false;
      // A count equal to the limit is accepted. The check runs on a local, so a refused count
      // never reaches the object.
      if (count > kMaxParticleCount) {
        return Report3DError(Format(common::SJIS("個数【 %d 】が上限【 %d 】を超えています"), count, kMaxParticleCount));
      }
      o.count = count;
      return true;
    }
    case Item::FadeInTime:
      // Only the value is set; a range read earlier from the fade frame key stays.
      return Milliseconds(o.fadeInFrames.value);
    case Item::FadeOutTime:
      return Milliseconds(o.fadeOutFrames.value);
    case Item::TextureAnimTime:
      return Milliseconds(o.textureAnimFrames);
    case Item::TextureAnimFrames:
      return m_tokens.GetFloat(o.textureAnimFrames);
    case Item::SelfRotX:
      return Pair(o.startRotX.value, o.endRotX.value);
    case Item::SelfRotY:
      return Pair(o.startRotY.value, o.endRotY.value);
    case Item::SelfRotZ:
      return Pair(o.startRotZ.value, o.endRotZ.value);
    case Item::Revolution:
      return Pair(ignoredA, ignoredB);
    case Item::ChildFrame:
      return m_tokens.GetInt(o.childFrame);
    case Item::FreeFall:
      if (!m_tokens.GetInt(ignoredInt)) return false;
      // Stored as a number in the file: 0 is off, any other number is on.
      o.freeFall = ignoredInt != 0;
      return true;
    case Item::Mass:
      return m_tokens.GetFloat(o.mass);
    case Item::AirResistance:
      return m_tokens.GetFloat(o.airResistance);
    case Item::DirectionType: {
      int index = -1;
      if (!Word(words.directionTypes, index, word)) return false;
      if (index < 0) {
        // Unlike the kind or blend type, an unknown direction type is reported but does not fail
        // the object, which keeps the direction type it had.
        ReportToken("解釈不能な方向タイプ【 %s 】です", word);
      } else {
        o.directionType = index;
      }
      return true;
    }
    case Item::Direction:
      return m_tokens.GetFloat(o.direction[0]) && Comma() && m_tokens.GetFloat(o.direction[1]) && Comma() &&
             m_tokens.GetFloat(o.direction[2]);
    case Item::DirectionAngle:
      return m_tokens.GetFloat(o.directionAngle);
    case Item::PostureType: {
      // Indexed by position in postureTypes, so both lists must keep the same length and order.
      // The word "1" is at index 4 and gives code 2, the same as 移動方向 at index 3.
      static constexpr int32_t kCodes[] = {0, 1, 1, 2, 2, 3, 4, 5};
      int index = -1;
      if (!Word(words.postureTypes, index, word)) return false;
      if (index < 0) {
        ReportToken("解釈不能な方向タイプ【 %s 】です", word);
      } else {
        o.postureType = kCodes[index];
      }
      return true;
    }
    case Item::TargetName: {
      int kind = CTokenFile::kError;
      // Only a string token is accepted here, while texture and polygon names may be a token of
      // any kind.
      if (!m_tokens.GetToken(text, kind) || kind != CTokenFile::kString) return false;
      o.targetName = text;
      return true;
    }
    case Item::LinkType:
      return m_tokens.GetInt(o.linkType);
    case Item::Damage:
      // A damage item replaces the list the object had, whereas the key tracks are appended to.
      o.damage.clear();
      return List([this] {
        int32_t value = 0;
        if (!m_tokens.GetInt(value)) return false;
        m_object.damage.push_back(value);
        return true;
      });
    case Item::SoftFogEdge:
      if (!m_tokens.GetInt(ignoredInt)) return false;
      o.softFogEdge = ignoredInt != 0;
      return true;
    case Item::RandomSeed:
      return m_tokens.GetInt(o.randomSeed);
    case Item::IgnoredInt:
      return m_tokens.GetInt(ignoredInt);
    case Item::IgnoredNumber:
      return m_tokens.GetFloat(ignoredA);
  }
  // Each case above returns, so this is reached only with a value outside the enumeration.
  return false;
}

}  // namespace

// Reads a name, "=" and a brace block; the caller has already consumed the leading object word.
// The object is built in a local and joins `objects` only at its closing brace, so a fault or an
// early end of the text adds nothing.
bool CParticleEffect::LoadObject(CTokenFile& tokens, const IEffectFileIndex* files)
{
  CEmitter object;
  CObjectReader reader(tokens, object);
  std::string token;
  int kind = CTokenFile::kError;
  if (!tokens.GetToken(token, kind)) return false;
  object.name = token;
  if (!reader.Expect("=") || !reader.Expect("{")) return false;
  const ItemTable& items = Items();
  for (;;) {
    std::string_view key;
    if (!tokens.GetTokenView(key, kind)) return false;
    if (key == "}") {
      objects.push_back(std::move(object));
      return true;
    }
    const auto found = items.find(key);
    // An unknown key ends the object: the form of a value follows from its key, so there is no
    // telling how many tokens to skip.
    if (found == items.end()) return ReportToken("解析不能なオブジェクトトークン【 %s 】が現れました", key);
    // `name` is the effect's own name, not the object's; it is what Value receives as the folder.
    if (!reader.Expect("=") || !reader.Value(found->second, files, name)) return false;
  }
}

// The effect is cleared before reading, so a failed load does not bring back the old content, and
// objects completed before the fault stay in the list. changeCount is raised here only when the
// whole text has been read.
bool CParticleEffect::Load(const void* text, size_t length, const IEffectFileIndex* files)
{
  Clear();
  CTokenFile tokens(text, length);
  const std::string loopStartKey = common::SJIS("ループ開始フレーム");
  const std::string loopEndKey = common::SJIS("ループ終了フレーム");
  const std::string objectKey = common::SJIS("オブジェクト");
  std::string token;
  for (;;) {
    // Reset on each pass, so an end seen earlier cannot be mistaken for the result of this read.
    int kind = CTokenFile::kError;
    if (!tokens.GetToken(token, kind)) {
      // The end of the text is a normal finish only here, between top-level entries; inside an
      // object it is a fault.
      if (kind == CTokenFile::kEnd) {
        ++changeCount;
        return true;
      }
      return Report3DError(common::SJIS("トークン取得エラー"));
    }
    if (token == loopStartKey || token == loopEndKey) {
      // Both loop keys share the parsing, and `start` picks the field and the message. A missing
      // "=" or a bad number leaves the branch through the report below, with the field unchanged.
      const bool start = token == loopStartKey;
      int32_t frame = 0;
      if (!tokens.MatchNext("=")) ReportToken("トークン【 %s 】がありません", "=");
      else if (tokens.GetInt(frame)) {
        (start ? loopStart : loopEnd) = frame;
        continue;
      }
      return Report3DError(common::SJIS(start ? "ループ開始フレームの読み込みに失敗しました" : "ループ終了フレームの読み込みに失敗しました"));
    }
    if (token == objectKey) {
      if (!LoadObject(tokens, files)) return Report3DError(common::SJIS("オブジェクトの読み込みに失敗しました"));
      continue;
    }
    // Nothing is skipped at the top level: an unknown leading token ends the load.
    return ReportToken("解析不能な先頭トークン【 %s 】が現れました", token);
  }
}

}  // namespace engine3d::particles
