// One table row per function; the style setters write the bound text surfaces' current
// style directly, with no range check, as the program expects.
#include "graphics/textsurface/library/textsurface_library.h"

#include "graphics/textsurface/text_surfaces.h"
#include "vm/hll/libraries/table_dispatcher.h"

namespace textsurface {
namespace {

using namespace korv43vm::hll::binding;

CTextSurfaces* boundSurfaces = nullptr;

template <class T>
void SetStyle(T CTextSurfaceProperty::*field, T value)
{
  if (boundSurfaces) boundSurfaces->Style().*field = value;
}

void SetFontType(int type) { SetStyle(&CTextSurfaceProperty::m_fontType, type); }
void SetFontSize(int size) { SetStyle(&CTextSurfaceProperty::m_fontSize, size); }
void SetFontColor(int r, int g, int b)
{
  if (boundSurfaces) boundSurfaces->SetTextColor(r, g, b);
}
void SetBoldWeight(float weight) { SetStyle(&CTextSurfaceProperty::m_boldWeight, weight); }
void SetEdgeWeight(float weight) { SetStyle(&CTextSurfaceProperty::m_edgeWeight, weight); }
void SetEdgeColor(int r, int g, int b)
{
  if (boundSurfaces) boundSurfaces->SetTextEdgeColor(r, g, b);
}

// (text, ref int width) -> bool; the width is written even when the answer is false.
bool TextWidth(std::string text, Ref<int> width)
{
  int measured = 0;
  const bool ok = boundSurfaces && boundSurfaces->GetTextWidth(boundSurfaces->Style(), text, measured);
  width.Set(measured);
  return ok;
}

constexpr TableRow kTextSurfaceManager[] = {
    Row<&SetFontType>(0, "SetFontType"),     Row<&SetFontSize>(1, "SetFontSize"),
    Row<&SetFontColor>(2, "SetFontColor"),   Row<&SetBoldWeight>(3, "SetBoldWeight"),
    Row<&SetEdgeWeight>(4, "SetEdgeWeight"), Row<&SetEdgeColor>(5, "SetEdgeColor"),
    Row<&TextWidth>(6, "GetTextWidth"),
};
static_assert(RowsInPlace(kTextSurfaceManager) && RowsNamed(kTextSurfaceManager, kTextSurfaceFunctions));

}  // namespace

void BindTextSurfaces(CTextSurfaces* surfaces) { boundSurfaces = surfaces; }

void RegisterScriptLibrary() { RegisterTable<kTextSurfaceManager>("TextSurfaceManager"); }

}  // namespace textsurface
