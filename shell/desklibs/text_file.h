#pragma once
// The "TextFile" script library: one text file written at a time with its line ends made
// CR LF, and whole text files read back as they are.
//
// The written bytes are collected and put in place whole when the file is closed (beside
// the old file, then renamed over it), so a failed or interrupted write never leaves half
// a file; a failure to put it in place is the close's failure.
#include <string>
#include <string_view>

namespace desklibs::textfile {

// Turns each line feed not preceded by a carriage return into CR LF. `lastWasCr` carries
// the state between calls, so a CR ending one text and an LF starting the next stay one
// CR LF. Both bytes of a Shift-JIS character are copied as they are.
std::string ToCrLf(std::string_view text, bool& lastWasCr);

bool Open(const std::string& path);                    // TextFile_Open
bool Close();                                          // TextFile_Close
bool Write(const std::string& text);                   // TextFile_Write
bool Read(const std::string& path, std::string& out);  // TextFile_Read; out untouched on failure

// The component clean-up: closes (and so writes) an open file; true when a writer existed.
bool DestroyWriter();

}  // namespace desklibs::textfile
