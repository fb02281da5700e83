// One table row per function; the style setters write the current style directly, with
// no range check, as the program expects.
#include "graphics/textsurface/library/textsurface_library.h"

#include "graphics/textsurface/text_surfaces.h"
#include "vm/hll/hll_binder.h"
#include "vm/hll/libraries/table_dispatcher.h"
#include "vm/image/type_codes.h"

namespace textsurface {
namespace {

using korv43vm::CHLLArgs;
using korv43vm::CHLLNativeValue;
using korv43vm::hll::DispatchTable;
using korv43vm::hll::Row;
using korv43vm::hll::RowsInPlace;
using korv43vm::hll::RowsNamed;
using korv43vm::hll::TableRow;

template <class T>
void SetStyle(T CTextSurfaceProperty::*field, T value)
{
  if (CTextSurfaceProperty* style = GetCurrentTextStyle()) style->*field = value;
}

void SetFontType(int type) { SetStyle(&CTextSurfaceProperty::m_fontType, type); }
void SetFontSize(int size) { SetStyle(&CTextSurfaceProperty::m_fontSize, size); }
void SetFontColor(int r, int g, int b) { SetTextColor(r, g, b); }
void SetBoldWeight(float weight) { SetStyle(&CTextSurfaceProperty::m_boldWeight, weight); }
void SetEdgeWeight(float weight) { SetStyle(&CTextSurfaceProperty::m_edgeWeight, weight); }
void SetEdgeColor(int r, int g, int b) { SetTextEdgeColor(r, g, b); }

// (text, ref int width) -> bool; the width is written even when the answer is false.
bool TextWidth(CHLLNativeValue& result, const CHLLArgs& args)
{
  if (args.size() < 2) return false;
  const CTextSurfaceProperty* style = GetCurrentTextStyle();
  int width = 0;
  const bool ok = style && GetTextWidth(*style, args[0].GetString(), width);
  if (int32_t* out = args[1].type == korv43vm::kTypeRefInt ? args[1].GetRefInt() : nullptr) *out = width;
  result.SetBool(ok);
  return true;
}

constexpr TableRow kTextSurfaceManager[] = {
    Row<&SetFontType>(0, "SetFontType"),     Row<&SetFontSize>(1, "SetFontSize"),
    Row<&SetFontColor>(2, "SetFontColor"),   Row<&SetBoldWeight>(3, "SetBoldWeight"),
    Row<&SetEdgeWeight>(4, "SetEdgeWeight"), Row<&SetEdgeColor>(5, "SetEdgeColor"),
    Row(6, "GetTextWidth", &TextWidth),
};
static_assert(RowsInPlace(kTextSurfaceManager) && RowsNamed(kTextSurfaceManager, kTextSurfaceFunctions));

CHLLNativeValue* TextSurfaceManager_Dispatch(CHLLNativeValue* result, int index, CHLLArgs* args)
{
  return DispatchTable(kTextSurfaceManager, result, index, args);
}

constexpr korv43vm::hll::LibraryRow kLibraries[] = {{"TextSurfaceManager", &TextSurfaceManager_Dispatch}};

}  // namespace

void RegisterScriptLibrary() { korv43vm::hll::RegisterLibraries(kLibraries); }

}  // namespace textsurface
