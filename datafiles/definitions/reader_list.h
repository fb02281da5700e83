#pragma once
// Readers in priority order answering as one: value reads come from the first reader that
// has the name, object lookups from the first that finds one, counts and indexed names run
// through every reader (repeats included). Holds one reference of each reader.
#include <deque>

#include "contracts/definitions/exreader.h"
#include "foundation/common/ref_forms.h"

namespace exfile {

class CEXReaderList final : public common::CPlainRefCount<IEXReaderList> {
public:
  CEXReaderList() = default;
  virtual ~CEXReaderList();

  // Reload reloads every reader; each failure shows a message. Always true.
  BRENVIK_EX_READER_OVERRIDES

  bool AddFirst(IEXReader* reader) override;
  bool AddLast(IEXReader* reader) override;

private:
  IEXReader* Holder(const char* path);

  std::deque<IEXReader*> m_readers;
};

}  // namespace exfile
