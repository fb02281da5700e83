#pragma once
// Runs one row of the function table against the engine: reads the argument records by the
// row's letters, refuses a state index outside 0-3, finds (or makes) the target, runs the
// body and writes the answer, or the row's default when the target cannot be had, with the
// row's type code.
#include <span>
#include <string>

#include "parts/library/library_call.h"
#include "vm/hll/hll_value.h"

namespace parts::library {

class CLibraryExecutor {
public:
  // No engine or no body: the row's default. False (result untouched) when the
  // record vector is shorter than the row reads.
  static bool Run(const FunctionRow& row, FunctionBody body, engine::CGUIEngine* engine, const korv43vm::CHLLArgs& args,
                  korv43vm::CHLLNativeValue& result);

  // A call made from native code rather than the machine (the development tools' queries):
  // int arguments only, the answer handed back as plain values. The row's default when
  // there is no engine or no target; nothing when the row reads more arguments than given.
  struct SDirectAnswer {
    int32_t i = 0;
    float f = 0.0f;
    std::string text;
  };
  static void RunDirect(const FunctionRow& row, FunctionBody body, engine::CGUIEngine* engine,
                        std::span<const int32_t> ints, SDirectAnswer& answer);

private:
  // Reads the arguments, finds the target and runs the body; false when the row's state
  // index is out of range or the target cannot be had (the call then answers the default).
  static bool Execute(CLibraryCall& call, FunctionBody body, const korv43vm::CHLLArgs& args);
  static bool FindTarget(CLibraryCall& call);
  static void WriteResult(const FunctionRow& row, const CLibraryCall* call, korv43vm::CHLLNativeValue& result);
};

}  // namespace parts::library
