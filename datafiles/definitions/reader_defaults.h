#pragma once
// Wrappers over the definition readers that answer with a default when no reader is held,
// so configuration code reads a value or its default in one call. While a reader is held,
// missing values are answered by the reader itself (which returns the default too).
// Texts are code page 932.
#include <string>

#include "contracts/definitions/exreader.h"

namespace exfile {

// Owns one reference to its reader and releases it when it goes. (CEXReader is the reader
// itself.)
class CEXReaderHolder {
public:
  CEXReaderHolder() = default;
  // Takes over a reference the caller owns.
  explicit CEXReaderHolder(IEXReader* reader) : m_reader(reader) {}
  CEXReaderHolder(const CEXReaderHolder&) = delete;
  CEXReaderHolder& operator=(const CEXReaderHolder&) = delete;
  virtual ~CEXReaderHolder();

  // Releases the old reader and takes over a reference to the new one.
  void Reset(IEXReader* reader = nullptr);
  IEXReader* Get() const { return m_reader; }

  // The reader's text; "" without a reader (the default is not used then).
  std::string GetString(const char* name, const char* defaultValue) const;

private:
  IEXReader* m_reader = nullptr;
};

// A tree node; not owned (nodes belong to their reader).
class CEXTreeReader {
public:
  CEXTreeReader() = default;
  explicit CEXTreeReader(IEXTreeReader* tree) : m_tree(tree) {}
  virtual ~CEXTreeReader() = default;

  IEXTreeReader* Get() const { return m_tree; }

  int GetInt(const char* name, int defaultValue) const;
  float GetFloat(const char* name, float defaultValue) const;
  std::string GetString(const char* name, const char* defaultValue) const;
  // The index-th inner child's name / value-holding child's name; "" when there is none.
  std::string GetNodeName(int index) const;
  std::string GetDefineName(int index) const;
  // Not owned by the caller; null without a reader or when absent.
  IEXTreeReader* GetTree(const char* name) const;

private:
  IEXTreeReader* m_tree = nullptr;
};

// A table; not owned. Its users call the table through Get().
class CEXTableReader {
public:
  CEXTableReader() = default;
  explicit CEXTableReader(IEXTableReader* table) : m_table(table) {}
  virtual ~CEXTableReader() = default;

  IEXTableReader* Get() const { return m_table; }
  IEXTableReader* operator->() const { return m_table; }
  explicit operator bool() const { return m_table != nullptr; }

private:
  IEXTableReader* m_table = nullptr;
};

// An array; not owned.
class CEXArrayReader {
public:
  CEXArrayReader() = default;
  explicit CEXArrayReader(IEXArrayReader* array) : m_array(array) {}
  virtual ~CEXArrayReader() = default;

  IEXArrayReader* Get() const { return m_array; }

  int GetInt(int index, int defaultValue) const;
  std::string GetString(int index, const char* defaultValue) const;

private:
  IEXArrayReader* m_array = nullptr;
};

}  // namespace exfile
