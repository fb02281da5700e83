// Commands 7, 8, 23 and 24: text laid out one character at a time from the pen position,
// each character's picture from the sprite services' text surfaces, runs of dashes drawn
// as one bar, composed with the step's operation. The step's font becomes the text
// surfaces' current style and stays so. Without text surfaces no character is drawn (the
// pen still moves) and a dash run fails.
#include <algorithm>

#include "foundation/common/interface.h"
#include "foundation/common/saturate.h"
#include "foundation/common/sjis.h"
#include "foundation/format/format.h"
#include "graphics/textsurface/text_style.h"
#include "graphics/textsurface/text_surfaces.h"
#include "parts/construction/step_executors.h"
#include "parts/construction/text_layout.h"

namespace parts::construction {
namespace {

enum class EText { Blend, Copy, AlphaBlend, Alpha };

void Compose(CStepRun& run, EText mode, int64_t x, int64_t y, ISurface* piece, int64_t w, int64_t h)
{
  sprites::CSpriteSurface& s = run.Surface();
  const int32_t px = common::SaturateToInt32(x), py = common::SaturateToInt32(y), pw = common::SaturateToInt32(w),
                ph = common::SaturateToInt32(h);
  // A piece that falls outside the surface is simply not drawn.
  switch (mode) {
  case EText::Blend: s.Blend(px, py, piece, pw, ph); break;
  case EText::Copy: run.HasAlpha() ? s.Copy(px, py, piece, pw, ph) : s.CopyColor(px, py, piece, pw, ph); break;
  case EText::AlphaBlend: s.AlphaBlend(px, py, piece, pw, ph); break;
  case EText::Alpha: s.CopyAlpha(px, py, piece, pw, ph); break;
  }
}

void UseFont(textsurface::CTextSurfaces& surfaces, const SStepFont& font)
{
  textsurface::CTextSurfaceProperty& style = surfaces.Style();
  style.m_fontType = font.type;
  style.m_fontSize = textsurface::ClampFontSize(font.size);
  style.m_boldWeight = font.weight;
  style.m_edgeWeight = font.edgeWeight;
  surfaces.SetTextColor(font.color[0], font.color[1], font.color[2]);
  surfaces.SetTextEdgeColor(font.edgeColor[0], font.edgeColor[1], font.edgeColor[2]);
}

// Lays the text out; false when a dash bar could not be made.
bool Write(CStepRun& run, textsurface::CTextSurfaces* surfaces, const CConstructionProcess& step, EText mode)
{
  const int64_t W = run.Surface().GetWidth(), H = run.Surface().GetHeight();
  const std::vector<std::string_view> chars = SplitCharacters(step.text);
  if (surfaces) UseFont(*surfaces, step.font);
  const STextMetrics metrics = MeasureFont(step.font);
  const int64_t cell = metrics.Cell(), cs = step.charSpacing;
  int64_t px = step.dest.x, py = step.dest.y;
  for (size_t i = 0; i < chars.size();) {
    if (chars[i] == "\n") {
      py += step.lineSpacing + cell;
      px = step.dest.x;
      ++i;
    } else if (IsDash(chars[i])) {
      int64_t n = 0;
      while (i < chars.size() && IsDash(chars[i])) ++n, ++i;
      const int64_t width = n * cell + (n - 1) * cs;
      if (!IsSurfaceSizeAllowed(width, cell)) return false;
      auto bar = common::CRef<ISurface>::Adopt(
          surfaces ? surfaces->CreateDashSurface(static_cast<int>(width), static_cast<int>(cell)) : nullptr);
      if (!bar) return false;
      const int64_t drawn = std::min(width, W - px);
      Compose(run, mode, px, py, bar.Get(), drawn, std::min(cell, H - py));
      px += drawn + cs;
    } else {
      auto piece = common::CRef<ISurface>::Adopt(surfaces ? surfaces->GetTextSurface(chars[i]) : nullptr);
      if (piece) {
        const int64_t cw = piece->GetWidth(), ch = piece->GetHeight();
        Compose(run, mode, px, py, piece.Get(), std::min(cw, W - px), std::min(ch, H - py));
        px += cw + cs;
      } else {
        // Nothing to draw: the pen moves on as far as the character would usually take.
        textsurface::CTextSurfaceProperty sized;
        sized.m_fontSize = textsurface::ClampFontSize(step.font.size);
        px += textsurface::EstimateCharWidth(sized, chars[i]) + cs;
      }
      ++i;
    }
    px = common::SaturateToInt32(px);
    py = common::SaturateToInt32(py);
  }
  return true;
}

bool RunText(CStepRun& run, const CConstructionProcess& step, EText mode)
{
  if (!run.HasSurface()) return false;
  if (Write(run, run.Surface().GetServices().textSurfaces, step, mode)) return true;
  run.Report(Format(common::SJIS("【構築手順】テキスト書き込みに失敗しました。Ｘ：%d Ｙ：%d テキスト：%s\n"),
                    step.dest.x, step.dest.y, step.text));
  return false;
}

}  // namespace

bool RunStepTextBlend(CStepRun& run, const CConstructionProcess& step) { return RunText(run, step, EText::Blend); }
bool RunStepTextCopy(CStepRun& run, const CConstructionProcess& step) { return RunText(run, step, EText::Copy); }
bool RunStepTextAlphaBlend(CStepRun& run, const CConstructionProcess& step)
{
  return RunText(run, step, EText::AlphaBlend);
}
bool RunStepTextAlpha(CStepRun& run, const CConstructionProcess& step) { return RunText(run, step, EText::Alpha); }

}  // namespace parts::construction
