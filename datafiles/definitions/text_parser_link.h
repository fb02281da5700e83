#pragma once
// The one place where the readers call the definition-text parser.
#include <cstddef>
#include <cstdint>
#include <string>

namespace exfile {

class CDefineDataFactory;
class CDebugOutputWrapper;

// Parse a text definition file / text bytes into the factory; messages go to the log.
bool ParseDefinitionTextFile(const std::string& path, CDefineDataFactory& factory, CDebugOutputWrapper* log);
bool ParseDefinitionTextMemory(const uint8_t* data, size_t size, CDefineDataFactory& factory, CDebugOutputWrapper* log);

}  // namespace exfile
