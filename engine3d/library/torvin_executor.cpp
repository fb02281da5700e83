/*
 * Carries one script call from argument records to result. Run reads the arguments first, because
 * FindTarget takes the plug-in and instance numbers from them; the body runs only once the target
 * is found, and WriteResult then picks the body's answer or the row's default. A failed lookup
 * therefore looks to the script just like a body that set no answer.
 */
#include "engine3d/library/torvin_executor.h"

#include <typeinfo>

#include "foundation/common/interface.h"
#include "vm/image/type_codes.h"

namespace engine3d::library {

using korv43vm::CHLLArgs;
using korv43vm::CHLLNativeValue;

void CTorvinCall::PutText(size_t i, const std::string& text) const
{
  if (IString* cell = StringObject(i)) cell->Set(text.c_str());
}

bool CTorvinExecutor::Run(const TorvinRow& row, TorvinBody body, core::CApp* app, const CHLLArgs& args,
                          CHLLNativeValue& result)
{
  // Tested before anything is written, so the caller still has its result as it was.
  if (args.size() < row.arguments.size()) return false;
  if (!app || !body) {
    WriteResult(row, nullptr, result);
    return true;
  }
  CTorvinCall call(row, *app);
  if (!row.arguments.empty()) call.ReadArguments(row.arguments, args);
  if (FindTarget(call)) body(call);
  WriteResult(row, &call, result);
  return true;
}

bool CTorvinExecutor::FindTarget(CTorvinCall& call)
{
  const TorvinRow& row = call.m_row;
  if (row.target == TorvinTarget::None) return true;
  // A CodeInstance row has another integer in front: plug-in at 1 and instance at 2, instead of 0
  // and 1.
  const size_t first = row.target == TorvinTarget::CodeInstance ? 1 : 0;
  core::CLayerPlugin* plugin = call.Plugins().GetPlugin(call.Int(first));
  // A plug-in made without a renderer has no scene to work on.
  if (!plugin || !plugin->renderer) return false;
  call.m_plugin = plugin;
  // The core's list class is final: one type compare instead of a cast search per call.
  renderer::IInstanceList& list = plugin->renderer->Engine().Model().Instances();
  // The exact type compare holds only while the class stays final; an object of a derived class
  // would give null here.
  call.m_scene = typeid(list) == typeid(core::CSceneInstances) ? static_cast<core::CSceneInstances*>(&list) : nullptr;
  if (row.target == TorvinTarget::Plugin) return true;
  // OtherInstance searches m_scene, so this must follow its assignment; a null scene fails here as
  // a bad number does.
  call.m_instance = call.OtherInstance(call.Int(first + 1));
  return call.m_instance != nullptr;
}

void CTorvinExecutor::WriteResult(const TorvinRow& row, const CTorvinCall* call, CHLLNativeValue& result)
{
  const bool answered = call && call->m_answered;
  switch (row.result) {
  case TorvinResult::Void: result.SetVoid(); break;
  case TorvinResult::Int: result.SetInt(answered ? call->m_int : static_cast<int32_t>(row.defaultValue)); break;
  case TorvinResult::Float: result.SetFloat(answered ? call->m_float : row.defaultValue); break;
  // Bool answers share m_int with Int ones, and any nonzero value counts as true.
  case TorvinResult::Bool: result.SetBool(answered ? call->m_int != 0 : row.defaultValue != 0.0f); break;
  case TorvinResult::String: result.SetText(answered ? std::string_view(call->m_text) : std::string_view()); break;
  }
}

}  // namespace engine3d::library
