#pragma once
// One drawing step of a construction part and the ordered list of them. Steps are plain
// values: copied, compared field by field (the surface cache is keyed on whole lists) and
// written as dump lines, read back from definition nodes and described on one line. No
// field is checked when set: each drawing step clamps or refuses what it reads.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "contracts/definitions/exreader.h"
#include "parts/construction/step_font.h"

namespace parts::construction {

// The drawing commands, 0..26; any other value makes a step that draws nothing.
enum EStepCommand : int32_t {
  kCreateSurface = 0,
  kCreatePixelSurface = 1,
  kCreateCGSurface = 2,
  kFill = 3,
  kFillBlend = 4,
  kFillAlpha = 5,
  kFillWithAlpha = 6,
  kTextBlend = 7,
  kTextCopy = 8,
  kGradient = 9,
  kRectangle = 10,
  kCGPartBlend = 11,
  kCGPartCopy = 12,
  kCGPartScaledBlend = 13,
  kCGPartScaledCopy = 14,
  kGrayscale = 15,
  kAddFilter = 16,
  kMultiplyFilter = 17,
  kLine = 18,
  kCGPartAlphaBlend = 19,
  kCGPartScaledAlphaBlend = 20,
  kCGPartAlphaFill = 21,
  kCGPartScaledAlphaFill = 22,
  kTextAlphaBlend = 23,
  kTextAlpha = 24,
  kAlphaGradientVertical = 25,
  kAlphaGradientHorizontal = 26,
  kCommandCount = 27,
};

struct SStepRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
};
struct SStepDestination {
  int32_t x = 0, y = 0, x2 = 0, y2 = 0, width = 0, height = 0;
};
struct SStepColor {
  int32_t r = 0, g = 0, b = 0, a = 0;
};

class CConstructionProcess {
public:
  virtual ~CConstructionProcess() = default;

  int32_t command = -1;
  int32_t interpolation = 1;  // stretching CG steps: 1 nearest, 2 bilinear, else none
  SStepRect cut;
  SStepDestination dest;
  SStepColor color1;
  SStepColor color2;
  int32_t charSpacing = 0;
  int32_t lineSpacing = 0;
  SStepFont font;
  std::string text;    // code page 932; a line feed starts a new line
  std::string cgName;  // code page 932
  bool whole = false;  // filters work on the whole surface

  // Each setter writes its command and the fields it names, nothing else.
  void SetCreateCGSurface(const std::string& name);
  void SetFill(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b);
  void SetFillBlend(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b, int32_t a);
  void SetFillWithAlpha(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b, int32_t a);
  void SetText(int32_t x, int32_t y, const std::string& text, const SStepFont& font, int32_t charSpacing,
               int32_t lineSpacing);
  void SetGradient(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r1, int32_t g1, int32_t b1, int32_t r2,
                   int32_t g2, int32_t b2);
  void SetRectangle(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b);
  void SetCGPartCopy(const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h, int32_t cutX, int32_t cutY,
                     int32_t cutW, int32_t cutH, int32_t interpolation);
  void SetLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r, int32_t g, int32_t b, int32_t a);
  void SetAlphaGradientVertical(int32_t x, int32_t y, int32_t w, int32_t h, int32_t a1, int32_t a2);
  void SetAlphaGradientHorizontal(int32_t x, int32_t y, int32_t w, int32_t h, int32_t a1, int32_t a2);

  SStepFont GetCharProperty() const { return font; }
  bool Equals(const CConstructionProcess& other) const;
  bool operator==(const CConstructionProcess& other) const { return Equals(other); }

  // Seventeen lines, each prefix + line + CR LF; true.
  bool Dump(const std::string& prefix, std::string& out) const;
  // Every field from the node: an absent key reads 0, 0.0 or "" (not the defaults); true.
  bool LoadEX(IEXTreeReader* node);
  // 25 items joined by ",": the debug view's description of a step.
  std::string ToString() const;
};

// Consistent with Equals: equal steps hash alike.
size_t HashProcess(const CConstructionProcess& step);

class CConstructionProcessList {
public:
  virtual ~CConstructionProcessList() = default;

  std::vector<CConstructionProcess> steps;

  bool Equals(const CConstructionProcessList& other) const;
  bool operator==(const CConstructionProcessList& other) const { return Equals(other); }
  size_t Hash() const;
};

}  // namespace parts::construction
