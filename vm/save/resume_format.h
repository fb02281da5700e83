#pragma once
// The resume snapshot image: its constants, the code-address table both directions use,
// the writer of the current version and the reader of every version. The reader builds
// the whole state aside (CResumeState); CResumeBuilder installs it in the machine in one
// step, so a snapshot that fails to read leaves the machine as it was.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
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

// A page as the snapshot stores it. Its slot types (little-endian words) and bytes stay
// in the image, so nothing is allocated per page until the state is installed; the
// record is kept small, as a snapshot holds many pages.
struct CResumePage {
  struct Plain {
    int32_t typeNumber = -1;
    int32_t ownerObject = -1;
  };
  struct Array {
    int32_t remainingDims;
    int32_t elementType;
    int32_t elementStruct;
    int32_t rank;
  };
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  uint32_t slotCount = 0;
  int32_t refs = 1;
  int32_t serial = 0;
  union {
    Plain plain = {};  // every kind but arrays
    Array array;       // arrays
  };
  int8_t kind = -1;  // -1: an empty slot
  bool allocated = false;
  uint8_t slotGap = 0;  // bytes between the end of the slot types and the data

  const uint8_t* SlotTypes() const { return data - slotGap - size_t(slotCount) * 4; }
};

// Everything a snapshot restores, read but not yet installed. It refers to the image it
// was read from, which must outlive the commit.
struct CResumeState {
  int32_t version = 0;
  std::vector<std::string> comments;
  int32_t ip = 0;
  std::vector<int32_t> values;
  CIntStack localPages, frameKinds, structPages, returns;
  std::vector<DelegateCallFrame> delegateFrames;
  int32_t globalPage = -1;
  int32_t serialCounter = 1;
  std::vector<CResumePage> pages;
  size_t usedPages = 0;  // pages whose kind is not -1
  // Stored function numbers of delegate entries -> current ones (snapshots that carry a
  // function table); applied when the pages are installed.
  std::vector<int32_t> functionRenumber;
  bool renumberFunctions = false;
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
bool ReadResumeHeader(std::span<const uint8_t> image, const std::string& key, int32_t& version,
                      std::vector<std::string>& comments, size_t& rest);

class CResumeBuilder {
public:
  // Reads a whole image into `state`, building pages aside; the machine is only read.
  static bool Read(CHelvoVM& vm, std::span<const uint8_t> image, const std::string& key, CResumeState& state,
                   CResumeError& error);
  // Installs a state that Read accepted. The machine's old page objects and their
  // buffers are reused for the new pages, as the pool reuses released ones; those left
  // over go. Throws std::bad_alloc when memory runs out, as creating a page does.
  static void Commit(CHelvoVM& vm, CResumeState& state);

private:
  class Reader;
};

}  // namespace korv43vm
