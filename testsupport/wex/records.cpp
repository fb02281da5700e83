/*
 * Writes the records and chunks of a program image through a ByteWriter, field by field. The list
 * chunks emit a tag and a count, then pass the items to the Write functions, which hold the layout
 * of one record. Chunks have no overall length, so a reader finds the next one only by reading
 * through all fields, and the order of the calls here is the format.
 */
#include "testsupport/wex/records.h"

#include "vm/image/message_key.h"

namespace testsupport::wex {

void WriteVariable(ByteWriter& w, const VariableRecord& v)
{
  // An int variable named x with a default takes 22 bytes: 2 for the name, 16 for the four words
  // and 4 for the value.
  w.Text(v.name).I32(v.type).I32(v.structType).I32(v.attribute).I32(v.hasDefault ? 1 : 0);
  if (!v.hasDefault) return;
  switch (v.type) {
  case 10:
  case 47: w.I32(v.intValue); break;
  case 11: w.F32(v.floatValue); break;
  case 12: w.Text(v.textValue); break;
  default: break;
  }
}

void WriteFunction(ByteWriter& w, const FunctionRecord& f)
{
  w.I32(f.address).Text(f.name).I32(f.resultType).I32(f.resultStruct).I32(f.argumentSlots);
  // A given variableCount changes the count field alone; the loop below still writes the whole
  // list.
  w.I32(f.variableCount.value_or(static_cast<int32_t>(f.variables.size()))).U32(f.crc);
  for (const auto& v : f.variables) WriteVariable(w, v);
}

void WriteFunctionType(ByteWriter& w, const FunctionTypeRecord& f)
{
  w.Text(f.name).I32(f.resultType).I32(f.resultStruct).I32(f.argumentSlots);
  w.I32(static_cast<int32_t>(f.variables.size()));
  for (const auto& v : f.variables) WriteVariable(w, v);
}

void WriteStruct(ByteWriter& w, const StructRecord& s)
{
  w.Text(s.name).I32(s.constructor).I32(s.destructor).I32(static_cast<int32_t>(s.members.size()));
  for (const auto& m : s.members) WriteVariable(w, m);
}

void WriteGlobal(ByteWriter& w, const GlobalRecord& g, bool withGroup)
{
  w.Text(g.name).I32(g.type).I32(g.structType).I32(g.attribute);
  // Nothing in the record tells whether a group follows, so the choice has to be the same for a
  // whole chunk.
  if (withGroup) w.I32(g.group);
}

void WriteInitialValue(ByteWriter& w, const InitialValueRecord& v)
{
  w.I32(v.global).I32(v.type);
  switch (v.type) {
  case 11: w.F32(v.floatValue); break;
  case 12: w.Text(v.textValue); break;
  case 10:
  case 18:
  case 19:
  case 20:
  case 21:
  case 22:
  case 23:
  case 24:
  case 25:
  case 47:
  case 51:
  case 52: w.I32(v.intValue); break;
  default: break;  // any other type has no value (and is refused by readers)
  }
}

void WriteLibrary(ByteWriter& w, const LibraryRecord& l)
{
  w.Text(l.name).I32(static_cast<int32_t>(l.functions.size()));
  for (const auto& f : l.functions) {
    w.Text(f.name).I32(f.resultType);
    w.I32(f.argumentCount.value_or(static_cast<int32_t>(f.argumentTypes.size())));
    // The record holds argument types without names, so arg0, arg1 and so on are made up here. An
    // overriding argumentCount does not change how many are written.
    for (size_t i = 0; i < f.argumentTypes.size(); ++i) w.Text("arg" + std::to_string(i)).I32(f.argumentTypes[i]);
  }
}

void WriteSwitch(ByteWriter& w, const SwitchRecord& s)
{
  w.I32(s.caseType).I32(s.defaultAddress).I32(static_cast<int32_t>(s.cases.size()));
  for (const auto& [key, address] : s.cases) w.I32(key).I32(address);
}

void ChunkVersion(ByteWriter& w, int32_t version) { ChunkValue(w, "VERS", version); }

// The count is in bytes: a single 6-byte instruction makes a chunk of 4 + 4 + 6 = 14 bytes.
void ChunkCode(ByteWriter& w, const Bytes& code) { w.Tag("CODE").I32(static_cast<int32_t>(code.size())).Raw(code); }

// Shared form of the list chunks: tag, item count, then the items in list order. The callback gets
// the item alone, so callers capture the writer and extras such as withGroups.
template <typename T, typename Fn>
static void ListChunk(ByteWriter& w, const char* tag, const std::vector<T>& list, Fn write)
{
  w.Tag(tag).I32(static_cast<int32_t>(list.size()));
  for (const auto& item : list) write(item);
}

void ChunkFunctions(ByteWriter& w, const std::vector<FunctionRecord>& list)
{
  ListChunk(w, "FUNC", list, [&](const FunctionRecord& f) { WriteFunction(w, f); });
}

void ChunkStructs(ByteWriter& w, const std::vector<StructRecord>& list)
{
  ListChunk(w, "STRT", list, [&](const StructRecord& s) { WriteStruct(w, s); });
}

void ChunkGlobals(ByteWriter& w, const std::vector<GlobalRecord>& list, bool withGroups)
{
  ListChunk(w, "GLOB", list, [&](const GlobalRecord& g) { WriteGlobal(w, g, withGroups); });
}

void ChunkInitialValues(ByteWriter& w, const std::vector<InitialValueRecord>& list)
{
  ListChunk(w, "GSET", list, [&](const InitialValueRecord& v) { WriteInitialValue(w, v); });
}

void ChunkLibraries(ByteWriter& w, const std::vector<LibraryRecord>& list)
{
  ListChunk(w, "HLL0", list, [&](const LibraryRecord& l) { WriteLibrary(w, l); });
}

void ChunkSwitches(ByteWriter& w, const std::vector<SwitchRecord>& list)
{
  ListChunk(w, "SWI0", list, [&](const SwitchRecord& s) { WriteSwitch(w, s); });
}

void ChunkTexts(ByteWriter& w, const char* tag, const std::vector<std::string>& texts)
{
  ListChunk(w, tag, texts, [&](const std::string& t) { w.Text(t); });
}

void ChunkMessages(ByteWriter& w, const std::vector<std::string>& plain, int32_t second)
{
  w.Tag("MSG1").I32(static_cast<int32_t>(plain.size())).I32(second);
  for (const auto& text : plain) {
    const std::string stored = ScrambleMessage(text);
    // The length is stored because a scrambled byte can be 0, which rules out a closing NUL.
    w.I32(static_cast<int32_t>(stored.size())).Raw(stored.data(), stored.size());
  }
}

void ChunkFunctionTypes(ByteWriter& w, const char* tag, const std::vector<FunctionTypeRecord>& list)
{
  w.Tag(tag).I32(0).I32(static_cast<int32_t>(list.size()));
  for (const auto& f : list) WriteFunctionType(w, f);
}

void ChunkValue(ByteWriter& w, const char* tag, int32_t value) { w.Tag(tag).I32(value); }

std::string ScrambleMessage(const std::string& plain)
{
  std::string out = plain;
  for (size_t i = 0; i < out.size(); ++i) {
    // Only the low 8 bits are kept, so the shift repeats every 256 bytes: position 256 gets the
    // same as position 0. Subtracting i and the key gives the plain byte back.
    const unsigned sum = static_cast<uint8_t>(plain[i]) + i + korv43vm::kMessageTextKey;
    out[i] = static_cast<char>(sum & 0xFF);
  }
  return out;
}

}  // namespace testsupport::wex
