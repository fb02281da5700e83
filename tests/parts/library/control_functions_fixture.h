#pragma once
// A program of control functions over the scoped parts engine, with the plain view
// installed (controls make their children plain parts).
#include <gtest/gtest.h>

#include "parts/core/tree/plain_view_maker.h"
#include "parts/sprites/parts_view.h"
#include "tests/parts/library/library_program.h"

namespace partsapitest {

class ControlFunctions : public ::testing::Test {
protected:
  ControlFunctions() { parts::sprites::InstallPlainView(); }
  ~ControlFunctions() override { parts::core::SetPlainViewMaker(nullptr); }

  testsupport::parts::ScopedLibraryEngine engine;
  LibraryProgram p;
  testsupport::fakes::MachineRunner run;
};

}  // namespace partsapitest
