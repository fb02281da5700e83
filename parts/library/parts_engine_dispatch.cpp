/*
 * Answers the script's calls by function number. While the program starts, the rows of the listed
 * families are gathered into one array indexed by number. A call then enters PartsEngine_Dispatch,
 * which pairs the function row and the body of the same number and hands both to the executor with
 * the engine bound at that moment. That engine is one pointer shared by the whole program, so it
 * must be bound before calls can reach an engine.
 */
#include "parts/library/parts_engine_dispatch.h"

#include <array>
#include <utility>

#include "parts/controls/message_program.h"
#include "parts/engine/parts_engine.h"
#include "parts/library/library_bodies.h"
#include "parts/library/library_executor.h"
#include "vm/hll/libraries/function_table.h"
#include "vm/hll/libraries/machine_services.h"
#include "vm/image/type_codes.h"

namespace parts::library {

namespace {

// The families' lists are constant arrays, ready before this is made.
const std::array<FunctionBody, kFunctionCount> kBodies =
    korv43vm::hll::binding::BodiesByNumber<kFunctionCount, BodyRow>(
        {EngineBodies(),       MessageBodies(),   GeometryBodies(),   CGBodies(),       TextBodies(),
         ConstructionBodies(), SaveBodies(),      AppearanceBodies(), TreeBodies(),     SoundSceneBodies(),
         ButtonBodies(),       CheckBoxBodies(),  ComboBoxBodies(),   RadioBoxBodies(), LayerMovieBodies(),
         GaugeNumeralBodies(), FlatBodies(),      ScrollbarBodies(),  ListBoxBodies(),  TextBoxBodies(),
         SpinBoxBodies(),      LayoutBoxBodies(), PanelFormBodies(),  ActivityBodies(), MessageWindowBodies(),
         MultiTextBoxBodies()});

// Constant-initialised, so no start-up code can run ahead of it or have its binding overwritten by
// a later initialiser.
constinit engine::CGUIEngine* boundEngine = nullptr;

}  // namespace

controls::SMessageProgram ProgramMessageCalls(std::function<const msgskip::CMsgSkip*()> readStore)
{
  controls::SMessageProgram program;
  program.speedRate = [] {
    const korv43vm::CHLLValue rate = korv43vm::CallGetMessageSpeedRate();
    // The float is read only from an answer typed as float; any other type gives the neutral
    // factor 1.
    return rate.type == korv43vm::kTypeFloat ? rate.GetFloat() : 1.0f;
  };
  program.readColor = [](int32_t& r, int32_t& g, int32_t& b) { korv43vm::CallGetReadMessageTextColor(&r, &g, &b); };
  controls::CheckReadsIn(program, std::move(readStore));
  return program;
}

FunctionBody FindBody(int32_t number)
{
  // The unsigned cast lets one comparison refuse both ends: -1 becomes 4294967295, which is not
  // below kFunctionCount, so the answer is null.
  const auto index = static_cast<uint32_t>(number);
  return index < static_cast<uint32_t>(kFunctionCount) ? kBodies[index] : nullptr;
}

void BindPartsEngine(engine::CGUIEngine* engine) { boundEngine = engine; }
engine::CGUIEngine* GetBoundPartsEngine() { return boundEngine; }

void RegisterScriptLibraries()
{
  // Static storage keeps the row valid after this function returns.
  static constexpr korv43vm::hll::LibraryRow kLibraries[] = {{"PartsEngine", &PartsEngine_Dispatch}};
  korv43vm::hll::RegisterLibraries(kLibraries);
}

}  // namespace parts::library

korv43vm::CHLLNativeValue* PartsEngine_Dispatch(korv43vm::CHLLNativeValue* result, int index, korv43vm::CHLLArgs* args)
{
  using namespace parts::library;
  // The lambda indexes both tables without a check of its own, so it relies on receiving only
  // numbers below kFunctionCount. boundEngine is read anew at each call, so a new binding counts
  // from the next call on.
  return korv43vm::hll::binding::DispatchNumbered<kFunctionCount>(
      result, index, args, [](uint32_t number, korv43vm::CHLLArgs& records, korv43vm::CHLLNativeValue& answer) {
        return CLibraryExecutor::Run(FunctionRows()[number], kBodies[number], boundEngine, records, answer);
      });
}
