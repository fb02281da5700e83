// demo3d OUTPUT: writes the demo game's 3D archive (its models, motion, effect, light
// parameters and definitions, all made from code).
// Exit code 0 on success, 1 with a message on any error.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "demo/tools/scene3d/demo_scene3d.h"
#include "testsupport/archive/opk_writer.h"

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: demo3d OUTPUT\n");
    return 1;
  }
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::path(argv[1]).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  if (error || !testsupport::archive::WriteBytes(argv[1], demo::scene3d::Archive())) {
    std::fprintf(stderr, "demo3d: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
