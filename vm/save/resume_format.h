#pragma once
// The resume snapshot image: its constants, the code-address table both directions use,
// the writer of the current version and the reader of every version. The reader builds
// the whole state aside (CResumeState); CResumeBuilder installs it in the machine in one
// step, so a snapshot that fails to read leaves the machine as it was.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/fileimage/byte_reader.h"
#include "vm/machine/machine.h"
#include "vm/memory/int_stack.h"
#include "vm/pages/page.h"

namespace korv43vm {

inline constexpr int32_t kResumeVersion = 11;
inline constexpr int32_t kResumeCommentVersion = 7;  // first version with comment lines

// Functions by start address and by name, for turning code offsets into
// (name, offset, checksum) and back.
class CResumeCodeMap {
public:
  explicit CResumeCodeMap(const ProgramView& program);
  // Function number containing the offset (greatest start not above it), -1 none.
  int32_t FunctionAt(int32_t offset) const;
  // Function number of the name, -1 none (the first of equal names).
  int32_t FunctionNamed(std::string_view name) const;
  int32_t StructNamed(std::string_view name) const;
  const CFunction* Function(int32_t n) const;
  int32_t FunctionCount() const { return m_functionCount; }
  int32_t StructCount() const { return m_structCount; }
  const ProgramView& Program() const { return m_program; }

private:
  const ProgramView& m_program;
  int32_t m_functionCount = 0;
  int32_t m_structCount = 0;
  std::vector<std::pair<int32_t, int32_t>> m_starts;  // (address, function), sorted
  std::map<std::string, int32_t, std::less<>> m_functionNames;
  std::map<std::string, int32_t, std::less<>> m_structNames;
};

// Everything a snapshot restores, read but not yet installed.
struct CResumeState {
  int32_t version = 0;
  std::vector<std::string> comments;
  int32_t ip = 0;
  std::vector<int32_t> values;
  CIntStack localPages, frameKinds, structPages, returns;
  std::vector<DelegateCallFrame> delegateFrames;
  int32_t globalPage = -1;
  int32_t serialCounter = 1;
  std::vector<std::unique_ptr<CPage>> pages;  // null: an empty slot
};

// Why a read failed: the kind is 1 only for a function checksum mismatch. `read` says
// where the bytes ran out or made no sense (offset and field), for callers and tests.
struct CResumeError {
  int32_t kind = 0;
  std::string text;
  fileimage::ReadError read;
};

// The snapshot image of the machine's current state, written over `image` (whose
// capacity is reused); false, with `image` empty, (after "ＩＰ変換に失敗しました" was
// shown) when a code address lies in no function.
bool WriteResumeImage(CHelvoVM& vm, const std::string& key, const std::vector<std::string>& comments,
                      std::vector<uint8_t>& image);

// Reads the header (signature, version, key) and comment lines; `rest` is the position of
// the first byte after them. False when the image is no snapshot of that key.
bool ReadResumeHeader(const std::vector<uint8_t>& image, const std::string& key, int32_t& version,
                      std::vector<std::string>& comments, size_t& rest);

class CResumeBuilder {
public:
  // Reads a whole image into `state`, building pages aside; the machine is only read.
  static bool Read(CHelvoVM& vm, const std::vector<uint8_t>& image, const std::string& key, CResumeState& state,
                   CResumeError& error);
  // Installs a state that Read accepted; the machine's old pages go.
  static void Commit(CHelvoVM& vm, CResumeState& state);

private:
  class Reader;
};

}  // namespace korv43vm
