/*
 * Base fixture for tests that need real files: it prepares the folder before each test and offers
 * helpers that write and read files natively, without going through the code under test. `root`
 * and `sys` name the same folder, and `sys` is derived from `root` during set-up.
 */
#pragma once
// A fresh folder per test, removed afterwards. `sys` is its path as the system writes it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/fs/path.h"

class TempFolder : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Suite, test name and process id keep tests that run at the same time apart.
    root = std::filesystem::temp_directory_path() /
           (std::string("brenvik-files-") + ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + std::to_string(::getpid()));
    // Clears what an aborted run with the same process id may have left behind.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    sys = platform::fs::FromNative(root.string());
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  void Touch(const std::filesystem::path& rel, const std::string& body = "x")
  {
    std::filesystem::create_directories((root / rel).parent_path());
    // The temporary stream closes at the end of the statement, so the content is written when
    // Touch returns.
    std::ofstream(root / rel, std::ios::binary) << body;
  }
  // A missing file reads as "", the same as an empty one.
  std::string Slurp(const std::filesystem::path& rel)
  {
    std::ifstream in(root / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path root;
  std::string sys;
};
