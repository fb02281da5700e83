/*
 * Answers reads through a held reader or node, or gives a fixed answer when there is none. Text
 * reads let the reader fill a local string wrapper and return its text by value, so the result
 * outlives the reader. The holder owns its reader's reference, while the tree and array wrappers
 * only borrow, so what they point to must outlive them.
 */
#include "datafiles/definitions/reader_defaults.h"

#include "foundation/common/string_wrapper.h"

namespace exfile {

CEXReaderHolder::~CEXReaderHolder() { Reset(); }

void CEXReaderHolder::Reset(IEXReader* reader)
{
  // The new reference is taken over without adding to the count, so handing in the reader already
  // held needs a second reference.
  if (m_reader) m_reader->Release();
  m_reader = reader;
}

std::string CEXReaderHolder::GetString(const char* name, const char* defaultValue) const
{
  if (!m_reader) return {};
  common::CStringWrapper out;
  static_cast<IEXTreeReader*>(m_reader)->GetString(&out, name, defaultValue);
  return out.Str();
}

int CEXTreeReader::GetInt(const char* name, int defaultValue) const
{
  return m_tree ? m_tree->GetInt(name, defaultValue) : defaultValue;
}

float CEXTreeReader::GetFloat(const char* name, float defaultValue) const
{
  return m_tree ? m_tree->GetFloat(name, defaultValue) : defaultValue;
}

std::string CEXTreeReader::GetString(const char* name, const char* defaultValue) const
{
  // A null default becomes "", since a std::string cannot be built from a null pointer.
  if (!m_tree) return defaultValue ? defaultValue : "";
  common::CStringWrapper out;
  m_tree->GetString(&out, name, defaultValue);
  return out.Str();
}

std::string CEXTreeReader::GetNodeName(int index) const
{
  common::CStringWrapper out;
  if (!m_tree || !m_tree->GetNodeName(&out, index)) return {};
  return out.Str();
}

std::string CEXTreeReader::GetDefineName(int index) const
{
  common::CStringWrapper out;
  if (!m_tree || !m_tree->GetDefineName(&out, index)) return {};
  return out.Str();
}

IEXTreeReader* CEXTreeReader::GetTree(const char* name) const { return m_tree ? m_tree->GetTree(name) : nullptr; }

int CEXArrayReader::GetInt(int index, int defaultValue) const
{
  return m_array ? m_array->GetInt(index, defaultValue) : defaultValue;
}

std::string CEXArrayReader::GetString(int index, const char* defaultValue) const
{
  if (!m_array) return defaultValue ? defaultValue : "";
  common::CStringWrapper out;
  m_array->GetString(&out, index, defaultValue);
  return out.Str();
}

}  // namespace exfile
