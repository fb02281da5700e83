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

class IString;
class IVMArray;

namespace parts::library {

class CLibraryCall {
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

  int32_t Int(size_t i) const { return Cell(i).i; }
  float Float(size_t i) const { return Cell(i).f; }
  bool Bool(size_t i) const { return Cell(i).b; }
  const std::string& Text(size_t i) const { return m_texts[Cell(i).text]; }
  // Reference and page arguments; null when the record designates none.
  int32_t* RefInt(size_t i) const { return static_cast<int32_t*>(Cell(i).p); }
  float* RefFloat(size_t i) const { return static_cast<float*>(Cell(i).p); }
  IString* StringObject(size_t i) const { return static_cast<IString*>(Cell(i).p); }
  IVMArray* Array(size_t i) const { return static_cast<IVMArray*>(Cell(i).p); }
  // Write through a reference argument; skipped when it designates none.
  void PutInt(size_t i, int32_t v) const
  {
    if (int32_t* cell = RefInt(i)) *cell = v;
  }
  void PutFloat(size_t i, float v) const
  {
    if (float* cell = RefFloat(i)) *cell = v;
  }
  // The row's state argument (0-3 once the executor let the call through).
  int32_t State() const { return Cell(static_cast<size_t>(m_row.stateArgument)).i; }

  // The answer; a body that sets none answers the row's default.
  void ReturnInt(int32_t v)
  {
    m_int = v;
    m_answered = true;
  }
  void ReturnFloat(float v)
  {
    m_float = v;
    m_answered = true;
  }
  void ReturnBool(bool v) { ReturnInt(v ? 1 : 0); }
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

  union Value {
    int32_t i;
    float f;
    bool b;
    uint8_t text;
    void* p;
  };

  // Only the positions the row reads are filled.
  const Value& Cell(size_t i) const
  {
    assert(i < m_row.arguments.size());
    return m_values[i];
  }

  const FunctionRow& m_row;
  engine::CGUIEngine& m_engine;
  core::CGUIComponent* m_part = nullptr;
  // Only the row's own positions are written (ReadArguments) and read; left unfilled so a
  // call does not clear the whole array each time.
  Value m_values[kMaxArguments];
  std::vector<std::string> m_texts;  // only rows with text arguments fill it
  int32_t m_int = 0;
  float m_float = 0.0f;
  std::string m_text;                         // a text made for the answer
  const std::string* m_answerText = nullptr;  // the answered text, null for none
  bool m_answered = false;
};

// A function's own code.
using FunctionBody = void (*)(CLibraryCall& call);

struct BodyRow {
  int32_t number;
  FunctionBody body;
};

}  // namespace parts::library
