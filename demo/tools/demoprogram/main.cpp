// demoprogram LISTING OUTPUT: assembles the demo game's program listing into a program
// image, with the "PartsEngine" library block made from the library's own function table
// put in front (a program binds library functions by position, and that library has
// several hundred).
// Exit code 0 on success, 1 with a message on any error.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/filesystem/file_functions.h"
#include "testsupport/parts/library_declarations.h"
#include "testsupport/wex/listing.h"

int main(int argc, char** argv)
{
  if (argc != 3) {
    std::fprintf(stderr, "usage: demoprogram LISTING OUTPUT\n");
    return 1;
  }
  std::vector<uint8_t> bytes;
  if (!filesystem::ReadWholeFile(argv[1], bytes)) {
    std::fprintf(stderr, "demoprogram: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string declarations = testsupport::parts::PartsEngineDeclarations();
  testsupport::wex::Bytes image;
  try {
    image = testsupport::wex::AssembleImage(declarations + std::string(bytes.begin(), bytes.end()));
  } catch (const std::exception& e) {
    // The error names a line of the whole text: the library block comes first.
    std::fprintf(stderr, "demoprogram: %s: %s (less %td lines of the library block)\n", argv[1], e.what(),
                 std::count(declarations.begin(), declarations.end(), '\n'));
    return 1;
  }
  if (!filesystem::WriteWholeFile(argv[2], image)) {
    std::fprintf(stderr, "demoprogram: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
