#pragma once
// The file services the definition-text code needs, on system paths (code page 932, "\" or
// "/" separators).
#include <string>
#include <vector>

namespace exfile::textfiles {

// True when the path names an existing file (not a folder).
bool IsFileExist(const std::string& path);
// The whole file; false when it cannot be opened or read, or is larger than `maxSize`.
bool ReadWholeFile(const std::string& path, std::vector<char>& out, size_t maxSize);
// Creates (with missing parent folders) or overwrites the file; true when every byte went.
bool WriteWholeFile(const std::string& path, const void* bytes, size_t length);
// The path up to and including its last separator ("\" found code page 932 aware, or "/");
// empty when it has none.
std::string GetFolderPart(const std::string& path);
// The text after the last "." that is not followed by a separator, ASCII-lowered; "" when none.
std::string GetFileExtension(const std::string& path);

}  // namespace exfile::textfiles
