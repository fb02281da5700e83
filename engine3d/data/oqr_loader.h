#pragma once
// The loader of the game's 3D archive (format in oqr_format.h). Open reads the index once;
// every later read opens the file, seeks to the one entry and reads only that block.
// Lookups and reads hold the loader's section for their whole length, so the entry
// thread and the 3D worker may read at the same time; Open and Close run while no one
// reads.
//
// Names compare after ToLowerAscii (A-Z only; both bytes of a double-byte character stay
// as they are). Nothing is reported here: a failure is a false or null result, and the
// caller says what could not be read.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/common/interface.h"
#include "foundation/feldor/compressor.h"
#include "foundation/thread/critical_section.h"

namespace engine3d::data {

// One index record.
struct COQRData {
  int32_t offset = 0;
  int32_t size = 0;   // stored entries only
  int32_t type = 0;   // oqr::EEntryType; any other value is unreadable
  std::string alias;  // plain name of the entry whose data this one shares; "" for none
};

class COQRLoader {
public:
  COQRLoader() = default;
  COQRLoader(const COQRLoader&) = delete;
  COQRLoader& operator=(const COQRLoader&) = delete;
  ~COQRLoader() { Close(); }

  // Closes what was open, then reads the index. False for a missing file, a wrong
  // signature, a version above 2 or an index that is cut short or asks for more records
  // than the file can hold; the loader is closed then.
  bool Open(std::string_view path);
  void Close();
  bool IsOpen();

  bool IsExist(std::string_view name);
  // The entry exists and names another entry whose data it shares.
  bool IsAlias(std::string_view name);
  // The entry's alias; "" when it has none or does not exist.
  std::string GetAlias(std::string_view name);
  // A new buffer (count 1, owned by the caller) with the entry's bytes, or null. An alias
  // is followed one step: the target's own alias is not. A block whose offset or sizes do
  // not fit the file, or whose stream does not inflate, gives null. A zlib block gives as
  // many bytes as its stream yields, at most its stored inflated size.
  IMemory* Read(std::string_view name);
  // Every entry's lower-cased name, in name order.
  std::vector<std::string> GetNames();
  // Appends the lower-cased names that begin with `prefix` (compared after lowering it),
  // in name order; one search of the index, not one per name.
  void GetNamesWithPrefix(std::string_view prefix, std::vector<std::string>& out);

private:
  bool ReadIndex(std::string_view path);
  IMemory* ReadZlibBlock(const COQRData& entry);
  IMemory* ReadStored(const COQRData& entry);
  // The record of a lower-cased name; null when absent. Only under m_section.
  const COQRData* Find(std::string_view name) const;

  thread::CCriticalSection m_section;
  common::CRef<IDecompressor> m_decompressor;
  std::string m_path;  // "" while closed
  std::map<std::string, COQRData, std::less<>> m_entries;
};

}  // namespace engine3d::data
