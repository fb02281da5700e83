// The ".3de" text writer: CR LF line ends, TAB indentation, "%f" numbers and a fixed order
// of keys, built whole in memory and written in one replacement of the file.
#include <string>

#include "engine3d/particles/particle_effect.h"
#include "foundation/common/sjis.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/format/format.h"
#include "platform/text/encoding.h"

namespace engine3d::particles {

namespace {

// Keys are UTF-8 in the source but must reach the file as CP932, the encoding the reader compares
// in.
const char* S(const char* utf8) { return common::SJIS(utf8); }

// The format has no escapes: a quoted text holding a quote or a line break would not
// read back as one token, nor one whose last lead byte would pair with the closing quote.
bool Quotable(std::string_view text)
{
  // A byte search is enough here: the second byte of a CP932 pair is 0x40 or above, so it can
  // never look like a quote, CR or LF.
  if (text.find_first_of("\"\r\n") != std::string_view::npos) return false;
  // Steps over whole characters. In a text of "a" and a lone lead byte, i goes 0, 1, 3 and passes
  // the size of 2, so the text is refused. An empty text passes and is written as "".
  size_t i = 0;
  while (i < text.size()) i += platform::text::IsSjisLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
  return i == text.size();
}

// Appends to a string owned by the caller, which must outlive this object. Nothing is taken back
// on failure, so after a false result the string may end in half an entry.
class CTextOut {
public:
  explicit CTextOut(std::string& out) : m_out(out) {}

  // Formatted into one kept buffer, then appended: no new string per line.
  template <class... Args>
  void Put(const char* format, const Args&... args)
  {
    TryFormat(m_line, format, args...);
    m_out += m_line;
  }
  // Bypasses the formatter, so a percent sign in a name is written as it stands.
  void Raw(std::string_view text) { m_out += text; }

  // "\t<key> = <value>\r\n\r\n"
  void Int(const char* key, int32_t value) { Put("\t%s = %d\r\n\r\n", S(key), value); }
  // "%f" keeps six decimals, so 0.0000001 is written as 0.000000 and reads back as 0.
  void Float(const char* key, float value) { Put("\t%s = %f\r\n\r\n", S(key), value); }
  void Ranged(const char* key, const CParamWithRandRange& p) { Put("\t%s = %f, %f\r\n\r\n", S(key), p.value, p.range); }
  // "\t<key> =\r\n\t\t<word>\r\n" plus a blank line when asked; false without a word.
  bool Word(const char* key, const char* word, bool blankLine)
  {
    // A null word means the stored code has no name in the format; nothing is written and the save
    // fails.
    if (!word) return false;
    Put("\t%s =\r\n\t\t%s\r\n", S(key), word);
    if (blankLine) Raw("\r\n");
    return true;
  }
  bool Quoted(std::string_view text)
  {
    // Checked before the opening quote, so a refused text leaves no part of itself in the output.
    if (!Quotable(text)) return false;
    Raw("\"");
    Raw(text);
    Raw("\"");
    return true;
  }

  // The head, the rows joined by ",\r\n", a blank line; nothing for an empty track.
  template <class T, class Row>
  bool List(const char* key, const KeyTrack<T>& track, Row row)
  {
    // The key is left out as well, because the reader demands at least one item after "=".
    if (track.empty()) return true;
    Put("\t%s =\r\n", S(key));
    for (size_t i = 0; i < track.size(); ++i) {
      if (i > 0) Raw(",\r\n");
      const char* word = InterpolationWord(track[i].interpolation);
      if (!word) return false;
      row(track[i], word);
    }
    Raw("\r\n\r\n");
    return true;
  }

private:
  std::string& m_out;
  std::string m_line;
};

// Writes rows such as { 10, 1.500000, 線形 }, the form ScalarKey reads.
template <class T>
bool ScalarList(CTextOut& out, const char* key, const KeyTrack<T>& track)
{
  return out.List(key, track, [&out](const TrackKey<T>& k, const char* word) { out.Put("\t\t{ %d, %f, %s }", k.frame, k.value.value, word); });
}

template <class T>
bool TripleList(CTextOut& out, const char* key, const KeyTrack<T>& track, float T::*a, float T::*b, float T::*c)
{
  return out.List(key, track, [&](const TrackKey<T>& k, const char* word) {
    out.Put("\t\t{ %d, %s, %s }", k.frame, Format("%f, %f, %f", k.value.*a, k.value.*b, k.value.*c), word);
  });
}

}  // namespace

// Writes one object in the form LoadObject reads. Codes without a word, names that cannot be
// quoted and an empty damage list make it return false with `text` partly extended; Save then
// discards the whole text.
bool CParticleEffect::SaveObject(std::string& text, const CEmitter& o)
{
  CTextOut out(text);
  out.Put("%s ", S("オブジェクト"));
  if (!out.Quoted(o.name)) return false;
  out.Raw(" = {\r\n");
  if (!out.Word("種類", KindWord(o.kind), true) || !out.Word("移動タイプ", MoveTypeWord(o.moveType), true) ||
      !out.Word("生成位置タイプ", SpawnTypeWord(o.spawnType), true)) {
    return false;
  }
  out.Float("生成距離", o.spawnDistance);

  // An empty position track is written as one key at frame 0.
  KeyTrack<CEmitterPos> position = o.posTrack;
  // Works on a copy, so the object itself stays as it is. After a save and a load, though, a track
  // that was empty holds one key.
  if (position.empty()) position.push_back(TrackKey<CEmitterPos>{});
  // The && chain fixes the order of the lists in the file and stops at the first one with an
  // unknown interpolation code.
  const bool listsWritten =
      out.List("位置リスト", position,
               [&out](const TrackKey<CEmitterPos>& k, const char* word) {
                 out.Put("\t\t{ %d, %f, %f, %f, %s, %f, %f }", k.frame, k.value.x, k.value.y, k.value.z, word, k.value.radius,
                         k.value.angle);
               }) &&
      ScalarList(out, "サイズリスト", o.sizeTrack) && ScalarList(out, "Ｘサイズリスト", o.sizeXTrack) &&
      ScalarList(out, "Ｙサイズリスト", o.sizeYTrack) &&
      TripleList(out, "回転リスト", o.rotateTrack, &CEmitterRotate::x, &CEmitterRotate::y, &CEmitterRotate::z) &&
      ScalarList(out, "アルファリスト", o.alphaTrack) &&
      TripleList(out, "乗算カラーリスト", o.mulColorTrack, &CFrameMulColor::r, &CFrameMulColor::g, &CFrameMulColor::b) &&
      TripleList(out, "加算カラーリスト", o.addColorTrack, &CFrameAddColor::r, &CFrameAddColor::g, &CFrameAddColor::b);
  if (!listsWritten) return false;

  out.Ranged("開始サイズ", o.startSize);
  out.Ranged("終了サイズ", o.endSize);
  out.Ranged("開始Ｘサイズ", o.startSizeX);
  out.Ranged("終了Ｘサイズ", o.endSizeX);
  out.Ranged("開始Ｙサイズ", o.startSizeY);
  out.Ranged("終了Ｙサイズ", o.endSizeY);
  out.Ranged("オフセットＸ", o.offsetX);
  out.Ranged("オフセットＹ", o.offsetY);
  out.Ranged("オフセットＺ", o.offsetZ);

  out.Put("\t%s =\r\n", S("テクスチャ"));
  // Every name is written, though on loading only the first is handed to LoadTextureAnimation.
  for (size_t i = 0; i < o.textures.size(); ++i) {
    if (i > 0) out.Raw(",\r\n");
    out.Raw("\t\t");
    if (!out.Quoted(o.textures[i])) return false;
  }
  out.Raw("\r\n");

  if (!out.Word("ブレンドタイプ", BlendTypeWord(o.blendType), true)) return false;
  // Uses the frame key and not the one in milliseconds, so the stored number needs no conversion.
  out.Float("テクスチャアニメフレーム", o.textureAnimFrames);
  out.Put("\t%s =\r\n\t\t", S("ポリゴン"));
  if (!out.Quoted(o.polygonName)) return false;
  out.Raw("\r\n\r\n");

  out.Put("\t%s =\r\n", S("フレーム参照"));
  // Mirrors the reader's two forms: the plain effect word, or the target word with its index, as
  // in ターゲット[2]. Any other value fails the save.
  if (o.frameRef == kFrameRefEffect) {
    out.Put("\t\t%s\r\n", S("エフェクト"));
  } else if (o.frameRef == kFrameRefTarget) {
    out.Put("\t\t%s[%d]\r\n", S("ターゲット"), o.targetIndex);
  } else {
    return false;
  }
  out.Raw("\r\n");

  out.Int("個数", o.count);
  // The frame keys carry value and range; the time keys the reader also accepts would lose the
  // range.
  out.Ranged("アルファフェードインフレーム", o.fadeInFrames);
  out.Ranged("アルファフェードアウトフレーム", o.fadeOutFrames);
  // The object keeps no revolution values, so zeros are written. Two numbers per key are needed
  // because the reader takes a pair for each.
  for (const char* key : {"Ｘ軸公転角度", "Ｙ軸公転角度", "Ｚ軸公転角度", "Ｘ軸公転距離", "Ｙ軸公転距離", "Ｚ軸公転距離"}) {
    out.Put("\t%s =\r\n\t\t0.000000,\r\n\t\t0.000000\r\n", S(key));
  }
  out.Int("子フレーム", o.childFrame);
  out.Ranged("速度", o.speed);
  out.Ranged("加速度", o.acceleration);
  out.Ranged("移動距離", o.moveDistance);
  out.Ranged("移動カーブ", o.moveCurve);
  out.Int("自由落下", o.freeFall ? 1 : 0);
  out.Float("質量", o.mass);
  out.Float("空気抵抗係数", o.airResistance);
  // Rotation that was read from the self-rotation keys is also written here, as separate start and
  // end items with their ranges.
  out.Ranged("開始Ｘ回転角度", o.startRotX);
  out.Ranged("終了Ｘ回転角度", o.endRotX);
  out.Ranged("開始Ｙ回転角度", o.startRotY);
  out.Ranged("終了Ｙ回転角度", o.endRotY);
  out.Ranged("開始Ｚ回転角度", o.startRotZ);
  out.Ranged("終了Ｚ回転角度", o.endRotZ);
  if (!out.Word("姿勢タイプ", PostureTypeWord(o.postureType), false)) return false;
  // The quotes are required, since the reader accepts only a string token for this key.
  out.Put("\t%s = ", S("ターゲット名"));
  if (!out.Quoted(o.targetName)) return false;
  out.Raw("\r\n");
  out.Put("\t%s =\r\n\t\t%d\r\n", S("エミッタ連動タイプ"), o.linkType);
  if (!out.Word("方向タイプ", DirectionTypeWord(o.directionType), false)) return false;
  out.Put("\t%s =\r\n\t\t%f, %f, %f\r\n", S("方向"), o.direction[0], o.direction[1], o.direction[2]);
  out.Float("方向角度", o.directionAngle);
  // An empty list would leave "=" without a value: the text would not read back.
  if (o.damage.empty()) return false;
  out.Put("\t%s =\r\n", S("ダメージ"));
  for (size_t i = 0; i < o.damage.size(); ++i) {
    if (i > 0) out.Raw(",\r\n");
    out.Put("\t\t%d", o.damage[i]);
  }
  out.Raw("\r\n");
  out.Int("ソフトフォグエッジ", o.softFogEdge ? 1 : 0);
  out.Int("乱数の種", o.randomSeed);
  // This brace is what makes LoadObject accept the object and add it to the list.
  out.Raw("}\r\n\r\n");
  return true;
}

// The file is written only after every object has been turned into text, so an object that cannot
// be saved leaves an existing file untouched.
bool CParticleEffect::Save(std::string_view filePath) const
{
  std::string text;
  // -1 stands for no loop frame, and its key is then left out.
  if (loopStart != -1) text += Format("\t%s = %d\r\n\r\n", S("ループ開始フレーム"), loopStart);
  if (loopEnd != -1) text += Format("\t%s = %d\r\n\r\n", S("ループ終了フレーム"), loopEnd);
  for (const CEmitter& object : objects) {
    if (!SaveObject(text, object)) return false;
  }
  return filesystem::WriteWholeFile(filePath, std::string_view(text));
}

}  // namespace engine3d::particles
