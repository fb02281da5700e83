// Commands 15-17 (grey, add and multiply filters), 18 (line in colour and alpha) and the
// alpha gradients 25 and 26.
#include "foundation/common/saturate.h"
#include "foundation/common/sjis.h"
#include "foundation/format/format.h"
#include "parts/construction/step_executors.h"

namespace parts::construction {
namespace {

// The filter's rectangle: the whole working surface with the whole flag.
SStepRect FilterRect(CStepRun& run, const CConstructionProcess& step)
{
  // The whole flag overrides the step's stored rectangle. The size is read from the working
  // surface at this moment, so callers test HasSurface first.
  if (step.whole) return {0, 0, run.Surface().GetWidth(), run.Surface().GetHeight()};
  return {step.dest.x, step.dest.y, step.dest.width, step.dest.height};
}

// Shared body of the add and multiply filters; `add` picks the operation. The message must take
// exactly seven integers in the order x, y, width, height, r, g, b.
bool Colored(CStepRun& run, const CConstructionProcess& step, bool add, const char* message)
{
  if (!run.HasSurface()) return false;
  const SStepRect r = FilterRect(run, step);
  const SStepColor& c = step.color1;
  sprites::CSpriteSurface& s = run.Surface();
  if (add ? s.AddColor(r.x, r.y, r.width, r.height, c.r, c.g, c.b)
          : s.MultiplyColor(r.x, r.y, r.width, r.height, c.r, c.g, c.b))
    return true;
  // Reports the rectangle actually used: with the whole flag on a 640 x 480 surface that is 0, 0,
  // 640, 480, whatever the step stores.
  run.Report(Format(common::SJIS(message), r.x, r.y, r.width, r.height, c.r, c.g, c.b));
  return false;
}

// Multiplies the alpha strip by strip by a1 + i x (a2 - a1) / n, truncated towards zero.
bool AlphaGradient(CStepRun& run, const CConstructionProcess& step, bool vertical)
{
  if (!run.HasSurface()) return false;
  const SStepDestination& d = step.dest;
  // The number of strips: rows one pixel high for a vertical gradient, columns one pixel wide for
  // a horizontal one.
  const int32_t n = vertical ? d.height : d.width;
  // No strips means success with nothing changed, and the division by n below never sees zero.
  if (n < 1) return true;
  // Held in 64 bits so that neither the difference nor its product with i overflows.
  const int64_t a1 = step.color1.a, a2 = step.color2.a;
  for (int64_t i = 0; i < n; ++i) {
    // From 255 to 0 over 4 strips the values are 255, 192, 128 and 64; the second alpha itself is
    // never reached, because i stops at n - 1.
    const int32_t value = common::SaturateToInt32(a1 + i * (a2 - a1) / n);
    const bool ok = vertical ? run.Surface().MultiplyAlpha(d.x, common::SaturateToInt32(d.y + i), d.width, 1, value)
                             : run.Surface().MultiplyAlpha(common::SaturateToInt32(d.x + i), d.y, 1, d.height, value);
    // The strips before the failing one have already been multiplied and are not restored.
    if (!ok) {
      run.Report(Format(common::SJIS("【構築手順】アルファマップグラデーションの書き込みに失敗しました。Ｘ：%d Ｙ：%d "
                                     "幅：%d 高さ：%d\n"),
                        d.x, d.y, d.width, d.height));
      return false;
    }
  }
  return true;
}

}  // namespace

bool RunStepGrayscale(CStepRun& run, const CConstructionProcess& step)
{
  if (!run.HasSurface()) return false;
  // Uses the same rectangle rule as the add and multiply filters, so the whole flag works here
  // too; this command reads no colour.
  const SStepRect r = FilterRect(run, step);
  if (run.Surface().Grayscale(r.x, r.y, r.width, r.height)) return true;
  run.Report(Format(common::SJIS("【構築手順】グレイスケールフィルタに失敗しました。Ｘ：%d Ｙ：%d 幅：%d 高さ：%d\n"),
                    r.x, r.y, r.width, r.height));
  return false;
}

bool RunStepAddFilter(CStepRun& run, const CConstructionProcess& step)
{
  return Colored(run, step, true,
                 "【構築手順】加算フィルタに失敗しました。Ｘ：%d Ｙ：%d 幅：%d 高さ：%d Ｒ：%d Ｇ：%d Ｂ：%d\n");
}

bool RunStepMultiplyFilter(CStepRun& run, const CConstructionProcess& step)
{
  return Colored(run, step, false,
                 "【構築手順】乗算フィルタに失敗しました。Ｘ：%d Ｙ：%d 幅：%d 高さ：%d Ｒ：%d Ｇ：%d Ｂ：%d\n");
}

bool RunStepLine(CStepRun& run, const CConstructionProcess& step)
{
  if (!run.HasSurface()) return false;
  const SStepDestination& d = step.dest;
  const SStepColor& c = step.color1;
  // Both messages get the same eight values, so each needs eight integer places in this order,
  // even the one for the colour pass, which does not use a.
  const auto fail = [&](const char* message) {
    run.Report(Format(common::SJIS(message), d.x, d.y, d.x2, d.y2, c.r, c.g, c.b, c.a));
    return false;
  };
  // Colour goes first and alpha second. When the alpha pass fails, the coloured line is already on
  // the surface and stays there.
  if (!run.Surface().DrawLine(d.x, d.y, d.x2, d.y2, c.r, c.g, c.b))
    return fail(
        "【構築手順】線描画（ピクセル）に失敗しました。Ｘ１：%d Ｙ１：%d Ｘ２：%d Ｙ２：%d Ｒ：%d Ｇ：%d Ｂ：%d "
        "Ａ：%d\n");
  // A working surface without alpha skips this pass, and the coloured line alone counts as
  // success.
  if (run.HasAlpha() && !run.Surface().DrawLineAlpha(d.x, d.y, d.x2, d.y2, c.a))
    return fail(
        "【構築手順】線描画（アルファ）に失敗しました。Ｘ１：%d Ｙ１：%d Ｘ２：%d Ｙ２：%d Ｒ：%d Ｇ：%d Ｂ：%d "
        "Ａ：%d\n");
  return true;
}

bool RunStepAlphaGradientVertical(CStepRun& run, const CConstructionProcess& step)
{
  // The flag makes the alpha change from top to bottom, with one value per row.
  return AlphaGradient(run, step, true);
}

bool RunStepAlphaGradientHorizontal(CStepRun& run, const CConstructionProcess& step)
{
  // Here the alpha changes from left to right, with one value per column.
  return AlphaGradient(run, step, false);
}

}  // namespace parts::construction
