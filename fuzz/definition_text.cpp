// Definition text from outside: any bytes must give definitions or messages, never a crash,
// a hang or unbounded memory. Text that parses is also written back and parsed again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "datafiles/definitions/define_data.h"
#include "datafiles/definitions/error_log.h"
#include "datafiles/deftext/definition_text.h"
#include "datafiles/deftext/text_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  exfile::CDefineDataFactory factory;
  exfile::CDebugOutputWrapper log;
  if (!exfile::LoadDefinitionTextMemory(data, size, factory, &log)) return 0;
  std::string text = exfile::SerializeDefinitions(factory);
  exfile::CDefineDataFactory again;
  exfile::LoadDefinitionTextMemory(text.data(), text.size(), again, &log);
  return 0;
}
