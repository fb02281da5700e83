/*
 * Lets several readers answer as one, walking them from the front of the queue. Value reads pick
 * the first reader whose Exists knows the path and put the whole question to it; object and
 * name-list lookups instead ask each reader in turn until one delivers. Counts are summed, and an
 * index runs through the readers' entries in the same order, so AddFirst and AddLast decide both
 * who wins and how entries are numbered.
 */
#include "datafiles/definitions/reader_list.h"

#include "datafiles/definitions/services.h"
#include "foundation/common/sjis.h"

namespace exfile {

CEXReaderList::~CEXReaderList()
{
  for (IEXReader* reader : m_readers) reader->Release();
}

IEXReader* CEXReaderList::Holder(const char* path)
{
  for (IEXReader* reader : m_readers)
    if (reader->Exists(path)) return reader;
  return nullptr;
}

int CEXReaderList::GetType(const char* path)
{
  IEXReader* reader = Holder(path);
  return reader ? reader->GetType(path) : 0;
}

bool CEXReaderList::Exists(const char* path) { return Holder(path) != nullptr; }

int CEXReaderList::GetInt(const char* path, int defaultValue)
{
  IEXReader* reader = Holder(path);
  return reader ? reader->GetInt(path, defaultValue) : defaultValue;
}

float CEXReaderList::GetFloat(const char* path, float defaultValue)
{
  IEXReader* reader = Holder(path);
  return reader ? reader->GetFloat(path, defaultValue) : defaultValue;
}

void CEXReaderList::GetString(IString* out, const char* path, const char* defaultValue)
{
  if (!out) return;
  if (IEXReader* reader = Holder(path))
    reader->GetString(out, path, defaultValue);
  else
    out->Set(defaultValue ? defaultValue : "");
}

int CEXReaderList::GetNodeCount()
{
  int sum = 0;
  for (IEXReader* reader : m_readers) sum += reader->GetNodeCount();
  return sum;
}

int CEXReaderList::GetDefineCount()
{
  int sum = 0;
  for (IEXReader* reader : m_readers) sum += reader->GetDefineCount();
  return sum;
}

bool CEXReaderList::GetNodeName(IString* out, int index)
{
  // A negative index would pass the count test below and reach the first reader.
  if (index < 0) return false;
  for (IEXReader* reader : m_readers) {
    const int count = reader->GetNodeCount();
    if (index < count) return reader->GetNodeName(out, index);
    // With counts 3 and 2, index 4 becomes 1 after the first reader and names the second entry of
    // the second.
    index -= count;
  }
  return false;
}

bool CEXReaderList::GetDefineName(IString* out, int index)
{
  if (index < 0) return false;
  for (IEXReader* reader : m_readers) {
    const int count = reader->GetDefineCount();
    if (index < count) return reader->GetDefineName(out, index);
    index -= count;
  }
  return false;
}

IEXTreeReader* CEXReaderList::GetTree(const char* path)
{
  for (IEXReader* reader : m_readers)
    if (IEXTreeReader* found = reader->GetTree(path)) return found;
  return nullptr;
}

IEXTableReader* CEXReaderList::GetTable(const char* path)
{
  // Asks for the table itself, not for the name, so an earlier reader holding the path as another
  // type does not hide a table further on.
  for (IEXReader* reader : m_readers)
    if (IEXTableReader* found = reader->GetTable(path)) return found;
  return nullptr;
}

IEXArrayReader* CEXReaderList::GetArray(const char* path)
{
  for (IEXReader* reader : m_readers)
    if (IEXArrayReader* found = reader->GetArray(path)) return found;
  return nullptr;
}

bool CEXReaderList::Reload()
{
  // A failure is shown and the walk goes on, so one broken source does not keep the others from
  // reloading.
  for (IEXReader* reader : m_readers)
    if (!reader->Reload()) ShowMessage(common::SJIS("外部定義ファイルの解析に失敗しました。"));
  return true;
}

bool CEXReaderList::GetNodeNames(IVMArray* names, const char* path)
{
  if (!path) return false;
  for (IEXReader* reader : m_readers)
    if (reader->GetNodeNames(names, path)) return true;
  return false;
}

bool CEXReaderList::GetDefineNames(IVMArray* names, const char* path)
{
  if (!path) return false;
  for (IEXReader* reader : m_readers)
    if (reader->GetDefineNames(names, path)) return true;
  return false;
}

bool CEXReaderList::AddFirst(IEXReader* reader)
{
  if (!reader) return false;
  // No reference is added: the list takes over the caller's, and the destructor releases it once
  // per entry.
  m_readers.push_front(reader);
  return true;
}

bool CEXReaderList::AddLast(IEXReader* reader)
{
  if (!reader) return false;
  m_readers.push_back(reader);
  return true;
}

}  // namespace exfile
