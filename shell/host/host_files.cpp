/*
 * Gives the start-up code file calls on system paths, mostly by passing them on to the platform
 * and file-system layers. Where std::filesystem is called directly, the path is first converted
 * with ToNative and errors come back through an error_code, so a failed lookup reads as false
 * instead of throwing.
 */
#include "shell/host/host_files.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "foundation/filesystem/file_functions.h"
#include "foundation/thread/process_wait.h"
#include "platform/fs/file.h"
#include "platform/fs/path.h"
#include "platform/text/encoding.h"

namespace shellhost {

namespace stdfs = std::filesystem;

std::string ToNative(const std::string& systemPath) { return platform::fs::ToNative(systemPath); }
std::string FromNative(const std::string& nativePath) { return platform::fs::FromNative(nativePath); }

bool IsPlainFile(const std::string& systemPath)
{
  std::error_code ec;
  return stdfs::is_regular_file(ToNative(systemPath), ec);
}

bool Exists(const std::string& systemPath)
{
  std::error_code ec;
  return stdfs::exists(ToNative(systemPath), ec);
}

bool ReadWholeFile(const std::string& systemPath, std::string& out)
{
  std::vector<uint8_t> bytes;
  // Folders and missing paths are turned away before reading, and out is assigned only after a
  // successful read.
  if (!IsPlainFile(systemPath) || !filesystem::ReadWholeFile(systemPath, bytes)) return false;
  out.assign(bytes.begin(), bytes.end());
  return true;
}

bool WriteWholeFile(const std::string& systemPath, const std::string& bytes)
{
  return filesystem::WriteWholeFile(systemPath, bytes.data(), static_cast<int>(bytes.size()));
}

bool DeleteFile(const std::string& systemPath) { return platform::fs::RemoveFile(systemPath); }

bool CreateFolderTree(const std::string& systemPath) { return filesystem::CreateFolderTree(systemPath); }

std::string CurrentFolder() { return platform::fs::CurrentFolder(); }

bool SetCurrentFolder(const std::string& systemPath)
{
  std::error_code ec;
  stdfs::current_path(ToNative(systemPath), ec);
  return !ec;
}

std::string ExecutableFolder()
{
  std::string exe = platform::fs::ExecutablePath();
  size_t cut = std::string::npos;
  for (size_t i = 0; i < exe.size();) {
    // A lead byte is skipped with its trail byte, which may equal "\". For "C:\game\a.exe" the
    // last separator is at index 7, giving "C:\game".
    if (platform::IsSjisLeadByte(static_cast<unsigned char>(exe[i]))) {
      i += 2;
      continue;
    }
    if (exe[i] == '\\') cut = i;
    ++i;
  }
  return cut == std::string::npos ? std::string() : exe.substr(0, cut);
}

std::string IdentityOf(const std::string& systemPath)
{
  std::error_code ec;
  // The path is made absolute first so that relative and full spellings meet; weakly_canonical
  // then resolves links in the part that exists, and the rest need not exist.
  stdfs::path p = stdfs::weakly_canonical(stdfs::absolute(ToNative(systemPath), ec), ec);
  return p.lexically_normal().string();
}

void WaitProcessExit(unsigned processId, const std::function<void()>& pump)
{
  thread::WaitProcessExit(processId, pump);
}

}  // namespace shellhost
