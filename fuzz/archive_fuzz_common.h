#pragma once
// Shared body of the archive fuzz entry points: read the table from memory and push
// every entry name through the key functions.
#include "datafiles/opkfactory/archive_source.h"
#include "datafiles/opkfactory/archive_table.h"
#include "datafiles/opkfactory/entry_name.h"

#include <cstdint>
#include <cstring>
#include <vector>

inline void FuzzArchiveTable(const uint8_t* data, size_t size, const uint8_t* probe, size_t probeSize)
{
  // The probe bytes are fixed so that every run reaches the version's table reader.
  std::vector<uint8_t> bytes(data, data + size);
  if (bytes.size() < 20) bytes.resize(20);
  std::memcpy(bytes.data(), probe, probeSize);
  opkfactory::CMemorySource source(bytes);
  opkfactory::SArchiveTable table;
  opkfactory::ReadArchiveTable(source, table);
  for (const auto& entry : table.entries) {
    std::string key = opkfactory::NormalizeEntryName(entry.name);
    opkfactory::ScrambleEntryName(key);
  }
}
