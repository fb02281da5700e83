// Text sources go to the definition-text parser.
#include "datafiles/definitions/text_parser_link.h"

#include "datafiles/deftext/definition_text.h"

namespace exfile {

// Hands both forms of text source, a file path or bytes in memory, straight to the definition-text
// loaders and returns their answer unchanged, adding no message of its own.
bool ParseDefinitionTextFile(const std::string& path, CDefineDataFactory& factory, CDebugOutputWrapper* log)
{
  return LoadDefinitionTextFile(path, factory, log);
}

bool ParseDefinitionTextMemory(const uint8_t* data, size_t size, CDefineDataFactory& factory, CDebugOutputWrapper* log)
{
  return LoadDefinitionTextMemory(data, size, factory, log);
}

}  // namespace exfile
