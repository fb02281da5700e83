// Tables of calls into system libraries opened at their first use: bound once, or refused
// with one line that names the library or the export that is missing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/system/dynamic_library.h"

namespace {

using platform::system::DynamicLibrary;
using platform::system::SystemCalls;

// The shape SystemCalls expects of a table: the library to open, the words that begin the line on
// failure, and a Bind that fills the pointers and tells whether all were found.
struct CCalls {
  static constexpr const char* kLibrary = "libc.so.6";
  static constexpr const char* kUse = "Counting";
  decltype(&::strlen) strlen = nullptr;
  bool Bind(DynamicLibrary& library) { return library.Bind(strlen, "strlen"); }
};

struct AbsentLibraryCalls {
  static constexpr const char* kLibrary = "libbrenvik-absent.so.1";
  static constexpr const char* kUse = "Absent calls";
  decltype(&::strlen) strlen = nullptr;
  bool Bind(DynamicLibrary& library) { return library.Bind(strlen, "strlen"); }
};

// The first export is found and the second is not, so this table is half filled when Bind fails;
// it must still be refused whole.
struct AbsentExportCalls {
  static constexpr const char* kLibrary = "libc.so.6";
  static constexpr const char* kUse = "Missing calls";
  decltype(&::strlen) strlen = nullptr;
  decltype(&::strlen) missing = nullptr;
  bool Bind(DynamicLibrary& library)
  {
    return library.Bind(strlen, "strlen") && library.Bind(missing, "brenvik_no_such_export");
  }
};

TEST(SystemCalls, ALibraryThatIsThereIsBoundOnceAndCalled)
{
  const CCalls* calls = SystemCalls<CCalls>();
  ASSERT_NE(calls, nullptr);
  EXPECT_EQ(calls->strlen("four"), 4u);
  // The same address again shows that the table is kept, not built anew.
  EXPECT_EQ(SystemCalls<CCalls>(), calls);
}

TEST(SystemCalls, AMissingLibraryOrExportIsReportedOnceAndGivesNoTable)
{
  // Each table is asked for twice but one line each is expected. This needs the first use of both
  // types in the process to fall inside the capture.
  testing::internal::CaptureStderr();
  EXPECT_EQ(SystemCalls<AbsentLibraryCalls>(), nullptr);
  EXPECT_EQ(SystemCalls<AbsentLibraryCalls>(), nullptr);
  EXPECT_EQ(SystemCalls<AbsentExportCalls>(), nullptr);
  EXPECT_EQ(SystemCalls<AbsentExportCalls>(), nullptr);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "Absent calls unavailable: libbrenvik-absent.so.1: cannot open shared object file: No such file or "
            "directory\n"
            "Missing calls unavailable: libc.so.6 has no export brenvik_no_such_export\n");
}

TEST(SystemCalls, ASystemLibraryIsSearchedWhereTheLoaderSearches)
{
  DynamicLibrary library;
  ASSERT_TRUE(library.OpenSystem("libc.so.6"));
  EXPECT_NE(library.Symbol("strlen"), nullptr);
  // A failed Bind must leave the pointer null and name the library and the export in LastError.
  void (*missing)() = nullptr;
  EXPECT_FALSE(library.Bind(missing, "brenvik_no_such_export"));
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(library.LastError(), "libc.so.6 has no export brenvik_no_such_export");
}

}  // namespace
