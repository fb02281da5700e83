/*
 * Carries one library call from argument records to a typed answer. Run serves the machine and
 * RunDirect serves native callers; both build a CLibraryCall on the stack and hand it to Execute,
 * which reads the arguments, checks the state index, finds the target and calls the body. The body
 * leaves its answer in the call, and Run or RunDirect then passes it on or falls back on the row's
 * default. Arguments must be read first, because the state check and FindTarget both take their
 * numbers from them.
 */
#include "parts/library/library_executor.h"

#include "parts/core/tree/part_view.h"
#include "vm/image/type_codes.h"

namespace parts::library {

using korv43vm::CHLLArgs;
using korv43vm::CHLLNativeValue;

bool CLibraryExecutor::Run(const FunctionRow& row, FunctionBody body, engine::CGUIEngine* engine, const CHLLArgs& args,
                           CHLLNativeValue& result)
{
  if (args.size() < row.arguments.size()) return false;
  if (!engine) {
    // Nothing to work on: the default, as for a target that cannot be had.
    WriteResult(row, nullptr, result);
    return true;
  }
  CLibraryCall call(row, *engine);
  // The returned bool can be dropped: a call stopped before its body has no answer set, so
  // WriteResult picks the default by itself.
  Execute(call, body, args);
  WriteResult(row, &call, result);
  return true;
}

bool CLibraryExecutor::Execute(CLibraryCall& call, FunctionBody body, const CHLLArgs& args)
{
  const FunctionRow& row = call.m_row;
  if (!row.arguments.empty()) call.ReadArguments(row.arguments, args);
  // The unsigned cast folds both bounds into one test: -1 becomes 4294967295 and fails just as 4
  // does. A negative stateArgument must be tested first, or State() would use it as a position.
  const bool inRange = row.stateArgument < 0 || static_cast<uint32_t>(call.State()) <= 3u;
  // Rows whose bodies come later still find (or make) their target, as the frame says.
  if (!inRange || (row.target != Target::Engine && !FindTarget(call))) return false;
  if (body) body(call);
  return true;
}

void CLibraryExecutor::RunDirect(const FunctionRow& row, FunctionBody body, engine::CGUIEngine* engine,
                                 std::span<const int32_t> ints, SDirectAnswer& answer)
{
  answer = {};
  const auto byDefault = [&] {
    answer.i = static_cast<int32_t>(row.defaultValue);
    answer.f = row.defaultValue;
  };
  if (ints.size() < row.arguments.size() || !engine) {
    byDefault();
    return;
  }
  CHLLArgs args(row.arguments.size());
  for (size_t i = 0; i < args.size(); ++i) args[i].SetInt(ints[i]);
  CLibraryCall call(row, *engine);
  Execute(call, body, args);
  // The default fills both numbers, whatever the row's result type: 1.0 gives i = 1 and f = 1.0,
  // with the text left empty.
  if (!call.m_answered) {
    byDefault();
    return;
  }
  answer.i = call.m_int;
  answer.f = call.m_float;
  // Copied, because the text may lie inside the call itself, which ends with this function.
  if (call.m_answerText) answer.text = *call.m_answerText;
}

bool CLibraryExecutor::FindTarget(CLibraryCall& call)
{
  const FunctionRow& row = call.m_row;
  if (row.target == Target::Engine) return true;
  const int32_t number = call.Int(0);
  core::CGUIComponentList& table = call.Table();
  switch (row.target) {
  case Target::Part: call.m_part = table.GetOrCreateComponent(number); break;
  case Target::PartTest: call.m_part = table.FindComponent(number); break;
  case Target::SceneBTest: call.m_part = call.m_engine.GetSceneBComponent(number); break;
  case Target::Control: {
    core::CGUIComponent* part = table.GetOrCreateComponent(number);
    if (!part) return false;
    const core::CGUIView* view = part->GetView();
    if (!view || view->GetViewType() != row.targetType) part->SetType(row.targetType, 0);
    // Fetched again, since SetType may have put another view in place of the one tested above.
    view = part->GetView();
    // A control this build cannot make leaves the part as it was, and the default.
    if (!view || view->GetViewType() != row.targetType) return false;
    call.m_part = part;
    break;
  }
  case Target::PlainView:
  case Target::Sprite: {
    core::CGUIView* view = call.Stack().GetPartsView(number);
    if (!view) return false;
    // The sprite is set only when the slot holds another kind. State() is already known to be 0-3
    // here, as Execute checks it before looking for the target.
    if (row.target == Target::Sprite && view->GetType(call.State()) != row.targetType &&
        !view->SetSpriteType(row.targetType, call.State()))
      return false;
    call.m_part = table.FindComponent(number);
    break;
  }
  case Target::Engine: break;
  }
  return call.m_part != nullptr;
}

void CLibraryExecutor::WriteResult(const FunctionRow& row, const CLibraryCall* call, CHLLNativeValue& result)
{
  const bool answered = call && call->m_answered;
  switch (row.result) {
  case Result::Void: result.SetVoid(); break;
  case Result::Int: result.SetInt(answered ? call->m_int : static_cast<int32_t>(row.defaultValue)); break;
  case Result::Float: result.SetFloat(answered ? call->m_float : row.defaultValue); break;
  // A bool answer travels in m_int, so any value but 0 counts as true.
  case Result::Bool: result.SetBool(answered ? call->m_int != 0 : row.defaultValue != 0.0f); break;
  case Result::String:
    result.SetText(call && call->m_answerText ? std::string_view(*call->m_answerText) : std::string_view());
    break;
  }
}

}  // namespace parts::library
