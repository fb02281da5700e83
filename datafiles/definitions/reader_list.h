#pragma once
// Readers in priority order answering as one: value reads come from the first reader that
// has the name, object lookups from the first that finds one, counts and indexed names run
// through every reader (repeats included). Holds one reference of each reader.
#include <deque>

#include "contracts/definitions/exreader.h"

namespace exfile {

class CEXReaderList final : public IEXReaderList {
public:
  CEXReaderList() = default;
  virtual ~CEXReaderList();

  int AddRef() override;
  int Release() override;

  int GetType(const char* path) override;
  bool Exists(const char* path) override;
  int GetInt(const char* path, int defaultValue) override;
  float GetFloat(const char* path, float defaultValue) override;
  void GetString(IString* out, const char* path, const char* defaultValue) override;
  int GetNodeCount() override;
  int GetDefineCount() override;
  bool GetNodeName(IString* out, int index) override;
  bool GetDefineName(IString* out, int index) override;
  IEXTreeReader* GetTree(const char* path) override;
  IEXTableReader* GetTable(const char* path) override;
  IEXArrayReader* GetArray(const char* path) override;

  // Reloads every reader; each failure shows a message. Always true.
  bool Reload() override;
  bool GetNodeNames(IVMArray* names, const char* path) override;
  bool GetDefineNames(IVMArray* names, const char* path) override;

  bool AddFirst(IEXReader* reader) override;
  bool AddLast(IEXReader* reader) override;

private:
  IEXReader* Holder(const char* path);

  int m_refCount = 1;
  std::deque<IEXReader*> m_readers;
};

}  // namespace exfile
