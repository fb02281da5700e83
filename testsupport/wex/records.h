#pragma once
// Record layer of the program-image writer: every record and chunk kind of a program
// image, written field by field in file order. The values are written as given, so a
// test can put any number in any field (wrong counts, bad types, odd flags).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testsupport/wex/byte_writer.h"

namespace testsupport::wex {

struct VariableRecord {
  std::string name;
  int32_t type = 10;
  int32_t structType = -1;
  int32_t attribute = 0;
  // A default value is written (with a flag of 1) only for the kind the type takes:
  // 10 and 47 an int, 11 a float, 12 a text; for other types only the flag.
  bool hasDefault = false;
  int32_t intValue = 0;
  float floatValue = 0.0f;
  std::string textValue;
};

struct FunctionRecord {
  int32_t address = 0;
  std::string name;
  int32_t resultType = 0;
  int32_t resultStruct = -1;
  int32_t argumentSlots = 0;
  std::optional<int32_t> variableCount;  // default: variables.size()
  uint32_t crc = 0;
  std::vector<VariableRecord> variables;
};

// "FNCT" / "DELG" record: no address and no CRC.
struct FunctionTypeRecord {
  std::string name;
  int32_t resultType = 0;
  int32_t resultStruct = -1;
  int32_t argumentSlots = 0;
  std::vector<VariableRecord> variables;
};

struct StructRecord {
  std::string name;
  int32_t constructor = -1;
  int32_t destructor = -1;
  std::vector<VariableRecord> members;
};

struct GlobalRecord {
  std::string name;
  int32_t type = 10;
  int32_t structType = -1;
  int32_t attribute = 0;
  int32_t group = -1;  // written only when the chunk is written with groups
};

struct InitialValueRecord {
  int32_t global = 0;
  int32_t type = 10;
  int32_t intValue = 0;
  float floatValue = 0.0f;
  std::string textValue;
};

struct LibraryFunctionRecord {
  std::string name;
  int32_t resultType = 0;
  std::vector<int32_t> argumentTypes;
  std::optional<int32_t> argumentCount;  // default: argumentTypes.size()
};

struct LibraryRecord {
  std::string name;
  std::vector<LibraryFunctionRecord> functions;
};

struct SwitchRecord {
  int32_t caseType = 2;  // 2 int keys, 4 string-constant numbers
  int32_t defaultAddress = -1;
  std::vector<std::pair<int32_t, int32_t>> cases;  // key, address
};

void WriteVariable(ByteWriter& w, const VariableRecord& v);
void WriteFunction(ByteWriter& w, const FunctionRecord& f);
void WriteFunctionType(ByteWriter& w, const FunctionTypeRecord& f);
void WriteStruct(ByteWriter& w, const StructRecord& s);
void WriteGlobal(ByteWriter& w, const GlobalRecord& g, bool withGroup);
void WriteInitialValue(ByteWriter& w, const InitialValueRecord& v);
void WriteLibrary(ByteWriter& w, const LibraryRecord& l);
void WriteSwitch(ByteWriter& w, const SwitchRecord& s);

// Whole chunks (tag included). Counts default to the size of the list.
void ChunkVersion(ByteWriter& w, int32_t version);
void ChunkCode(ByteWriter& w, const Bytes& code);
void ChunkFunctions(ByteWriter& w, const std::vector<FunctionRecord>& list);
void ChunkStructs(ByteWriter& w, const std::vector<StructRecord>& list);
void ChunkGlobals(ByteWriter& w, const std::vector<GlobalRecord>& list, bool withGroups);
void ChunkInitialValues(ByteWriter& w, const std::vector<InitialValueRecord>& list);
void ChunkLibraries(ByteWriter& w, const std::vector<LibraryRecord>& list);
void ChunkSwitches(ByteWriter& w, const std::vector<SwitchRecord>& list);
// "STR0", "FNAM", "OBJG": a count and NUL-terminated texts.
void ChunkTexts(ByteWriter& w, const char* tag, const std::vector<std::string>& texts);
// "MSG1": plain texts, scrambled here; `second` is the word that must be 0.
void ChunkMessages(ByteWriter& w, const std::vector<std::string>& plain, int32_t second = 0);
// "FNCT" / "DELG".
void ChunkFunctionTypes(ByteWriter& w, const char* tag, const std::vector<FunctionTypeRecord>& list);
// "MAIN", "MSGF", "GVER", "KEYC": one 32-bit value.
void ChunkValue(ByteWriter& w, const char* tag, int32_t value);

// The stored form of a message text: byte i becomes plain + i + the image key.
std::string ScrambleMessage(const std::string& plain);

}  // namespace testsupport::wex
