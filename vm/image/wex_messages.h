#pragma once
// Failure texts of the program-image reader (CP932 after conversion) and their
// formatting.

#include <string>

namespace korv43vm::wexmsg {

// Each takes the image path first.
const char* ReadFailed();        // (path)
const char* BadHeader();         // (path)
const char* InflateFailed();     // (path)
const char* ChunkFailed();       // (path)
const char* UnknownChunk();      // (path, tag)
const char* BadVersion();        // (version)
const char* BadInitialType();    // (type)
const char* SwitchFailed();      // no arguments
const char* TooManyArguments();  // (library, function, count); one line per function

std::string Format(const char* format, ...);

}  // namespace korv43vm::wexmsg
