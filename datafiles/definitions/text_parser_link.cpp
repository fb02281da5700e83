// Until the text parser is part of the build, text sources cannot be read: both entries
// fail, and the reader reports the file it could not parse.
#include "datafiles/definitions/text_parser_link.h"

namespace exfile {

bool ParseDefinitionTextFile(const std::string&, CDefineDataFactory&, CDebugOutputWrapper*)
{
  return false;
}

bool ParseDefinitionTextMemory(const uint8_t*, size_t, CDefineDataFactory&, CDebugOutputWrapper*)
{
  return false;
}

}  // namespace exfile
