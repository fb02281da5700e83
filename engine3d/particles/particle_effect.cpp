/*
 * Maps enumeration codes to the words of the effect text, and holds the operations on an effect's
 * object list. An emitter derives its frame range from its position keys, particle count and
 * `childFrame`, and the effect joins those ranges into one. Adding or deleting an object raises
 * `changeCount`, which a view compares with the count it was built from; `Clear` leaves that count
 * alone.
 */
#include "engine3d/particles/particle_effect.h"

#include <algorithm>
#include <cctype>

#include "foundation/common/path_text.h"
#include "foundation/common/sjis.h"
#include "foundation/format/format.h"

namespace engine3d::particles {

namespace {

// The code is the index into the list, so the order of the words in each caller is part of the
// format. A code outside the list gives null: with four blend words, 3 finds the last and 4 or -1
// finds none.
const char* WordOf(std::initializer_list<const char*> words, int32_t code)
{
  if (code < 0 || static_cast<size_t>(code) >= words.size()) return nullptr;
  return common::SJIS(words.begin()[code]);
}

}  // namespace

const char* KindWord(int32_t code) { return WordOf({"ビルボード", "ポリゴンオブジェクト", "カメラ", "カメラ振動"}, code); }
const char* MoveTypeWord(int32_t code) { return WordOf({"直線", "ベジェ"}, code); }
const char* SpawnTypeWord(int32_t code) { return WordOf({"標準", "球", "水平面"}, code); }
const char* DirectionTypeWord(int32_t code)
{
  return WordOf({"ランダム", "指定方向", "エミッタ方向", "エミッタ逆方向", "エミッタ座標系", "任意平面", "生成方向"}, code);
}
const char* PostureTypeWord(int32_t code)
{
  return WordOf({"なし", "カメラ", "移動方向", "移動＆飛行方向", "ターゲット", "飛行＆エミッタ移動方向"}, code);
}
const char* BlendTypeWord(int32_t code) { return WordOf({"標準", "加算", "乗算", "スクリーン"}, code); }
const char* InterpolationWord(int32_t code) { return WordOf({"なし", "線形", "球面線形"}, code); }

CEmitter::CEmitter() = default;

std::string CEmitter::GetTextureName(int i) const
{
  if (i < 0 || i >= kTextureCount) return {};
  return textures[static_cast<size_t>(i)];
}

void CEmitter::LoadTextureAnimation(std::string_view textureName, std::string_view folder, const IEffectFileIndex* files)
{
  // Old entries go first, so a shorter animation leaves no frames of a longer one behind.
  for (std::string& entry : textures) entry.clear();
  textures[0] = textureName;
  if (!files) return;
  std::string base(folder);
  if (base.empty() || base.back() != '\\') base += '\\';
  // One index query for every numbered frame of this texture; each listed name of the form
  // "<name>_NN.<png|bmp|tga>" marks frame NN present.
  std::vector<std::string> listed;
  files->ListFiles(base, std::string(textureName) + "_", listed);
  const std::string lowerName = common::ToLowerAscii(textureName);
  std::array<bool, kTextureCount> present{};
  for (const std::string& file : listed) {
    // "_NN.ext" adds exactly 7 characters to the name. This test also makes the indexing of `rest`
    // below stay within the string.
    if (file.size() != lowerName.size() + 7) continue;
    const std::string lower = common::ToLowerAscii(file);
    const std::string_view rest = std::string_view(lower).substr(lowerName.size());
    if (!lower.starts_with(lowerName) || rest[0] != '_' || !std::isdigit(static_cast<unsigned char>(rest[1])) ||
        !std::isdigit(static_cast<unsigned char>(rest[2]))) {
      continue;
    }
    const std::string_view extension = rest.substr(3);
    if (extension != ".png" && extension != ".bmp" && extension != ".tga") continue;
    const int number = (rest[1] - '0') * 10 + (rest[2] - '0');
    // Number 00 is ignored because entry 0 is the texture itself; 01 to 31 fit the list.
    if (number >= 1 && number < kTextureCount) present[static_cast<size_t>(number)] = true;
  }
  // Stops at the first gap: with 01, 02 and 04 present, only entries 1 and 2 are filled.
  for (int i = 1; i < kTextureCount && present[static_cast<size_t>(i)]; ++i) {
    // Not null-terminated, hence the explicit length in `append`; 7 becomes "_07".
    const char number[] = {'_', static_cast<char>('0' + i / 10), static_cast<char>('0' + i % 10)};
    textures[static_cast<size_t>(i)] = std::string(textureName).append(number, sizeof number);
  }
}

int32_t CEmitter::GetLastKeyFrame() const { return posTrack.empty() ? 0 : posTrack.back().frame; }

// With keys from 10 to 30 and `childFrame` 25, two or more particles end at 30 + 25 = 55, a single
// one at max(30, 10 + 25) = 35, and none at 30.
void CEmitter::GetFrameRange(int32_t& first, int32_t& last) const
{
  first = posTrack.empty() ? 0 : posTrack.front().frame;
  const int32_t lastKey = GetLastKeyFrame();
  // In 64 bits: frames and life come from the text.
  int64_t end = 0;
  if (count >= 2) {
    end = int64_t{lastKey} + childFrame;
  } else if (count == 1) {
    end = std::max<int64_t>(lastKey, int64_t{first} + childFrame);
  } else {
    end = std::max(first, lastKey);
  }
  last = static_cast<int32_t>(std::clamp<int64_t>(end, INT32_MIN, INT32_MAX));
}

CParticleEffect::CParticleEffect(std::string_view effectName, std::string_view effectPath) : name(effectName), path(effectPath) {}

CParticleEffect::~CParticleEffect() { Clear(); }

void CParticleEffect::Clear()
{
  if (sound) {
    sound->Release();
    // Nulled so that a later `Clear`, including the destructor's, does not release the same
    // reference twice.
    sound = nullptr;
  }
  objects.clear();
  loopStart = -1;
  loopEnd = -1;
}

bool CParticleEffect::GetLoopFrame(int32_t& start, int32_t& end) const
{
  if (loopStart != -1 && loopEnd != -1) {
    start = loopStart;
    end = loopEnd;
    return true;
  }
  start = -1;
  end = -1;
  return false;
}

void CParticleEffect::GetFrameRange(int32_t& first, int32_t& last) const
{
  first = 0;
  last = 0;
  for (size_t i = 0; i < objects.size(); ++i) {
    int32_t a = 0;
    int32_t b = 0;
    objects[i].GetFrameRange(a, b);
    // The first object replaces the initial zeros instead of being merged with them: ranges 10..40
    // and 20..60 give 10..60, not 0..60. Without objects the result is 0..0.
    first = i == 0 ? a : std::min(first, a);
    last = i == 0 ? b : std::max(last, b);
  }
}

bool CParticleEffect::AddObject(int index)
{
  // An index equal to the size is allowed and appends.
  if (index < 0 || static_cast<size_t>(index) > objects.size()) return false;
  CEmitter object;
  object.name = Format("Object%03d", static_cast<int>(objects.size() + 1));
  objects.insert(objects.begin() + index, std::move(object));
  ++changeCount;
  return true;
}

bool CParticleEffect::DeleteObject(int index)
{
  if (index < 0 || static_cast<size_t>(index) >= objects.size()) return false;
  objects.erase(objects.begin() + index);
  ++changeCount;
  return true;
}

// Exact, case-sensitive match; with duplicate names the lowest index wins, and -1 means no match.
int CParticleEffect::FindObject(std::string_view objectName) const
{
  for (size_t i = 0; i < objects.size(); ++i) {
    if (objects[i].name == objectName) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace engine3d::particles
