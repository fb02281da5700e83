#include "shell/host/host_files.h"

#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/text/encoding.h"

namespace shellhost {

namespace stdfs = std::filesystem;

std::string ToNative(const std::string& systemPath)
{
  std::string utf8 = platform::Cp932ToUtf8(systemPath);
  for (char& c : utf8) {
    if (c == '\\') c = '/';
  }
  return utf8;
}

std::string FromNative(const std::string& nativePath)
{
  std::string sjis = platform::Utf8ToCp932(nativePath);
  for (char& c : sjis) {
    if (c == '/') c = '\\';
  }
  return sjis;
}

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
  std::string native = ToNative(systemPath);
  std::error_code ec;
  if (!stdfs::is_regular_file(native, ec)) return false;
  std::ifstream in(native, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteWholeFile(const std::string& systemPath, const std::string& bytes)
{
  std::ofstream out(ToNative(systemPath), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

bool DeleteFile(const std::string& systemPath)
{
  std::error_code ec;
  return stdfs::remove(ToNative(systemPath), ec);
}

bool CreateFolderTree(const std::string& systemPath)
{
  std::error_code ec;
  stdfs::path p = ToNative(systemPath);
  stdfs::create_directories(p, ec);
  return stdfs::is_directory(p, ec);
}

std::string CurrentFolder()
{
  std::error_code ec;
  return FromNative(stdfs::current_path(ec).string());
}

bool SetCurrentFolder(const std::string& systemPath)
{
  std::error_code ec;
  stdfs::current_path(ToNative(systemPath), ec);
  return !ec;
}

std::string ExecutableFolder()
{
  std::error_code ec;
  stdfs::path exe = stdfs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::string();
  return FromNative(exe.parent_path().string());
}

std::string IdentityOf(const std::string& systemPath)
{
  std::error_code ec;
  stdfs::path p = stdfs::weakly_canonical(stdfs::absolute(ToNative(systemPath), ec), ec);
  return p.lexically_normal().string();
}

void WaitProcessExit(unsigned processId, const std::function<void()>& pump)
{
  if (processId == 0) return;
  const stdfs::path entry = "/proc/" + std::to_string(processId);
  std::error_code ec;
  while (stdfs::exists(entry, ec)) {
    if (pump) pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace shellhost
