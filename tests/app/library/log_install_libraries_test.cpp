// "OutputLog" without the debug-mode log component and "InstallInfo"'s install kind and
// registry query.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/library/log_install_libraries.h"
#include "foundation/common/ref_forms.h"
#include "foundation/report/report.h"
#include "platform/system/registry_store.h"
#include "tests/app/library/argument_values.h"
#include "tests/vm/pages/page_host_double.h"
#include "vm/hll/active_machine.h"
#include "vm/image/type_codes.h"
#include "vm/pages/page_manager.h"

namespace {

using namespace korv43vm;
using namespace shelllibs_test;

// The kind is 2 only when the text after the last backslash starts with upper-case "DL".
// "Maker\DLgame" gives "DLgame" and so 2; "DL\game" gives "game" and so 1; a trailing backslash
// leaves an empty element, also 1. The search has to step over double-byte characters, or the 0x5C
// inside one would cut the name just before "DL" and give 2.
TEST(InstallInfo, InstallKindFollowsTheLastElementOfTheRegisteredName)
{
  const struct {
    const char* name;
    int kind;
  } cases[] = {
      {"DL", 2},
      {"DLgame", 2},
      {"Maker\\DLgame", 2},
      {"dl", 1},
      {"Dl", 1},
      {"D", 1},
      {"", 1},
      {"DL\\game", 1},
      {"Maker\\", 1},
      {"\x83\x5C"
       "DL",
       1},  // the trail byte 0x5C of a double-byte character is no separator
  };
  for (const auto& c : cases) EXPECT_EQ(shelllibs::InstallKindOf(c.name), c.kind) << c.name;
}

TEST(InstallInfo, RegisteredGamesAreKeysUnderTheMakersFolder)
{
  pages_test::HostDouble host;
  CPageManager pages{&host};
  hll::CActiveScope active{&pages, nullptr};
  // The process id keeps test runs that happen at the same time out of each other's folder.
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("brenvik-registry-" + std::to_string(::getpid()));
  std::filesystem::create_directories(home);
  ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  using platform::system::RegistryRoot;
  // The configuration folder is redirected before this first registry access, so the key lands in
  // the temporary folder. Writing the value also creates the keys above it.
  ASSERT_TRUE(platform::system::RegistryWriteInt(RegistryRoot::LocalMachine, "SOFTWARE\\ZureruvUrerGames\\Other",
                                                 "Installed", 1));
  // "other" finds "Other" because key names are compared without regard to case. The empty name
  // asks for the makers' folder itself, which exists once a game is below it.
  const struct {
    const char* name;
    bool registered;
  } cases[] = {{"Other", true}, {"other", true}, {"", true}, {"Missing", false}};
  for (const auto& c : cases) {
    CHLLValue name;
    name.SetString(c.name);
    name.type = kTypeString;
    CHLLArgs args{name};
    CHLLNativeValue r;
    shelllibs::InstallInfo_Dispatch(&r, 0, &args);
    EXPECT_EQ(r.type, kTypeBool) << c.name;
    EXPECT_EQ(r.GetBool(), c.registered) << c.name;
    name.Release();
  }
  ::unsetenv("XDG_CONFIG_HOME");
  std::filesystem::remove_all(home);
}

TEST(OutputLog, WithoutTheLogComponentEveryCallIsNeutral)
{
  pages_test::HostDouble host;
  CPageManager pages{&host};
  hll::CActiveScope active{&pages, nullptr};
  // Drops a log component that an earlier test may have left in the sink.
  report::ReleaseLogSink();
  CHLLValue text;
  text.SetString("x");
  text.type = kTypeString;
  // Creating a log answers -1 here while the other calls answer 0 or nothing; 6 has no function
  // and gives type -1.
  const struct {
    int index;
    CHLLArgs args;
    int32_t type;
    int32_t value;
  } cases[] = {
      {0, {text}, kTypeInt, -1},
      {1, {Int(0), text}, kTypeVoid, 0},
      {2, {Int(0)}, kTypeVoid, 0},
      {3, {Int(0), text}, kTypeInt, 0},
      {4, {Int(0), text}, kTypeBool, 0},
      {5, {Int(0)}, kTypeBool, 0},
      {6, {}, -1, 0},
  };
  for (const auto& c : cases) {
    // The rows are const and the dispatcher takes a pointer to a changeable list, so each call
    // gets its own copy.
    CHLLArgs args = c.args;
    CHLLNativeValue r;
    shelllibs::OutputLog_Dispatch(&r, c.index, &args);
    EXPECT_EQ(r.type, c.type) << c.index;
    EXPECT_EQ(r.value, c.value) << c.index;
  }
  text.Release();
  EXPECT_STREQ(shelllibs::Log_GetSaveFolderName(), "") << "no main system";
}

}  // namespace

namespace {

// A log component that records what reaches it.
class RecordingLog : public common::CKeptRefCount<IOutputLog> {
public:
  // The fixed answers differ between methods (3 here, true for saving, false for setting the file
  // name), so a dispatcher that mixed up two functions would return a wrong value.
  int Create(const char* name) override
  {
    calls.push_back(std::string("create ") + name);
    return 3;
  }
  // Only this method and Create record anything, which is why five calls below leave two entries.
  void Append(int index, const char* text) override { calls.push_back(std::to_string(index) + " " + text); }
  void Clear(int) override {}
  bool SaveToFile(int, const char*) override { return true; }
  bool SetSaveFileName(int, const char*) override { return false; }
  bool ClearSaveFileName(int) override { return true; }
  void Output(const char*) override {}
  std::vector<std::string> calls;
};

// The lookup lambda captures nothing yet returns this object's address, so it needs static
// storage.
RecordingLog g_log;

TEST(OutputLog, CallsReachTheLogComponentThroughTheReportSink)
{
  pages_test::HostDouble host;
  CPageManager pages{&host};
  hll::CActiveScope active{&pages, nullptr};
  // The sink has to be empty before the lookup is installed, so that the first call asks the
  // lookup for the component.
  report::ReleaseLogSink();
  report::SetMainSystemLookup([](const GUID& g) -> void* { return g == IID_IOutputLog ? &g_log : nullptr; });
  CHLLValue name, text;
  name.SetString("trace");
  text.SetString("line");
  const struct {
    int index;
    CHLLArgs args;
    int32_t value;
  } cases[] = {
      {0, {name}, 3}, {1, {Int(3), text}, 0}, {3, {Int(3), text}, 1}, {4, {Int(3), text}, 0}, {5, {Int(3)}, 1}};
  for (const auto& c : cases) {
    CHLLArgs args = c.args;
    CHLLNativeValue r;
    shelllibs::OutputLog_Dispatch(&r, c.index, &args);
    EXPECT_EQ(r.value, c.value) << c.index;
  }
  EXPECT_EQ(g_log.calls, (std::vector<std::string>{"create trace", "3 line"}));
  // One count is the object's own and one belongs to the sink. Five calls added just one, so the
  // component is fetched once and then reused.
  EXPECT_EQ(g_log.RefCount(), 2) << "one reference, kept";
  // The lookup goes first, so nothing can fetch the component again after the sink has let go of
  // it; the count then returns to 1.
  report::SetMainSystemLookup(nullptr);
  report::ReleaseLogSink();
  EXPECT_EQ(g_log.RefCount(), 1);
  name.Release();
  text.Release();
}

}  // namespace
