#pragma once
// The font record every piece of parts text is drawn with, and the text decoration that
// adds character and line spacing to it. Plain values. The colours are clamped to 0..255
// (alpha 255) by the value constructor, the colour setters and every load; the font block
// keeps the same six fields in the same order in all three stored forms (definition text,
// dump lines, binary record with colours blue, green, red).
#include <cstdint>
#include <string>

#include "contracts/definitions/exreader.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"

namespace textsurface {
class CTextSurfaceProperty;
}

namespace parts::sprites {

class CCharSpriteProperty {
public:
  CCharSpriteProperty() = default;
  CCharSpriteProperty(int32_t type, int32_t size, int32_t r, int32_t g, int32_t b, float weight, float edge,
                      int32_t edgeR, int32_t edgeG, int32_t edgeB);
  virtual ~CCharSpriteProperty() = default;
  CCharSpriteProperty(const CCharSpriteProperty&) = default;
  CCharSpriteProperty& operator=(const CCharSpriteProperty&) = default;

  // All twelve fields, alphas included; the floats compare as floats (NaN never equal).
  bool Equals(const CCharSpriteProperty& other) const;
  // "type,size,r,g,b,weight,edge,er,eg,eb" (floats with six decimals, no alphas).
  std::string ToString() const;

  // Clamped to 0..255, alpha 255.
  void SetColor(int32_t r, int32_t g, int32_t b);
  void SetEdgeColor(int32_t r, int32_t g, int32_t b);

  // The ten values of the binary record (colours blue, green, red).
  void Save(fileimage::CFileImageMaker& out) const;
  // False when the reader runs out; the property is rebuilt as the value constructor does.
  bool Load(fileimage::CFileImageAnalyser& in);
  // The six dump lines.
  void Dump(const std::string& prefix, std::string& text) const;
  // The six keys of the node (missing: 0, so a missing size is 0 and a missing colour black).
  void LoadEX(IEXTreeReader* node);

  int32_t fontType = 0;
  int32_t fontSize = 16;
  int32_t color[4] = {255, 255, 255, 255};
  float weight = 0.0f;
  float edge = 0.0f;
  int32_t edgeColor[4] = {0, 0, 0, 255};
};

// The height of one line of text: size rounded up to even, plus twice the thicker of bold
// weight and outline, each rounded up to whole pixels and at most the size.
int32_t CellHeight(const CCharSpriteProperty& property);
// The text-surface manager's style for a property.
void ToTextStyle(const CCharSpriteProperty& property, textsurface::CTextSurfaceProperty& style);

class CTextDecoration {
public:
  virtual ~CTextDecoration() = default;
  CTextDecoration() = default;
  CTextDecoration(const CTextDecoration&) = default;
  CTextDecoration& operator=(const CTextDecoration&) = default;

  bool Equals(const CTextDecoration& other) const;
  // The font block, then character spacing and line spacing.
  void Save(fileimage::CFileImageMaker& out) const;
  bool Load(fileimage::CFileImageAnalyser& in);
  void Dump(const std::string& prefix, std::string& text) const;
  // Always succeeds; a null node loads as an empty one.
  bool LoadEX(IEXTreeReader* node);

  CCharSpriteProperty property;
  int32_t charSpacing = 0;
  int32_t lineSpacing = 0;
};

// A decoration with its text, for the debugging queries.
class CDecoratedText {
public:
  virtual ~CDecoratedText() = default;
  CTextDecoration decoration;
  std::string text;
};

}  // namespace parts::sprites
