// Commands 3-6 (fills of colour, alpha or both), 9 (vertical colour gradient) and 10
// (one-pixel frame). Messages carry the step's stored values, before any clamping.
#include "foundation/common/saturate.h"
#include "foundation/common/sjis.h"
#include "foundation/format/format.h"
#include "parts/construction/step_executors.h"

namespace parts::construction {
namespace {

const char* const kFillFailed =
    "【構築手順】塗りつぶしに失敗しました。Ｘ：%d Ｙ：%d 幅：%d 高さ：%d Ｒ：%d Ｇ：%d Ｂ：%d\n";

// Reports and gives false in one expression, so an executor can end with it. The message replaces
// any earlier one kept in the run.
bool Fail(CStepRun& run, const std::string& message)
{
  run.Report(message);
  return false;
}

}  // namespace

bool RunStepFill(CStepRun& run, const CConstructionProcess& step)
{
  if (!run.HasSurface()) return false;
  const SStepDestination& d = step.dest;
  const SStepColor& c = step.color1;
  // Only r, g and b of the step's colour are passed on; its a plays no part in this command.
  if (run.Surface().FillColor(d.x, d.y, d.width, d.height, c.r, c.g, c.b)) return true;
  return Fail(run, Format(common::SJIS(kFillFailed), d.x, d.y, d.width, d.height, c.r, c.g, c.b));
}

bool RunStepFillBlend(CStepRun& run, const CConstructionProcess& step)
{
  if (!run.HasSurface()) return false;
  const SStepDestination& d = step.dest;
  const SStepColor& c = step.color1;
  // Unlike the plain fill, this one hands over the colour's a as well, and the failure message
  // lists it.
  if (run.Surface().FillBlend(d.x, d.y, d.width, d.height, c.r, c.g, c.b, c.a)) return true;
  return Fail(run, Format(common::SJIS("【構築手順】ブレンド塗りつぶしに失敗しました。Ｘ：%d Ｙ：%d 幅：%d "
                                       "高さ：%d Ｒ：%d Ｇ：%d Ｂ：%d Ａ：%d\n"),
                          d.x, d.y, d.width, d.height, c.r, c.g, c.b, c.a));
}

bool RunStepFillAlpha(CStepRun& run, const CConstructionProcess& step)
{
  if (!run.HasSurface()) return false;
  const SStepDestination& d = step.dest;
  const int32_t a = step.color1.a;
  // The missing alpha map is tested before the fill, because here it counts as a skipped step and
  // not as a failure. The note becomes the run's report although the step gives true, so a report
  // alone does not mean that the run failed.
  if (!run.HasAlpha()) {
    // Skipped with a note; the run goes on.
    run.Report(
        Format(common::SJIS("【構築手順】サーフェイスにアルファマップが含まれていません。\n手順をスキップします。"
                            "Ｘ：%d Ｙ：%d 幅：%d 高さ：%d Ａ：%d\n"),
               d.x, d.y, d.width, d.height, a));
    return true;
  }
  if (run.Surface().FillAlpha(d.x, d.y, d.width, d.height, a)) return true;
  return Fail(run, Format(common::SJIS("【構築手順】アルファのみ塗りつぶしに失敗しました。Ｘ：%d Ｙ：%d 幅：%d "
                                       "高さ：%d Ａ：%d\n"),
                          d.x, d.y, d.width, d.height, a));
}

bool RunStepFillWithAlpha(CStepRun& run, const CConstructionProcess& step)
{
  if (!run.HasSurface()) return false;
  const SStepDestination& d = step.dest;
  const SStepColor& c = step.color1;
  // Without an alpha map the step falls back to filling the colour and ignores a. The note goes
  // out before the fill is tried; if that fill then fails too, the message at the end replaces the
  // note as the run's report.
  if (!run.HasAlpha()) {
    run.Report(Format(common::SJIS("【構築手順】サーフェイスにアルファマップが含まれていません。\nＡ要素を無視して"
                                   "アルファ込み塗りつぶしを実行します。Ｘ：%d Ｙ：%d 幅：%d 高さ：%d Ｒ：%d Ｇ：%d "
                                   "Ｂ：%d Ａ：%d\n"),
                      d.x, d.y, d.width, d.height, c.r, c.g, c.b, c.a));
    if (run.Surface().FillColor(d.x, d.y, d.width, d.height, c.r, c.g, c.b)) return true;
  } else if (run.Surface().FillWithAlpha(d.x, d.y, d.width, d.height, c.r, c.g, c.b, c.a)) {
    return true;
  }
  // Reached from both branches, by a failed plain fill as well as by a failed fill with alpha.
  return Fail(run, Format(common::SJIS("【構築手順】アルファ込み塗りつぶしに失敗しました。Ｘ：%d Ｙ：%d 幅：%d "
                                       "高さ：%d Ｒ：%d Ｇ：%d Ｂ：%d Ａ：%d\n"),
                          d.x, d.y, d.width, d.height, c.r, c.g, c.b, c.a));
}

bool RunStepGradient(CStepRun& run, const CConstructionProcess& step)
{
  if (!run.HasSurface()) return false;
  const SStepDestination& d = step.dest;
  // A height of 0 or less has no rows and counts as success. It also keeps the division by the
  // height below away from zero.
  if (d.height < 1) return true;
  const SStepColor& c1 = step.color1;
  const SStepColor& c2 = step.color2;
  // Row i: c1 + i x (c2 - c1) / h, truncated towards zero; colour 2 itself is never reached.
  const auto at = [&](int64_t i, int32_t from, int32_t to) {
    // The difference is taken in 64 bits, since two int32 values can lie further apart than int32
    // holds. Only the offset is truncated, not the sum: over 4 rows, 0 to 255 gives 0, 63, 127,
    // 191, while 255 to 0 gives 255, 192, 128, 64.
    return common::SaturateToInt32(from + i * (int64_t{to} - from) / d.height);
  };
  // Each row is a fill one pixel high. The first row that fails ends the step, and the rows above
  // it stay drawn.
  for (int64_t i = 0; i < d.height; ++i) {
    if (!run.Surface().FillColor(d.x, common::SaturateToInt32(d.y + i), d.width, 1, at(i, c1.r, c2.r),
                                 at(i, c1.g, c2.g), at(i, c1.b, c2.b)))
      return Fail(run, Format(common::SJIS("【構築手順】グラデーションの書き込みに失敗しました。Ｘ：%d Ｙ：%d 幅：%d "
                                           "高さ：%d\n"),
                              d.x, d.y, d.width, d.height));
  }
  return true;
}

bool RunStepRectangle(CStepRun& run, const CConstructionProcess& step)
{
  if (!run.HasSurface()) return false;
  const SStepDestination& d = step.dest;
  // An empty frame is a success with nothing drawn. Without this test a height of 0 at y 10 would
  // put the bottom edge at row 9, above the frame.
  if (d.width < 1 || d.height < 1) return true;
  const SStepColor& c = step.color1;
  sprites::CSpriteSurface& s = run.Surface();
  // The last row and column inside the frame: y 10 with height 5 gives bottom 14. The sum is made
  // in 64 bits and then limited, so a position near the int32 maximum does not wrap round.
  const int32_t bottom = common::SaturateToInt32(int64_t{d.y} + d.height - 1),
                right = common::SaturateToInt32(int64_t{d.x} + d.width - 1);
  // All four edges are drawn whatever each one gives.
  bool ok = s.FillColor(d.x, d.y, d.width, 1, c.r, c.g, c.b);
  // The fill stands to the left of && on purpose: with ok first, an earlier failure would
  // short-circuit and leave this edge undrawn.
  ok = s.FillColor(d.x, bottom, d.width, 1, c.r, c.g, c.b) && ok;
  ok = s.FillColor(d.x, d.y, 1, d.height, c.r, c.g, c.b) && ok;
  ok = s.FillColor(right, d.y, 1, d.height, c.r, c.g, c.b) && ok;
  // One failed edge fails the whole step, though the other edges remain on the surface.
  if (ok) return true;
  return Fail(run, Format(common::SJIS("【構築手順】矩形描画に失敗しました。Ｘ：%d Ｙ：%d 幅：%d 高さ：%d\n"), d.x, d.y,
                          d.width, d.height));
}

}  // namespace parts::construction
