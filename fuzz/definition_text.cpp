// Definition text from outside: any bytes must give definitions or messages, never a crash,
// a hang or unbounded memory. Text that parses is also written back and parsed again, and
// the words of the input drive the editing operations of a definition set (paths with dots
// reach trees, so moves and removals meet every shape the text can build). The input is
// also read from disk in a real include folder, as a file and as an include of another.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/definitions/define_data.h"
#include "datafiles/definitions/error_log.h"
#include "datafiles/deftext/definition_text.h"
#include "datafiles/deftext/exwriter.h"
#include "datafiles/deftext/text_writer.h"
#include "fuzz/scratch_folder.h"
#include "testsupport/seeds/include_fixtures.h"

namespace {

std::vector<std::string> Words(const std::string& text, size_t limit)
{
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '=') {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (words.size() >= limit) break;
    } else {
      word += c;
    }
  }
  if (!word.empty() && words.size() < limit) words.push_back(word);
  return words;
}

void Edit(exfile::CEXWriter& writer, const std::vector<std::string>& words)
{
  for (size_t i = 0; i + 1 < words.size(); i += 2) {
    const std::string& a = words[i];
    const std::string& b = words[i + 1];
    switch (static_cast<unsigned char>(a.empty() ? 0 : a.back()) % 7) {
    case 0: writer.Move(a, b); break;
    case 1: writer.RemoveDefine(a); break;
    case 2:
      if (exfile::CDefineData* d = writer.GetOrCreateDefine(a)) {
        d->SetType(exfile::kTypeInt);
        d->SetInt(static_cast<int32_t>(b.size()));
      }
      break;
    case 3: writer.AddColumn(a, b, exfile::kTypeInt, b.size() % 2 == 0); break;
    case 4: writer.AddCell(a, static_cast<int>(b.size())); break;
    case 5: writer.AddCell(a, b); break;
    default: writer.CreateTreePath(a); break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  exfile::CDefineDataFactory factory;
  exfile::CDebugOutputWrapper log;
  if (exfile::LoadDefinitionTextMemory(data, size, factory, &log)) {
    std::string text = exfile::SerializeDefinitions(factory);
    exfile::CDefineDataFactory again;
    exfile::LoadDefinitionTextMemory(text.data(), text.size(), again, &log);
  }

  static const fuzz::ScratchFolder folder("deftext");
  static const bool laidOut =
      (testsupport::seeds::LayOut(testsupport::seeds::DefinitionIncludeFolder(), folder.Path()), true);
  (void)laidOut;
  folder.Put("fuzz.txt", data, size);
  for (const char* file : {"fuzz.txt", "with_input.txt"}) {
    exfile::CDefineDataFactory fromDisk;
    exfile::CDebugOutputWrapper diskLog;
    exfile::LoadDefinitionTextFile((folder.Path() / file).string(), fromDisk, &diskLog);
  }

  std::string input(reinterpret_cast<const char*>(data), size);
  exfile::CEXWriter* writer = new exfile::CEXWriter();
  writer->ReadTextString(input);
  Edit(*writer, Words(input, 64));
  exfile::SerializeDefinitions(writer->Definitions());
  writer->Release();
  return 0;
}
