// shaderpack: the program's own shader resources from GLSL templates, run by the build.
//   shaderpack container FAMILY TEMPLATE OUTPUT
//     every key of the family, each the template under that key's defines, as a shader
//     container ("SLK", zlib entries in ascending key order);
//   shaderpack entry FAMILY TEMPLATE KEY OUTPUT
//     one key's source as plain text (the bicubic pair's raw resources).
// FAMILY is sprite, transformed or bicubic. Exit code 0 on success, 1 with a message.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/fs/replace_file.h"
#include "testsupport/tools/shaderpack/shader_sets.h"
#include "testsupport/writers/shader_archive_writer.h"

namespace {

int Fail(const std::string& message)
{
  std::fprintf(stderr, "shaderpack: %s\n", message.c_str());
  return 1;
}

bool ReadText(const char* path, std::string& out)
{
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

bool ParseKey(const char* text, uint32_t& key)
{
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 10);
  if (!*text || *end || value > 0xFFFFFFFFul) return false;
  key = static_cast<uint32_t>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv)
{
  const std::string mode = argc > 1 ? argv[1] : "";
  if (!((mode == "container" && argc == 5) || (mode == "entry" && argc == 6)))
    return Fail("usage: shaderpack container FAMILY TEMPLATE OUTPUT | entry FAMILY TEMPLATE KEY OUTPUT");
  const shaderpack::ShaderFamily* family = shaderpack::FindFamily(argv[2]);
  if (!family) return Fail(std::string("unknown family ") + argv[2]);
  std::string templateText;
  if (!ReadText(argv[3], templateText)) return Fail(std::string("cannot read ") + argv[3]);

  std::vector<uint8_t> out;
  if (mode == "container") {
    std::vector<testsupport::writers::ShaderArchiveEntry> entries;
    for (const shaderpack::StageKeys& stage : family->stages)
      for (uint32_t key = stage.first; key <= stage.last; ++key)
        entries.push_back({key, Bytes(shaderpack::KeySource(stage, key, templateText)), true});
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    out = testsupport::writers::ShaderArchive(entries);
  } else {
    uint32_t key = 0;
    if (!ParseKey(argv[4], key)) return Fail(std::string("bad key ") + argv[4]);
    const shaderpack::StageKeys* stage = shaderpack::FindStage(*family, key);
    if (!stage) return Fail(std::string("no key ") + argv[4] + " in " + family->name);
    out = Bytes(shaderpack::KeySource(*stage, key, templateText));
  }
  const char* output = argv[argc - 1];
  if (!platform::fs::ReplaceNativeFile(output, out.data(), out.size()))
    return Fail(std::string("cannot write ") + output);
  return 0;
}
