#pragma once
// Reads the entry table of one ".opk" file (version 2 or 3) from a byte source. The
// source is outside data: every count, length and size is checked against what
// remains before anything is allocated.
#include "datafiles/opkfactory/archive_source.h"
#include "foundation/fileimage/byte_reader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace opkfactory {

struct SArchiveEntry {
  std::string name;  // as stored (code page 932), not normalised
  uint32_t valueA = 0;
  uint32_t valueB = 0;
  uint64_t offset = 0;  // absolute: the stored offset plus the data base
  uint32_t size = 0;
};

enum class EArchiveError {
  None,
  Version,  // not an archive of a known version
  Header,   // version-2 header or table chunk unreadable
  Info,     // entry table unreadable (entries before the fault are kept)
};

struct SArchiveTable {
  uint32_t version = 0;
  bool rebuiltRead = false;  // the header got far enough to say
  bool rebuilt = true;
  uint64_t dataBase = 0;
  std::vector<SArchiveEntry> entries;
  // Where a version-2 entry table stopped (offset into the unpacked table, and field).
  fileimage::ReadError readError;
};

// Reads the table; entries read before a fault stay in the result.
EArchiveError ReadArchiveTable(CArchiveSource& source, SArchiveTable& table);

}  // namespace opkfactory
