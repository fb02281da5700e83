/*
 * Gives each file test its own directory, made in SetUp and deleted in TearDown; Touch and Slurp
 * take native paths relative to root, while sys names the same folder in the form platform::fs
 * takes.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/fs/path.h"

namespace stdfs = std::filesystem;

// A fresh folder per test, removed afterwards; its system form is what the code sees.
class TempFolder : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The process id keeps runs side by side apart. A leftover folder of the same name is cleared
    // first.
    root = stdfs::temp_directory_path() /
           ("brenvik-fs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + std::to_string(::getpid()));
    stdfs::remove_all(root);
    stdfs::create_directories(root);
    sys = platform::fs::FromNative(root.string());
  }
  void TearDown() override { stdfs::remove_all(root); }
  void Touch(const stdfs::path& rel, const std::string& body = "x")
  {
    // Lets a test name a nested file directly.
    stdfs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel, std::ios::binary) << body;
  }
  std::string Slurp(const stdfs::path& rel) const
  {
    std::ifstream in(root / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  stdfs::path root;
  std::string sys;
};
