// "SystemService" without its main system: every function gives its neutral answer, but
// the settings and the reset query, which answer true; indexes past the table fail.
#include <gtest/gtest.h>

#include "app/library/system_service_library.h"
#include "shell/systemservice/system_service.h"
#include "tests/app/library/argument_values.h"
#include "tests/vm/pages/page_host_double.h"
#include "vm/hll/active_machine.h"
#include "vm/pages/page_manager.h"

namespace {

using namespace korv43vm;
using namespace shelllibs_test;

// Checks the answers of the "SystemService" functions through their dispatcher, called by index
// the way the table numbers them. Each test builds its arguments as VM values, passes them through
// Call and inspects the type and value that come back. One test runs a table of indexes twice,
// first without the service object and then with one created from a null pointer; the other covers
// the float scan. Reference cells made by a test are released by that test, and the service object
// is destroyed after each one.
class SystemServiceLibrary : public ::testing::Test {
protected:
  // Takes the arguments by value, so the dispatcher gets a mutable pointer to this call's own
  // list.
  CHLLNativeValue Call(int index, CHLLArgs args)
  {
    CHLLNativeValue r;
    shelllibs::SystemService_Dispatch(&r, index, &args);
    return r;
  }
  void TearDown() override { systemservice::DestroySystemService(); }

  // Declaration order matters: pages points to host and active to pages, so each is destroyed
  // before what it points to.
  pages_test::HostDouble host;
  CPageManager pages{&host};
  hll::CActiveScope active{&pages, nullptr};
};

TEST_F(SystemServiceLibrary, UnboundAnswers)
{
  // The pass without the object must come first, as the created one stays until TearDown.
  for (bool exists : {false, true}) {
    if (exists) {
      ASSERT_TRUE(systemservice::CreateSystemService(nullptr));
    }
    CHLLValue ref;
    // -5 differs from the neutral 0, so a write of 0 through the reference would show.
    ref.MakeRefInt(-5);
    ref.type = kTypeRefInt;
    const struct {
      int index;
      CHLLArgs args;
      int type;
      int value;
    } cases[] = {
        {0, {}, kTypeInt, 0},                  // no sound engine
        {2, {Int(0), ref}, kTypeBool, 0},      // no group 0
        {8, {}, kTypeInt, 0},                  // game version
        {10, {}, kTypeBool, 0},                // full screen
        {15, {}, kTypeInt, 0},                 // base width
        {28, {Int(0)}, kTypeBool, 0},          // IsServiceAvailable
        {29, {}, kTypeBool, 1},                // InitService
        {35, {Int(0), Int(1)}, kTypeBool, 1},  // SetWindowSetting
        {36, {Int(0), ref}, kTypeBool, 1},
        {37, {Int(0), Int(1)}, kTypeBool, 1},
        {38, {Int(0), ref}, kTypeBool, 1},
        {42, {}, kTypeBool, 1},  // IsResetRequested
        {46, {}, kTypeInt, 0},
        {55, {}, kTypeInt, 0},
        {60, {}, kTypeBool, 0},  // ExistsManual
        {61, {}, kTypeBool, 0},  // HasMessage
        {62, {ref}, kTypeBool, 0},
        {69, {}, kTypeInt, 0},
        {71, {}, kTypeBool, 0},
        {72, {}, -1, 0},
    };
    for (const auto& c : cases) {
      CHLLNativeValue r = Call(c.index, c.args);
      EXPECT_EQ(r.type, c.type) << c.index << (exists ? " with" : " without") << " the object";
      // Index 72 lies past the table: type -1 marks the failure, and no value is compared.
      if (c.type != -1) {
        EXPECT_EQ(r.GetInt(), c.value) << c.index;
      }
    }
    EXPECT_EQ(ref.GetInt(), -5) << "no reference is written";
    EXPECT_EQ(Call(9, {}).GetString(), "");
    EXPECT_EQ(Call(47, {Int(0)}).GetString(), "");
    ref.Release();
  }
}

TEST_F(SystemServiceLibrary, ScanFloatReadsOneLeadingNumber)
{
  const struct {
    const char* text;
    bool read;
    // 9.0 is the value preset in the output, so a failed scan must leave it untouched.
    float value;
  } cases[] = {{"1.5abc", true, 1.5f}, {"abc", false, 9.0f}, {"  -2", true, -2.0f}, {"", false, 9.0f}};
  for (const auto& c : cases) {
    CHLLValue text;
    text.SetString(c.text);
    text.type = kTypeString;
    CHLLValue out;
    out.MakeRefInt(0);
    out.type = kTypeRefFloat;
    *out.GetRefFloat() = 9.0f;
    EXPECT_EQ(Call(30, {text, out}).GetBool(), c.read) << c.text;
    EXPECT_EQ(*out.GetRefFloat(), c.value) << c.text;
    text.Release();
    out.Release();
  }
}

}  // namespace
