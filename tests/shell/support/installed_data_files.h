#pragma once
// Installs the data-files layer in the shell for every test of the program, as the
// executable does at start-up. Include from one source file per test program.
#include <gtest/gtest.h>

#include "datafiles/data_files_service.h"
#include "shell/components/data_file_rows.h"

namespace shell_test {

class InstalledDataFiles : public ::testing::Environment {
public:
  void SetUp() override { components::SetDataFiles(&datafiles::DataFiles()); }
  void TearDown() override { components::SetDataFiles(nullptr); }
};

inline ::testing::Environment* const kInstalledDataFiles = ::testing::AddGlobalTestEnvironment(new InstalledDataFiles);

}  // namespace shell_test
