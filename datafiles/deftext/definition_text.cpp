/*
 * Runs each load through a fresh CEXTextAnalyser bound to the caller's log, so no analyser state
 * carries over from one text to the next.
 */
#include "datafiles/deftext/definition_text.h"

#include "datafiles/deftext/text_analyser.h"

namespace exfile {

bool LoadDefinitionTextFile(const std::string& path, CDefineDataFactory& factory, CDebugOutputWrapper* log)
{
  CEXTextAnalyser analyser(log);
  return analyser.ParseFile(path, factory);
}

bool LoadDefinitionTextMemory(const void* bytes, size_t size, CDefineDataFactory& factory, CDebugOutputWrapper* log)
{
  CEXTextAnalyser analyser(log);
  return analyser.ParseMemory(bytes, size, factory);
}

}  // namespace exfile
