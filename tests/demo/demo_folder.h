#pragma once
// The built demo game copied into a test's folder, and the game's reports read back from
// what a run wrote to standard error.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/brenvik_process.h"

namespace demo_test {

// A copy of the built demo game with a boot name of its own and the report switched on.
inline void CopyDemo(const app_test::TempFolder& game)
{
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(BRENVIK_DEMO_GAME))
    if (entry.path().filename() != "BrenvikStart.ini") fs::copy(entry.path(), game.Path() / entry.path().filename());
  app_test::WriteIni(game, "GameName = \"Harbour Town\"\nBootName = \"" + app_test::UniqueBootName(game) +
                               "\"\nSaveFolder = \"SaveData\"\nViewWidth = 800\nViewHeight = 600\n");
  game.Write("DemoReport.txt", "");
}

// The texts of the game's reports, in order.
inline std::vector<std::string> Reports(const std::string& err)
{
  std::vector<std::string> out;
  std::istringstream lines(err);
  std::string line;
  const std::string prefix = "[message box] Harbour Town | ";
  while (std::getline(lines, line))
    if (line.starts_with(prefix)) out.push_back(line.substr(prefix.size()));
  return out;
}

}  // namespace demo_test
