// Commands 0-2, which give the run its working surface, and the CG part pastes 11-14 and
// 19-22, which copy a rectangle of a CG picture (stretched or not) into it.
#include <algorithm>

#include "foundation/common/sjis.h"
#include "foundation/format/format.h"
#include "parts/construction/step_executors.h"
#include "parts/sprites/sprite_services.h"

namespace parts::construction {
namespace {

// Common body of the two commands that make an empty surface. The message must take two integers,
// width and height.
bool CreateWorkingSurface(CStepRun& run, const CConstructionProcess& step, bool withAlpha, const char* message)
{
  // The old surface goes before anything is checked, so a failed creation leaves the run without
  // one and the drawing done so far is lost.
  run.Surface().ReleaseDrawable();
  const int32_t w = step.dest.width, h = step.dest.height;
  ISurfaceFactory* factory = run.Surface().GetServices().factory;
  IGraph* graph = run.Surface().GetServices().graph;
  common::CRef<ISurface> surface;
  // The size is checked before the factory is asked. A missing factory, a side of 0 or a size
  // above the limit leaves `surface` null and ends in the same failure report below.
  if (factory && IsSurfaceSizeAllowed(w, h))
    surface = common::CRef<ISurface>::Adopt(withAlpha ? factory->CreateColorAlphaSurface(w, h, 32)
                                                      : factory->CreateColorSurface(w, h, 32));
  // A surface with alpha starts opaque black.
  const bool ready =
      surface && (!withAlpha || (graph && graph->FillColorAlpha(surface.Get(), 0, 0, w, h, 0, 0, 0, 255)));
  // With alpha, both the factory and the graph are needed, and a failed first fill rejects the new
  // surface; a colour-only surface needs just the factory.
  if (!ready) {
    run.Report(Format(common::SJIS(message), w, h));
    return false;
  }
  run.Surface().SetSurface(surface.Get());
  return true;
}

enum class EPaste { Blend, Copy, AlphaBlend, AlphaFill };

// Draws the whole piece with its top left corner at x, y. The piece must not be null, as its size
// is read at once.
bool DrawPiece(CStepRun& run, EPaste paste, int32_t x, int32_t y, ISurface* piece)
{
  sprites::CSpriteSurface& s = run.Surface();
  const int32_t w = piece->GetWidth(), h = piece->GetHeight();
  switch (paste) {
  case EPaste::Blend: return s.Blend(x, y, piece, w, h);
  // The working surface decides, not the piece: without an alpha map only the colour is copied.
  case EPaste::Copy: return run.HasAlpha() ? s.Copy(x, y, piece, w, h) : s.CopyColor(x, y, piece, w, h);
  case EPaste::AlphaBlend: return s.AlphaBlend(x, y, piece, w, h);
  case EPaste::AlphaFill: return s.CopyAlpha(x, y, piece, w, h);
  }
  // Every EPaste value returns inside the switch; this line only answers a value outside the enum.
  return false;
}

// Loads the cut (for unscaled pastes widened to the paste size), stretches it for the
// scaled steps and draws it at the destination.
bool PasteCGPart(CStepRun& run, const CConstructionProcess& step, bool scaled, EPaste paste)
{
  const SStepRect& cut = step.cut;
  const SStepDestination& d = step.dest;
  // An unscaled paste takes the larger size: a cut 100 wide with a paste width of 120 loads 120
  // columns, while a paste width of 60 still loads 100. The destination can therefore widen the
  // cut but never narrow it. A scaled paste loads the cut exactly and is resized afterwards.
  const int32_t w = scaled ? cut.width : std::max(cut.width, d.width);
  const int32_t h = scaled ? cut.height : std::max(cut.height, d.height);
  // A temporary surface for the cut; `piece` below is borrowed from it and must not be used after
  // this function returns.
  sprites::CSpriteSurface part(run.Surface().GetServices());
  bool ok = part.LoadCGRect(step.cgName, cut.x, cut.y, w, h);
  // 1 stretches with nearest and 2 with bilinear sampling. With any other value a scaled step
  // draws the cut at its own size.
  if (ok && scaled && (step.interpolation == 1 || step.interpolation == 2)) {
    // The size limit is tested first, so a huge or non-positive paste size fails the step before
    // any resize is tried.
    ok = IsSurfaceSizeAllowed(d.width, d.height) &&
         (step.interpolation == 1 ? part.ResizeNearest(d.width, d.height) : part.ResizeBilinear(d.width, d.height));
  }
  ISurface* piece = part.PeekSurface();
  // The piece is tested apart from `ok`, so a part that ended up without a surface fails the step
  // instead of reaching DrawPiece.
  return ok && piece && DrawPiece(run, paste, d.x, d.y, piece);
}

// Common body of the eight CG part commands, which differ only in the scaled flag, the way of
// pasting and the head of the failure message.
bool RunCGPart(CStepRun& run, const CConstructionProcess& step, bool scaled, EPaste paste, const char* head)
{
  if (!run.HasSurface()) return false;
  if (PasteCGPart(run, step, scaled, paste)) return true;
  const SStepRect& c = step.cut;
  const SStepDestination& d = step.dest;
  // The head is joined on after formatting, so it is plain text and not a format string. The
  // numbers are the step's stored ones, not the widened load size.
  run.Report(common::SJIS(head) +
             Format(common::SJIS("切り取りＸ：%d 切り取りＹ：%d 切り取り幅：%d 切り取り高さ：%d 貼り付けＸ：%d "
                                 "貼り付けＹ：%d 貼り付け幅：%d 貼り付け高さ：%d\n"),
                    c.x, c.y, c.width, c.height, d.x, d.y, d.width, d.height));
  return false;
}

}  // namespace

bool RunStepCreateSurface(CStepRun& run, const CConstructionProcess& step)
{
  return CreateWorkingSurface(run, step, true, "【構築手順】サーフェイスの作成に失敗しました。幅：%d 高さ：%d\n");
}

bool RunStepCreatePixelSurface(CStepRun& run, const CConstructionProcess& step)
{
  return CreateWorkingSurface(run, step, false,
                              "【構築手順】ピクセルのみサーフェイスの作成に失敗しました。幅：%d 高さ：%d\n");
}

bool RunStepCreateCGSurface(CStepRun& run, const CConstructionProcess& step)
{
  // Released first, as in CreateWorkingSurface, so a picture that fails to load does not leave the
  // earlier surface in place.
  run.Surface().ReleaseDrawable();
  // The empty name succeeds and leaves no working surface.
  if (run.Surface().LoadCG(step.cgName)) return true;
  run.Report(Format(common::SJIS("【構築手順】ＣＧサーフェイスの作成に失敗しました。ＣＧ名：%s\n"), step.cgName));
  return false;
}

bool RunStepCGPartBlend(CStepRun& run, const CConstructionProcess& step)
{
  // Unscaled: the paste size can only enlarge the area read from the picture.
  return RunCGPart(run, step, false, EPaste::Blend, "【構築手順】ＣＧ部分ブレンドに失敗しました。");
}
bool RunStepCGPartCopy(CStepRun& run, const CConstructionProcess& step)
{
  return RunCGPart(run, step, false, EPaste::Copy, "【構築手順】ＣＧ部分コピーに失敗しました。");
}
bool RunStepCGPartScaledBlend(CStepRun& run, const CConstructionProcess& step)
{
  // Scaled: the cut is stretched to the paste size before it is blended.
  return RunCGPart(run, step, true, EPaste::Blend, "【構築手順】ＣＧ部分拡大縮小ブレンドに失敗しました。");
}
bool RunStepCGPartScaledCopy(CStepRun& run, const CConstructionProcess& step)
{
  return RunCGPart(run, step, true, EPaste::Copy, "【構築手順】ＣＧ部分拡大縮小コピーに失敗しました。");
}
bool RunStepCGPartAlphaBlend(CStepRun& run, const CConstructionProcess& step)
{
  return RunCGPart(run, step, false, EPaste::AlphaBlend, "【構築手順】ＣＧ部分アルファブレンドに失敗しました。");
}
bool RunStepCGPartScaledAlphaBlend(CStepRun& run, const CConstructionProcess& step)
{
  return RunCGPart(run, step, true, EPaste::AlphaBlend, "【構築手順】ＣＧ部分拡大縮小アルファブレンドに失敗しました。");
}
bool RunStepCGPartAlphaFill(CStepRun& run, const CConstructionProcess& step)
{
  // AlphaFill ends in CopyAlpha, whereas the AlphaBlend commands above end in the surface's
  // AlphaBlend.
  return RunCGPart(run, step, false, EPaste::AlphaFill, "【構築手順】ＣＧ部分アルファ塗りに失敗しました。");
}
bool RunStepCGPartScaledAlphaFill(CStepRun& run, const CConstructionProcess& step)
{
  return RunCGPart(run, step, true, EPaste::AlphaFill, "【構築手順】ＣＧ部分拡大縮小アルファ塗りに失敗しました。");
}

}  // namespace parts::construction
