#pragma once
// One running library function: its row, its converted arguments, the part it works on and
// its answer. Bodies read arguments by position and set the answer (one that sets none
// answers the row's default); the executor turns it into the result record.
#include <cassert>
#include <cstdint>
#include <string>
#include <vector>

#include "parts/core/tree/part.h"
#include "parts/engine/parts_engine.h"
#include "parts/library/library_table.h"
#include "vm/hll/libraries/function_table.h"

namespace parts::library {

class CLibraryCall : public korv43vm::hll::binding::CTableCall<kMaxArguments> {
public:
  CLibraryCall(const FunctionRow& row, engine::CGUIEngine& engine) : m_row(row), m_engine(engine) {}

  const FunctionRow& Row() const { return m_row; }
  engine::CGUIEngine& Engine() const { return m_engine; }
  core::CGUIControllerStack& Stack() const { return m_engine.GetSceneA().GetControllers(); }
  core::CGUIComponentList& Table() const { return m_engine.GetSceneA().GetTable(); }
  core::CGUIMessageList& Messages() const { return m_engine.GetSceneA().GetMessages(); }
  // The target part (rows with a part target); never null inside a body of such a row.
  core::CGUIComponent& Part() const { return *m_part; }
  core::CGUIModel& Model() const { return m_part->GetModel(); }
  // Every part of a part row has a view; a body may still meet none after a failed load.
  core::CGUIView* View() const { return m_part->GetView(); }

  // The arguments by position (Int, Text, RefInt, PutInt, ...) come from the cells.
  // The row's state argument (0-3 once the executor let the call through).
  int32_t State() const { return Int(static_cast<size_t>(m_row.stateArgument)); }

  // The answer (ReturnInt, ReturnFloat, ReturnBool from the table call, or a text); a body
  // that sets none answers the row's default.
  // A text made for the answer is moved in; any other is taken where it lies, so it must
  // outlive the call (a part's, a control's or the engine's own text, not a local).
  void ReturnText(std::string&& v)
  {
    m_text = std::move(v);
    m_answerText = &m_text;
    m_answered = true;
  }
  void ReturnText(const std::string& v)
  {
    m_answerText = &v;
    m_answered = true;
  }
  void ReturnText(const std::string&&) = delete;

private:
  friend class CLibraryExecutor;

  const FunctionRow& m_row;
  engine::CGUIEngine& m_engine;
  core::CGUIComponent* m_part = nullptr;
  std::string m_text;                         // a text made for the answer
  const std::string* m_answerText = nullptr;  // the answered text, null for none
};

// A function's own code.
using FunctionBody = void (*)(CLibraryCall& call);

struct BodyRow {
  int32_t number;
  FunctionBody body;
};

}  // namespace parts::library
