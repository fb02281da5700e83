#pragma once
// The shell's small store files as the tests write them, byte by byte from their layouts
// and independent of the runtime's own writers: the message-skip file ".msk", the common
// save data "CSD", the PassRegister "PSR" file, the value file "VSF" and the cursor settings "MouseCursorSetting.sav".
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/seeds/seed_corpus.h"

namespace testsupport::writers {

using Bytes = std::vector<uint8_t>;

struct MskRecord {
  std::string name;
  int32_t id = 0;
  int32_t length = 0;
};

// A ".msk" file; the records are written in the order given.
Bytes MskFile(const std::string& keptText, int32_t messageCount, const Bytes& bits,
              const std::vector<MskRecord>& records, int32_t version = 0);

// One property of the block: the value bytes are written as the type asks.
struct CsdProperty {
  std::string name;
  int32_t type = 1;
  int32_t intValue = 0;  // int, bool (as stored) or float bits
  std::string text;
};
Bytes CsdBlock(const std::vector<CsdProperty>& properties);
// A "CSD" file around a block, compressed at level 9; the stored sizes can be forced.
Bytes CsdFile(const Bytes& block, int32_t version = 0, int32_t forcedRawSize = -1, int32_t forcedPackedSize = -1);

// A "PSR" set block (counts as given, so a test can make them lie) and its file,
// compressed at level 9; the stored sizes can be forced.
Bytes PsrBlock(const std::vector<int32_t>& ints, const std::vector<std::string>& strings);
Bytes PsrFile(const Bytes& block, int32_t version = 0, int32_t forcedRawSize = -1, int32_t forcedPackedSize = -1);

// A "VSF" value file: the header and the tagged values' bytes as given.
Bytes VsfFile(const Bytes& values, int32_t version = 0, const char* signature = "VSF");

// "MouseCursorSetting.sav" of a version, with as many flags as that version stores.
Bytes CursorSettingFile(int32_t version, bool idle, bool joystick, bool key, const char* signature = "OMC");

// Seed corpora of the three formats.
testsupport::seeds::SeedFiles MskSeeds();
testsupport::seeds::SeedFiles CsdSeeds();
testsupport::seeds::SeedFiles CursorSettingSeeds();
testsupport::seeds::SeedFiles PsrSeeds();
testsupport::seeds::SeedFiles VsfSeeds();

}  // namespace testsupport::writers
