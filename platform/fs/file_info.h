#pragma once
// File times, copies and removals on system paths (see path.h), for the script library
// that manages files and folders.
#include <string_view>

namespace platform::fs {

enum class FileTimeKind { Creation, LastAccess, LastWrite };

// A time broken down in local time; day of week 0 is Sunday.
struct LocalTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int dayOfWeek = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// One time of a plain file that can be opened for reading (a folder gives false). Where
// the file system keeps no creation time, the time of the last status change stands in.
bool GetFileTime(std::string_view systemPath, FileTimeKind kind, LocalTime& out);

// Copies a plain file over `to` (an existing file is replaced whole, never left half
// written); false when `from` is no readable plain file or `to` is a folder.
bool CopyFile(std::string_view from, std::string_view to);

// Removes one empty folder; true on success.
bool RemoveFolder(std::string_view systemPath);

// True when the path itself is a symbolic link (whatever it points to).
bool IsLink(std::string_view systemPath);

// Removes the link itself, never what it points to.
bool RemoveLink(std::string_view systemPath);

}  // namespace platform::fs
