#pragma once
// The few file-system services the start-up code needs, on system paths (code page 932,
// "\" separators). A narrow seam kept here until the shared path-and-file layer offers
// the same calls; each function then forwards to it.
#include <functional>
#include <string>

namespace shellhost {

// The native (UTF-8, "/") form of a system path and back.
std::string ToNative(const std::string& systemPath);
std::string FromNative(const std::string& nativePath);

// True when the path names a regular file (a folder or nothing does not count).
bool IsPlainFile(const std::string& systemPath);
bool Exists(const std::string& systemPath);
// The whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& systemPath, std::string& out);
// Creates or truncates the file and writes the bytes.
bool WriteWholeFile(const std::string& systemPath, const std::string& bytes);
bool DeleteFile(const std::string& systemPath);
// Creates the folder and every missing parent; true when it exists afterwards.
bool CreateFolderTree(const std::string& systemPath);

// The current folder in system form (no trailing separator) and changing it.
std::string CurrentFolder();
bool SetCurrentFolder(const std::string& systemPath);
// The folder holding the running program, in system form, no trailing separator.
std::string ExecutableFolder();
// A path in a normal form that is equal for every spelling of the same file (used to
// recognise a file that is already being read).
std::string IdentityOf(const std::string& systemPath);

// Waits until the process with that id has ended, calling pump between polls.
void WaitProcessExit(unsigned processId, const std::function<void()>& pump);

}  // namespace shellhost
