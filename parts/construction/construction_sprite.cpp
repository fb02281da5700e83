/*
 * Collects drawing steps in a list and turns them into one surface for the sprite to show. The
 * adders touch only m_list, so the picture on screen stays as it is until Build passes the whole
 * list to the maker and binds the surface that comes back. Width and height are worked out at each
 * call from the bound surface and m_area, and nothing is cached. Build and SetSurfaceArea raise
 * m_updated, which stays up until ClearUpdated.
 */
#include "parts/construction/construction_sprite.h"

#include "graphics/cgmanager/cg_manager.h"
#include "graphics/spriteengine/sprite.h"
#include "parts/construction/surface_maker.h"
#include "parts/sprites/cg_sprite.h"
#include "parts/sprites/sprite_kinds.h"
#include "parts/sprites/sprite_services.h"

namespace parts::construction {
namespace {

sprites::CSprite* MakeConstructionSprite(const sprites::SSpriteContext& context)
{
  // The maker pointer is copied here, so changing constructionMaker in the services later does not
  // reach a sprite already made.
  return new CConstructionSprite(context.Services(), context.Services().constructionMaker);
}

bool IsExistCG(const sprites::SSpriteServices& services, const std::string& name)
{
  cgmanager::CCGManager* manager = services.cgManager;
  // A null manager counts as "no such CG", so the CG adders refuse the step instead of calling
  // through null.
  return manager && manager->IsExistCG(name);
}

}  // namespace

void InstallConstructionSprites() { sprites::RegisterSpriteKind(kConstructionSpriteKind, MakeConstructionSprite); }

int32_t CConstructionSprite::GetWidth() const
{
  if (!m_surface.HasDrawable()) return 0;
  // One side of zero or less is enough to ask for the whole surface: an area of {0, 0, 0, 20}
  // counts as whole although its height is set.
  const bool whole = m_area.width <= 0 || m_area.height <= 0;
  return sprites::ClipSurfaceArea(m_area, m_surface.GetWidth(), m_surface.GetHeight(), whole).width;
}

int32_t CConstructionSprite::GetHeight() const
{
  if (!m_surface.HasDrawable()) return 0;
  // Keep this test equal to the one in GetWidth, or the two sizes would describe different areas.
  const bool whole = m_area.width <= 0 || m_area.height <= 0;
  return sprites::ClipSurfaceArea(m_area, m_surface.GetWidth(), m_surface.GetHeight(), whole).height;
}

IInterface* CConstructionSprite::GetDrawable() const { return m_surface.GetDrawable(); }

bool CConstructionSprite::Append(const CConstructionProcess& step)
{
  // Appending cannot refuse a step, so a false answer from an adder comes from its CG check alone.
  m_list.steps.push_back(step);
  return true;
}

void CConstructionSprite::AddProcess(const CConstructionProcess& step) { Append(step); }

bool CConstructionSprite::AddCreate(int32_t command, int32_t width, int32_t height)
{
  // Clearing first puts the create step at index 0 and drops whatever was added before it.
  ClearProcess();
  CConstructionProcess step;
  step.command = command;
  step.dest.width = width;
  step.dest.height = height;
  return Append(step);
}

bool CConstructionSprite::AddCreateSurface(int32_t width, int32_t height)
{
  return AddCreate(kCreateSurface, width, height);
}

bool CConstructionSprite::AddCreatePixelSurface(int32_t width, int32_t height)
{
  return AddCreate(kCreatePixelSurface, width, height);
}

bool CConstructionSprite::AddCreateCGSurface(const std::string& name)
{
  // The clear runs before the check, so a refused call loses the old steps too. A Build right
  // after it finds an empty list and keeps the present picture.
  ClearProcess();
  if (!IsExistCG(m_surface.GetServices(), name)) return false;
  CConstructionProcess step;
  step.SetCreateCGSurface(name);
  return Append(step);
}

bool CConstructionSprite::AddFill(int32_t width, int32_t height, int32_t r, int32_t g, int32_t b)
{
  CConstructionProcess step;
  step.SetFill(0, 0, width, height, r, g, b);
  return Append(step);
}

bool CConstructionSprite::AddFillBlend(int32_t width, int32_t height, int32_t r, int32_t g, int32_t b)
{
  CConstructionProcess step;
  // The closing 255 is fixed here; a step with another value there has to come through AddProcess.
  step.SetFillBlend(0, 0, width, height, r, g, b, 255);
  return Append(step);
}

bool CConstructionSprite::AddFillWithAlpha(int32_t width, int32_t height, int32_t r, int32_t g, int32_t b, int32_t a)
{
  CConstructionProcess step;
  step.SetFillWithAlpha(0, 0, width, height, r, g, b, a);
  return Append(step);
}

bool CConstructionSprite::AddGradient(int32_t width, int32_t height, int32_t r1, int32_t g1, int32_t b1, int32_t r2,
                                      int32_t g2, int32_t b2)
{
  CConstructionProcess step;
  step.SetGradient(0, 0, width, height, r1, g1, b1, r2, g2, b2);
  return Append(step);
}

bool CConstructionSprite::AddRectangle(int32_t x, int32_t y, int32_t width, int32_t height, int32_t r, int32_t g,
                                       int32_t b)
{
  CConstructionProcess step;
  step.SetRectangle(x, y, width, height, r, g, b);
  return Append(step);
}

bool CConstructionSprite::AddCGPartCopy(const std::string& name, int32_t width, int32_t height, int32_t sourceWidth,
                                        int32_t sourceHeight)
{
  // Unlike AddCreateCGSurface, a missing CG leaves the earlier steps in the list.
  if (!IsExistCG(m_surface.GetServices(), name)) return false;
  CConstructionProcess step;
  step.SetCGPartCopy(name, 0, 0, width, height, 0, 0, sourceWidth, sourceHeight, 1);
  return Append(step);
}

bool CConstructionSprite::AddLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r, int32_t g, int32_t b)
{
  CConstructionProcess step;
  step.SetLine(x1, y1, x2, y2, r, g, b, 255);
  return Append(step);
}

bool CConstructionSprite::AddAlphaGradientVertical(int32_t y, int32_t width, int32_t height, int32_t alpha1,
                                                   int32_t alpha2)
{
  CConstructionProcess step;
  step.SetAlphaGradientVertical(0, y, width, height, alpha1, alpha2);
  return Append(step);
}

bool CConstructionSprite::AddAlphaGradientHorizontal(int32_t x, int32_t width, int32_t height, int32_t alpha1,
                                                     int32_t alpha2)
{
  CConstructionProcess step;
  step.SetAlphaGradientHorizontal(x, 0, width, height, alpha1, alpha2);
  return Append(step);
}

bool CConstructionSprite::Build()
{
  // This returns before m_updated is set, so building an empty list does not mark the sprite.
  if (m_list.steps.empty()) return true;
  m_surface.LoadCG("");
  // Marked before the maker is looked at, because the old picture has already gone even when the
  // build then fails.
  m_updated = true;
  if (!m_maker) return false;
  bool failed = false;
  auto surface = common::CRef<ISurface>::Adopt(m_maker->Make(m_surface.GetServices(), m_list, failed));
  if (!surface) return false;
  m_surface.SetSurface(surface.Get());
  // The surface is bound by now, so false here comes with a new picture, while the false returns
  // above leave nothing bound by the maker.
  return !failed;
}

CConstructionProcess CConstructionSprite::GetProcess(int32_t index) const
{
  // The range is checked before the cast, as -1 would turn into a huge size_t. With three steps, 0
  // to 2 are answered from the list and 3 gives the default step.
  if (index < 0 || index >= GetProcessCount()) return {};
  return m_list.steps[static_cast<size_t>(index)];
}

void CConstructionSprite::SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height)
{
  // Zeros pass, so (0, 0, 0, 0) is the way back to the whole surface.
  if (x < 0 || y < 0 || width < 0 || height < 0) return;
  m_area = {x, y, width, height};
  m_updated = true;
}

}  // namespace parts::construction
