/*
 * Exposes the sprite engine to scripts as a table of plain functions. A script call reaches a
 * wrapper through its table row, and the wrapper goes through Call to the same-named method of the
 * bound engine. The one shared state is the engine pointer, which BindSpriteEngine sets and may
 * change at any time between calls; registering the table does not need an engine.
 */
#include "graphics/spriteengine/library/sprite_engine_library.h"

#include <type_traits>

#include "graphics/spriteengine/merrit_engine.h"
#include "vm/hll/libraries/table_dispatcher.h"

namespace spriteengine {
namespace {

using namespace korv43vm::hll::binding;

// Initialised at compile time, so no start-up initialiser can run late and wipe out a binding
// already made.
constinit CMerritEngine* libraryEngine = nullptr;

// The engine's answer, or the type's empty value while there is no engine.
template <auto Method, typename... A>
auto Call(A... args)
{
  using R = decltype((libraryEngine->*Method)(args...));
  // Read once, so the null test and the call work on the same pointer.
  CMerritEngine* engine = libraryEngine;
  // A void method has no value to return, and R{} would not fit it, so the two cases are split at
  // compile time.
  if constexpr (std::is_void_v<R>) {
    if (engine) (engine->*Method)(args...);
  } else {
    // R{} is 0 for Update, 0.0 for GetFPS and false for the bool methods.
    return engine ? (engine->*Method)(args...) : R{};
  }
}

int Update() { return Call<&CMerritEngine::Update>(); }
float GetFPS() { return Call<&CMerritEngine::GetFPS>(); }
bool StartTransition(int effect) { return Call<&CMerritEngine::StartTransition>(effect); }
bool UpdateTransition(float progress) { return Call<&CMerritEngine::UpdateTransition>(progress); }
bool EndTransition() { return Call<&CMerritEngine::EndTransition>(); }
void SetSceneOffset(int x, int y) { Call<&CMerritEngine::SetSceneOffset>(x, y); }
// Always true, engine or not.
bool SetKeepSnapshot(bool keep)
{
  // The engine's own answer is dropped, since without an engine it would be false.
  Call<&CMerritEngine::SetKeepSnapshot>(keep);
  return true;
}
bool IsKeepSnapshot() { return Call<&CMerritEngine::IsKeepSnapshot>(); }
void Wait() { Call<&CMerritEngine::Wait>(); }
void SetAdaptiveWait(bool on) { Call<&CMerritEngine::SetAdaptiveWait>(on); }
bool IsAdaptiveWait() { return Call<&CMerritEngine::IsAdaptiveWait>(); }
void SetInactiveWait(bool on) { Call<&CMerritEngine::SetInactiveWait>(on); }
bool IsInactiveWait() { return Call<&CMerritEngine::IsInactiveWait>(); }
void SetSkipRequest(bool on) { Call<&CMerritEngine::SetSkipRequest>(on); }
bool IsSkipRequest() { return Call<&CMerritEngine::IsSkipRequest>(); }
void SetSkipAllowed(bool on) { Call<&CMerritEngine::SetSkipAllowed>(on); }
bool IsSkipAllowed() { return Call<&CMerritEngine::IsSkipAllowed>(); }
void SetSkipSuspended(bool on) { Call<&CMerritEngine::SetSkipSuspended>(on); }
bool IsSkipSuspended() { return Call<&CMerritEngine::IsSkipSuspended>(); }
// Fills index 19, so a call to it gets 0 and touches no engine.
int Reserved() { return 0; }

// Each row's number equals its position, counted from 0. Scripts see these numbers and names, so a
// new function belongs at the end; inserting one in the middle would shift the rest.
constexpr TableRow kSpriteEngine[] = {
    Row<&Update>(0, "Update"),
    Row<&GetFPS>(1, "GetFPS"),
    Row<&StartTransition>(2, "StartTransition"),
    Row<&UpdateTransition>(3, "UpdateTransition"),
    Row<&EndTransition>(4, "EndTransition"),
    Row<&SetSceneOffset>(5, "SetSceneOffset"),
    Row<&SetKeepSnapshot>(6, "SetKeepSnapshot"),
    Row<&IsKeepSnapshot>(7, "IsKeepSnapshot"),
    Row<&Wait>(8, "Wait"),
    Row<&SetAdaptiveWait>(9, "SetAdaptiveWait"),
    Row<&IsAdaptiveWait>(10, "IsAdaptiveWait"),
    Row<&SetInactiveWait>(11, "SetInactiveWait"),
    Row<&IsInactiveWait>(12, "IsInactiveWait"),
    Row<&SetSkipRequest>(13, "SetSkipRequest"),
    Row<&IsSkipRequest>(14, "IsSkipRequest"),
    Row<&SetSkipAllowed>(15, "SetSkipAllowed"),
    Row<&IsSkipAllowed>(16, "IsSkipAllowed"),
    Row<&SetSkipSuspended>(17, "SetSkipSuspended"),
    Row<&IsSkipSuspended>(18, "IsSkipSuspended"),
    Row<&Reserved>(19, "Reserved"),
};
// A row out of order stops the build here rather than sending a script to the wrong function.
static_assert(RowsInPlace(kSpriteEngine));

}  // namespace

void RegisterScriptLibrary() { RegisterTable<kSpriteEngine>("PellixSpriteEngine"); }

void BindSpriteEngine(CMerritEngine* engine) { libraryEngine = engine; }

}  // namespace spriteengine
