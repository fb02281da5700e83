// The model's definition-text form: 39 "key = value" lines, read back by the same keys.
#include <cstddef>

#include "datafiles/definitions/reader_defaults.h"
#include "foundation/common/sjis.h"
#include "foundation/format/format.h"
#include "parts/core/tree/dump_escape.h"
#include "parts/core/tree/part_model.h"

namespace parts::core {

namespace {

// The kind fixes both the text form and the C++ type behind a row's pointer. Position is mixed:
// elements 0 and 1 are floats, element 2 is an int32_t. Link holds a part number in the model and
// a quoted name in the text.
enum class Kind { Int, Bool, Float, Position, Link, Sound };

// One key: its kind, element count and where element i lives.
struct SKeyRow {
  const char* key;  // UTF-8; the text form is code page 932
  Kind kind;
  // Above 1 the value is written in brackets and read through an array reader; at 1 it is a plain
  // value read by key.
  int count;
  // The pointer is untyped, so the row's kind must match the field's real type: a bool field under
  // Int would be read and written as four bytes.
  void* (*field)(SModelData& d, int i);
};

#define ROW(key, kind, count, expr)                                              \
  {                                                                              \
    key, Kind::kind, count, [](SModelData& d, int i) -> void* { return (expr); } \
  }
// Row order is the order of the dumped lines; loading goes by key and does not depend on it. Sound
// kinds 0 and 1, time reset state 0, the parent and the child list have no row, so a load leaves
// them as they were.
const SKeyRow kRows[] = {
    ROW("座標", Position, 3,
        i == 0   ? static_cast<void*>(&d.x)
        : i == 1 ? static_cast<void*>(&d.y)
                 : &d.z),
    ROW("原点座標", Int, 2, i == 0 ? &d.originX : &d.originY),
    ROW("原点座標モード", Int, 1, &d.originMode),
    ROW("上下反転", Bool, 1, &d.verticalFlip),
    ROW("左右反転", Bool, 1, &d.horizontalFlip),
    ROW("表示", Bool, 1, &d.show),
    ROW("メッセージウィンドウ表示連動", Bool, 1, &d.messageWindowShowLink),
    ROW("メッセージウィンドウ視覚効果連動", Bool, 1, &d.messageWindowEffectLink),
    ROW("アルファ", Int, 1, &d.alpha),
    ROW("加算色", Int, 3, &d.addColor[i]),
    ROW("乗算色", Int, 3, &d.mulColor[i]),
    ROW("描画フィルタ", Int, 1, &d.drawFilter),
    ROW("拡大縮小", Float, 2, i == 0 ? &d.magnificationX : &d.magnificationY),
    ROW("回転", Float, 3,
        i == 0   ? &d.rotationX
        : i == 1 ? &d.rotationY
                 : &d.rotationZ),
    ROW("表示領域", Int, 4, &d.area[i]),
    ROW("マージン", Int, 4, &d.margin[i]),
    ROW("アルファクリッパー", Link, 1, &d.alphaClipper),
    ROW("オンカーソル表示連動", Link, 1, &d.onCursorShowLink),
    ROW("スクロールＸ座標連動", Link, 1, &d.scrollXLink),
    ROW("スクロールＹ座標連動", Link, 1, &d.scrollYLink),
    ROW("スクロールアルファ連動", Link, 1, &d.scrollAlphaLink),
    ROW("チェックボックス表示連動", Link, 1, &d.checkBoxShowLink),
    ROW("テクスチャフィルタリング", Int, 1, &d.textureFiltering),
    ROW("ミップマップ", Bool, 1, &d.mipmap),
    ROW("スキップ倍率", Int, 1, &d.skipRate),
    ROW("クリック許可", Bool, 1, &d.click),
    ROW("オンカーソル透過", Bool, 1, &d.passCursor),
    ROW("ドラッグ", Bool, 1, &d.drag),
    ROW("スワイプ", Int, 1, &d.swipe),
    ROW("注視点更新", Bool, 1, &d.gazeUpdate),
    ROW("アンカー", Bool, 4,
        i == 0   ? &d.anchorTop
        : i == 1 ? &d.anchorBottom
        : i == 2 ? &d.anchorLeft
                 : &d.anchorRight),
    ROW("マウスカーソルピクセル判定", Bool, 1, &d.pixelDecide),
    ROW("座標をレートとして認識する", Bool, 1, &d.positionAsRate),
    ROW("更新のロック", Int, 1, &d.updateLock),
    ROW("オンカーソル効果音", Sound, 1, &d.soundNames.Write(2)),
    ROW("クリック効果音", Sound, 1, &d.soundNames.Write(3)),
    ROW("時間初期化許可／通常", Int, 1, &d.timeReset[1]),
    ROW("時間初期化許可／オン", Int, 1, &d.timeReset[2]),
    ROW("時間初期化許可／ダウン", Int, 1, &d.timeReset[3]),
};
#undef ROW
static_assert(std::size(kRows) == 39);

// Element i of a row as dump text.
std::string ElementText(const SKeyRow& row, SModelData& d, int i, const PartNamer& name)
{
  void* p = row.field(d, i);
  switch (row.kind) {
  case Kind::Int: return Format("%d", *static_cast<int32_t*>(p));
  case Kind::Bool: return Format("%d", *static_cast<bool*>(p) ? 1 : 0);
  case Kind::Float: return Format("%f", *static_cast<float*>(p));
  case Kind::Position: return i < 2 ? Format("%f", *static_cast<float*>(p)) : Format("%d", *static_cast<int32_t*>(p));
  // Without a namer the link is written as an empty name, whatever its number.
  case Kind::Link: return QuoteDumpString(name ? name(*static_cast<int32_t*>(p)) : std::string());
  case Kind::Sound: return QuoteDumpString(*static_cast<std::string*>(p));
  }
  return {};
}

void LoadElement(const SKeyRow& row, SModelData& d, int i, IEXTreeReader* node, IEXArrayReader* array,
                 const PartResolver& resolve)
{
  const char* key = common::SJIS(row.key);
  void* p = row.field(d, i);
  const bool isArray = row.count > 1;
  const bool floatElement = row.kind == Kind::Float || (row.kind == Kind::Position && i < 2);
  // Float elements come from the array alone, so a Float row with a count of 1 would load as 0.0.
  if (floatElement) {
    *static_cast<float*>(p) = array ? array->GetFloat(i, 0.0f) : 0.0f;
    return;
  }
  // These two kinds are read by key without the index, so their rows must keep a count of 1.
  if (row.kind == Kind::Link || row.kind == Kind::Sound) {
    const std::string text = exfile::CEXTreeReader(node).GetString(key, "");
    if (row.kind == Kind::Sound)
      *static_cast<std::string*>(p) = text;
    else
      *static_cast<int32_t*>(p) = resolve ? resolve(text) : 0;
    return;
  }
  const int32_t value = isArray ? (array ? array->GetInt(i, 0) : 0) : (node ? node->GetInt(key, 0) : 0);
  // Just 1 counts as true: a 2 in the text loads as false.
  if (row.kind == Kind::Bool)
    *static_cast<bool*>(p) = value == 1;
  else
    *static_cast<int32_t*>(p) = value;
}

}  // namespace

bool CGUIModel::Dump(const std::string& prefix, std::string& text, const PartNamer& name) const
{
  // The sound rows also create the names on access; with the copy, a part without sounds stays
  // without them.
  SModelData copy = m_data;  // the rows hand out writable pointers
  for (const SKeyRow& row : kRows) {
    text += prefix;
    text += common::SJIS(row.key);
    text += " = ";
    // With x 10, y 20.5 and z 3 the position row gives [10.000000, 20.500000, 3].
    if (row.count > 1) text += "[";
    for (int i = 0; i < row.count; ++i) {
      if (i > 0) text += ", ";
      text += ElementText(row, copy, i, name);
    }
    if (row.count > 1) text += "]";
    text += "\r\n";
  }
  return true;
}

// Each row's field is overwritten, present in the node or not: a missing alpha key leaves 0, not
// the fresh part's 255.
bool CGUIModel::LoadEX(IEXTreeReader* node, const PartResolver& resolve)
{
  ++m_dataSerial;
  ChildListsChanged();
  // The rows write straight into the data, past the setters, so the serials are moved on here by
  // hand, even when the loaded values equal the old ones.
  ++m_soundNamesSerial;
  for (const SKeyRow& row : kRows) {
    // Fetched once per row and shared by its elements; it stays null for single values and for a
    // null node, and the elements then read as zero.
    IEXArrayReader* array = row.count > 1 && node ? node->GetArray(common::SJIS(row.key)) : nullptr;
    for (int i = 0; i < row.count; ++i) LoadElement(row, m_data, i, node, array, resolve);
  }
  MarkChanged();
  return true;
}

}  // namespace parts::core
