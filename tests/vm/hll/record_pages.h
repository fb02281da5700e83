#pragma once
// A page table made active for record operations, with record and int array makers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/vm/pages/page_host_double.h"
#include "vm/hll/active_machine.h"
#include "vm/hll/hll_value.h"
#include "vm/pages/page_manager.h"

class RecordPages : public ::testing::Test {
protected:
  pages_test::HostDouble host;
  korv43vm::CPageManager pages{&host};
  korv43vm::hll::CActiveScope active{&pages, nullptr};

  korv43vm::CHLLValue Rec(int32_t type, int32_t value, int32_t page = -1, int32_t slot = 0)
  {
    korv43vm::CHLLValue v;
    v.type = type;
    v.value = value;
    v.page = page;
    v.slot = slot;
    return v;
  }
  // A one-dimensional int array page holding the values.
  int32_t IntArray(std::vector<int32_t> values)
  {
    int32_t n = pages.CreateArrayPage(14, -1);
    int32_t size = int32_t(values.size());
    pages.GetPage(n)->AllocArray(1, &size, false);
    for (int32_t i = 0; i < size; ++i) pages.SetSlot(n, i, values[size_t(i)]);
    return n;
  }
};
