#pragma once
// Calls the desktop libraries through the dispatchers the binder finds, as CALLHLL does,
// over an active page table, with helpers that make argument records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/library/desk_libraries.h"
#include "platform/fs/path.h"
#include "tests/vm/pages/page_host_double.h"
#include "vm/hll/active_machine.h"
#include "vm/hll/hll_binder.h"
#include "vm/pages/page_manager.h"
#include "vm/views/script_views.h"

namespace desklibs_test {

using namespace korv43vm;

class LibraryCalls : public ::testing::Test {
protected:
  static void SetUpTestSuite() { desklibs::RegisterScriptLibraries(); }

  // A fresh scratch folder per test; `sys` is its path as a script writes it.
  void SetUp() override
  {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = std::filesystem::temp_directory_path() /
           (std::string("brenvik-desk-") + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    sys = platform::fs::FromNative(root.string());
  }
  void TearDown() override
  {
    std::error_code ec;
    std::filesystem::permissions(root, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(root, ec);
  }
  void Touch(const std::filesystem::path& rel, const std::string& body = "x")
  {
    std::filesystem::create_directories((root / rel).parent_path());
    std::ofstream(root / rel, std::ios::binary) << body;
  }
  std::string Slurp(const std::filesystem::path& rel)
  {
    std::ifstream in(root / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A path below the scratch folder; "/" in `rel` becomes the system's "\\".
  std::string Sys(std::string rel)
  {
    for (char& c : rel) {
      if (c == '/') c = '\\';
    }
    return sys + "\\" + rel;
  }

  CHLLValue Int(int32_t v)
  {
    CHLLValue r;
    r.SetInt(v);
    return r;
  }
  CHLLValue Text(const std::string& s)
  {
    CHLLValue r;
    r.SetString(s);
    return r;
  }
  // A reference int argument whose variable starts at v.
  CHLLValue RefInt(int32_t v = -7)
  {
    CHLLValue r;
    EXPECT_TRUE(r.MakeRefInt(v));
    r.type = kTypeRefInt;
    return r;
  }
  // A string array argument with the given elements.
  CHLLValue StringArray(const std::vector<std::string>& items)
  {
    CHLLValue r;
    r.type = kTypeStringArray;
    r.page = pages.CreateArrayPage(kTypeStringArray, -1);
    if (IVMArray* a = r.GetIVMArray()) {
      int count = int(items.size());
      if (count > 0) a->Alloc(&count, 1);
      for (size_t i = 0; i < items.size(); ++i) a->SetString(int(i), items[i].c_str());
    }
    return r;
  }
  std::vector<std::string> Items(const CHLLValue& array)
  {
    std::vector<std::string> out;
    IVMArray* a = array.GetIVMArray();
    if (!a) return out;
    for (int i = 0; i < a->GetNumof(); ++i) out.push_back(a->GetString(i)->Get());
    return out;
  }
  CHLLNativeValue Call(const char* library, int index, CHLLArgs args)
  {
    HLLDispatcher d = korv43vm::hll::CHLLBinder(library).FindDispatcher();
    CHLLNativeValue result;
    result.type = 99;  // the dispatcher must always set it
    EXPECT_EQ(d(&result, index, &args), &result);
    return result;
  }
  // The bool a call returned; fails the test when the result is not a bool.
  bool CallBool(const char* library, int index, CHLLArgs args)
  {
    CHLLNativeValue r = Call(library, index, std::move(args));
    EXPECT_EQ(r.type, kTypeBool) << library << " " << index;
    return r.type == kTypeBool && r.value != 0;
  }

  std::filesystem::path root;
  std::string sys;
  pages_test::HostDouble host;
  CPageManager pages{&host};
  hll::CActiveScope active{&pages, nullptr};
};

}  // namespace desklibs_test
