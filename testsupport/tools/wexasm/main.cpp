// wexasm LISTING [OUTPUT]: turns a program listing into a program image file
// (default "code.wex"). Exit code 0 on success, 1 with a message on any error.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "testsupport/program/listing.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: wexasm LISTING [OUTPUT]\n");
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "wexasm: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  testsupport::wex::Bytes image;
  try {
    image = testsupport::wex::AssembleImage(text);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wexasm: %s: %s\n", argv[1], e.what());
    return 1;
  }
  const char* output = argc == 3 ? argv[2] : "code.wex";
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  if (!out.flush()) {
    std::fprintf(stderr, "wexasm: cannot write %s\n", output);
    return 1;
  }
  return 0;
}
