#pragma once
// Archive sets and the factory that numbers them, as other engines and the game's
// program see them. Sets are reference counted; operations returning a set add no
// reference for the caller.
#include "foundation/common/interface.h"

#include <cstdint>

// One archive set: the entry tables of one or more ".opk" files. Names are code page
// 932 text; lookups ignore the extension and ASCII case and treat "/" as "\".
class IOPKFile : public IInterface {
public:
  // A new buffer (count 1, owned by the caller) with the entry's bytes; null when the
  // entry is missing or its file cannot be read in full. Every call reads the file.
  virtual IMemory* Load(const char* name) = 0;
  virtual bool Exists(const char* name) = 0;
  virtual int GetCount() = 0;
  // The key of entry i (no extension, lower case, backslashes); "" outside the range.
  virtual void GetName(IString* out, int index) = 0;
  // Each replaces the collected list and returns its size.
  virtual int CollectContaining(const char* text) = 0;
  virtual int CollectPrefix(const char* text) = 0;
  virtual int CollectSuffix(const char* text) = 0;
  virtual int GetCollectedCount() = 0;
  virtual void GetCollectedName(IString* out, int index) = 0;

protected:
  ~IOPKFile() = default;
};

// Numbered archive sets: 2 CG, 3 flat animations, 4 activities, 5 sounds and voices,
// 7 compiled scenario functions.
class IOPKFactory : public IInterface {
public:
  // True when the start directory holds a file named like name with ".opk" in place
  // of its extension.
  virtual bool Exists(const char* name) = 0;
  // Reads the archive's table into set id (made when new); false when it cannot be read.
  virtual bool Open(int id, const char* name) = 0;
  // The set of that id, made empty when new; no reference is added.
  virtual IOPKFile* GetFile(int id) = 0;

protected:
  ~IOPKFactory() = default;
};

// {C7E47939-262B-432F-8187-880656470CDC}
inline constexpr GUID kGuidOPKFactory = {0xC7E47939, 0x262B, 0x432F, {0x81, 0x87, 0x88, 0x06, 0x56, 0x47, 0x0C, 0xDC}};
