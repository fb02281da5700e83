/*
 * Answers a debug viewer's questions about parts, their sprites and the drawables behind them. A
 * table ties query names to plain functions, and RegisterDebugQueries hands them to the
 * debugqueries service. Many queries run a library function by its number; others send rows and
 * bodies of their own through the same CLibraryExecutor::RunDirect, and the part list queries read
 * the bound engine's snapshot. State lives on between calls: texts are returned through one shared
 * buffer, and surfaces as int handles that hold references until Parts_UpdatePartsNumberList drops
 * them and takes a new snapshot.
 */
#include "parts/library/debug_queries.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "contracts/graphics/surface.h"
#include "graphics/spriteengine/sprite.h"
#include "parts/construction/construction_sprite.h"
#include "parts/library/library_bodies.h"
#include "parts/library/library_executor.h"
#include "parts/library/parts_engine_dispatch.h"
#include "parts/library/sprite_slot.h"
#include "parts/sprites/loop_cg_sprite.h"
#include "parts/sprites/numeral_sprite.h"
#include "parts/sprites/sprite_surface.h"
#include "parts/sprites/text_sprite.h"
#include "services/debugqueries/debug_queries.h"

namespace parts::library {

namespace {

using Answer = CLibraryExecutor::SDirectAnswer;

// The one text every text query answers through.
std::string& TextBuffer()
{
  // Static, because the queries return a bare pointer into it that has to outlive the call.
  static std::string text;
  return text;
}

// The pointer is good until the next text query, which overwrites the buffer. A caller that wants
// a CG name and a font together has to copy the first before asking for the second.
const char* AnswerText(std::string&& text)
{
  TextBuffer() = std::move(text);
  return TextBuffer().c_str();
}

// --- the queries that are library functions: the row and body of their number

Answer RunNumber(int32_t number, std::initializer_list<int32_t> ints)
{
  Answer answer;
  // The number serves as the index into FunctionRows(), so it has to be a valid one; the ints are
  // the function's arguments in order. The span points at the caller's braced list, which lives
  // until this call has returned.
  CLibraryExecutor::RunDirect(FunctionRows()[static_cast<size_t>(number)], FindBody(number), GetBoundPartsEngine(),
                              std::span<const int32_t>(ints.begin(), ints.size()), answer);
  return answer;
}

// The table holds plain function pointers that cannot carry a number, so each number gets its own
// instance. The digit in the name is the count of int arguments: LibInt2<76>(5, 0) runs function
// 76 with 5 and 0.
template <int32_t N>
int32_t LibInt0()
{
  return RunNumber(N, {}).i;
}
template <int32_t N>
int32_t LibInt1(int32_t a)
{
  return RunNumber(N, {a}).i;
}
template <int32_t N>
int32_t LibInt2(int32_t a, int32_t b)
{
  return RunNumber(N, {a, b}).i;
}
template <int32_t N>
float LibFloat1(int32_t a)
{
  return RunNumber(N, {a}).f;
}
template <int32_t N>
float LibFloat2(int32_t a, int32_t b)
{
  return RunNumber(N, {a, b}).f;
}
template <int32_t N>
bool LibBool1(int32_t a)
{
  // A Bool answer travels in the int field, where anything but 0 is true.
  return RunNumber(N, {a}).i != 0;
}
template <int32_t N>
bool LibBool2(int32_t a, int32_t b)
{
  return RunNumber(N, {a, b}).i != 0;
}
template <int32_t N>
const char* LibText2(int32_t a, int32_t b)
{
  // The text is moved out of the temporary answer, which is gone once this statement ends.
  return AnswerText(std::move(RunNumber(N, {a, b}).text));
}

// --- the viewer's own queries: rows of their own run by the same executor, so that the
// part is found or made and the slot's kind set exactly as for a library function

constexpr FunctionRow ViewerRow(std::string_view arguments, Result result, Target target, int32_t kind,
                                int32_t stateArgument)
{
  // The -1 and the empty name show that the row belongs to no library function. stateArgument is
  // the place of the state among the arguments, counted from 0: for (part, state) it is 1, and -1
  // means that the row names none.
  return {-1, "", arguments, result, target, kind, stateArgument, 0.0f, Change::Mark, Clamp::None, Lock::NoLock};
}

Answer RunViewer(const FunctionRow& row, FunctionBody body, std::initializer_list<int32_t> ints)
{
  // The body comes from the caller, since a row numbered -1 has none to look up.
  Answer answer;
  CLibraryExecutor::RunDirect(row, body, GetBoundPartsEngine(), std::span<const int32_t>(ints.begin(), ints.size()),
                              answer);
  return answer;
}

// Surface handles: an int names a surface for the viewer, which cannot take a pointer
// through an int. Each handle holds a reference; one surface keeps one handle.
std::vector<ISurface*>& SurfaceHandles()
{
  // Entry i belongs to handle i + 1, so entries must not be removed singly or reordered while
  // handles are in use.
  static std::vector<ISurface*> handles;
  return handles;
}

int32_t HandleOf(ISurface* surface)
{
  // 0 is kept for no surface, which is why handles start at 1.
  if (!surface) return 0;
  std::vector<ISurface*>& handles = SurfaceHandles();
  for (size_t i = 0; i < handles.size(); ++i) {
    // Matched by address: surfaces A, B and A again give 1, 2 and 1, and the third request takes
    // no further reference.
    if (handles[i] == surface) return static_cast<int32_t>(i + 1);
  }
  // Paired with the Release in ReleaseDebugSurfaceHandles. Without it a surface could be destroyed
  // while its handle is in use, and a new one at the same address would be taken for it.
  surface->AddRef();
  handles.push_back(surface);
  return static_cast<int32_t>(handles.size());
}

// The n-th non-empty drawable of the part's list (arguments: part, n, state); null when
// there is none.
spriteengine::CSprite* NthDrawable(const CLibraryCall& c, int32_t* position = nullptr)
{
  core::CGUIView* view = c.View();
  const int32_t n = c.Int(1);
  if (!view || n < 0) return nullptr;
  std::vector<sprites::CSpriteSurface*> list;
  engine::CollectDebugSurfaces(*view, c.Int(2), list);
  // Counts only entries that have a drawable. For a list of empty, A, B and n = 1, A raises the
  // count to 1, B then matches, and the position is 3.
  int32_t seen = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    spriteengine::CSprite* drawable = list[i] ? list[i]->GetDrawable() : nullptr;
    if (!drawable) continue;
    // Compared before the increment, so n counts from 0.
    if (seen++ == n) {
      if (position) *position = static_cast<int32_t>(i + 1);
      return drawable;
    }
  }
  return nullptr;
}

// These rows aim at the part and not at a sprite slot. The state is a plain argument that the body
// reads itself, hence kind 0 and state argument -1.
constexpr FunctionRow kPartRow2 = ViewerRow("ii", Result::Int, Target::Part, 0, -1);
constexpr FunctionRow kDrawableInt = ViewerRow("iii", Result::Int, Target::Part, 0, -1);
constexpr FunctionRow kDrawableBool = ViewerRow("iii", Result::Bool, Target::Part, 0, -1);

void UpdatePartsNumberList()
{
  // Done even without an engine. Handles given out before this point are void, and numbering
  // starts at 1 again.
  ReleaseDebugSurfaceHandles();
  if (engine::CGUIEngine* engine = GetBoundPartsEngine()) {
    engine->ClearPartsNumberSnapshot();
    engine->UpdatePartsNumberSnapshot();
  }
}

int32_t GetNumofParts()
{
  const engine::CGUIEngine* engine = GetBoundPartsEngine();
  // The size of the last snapshot, not a live count, so that indices stay steady while the viewer
  // walks the list.
  return engine ? static_cast<int32_t>(engine->GetPartsNumberSnapshot().size()) : 0;
}

int32_t GetPartsNumber(int32_t index)
{
  const engine::CGUIEngine* engine = GetBoundPartsEngine();
  if (!engine || index < 0) return 0;
  const std::vector<int32_t>& snapshot = engine->GetPartsNumberSnapshot();
  // An index outside the snapshot gives 0. With parts 5 and 9 in it, index 1 gives 9 and index 2
  // gives 0.
  return static_cast<size_t>(index) < snapshot.size() ? snapshot[static_cast<size_t>(index)] : 0;
}

int32_t GetNumofSprite(int32_t part, int32_t state)
{
  return RunViewer(kPartRow2,
                   [](CLibraryCall& c) {
                     // Entries without a drawable are counted here but skipped by NthDrawable: of
                     // three entries with one empty the answer is 3, while n reaches only 0 and 1.
                     std::vector<sprites::CSpriteSurface*> list;
                     if (core::CGUIView* view = c.View()) engine::CollectDebugSurfaces(*view, c.Int(1), list);
                     c.ReturnInt(static_cast<int32_t>(list.size()));
                   },
                   {part, state})
      .i;
}

// One int read off the n-th drawable.
template <int32_t (*Read)(const spriteengine::CSprite&)>
int32_t DrawableInt(int32_t part, int32_t n, int32_t state)
{
  // The reader is a template argument, not a captured value, so the lambda stays captureless and
  // each reader yields a separate function for the table.
  return RunViewer(kDrawableInt,
                   [](CLibraryCall& c) {
                     // Past the last drawable no answer is set.
                     if (const spriteengine::CSprite* d = NthDrawable(c)) c.ReturnInt(Read(*d));
                   },
                   {part, n, state})
      .i;
}

template <bool (*Read)(const spriteengine::CSprite&)>
bool DrawableBool(int32_t part, int32_t n, int32_t state)
{
  return RunViewer(kDrawableBool,
                   [](CLibraryCall& c) {
                     if (const spriteengine::CSprite* d = NthDrawable(c)) c.ReturnBool(Read(*d));
                   },
                   {part, n, state})
             .i != 0;
}

int32_t GetSpriteNumber(int32_t part, int32_t n, int32_t state)
{
  // A drawable carries no number of its own: the viewer gets its place in the part's list
  // (from 1, empty entries counted), which tells the same drawable again.
  return RunViewer(kDrawableInt,
                   [](CLibraryCall& c) {
                     // Filled only when the drawable is found, and answered only then.
                     int32_t position = 0;
                     if (NthDrawable(c, &position)) c.ReturnInt(position);
                   },
                   {part, n, state})
      .i;
}

// The handle keeps the surface alive until the next release of handles; a drawable without a
// surface gives 0.
int32_t ReadSurface(const spriteengine::CSprite& d) { return HandleOf(d.GetSurface()); }
// The screen position of the drawable's first corner (the top-left one as drawn), in the
// pixels of the game's view, truncated toward zero.
int32_t ReadX(const spriteengine::CSprite& d) { return static_cast<int32_t>(std::trunc(d.GetScreenTerms()[0].px)); }
// Takes the same corner as ReadX. Truncation turns 99.9 into 99 and -3.7 into -3, not -4.
int32_t ReadY(const spriteengine::CSprite& d) { return static_cast<int32_t>(std::trunc(d.GetScreenTerms()[0].py)); }
int32_t ReadZ(const spriteengine::CSprite& d) { return d.GetZ(); }
int32_t ReadWidth(const spriteengine::CSprite& d) { return d.GetWidth(); }
int32_t ReadHeight(const spriteengine::CSprite& d) { return d.GetHeight(); }
int32_t ReadAlpha(const spriteengine::CSprite& d) { return d.GetAlpha(); }
int32_t ReadFilter(const spriteengine::CSprite& d) { return d.GetFilter(); }
bool ReadShown(const spriteengine::CSprite& d) { return d.IsVisible(); }
// The surface may be null, so it is tested before it is asked; without one the answer is false.
bool ReadAlphaMap(const spriteengine::CSprite& d) { return d.GetSurface() && d.GetSurface()->HasAlpha(); }

// The executor sets the slot to the row's kind before the body runs, and SlotSprite then looks for
// a matching class. Kind and class therefore have to agree in each query: 16 goes with
// CLoopCGSprite, 22 with CConstructionSprite.
constexpr int32_t kLoopCG = 16, kText = 17, kNumeral = 20, kConstruction = 22;

int32_t NumofLoopCGCGList(int32_t part, int32_t state)
{
  static constexpr FunctionRow row = ViewerRow("ii", Result::Int, Target::Sprite, kLoopCG, 1);
  return RunViewer(row,
                   [](CLibraryCall& c) {
                     // Stays empty when the slot has no loop CG sprite, so the answer is then 0.
                     std::vector<std::string> names;
                     if (auto* sprite = SlotSprite<sprites::CLoopCGSprite>(c)) sprite->GetCGNameList(names);
                     c.ReturnInt(static_cast<int32_t>(names.size()));
                   },
                   {part, state})
      .i;
}

// Index-and-state text queries of one sprite kind (arguments: part, index, state).
template <int32_t Kind, void (*Read)(CLibraryCall& c, int32_t index)>
const char* IndexedText(int32_t part, int32_t index, int32_t state)
{
  // The state comes third here, after the index, so its place is 2 and not 1 as in the queries
  // without an index.
  static constexpr FunctionRow row = ViewerRow("iii", Result::String, Target::Sprite, Kind, 2);
  return AnswerText(std::move(RunViewer(row, [](CLibraryCall& c) { Read(c, c.Int(1)); }, {part, index, state}).text));
}

template <class List>
bool InList(const List& list, int32_t index)
{
  // Valid indices run from 0 to size - 1, so an empty list has none. The sign is tested before the
  // cast to an unsigned type.
  return index >= 0 && static_cast<size_t>(index) < list.size();
}

void ReadLoopCGName(CLibraryCall& c, int32_t index)
{
  std::vector<std::string> names;
  if (auto* sprite = SlotSprite<sprites::CLoopCGSprite>(c)) sprite->GetCGNameList(names);
  // The list is local, so the name can be moved out.
  if (InList(names, index)) c.ReturnText(std::move(names[static_cast<size_t>(index)]));
}

void ReadDecoratedText(CLibraryCall& c, int32_t index)
{
  auto* sprite = SlotSprite<sprites::CTextSprite>(c);
  if (!sprite) return;
  const std::vector<sprites::CDecoratedText>& pieces = sprite->GetDecoratedTexts();
  // A copy, since the pieces still belong to the sprite.
  if (InList(pieces, index)) c.ReturnText(std::string(pieces[static_cast<size_t>(index)].text));
}

void ReadDecoratedFont(CLibraryCall& c, int32_t index)
{
  auto* sprite = SlotSprite<sprites::CTextSprite>(c);
  if (!sprite) return;
  const std::vector<sprites::CDecoratedText>& pieces = sprite->GetDecoratedTexts();
  // Uses the same list as ReadDecoratedText, so one index gives a piece's text and its font.
  if (InList(pieces, index)) c.ReturnText(pieces[static_cast<size_t>(index)].decoration.property.ToString());
}

// The index goes to GetProcess without an InList test, so this reader also answers for an index
// that the others leave unanswered.
void ReadConstructionStep(CLibraryCall& c, int32_t index)
{
  // Outside the list the step a default construction gives.
  if (auto* sprite = SlotSprite<construction::CConstructionSprite>(c))
    c.ReturnText(sprite->GetProcess(index).ToString());
}

const char* GetPartsFont(int32_t part, int32_t state)
{
  static constexpr FunctionRow row = ViewerRow("ii", Result::String, Target::Sprite, kText, 1);
  return AnswerText(std::move(RunViewer(row,
                                        [](CLibraryCall& c) {
                                          // Reads the decoration of the sprite itself, where
                                          // ReadDecoratedFont reads that of a single piece.
                                          if (auto* sprite = SlotSprite<sprites::CTextSprite>(c))
                                            c.ReturnText(sprite->GetDecoration().property.ToString());
                                        },
                                        {part, state})
                                  .text));
}

int32_t GetNumeralCGNumberWidth(int32_t part, int32_t index, int32_t state)
{
  static constexpr FunctionRow row = ViewerRow("iii", Result::Int, Target::Sprite, kNumeral, 2);
  return RunViewer(row,
                   [](CLibraryCall& c) {
                     auto* sprite = SlotSprite<sprites::CNumeralSprite>(c);
                     // An index outside the widths, or a slot without the sprite, sets no answer.
                     if (sprite && InList(sprite->GetWidths(), c.Int(1)))
                       c.ReturnInt(sprite->GetWidths()[static_cast<size_t>(c.Int(1))]);
                   },
                   {part, index, state})
      .i;
}

struct SQuery {
  // A view and not a copy, so it has to refer to text that lasts, as the literals in Queries() do.
  std::string_view name;
  debugqueries::Function function;
};

// The cast drops the signature, and a function pointer may only be called through its real type.
// The calling side must know each query's arguments and result, so changing a signature here means
// changing the caller too. The template's Result hides the enum of that name used by the rows.
template <typename Result, typename... Args>
SQuery Query(std::string_view name, Result (*function)(Args...))
{
  return {name, reinterpret_cast<debugqueries::Function>(function)};
}

// The size 79 is repeated in DebugQueryNames and has to change with it. An entry too many does not
// compile, but one too few leaves an element with an empty name that RegisterDebugQueries would
// still pass on.
const std::array<SQuery, 79>& Queries()
{
  // The Lib wrapper has to fit the function's row: its result type decides whether i, f or text is
  // read, and its digit how many ints are sent. A float function behind LibInt1 would read the
  // wrong field.
  static const std::array<SQuery, 79> queries = {
      Query("Parts_UpdatePartsNumberList", &UpdatePartsNumberList),
      Query("Parts_GetNumofParts", &GetNumofParts),
      Query("Parts_GetPartsNumber", &GetPartsNumber),
      Query("Parts_GetNumofSprite", &GetNumofSprite),
      Query("Parts_GetSpriteNumber", &GetSpriteNumber),
      Query("Parts_GetSpriteSurface", &DrawableInt<&ReadSurface>),
      Query("Parts_GetSpriteX", &DrawableInt<&ReadX>),
      Query("Parts_GetSpriteY", &DrawableInt<&ReadY>),
      Query("Parts_GetSpriteZ", &DrawableInt<&ReadZ>),
      Query("Parts_GetSpriteWidth", &DrawableInt<&ReadWidth>),
      Query("Parts_GetSpriteHeight", &DrawableInt<&ReadHeight>),
      Query("Parts_GetSpriteAlpha", &DrawableInt<&ReadAlpha>),
      Query("Parts_GetSpriteFilterType", &DrawableInt<&ReadFilter>),
      Query("Parts_IsSpriteShow", &DrawableBool<&ReadShown>),
      Query("Parts_ExistsSpriteAMap", &DrawableBool<&ReadAlphaMap>),
      Query("Parts_IsExist", &LibBool1<3>),
      Query("Parts_GetControllerID", &LibInt1<10>),
      Query("Parts_GetControllerLength", &LibInt0<11>),
      Query("Parts_GetComponentType", &LibInt2<76>),
      Query("Parts_GetComponentPosX", &LibFloat1<81>),
      Query("Parts_GetComponentPosY", &LibFloat1<82>),
      Query("Parts_GetComponentPosZ", &LibInt1<83>),
      Query("Parts_GetComponentOriginPosMode", &LibInt1<98>),
      Query("Parts_GetPartsWidth", &LibInt2<100>),
      Query("Parts_GetPartsHeight", &LibInt2<101>),
      Query("Parts_IsComponentShow", &LibBool1<103>),
      Query("Parts_IsComponentMessageWindowShowLink", &LibBool1<105>),
      Query("Parts_GetComponentAlpha", &LibInt1<109>),
      Query("Parts_GetComponentAddColorR", &LibInt1<111>),
      Query("Parts_GetComponentAddColorG", &LibInt1<112>),
      Query("Parts_GetComponentAddColorB", &LibInt1<113>),
      Query("Parts_GetComponentMulColorR", &LibInt1<115>),
      Query("Parts_GetComponentMulColorG", &LibInt1<116>),
      Query("Parts_GetComponentMulColorB", &LibInt1<117>),
      Query("Parts_GetComponentDrawFilter", &LibInt1<119>),
      Query("Parts_GetComponentMagX", &LibFloat1<122>),
      Query("Parts_GetComponentMagY", &LibFloat1<123>),
      Query("Parts_GetComponentRotateX", &LibFloat1<127>),
      Query("Parts_GetComponentRotateY", &LibFloat1<128>),
      Query("Parts_GetComponentRotateZ", &LibFloat1<129>),
      Query("Parts_GetComponentAlphaClipper", &LibInt1<140>),
      Query("Parts_GetOnCursorShowLinkPartsNumber", &LibInt1<142>),
      Query("Parts_GetComponentSpeedupRateByMessageSkip", &LibInt1<156>),
      Query("Parts_NumofChild", &LibInt1<164>),
      Query("Parts_GetChild", &LibInt2<166>),
      Query("Parts_GetPartsPassCursor", &LibBool1<168>),
      Query("Parts_GetPartsClickable", &LibBool1<170>),
      Query("Parts_GetSoundName", &LibText2<186>),
      Query("Parts_IsPartsPixelDecide", &LibBool1<188>),
      Query("Parts_GetPartsCGName", &LibText2<521>),
      Query("Parts_GetPartsCGDeform", &LibInt2<522>),
      Query("Parts_NumofLoopCGCGList", &NumofLoopCGCGList),
      Query("Parts_GetLoopCGCGName", &IndexedText<kLoopCG, &ReadLoopCGName>),
      Query("Parts_GetLoopCGTimeParCG", &LibInt2<531>),
      Query("Parts_GetPartsDecoratedText", &IndexedText<kText, &ReadDecoratedText>),
      Query("Parts_GetPartsDecoratedTextFont", &IndexedText<kText, &ReadDecoratedFont>),
      Query("Parts_GetPartsFont", &GetPartsFont),
      Query("Parts_GetTextCharSpace", &LibInt2<561>),
      Query("Parts_GetTextLineSpace", &LibInt2<562>),
      Query("Parts_GetHGaugeCG", &LibText2<568>),
      Query("Parts_GetHGaugeNumerator", &LibFloat2<570>),
      Query("Parts_GetHGaugeDenominator", &LibFloat2<571>),
      Query("Parts_GetVGaugeCG", &LibText2<575>),
      Query("Parts_GetVGaugeNumerator", &LibFloat2<577>),
      Query("Parts_GetVGaugeDenominator", &LibFloat2<578>),
      Query("Parts_GetNumeralCGName", &LibText2<582>),
      Query("Parts_GetNumeralCGNumberWidth", &GetNumeralCGNumberWidth),
      Query("Parts_GetNumeralNumber", &LibInt2<590>),
      Query("Parts_IsNumeralShowComma", &LibBool2<592>),
      Query("Parts_GetNumeralSpace", &LibInt2<594>),
      Query("Parts_GetNumeralCGType", &LibInt2<600>),
      Query("Parts_GetPartsCGDetectionCGName", &LibText2<609>),
      Query("Parts_GetPartsFlatName", &LibText2<614>),
      Query("Parts_IsPartsFlatEnd", &LibBool2<617>),
      Query("Parts_IsPartsFlatStop", &LibBool2<618>),
      Query("Parts_GetPartsFlatCurrentFrameNumber", &LibInt2<619>),
      Query("Parts_GetPartsFlatEndFrame", &LibInt2<623>),
      Query("Parts_GetPartsConstructionProcessCount", &LibInt2<648>),
      Query("Parts_GetPartsConstructionProcess", &IndexedText<kConstruction, &ReadConstructionStep>),
  };
  return queries;
}

}  // namespace

std::span<const std::string_view> DebugQueryNames()
{
  // Built once on first use, in the order of Queries(), so an index means the same query in both.
  // The static array keeps the returned span valid.
  static const std::array<std::string_view, 79> names = [] {
    std::array<std::string_view, 79> out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = Queries()[i].name;
    return out;
  }();
  return names;
}

bool RegisterDebugQueries()
{
  for (const SQuery& query : Queries()) {
    // Stops at the first name that is refused; the queries before it are not taken back.
    if (!debugqueries::RegisterFunc(std::string(query.name), query.function)) return false;
  }
  return true;
}

ISurface* FindDebugSurface(int32_t handle)
{
  const std::vector<ISurface*>& handles = SurfaceHandles();
  // Undoes HandleOf's numbering: handle 1 is entry 0, while 0, negative and too large handles give
  // null. No reference is added, so a caller that keeps the surface beyond the next release needs
  // one of its own.
  return handle > 0 && static_cast<size_t>(handle) <= handles.size() ? handles[static_cast<size_t>(handle - 1)]
                                                                     : nullptr;
}

void ReleaseDebugSurfaceHandles()
{
  // Gives back the one reference HandleOf took for each entry. The list has to be cleared
  // afterwards, or a second call would release them again.
  for (ISurface* surface : SurfaceHandles()) surface->Release();
  SurfaceHandles().clear();
}

}  // namespace parts::library
