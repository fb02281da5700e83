#pragma once
// Runs one row of the function table against the engine: reads the argument records by the
// row's letters, refuses a state index outside 0-3, finds (or makes) the target, runs the
// body and writes the answer, or the row's default when the target cannot be had, with the
// row's type code.
#include "parts/library/library_call.h"
#include "vm/hll/hll_value.h"

namespace parts::library {

class CLibraryExecutor {
public:
  // No engine or no body: the row's default. False (result untouched) when the
  // record vector is shorter than the row reads.
  static bool Run(const FunctionRow& row, FunctionBody body, engine::CGUIEngine* engine, const korv43vm::CHLLArgs& args,
                  korv43vm::CHLLNativeValue& result);

private:
  static void ReadArguments(CLibraryCall& call, const korv43vm::CHLLArgs& args);
  static bool FindTarget(CLibraryCall& call);
  static void WriteResult(const FunctionRow& row, const CLibraryCall* call, korv43vm::CHLLNativeValue& result);
};

}  // namespace parts::library
