#pragma once
// A paused program for the viewer's tests: globals of every kind of value in two groups,
// a struct with a ref int and its companion, a two-level call stack and a group file.
#include <gtest/gtest.h>

#include <string>

#include "devtools/variable_viewer/var_document.h"
#include "fake_machine.h"
#include "group_file_writer.h"

namespace viewer_test {

using debugger_test::CFakeMachine;

struct SViewerFixture {
  CFakeMachine vm;
  variable_viewer::CVarDocument doc;
  std::string groupFile;
  int point = -1, numbers = -1, text = -1, frameOuter = -1, frameInner = -1, object = -1;

  // Globals: 0 xab int, 1 ab int, 2 c float, 3 hidden int, 4 s string, 5 p Point, 6 list int array,
  // 7 flag bool. "hidden" is not in the group file; c is in group B, the rest in A.
  SViewerFixture()
  {
    vm.structNames = {"Point"};
    vm.structMembers = {{{"r", 18}, {"", 10}, {"y", 10}}};
    vm.functionNames = {"main", "Point@run", "Point@0"};
    vm.functionVars = {{{"i", 10}}, {{"k", 10}, {"q", 13}}, {}};
    vm.globals = {{"xab", 10}, {"ab", 10}, {"c", 11}, {"hidden", 10}, {"s", 12}, {"p", 13}, {"list", 14}, {"flag", 47}};
    text = vm.AddString("hello");
    point = vm.AddPage(4, {-1, 0, 9}, 0);
    numbers = vm.AddArray({10, 20, 30});
    vm.Page(numbers).arrayType = 14;
    vm.globalPage = vm.AddPage(0, {-5, 3, CFakeMachine::Bits(1.5f), 0, text, point, numbers, 1});
    object = vm.AddPage(4, {-1, 0, 0}, 0);
    frameOuter = vm.AddFrame(0, {4});
    frameInner = vm.AddFrame(1, {8, point}, object);
    vm.frames = {frameInner, frameOuter};
    doc.Set(nullptr, &vm, &vm);
    groupFile = ::testing::TempDir() + "/viewer_fixture.DebugV";
    WriteBytes(groupFile, GroupFileBytes({{"xab", "g\\A\\1"},
                                          {"ab", "g\\A\\1"},
                                          {"c", "g\\B\\1"},
                                          {"s", "g\\A\\1"},
                                          {"p", "g\\A\\1"},
                                          {"list", "g\\A\\1"},
                                          {"flag", "g\\A\\1"}}));
  }
  bool Load() { return doc.LoadGlobals(groupFile); }
};

}  // namespace viewer_test
