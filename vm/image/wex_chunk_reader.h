#pragma once
// Readers of the chunks of a program-image body, one per tag, each with its own rule
// for a repeated chunk. Used only by CWexFile.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "foundation/fileimage/byte_reader.h"

namespace korv43vm {

class CWexFile;
class CVariable;
struct CFunction;

class CWexChunkReader {
public:
  CWexChunkReader(CWexFile& image, fileimage::CByteReader& in) : m_image(image), m_in(in) {}

  // Reads the chunk whose tag was just read; false stops the load (the image's
  // error text is set where the failure has one).
  bool ReadChunk(const std::string& tag);

private:
  bool Code();
  bool Messages();
  bool Functions();
  bool Structs();
  bool Main();
  bool MessageFunction();
  bool Globals();
  bool InitialValues();
  bool Libraries();
  bool Switches();
  bool Strings();
  bool FileNames();
  bool GameVersion();
  bool Version();
  bool FunctionTypes();
  bool DelegateTypes();
  bool KeyCode();
  bool Groups();

  bool Variable(CVariable* v);
  bool Variables(int32_t count, std::span<const CVariable>* out);
  // Function or function-type record; `withAddress` for "FUNC" records.
  bool Function(CFunction* f, bool withAddress);
  bool TypeList(std::vector<CFunction>* list);
  bool Count(int32_t* n, size_t minRecordSize, const char* field);

  CWexFile& m_image;
  fileimage::CByteReader& m_in;
};

}  // namespace korv43vm
