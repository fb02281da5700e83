// wexasm LISTING [OUTPUT]: turns a program listing into a program image file
// (default "code.wex").
// wexasm -d IMAGE: loads an image and prints its functions and code listing.
// Exit code 0 on success, 1 with a message on any error.
#include <cstdio>
#include <map>
#include <string>

#include "foundation/common/sjis.h"
#include "foundation/filesystem/file_functions.h"
#include "testsupport/wex/disassembler.h"
#include "testsupport/wex/listing.h"
#include "vm/image/wex_file.h"

namespace {

// Copies the bytes through unchanged, zero bytes and line ends included, so one helper serves both
// the text listing and the binary image. A failed read returns before out is touched.
bool ReadAll(const char* path, std::string& out)
{
  std::vector<uint8_t> bytes;
  if (!filesystem::ReadWholeFile(path, bytes)) return false;
  out.assign(bytes.begin(), bytes.end());
  return true;
}

int Dump(const char* path)
{
  std::string bytes;
  if (!ReadAll(path, bytes)) {
    std::fprintf(stderr, "wexasm: cannot read %s\n", path);
    return 1;
  }
  korv43vm::CWexFile image;
  if (!image.LoadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), path)) {
    std::fprintf(stderr, "wexasm: %s\n", common::ToUtf8(image.ErrorMessage()).c_str());
    return 1;
  }
  // Functions can share a start address, so each heading is appended to the address's text, and
  // one lookup prints them all in table order.
  std::map<int32_t, std::string> starts;
  for (const auto& f : image.Functions())
    starts[f.address] += "function " + std::to_string(f.number) + " " + common::ToUtf8(f.name) + "\n";
  std::printf("main %d, %zu functions, %zu structs, %zu globals, %zu bytes of code\n", image.MainFunction(),
              image.Functions().size(), image.Structs().size(), image.Globals().size(), image.Code().size());
  const std::vector<uint8_t> code(image.Code().begin(), image.Code().end());
  for (const auto& line : testsupport::wex::Disassemble(code)) {
    // stoi reads the decimal offset at the start of the line and stops at the first character that
    // is not a digit. A function heading is printed only when a disassembled line starts exactly
    // at its address.
    const auto it = starts.find(std::stoi(line));
    if (it != starts.end()) std::printf("%s", it->second.c_str());
    std::printf("  %s\n", line.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv)
{
  // Needs exactly three arguments, so "-d" with no image after it falls through and is read as a
  // listing path.
  if (argc == 3 && std::string(argv[1]) == "-d") return Dump(argv[2]);
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: wexasm LISTING [OUTPUT]\n       wexasm -d IMAGE\n");
    return 1;
  }
  std::string text;
  if (!ReadAll(argv[1], text)) {
    std::fprintf(stderr, "wexasm: cannot read %s\n", argv[1]);
    return 1;
  }
  testsupport::wex::Bytes image;
  // The image is assembled in full before the output is opened, so a listing error leaves an
  // existing output file as it was.
  try {
    image = testsupport::wex::AssembleImage(text);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wexasm: %s: %s\n", argv[1], e.what());
    return 1;
  }
  const char* output = argc == 3 ? argv[2] : "code.wex";
  if (!filesystem::WriteWholeFile(output, image)) {
    std::fprintf(stderr, "wexasm: cannot write %s\n", output);
    return 1;
  }
  return 0;
}
