#pragma once
// Runs one row of the "TorvinEngine" table: reads the argument records by the row's
// letters, finds the scene and the instance the row names, runs the body and writes the
// answer, or the row's default when they cannot be had, with the row's type code.
#include "engine3d/library/torvin_call.h"
#include "vm/hll/hll_value.h"

namespace engine3d::library {

class CTorvinExecutor {
public:
  // No application or no body: the row's default. False (result untouched) when the
  // record vector is shorter than the row reads.
  static bool Run(const TorvinRow& row, TorvinBody body, core::CApp* app, const korv43vm::CHLLArgs& args,
                  korv43vm::CHLLNativeValue& result);

private:
  // False when the row's plug-in or instance is bad.
  static bool FindTarget(CTorvinCall& call);
  static void WriteResult(const TorvinRow& row, const CTorvinCall* call, korv43vm::CHLLNativeValue& result);
};

}  // namespace engine3d::library
