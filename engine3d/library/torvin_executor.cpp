#include "engine3d/library/torvin_executor.h"

#include <bit>

#include "foundation/common/interface.h"
#include "vm/image/type_codes.h"

namespace engine3d::library {

using korv43vm::CHLLArgs;
using korv43vm::CHLLNativeValue;
using korv43vm::CHLLValue;

void CTorvinCall::PutText(size_t i, const std::string& text) const
{
  if (IString* cell = StringObject(i)) cell->Set(text.c_str());
}

bool CTorvinExecutor::Run(const TorvinRow& row, TorvinBody body, core::CApp* app, const CHLLArgs& args,
                          CHLLNativeValue& result)
{
  if (args.size() < row.arguments.size()) return false;
  if (!app || !body) {
    WriteResult(row, nullptr, result);
    return true;
  }
  CTorvinCall call(row, *app);
  if (!row.arguments.empty()) ReadArguments(call, args);
  if (FindTarget(call)) body(call);
  WriteResult(row, &call, result);
  return true;
}

void CTorvinExecutor::ReadArguments(CTorvinCall& call, const CHLLArgs& args)
{
  const std::string_view letters = call.m_row.arguments;
  for (size_t i = 0; i < letters.size(); ++i) {
    const CHLLValue& record = args[i];
    CTorvinCall::Value& value = call.m_values[i];
    value.p = nullptr;  // the whole cell, so a narrower member reads as before
    switch (letters[i]) {
    // A record of the declared type is taken as it is; others go through the conversion.
    case 'i': value.i = record.type == korv43vm::kTypeInt ? record.value : record.GetInt(); break;
    case 'f':
      value.f = record.type == korv43vm::kTypeFloat ? std::bit_cast<float>(record.value) : record.GetFloat();
      break;
    case 'b': value.b = record.GetBool(); break;
    case 's':
      value.text = static_cast<uint8_t>(call.m_texts.size());
      call.m_texts.push_back(record.GetString());
      break;
    case 'I': value.p = record.GetRefInt(); break;
    case 'F': value.p = record.GetRefFloat(); break;
    case 'B': value.p = record.GetRefBool(); break;
    case 'O': value.p = record.GetIString(); break;
    case 'A':
    case 'L': value.p = record.GetIVMArray(); break;
    default: break;
    }
  }
}

bool CTorvinExecutor::FindTarget(CTorvinCall& call)
{
  const TorvinRow& row = call.m_row;
  if (row.target == TorvinTarget::None) return true;
  const size_t first = row.target == TorvinTarget::CodeInstance ? 1 : 0;
  core::CLayerPlugin* plugin = call.Plugins().GetPlugin(call.Int(first));
  // A plug-in made without a renderer has no scene to work on.
  if (!plugin || !plugin->renderer) return false;
  call.m_plugin = plugin;
  call.m_scene = dynamic_cast<core::CSceneInstances*>(&plugin->renderer->Engine().Model().Instances());
  if (row.target == TorvinTarget::Plugin) return true;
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
  case TorvinResult::Bool: result.SetBool(answered ? call->m_int != 0 : row.defaultValue != 0.0f); break;
  case TorvinResult::String: result.SetText(answered ? std::string_view(call->m_text) : std::string_view()); break;
  }
}

}  // namespace engine3d::library
