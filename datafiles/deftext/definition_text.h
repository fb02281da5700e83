#pragma once
// The entry points through which readers turn definition text into definitions. Both
// write into the factory (which the caller has cleared) and append their messages to the
// log; false when the text could not be read or parsed, with what was defined before the
// failure left in the factory.
#include <cstddef>
#include <string>

namespace exfile {

class CDebugOutputWrapper;
class CDefineDataFactory;

// A text file by system path; files named by its "#include" statements are taken in,
// relative to its folder, each at most once. An unreadable file answers false without a
// message of its own.
bool LoadDefinitionTextFile(const std::string& path, CDefineDataFactory& factory, CDebugOutputWrapper* log);
// Text in memory; "#include" is not expanded.
bool LoadDefinitionTextMemory(const void* bytes, size_t size, CDefineDataFactory& factory, CDebugOutputWrapper* log);

}  // namespace exfile
