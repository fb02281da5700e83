// The machine-code fuzz seeds: a few assembled listings, of which the code of each image
// is one seed. The listings declare main's locals in the order the fuzz entry's fixed
// program does (int, string, S, int[], ref int, void, delegate, float), so local slots
// mean the same there.
#include "testsupport/tools/fuzz_seeds/corpora.h"

#include <stdexcept>

#include "testsupport/wex/listing.h"
#include "vm/image/wex_file.h"

namespace fuzz_seeds {
namespace {

constexpr const char* kLocals = R"(
  local n: int
  local s: string
  local o: S
  local a: int[]
  local r: ref int
  local v: void
  local d: delegate
  local x: float
)";

constexpr const char* kHead = R"(
struct S
  x: int
  t: string
  a: int[]
  d: delegate
end
global g: int
global gs: string
)";

struct Seed {
  const char* name;
  const char* body;  // main's code after its locals
};

constexpr Seed kSeeds[] = {
    {"arithmetic", R"(
  PUSH_LOCAL_PAGE
  PUSH 0
  PUSH 7
  PUSH 3
  MUL
  PUSH 2
  SUB
  ASSIGN
  POP
  PUSH_LOCAL_PAGE
  PUSH 7
  F_PUSH 2.5
  F_ASSIGN
  FTOI
  RETURN
)"},
    {"loop", R"(
  PUSH_LOCAL_PAGE
  PUSH 0
  PUSH 10
  ASSIGN
  POP
top:
  PUSH_LOCAL_PAGE
  PUSH 0
  DEC
  PUSH_LOCAL_PAGE
  PUSH 0
  REF
  JUMPNZ @top
  PUSH 0
  RETURN
)"},
    {"strings", R"(
  PUSH_LOCAL_PAGE
  PUSH 1
  REF
  S_PUSH "abc"
  S_ASSIGN
  S_PUSH "%d!"
  PUSH 42
  PUSH 2
  S_MOD
  S_POP
  S_POP
  PUSH 0
  RETURN
)"},
    {"arrays", R"(
  PUSH_LOCAL_PAGE
  PUSH 3
  PUSH 4
  PUSH 1
  A_ALLOC
  PUSH_LOCAL_PAGE
  PUSH 3
  PUSH 9
  A_PUSHBACK
  PUSH_LOCAL_PAGE
  PUSH 3
  PUSH 0
  A_NUMOF
  PUSH_LOCAL_PAGE
  PUSH 3
  PUSH 0
  PUSH 0
  A_SORT
  RETURN
)"},
    {"calls", R"(
  PUSH 1
  PUSH 2
  CALLFUNC f
  PUSH_LOCAL_PAGE
  PUSH 2
  REF
  SR_POP
  PUSH 0
  RETURN
)"},
};

}  // namespace

testsupport::seeds::SeedFiles MachineCodeSeeds()
{
  testsupport::seeds::SeedFiles seeds;
  for (const Seed& seed : kSeeds) {
    const std::string listing = std::string(kHead) + "function main int()" + kLocals + seed.body + "end\n" +
                                "function f int(p: int, q: int)\n  PUSH 0\n  RETURN\nend\n";
    const auto image = testsupport::wex::AssembleImage(listing);
    korv43vm::CWexFile file;
    if (!file.LoadFromMemory(image.data(), image.size(), "seed.wex"))
      throw std::runtime_error(std::string(seed.name) + " does not load");
    seeds.emplace_back(std::string(seed.name) + ".code", std::vector<uint8_t>(file.Code().begin(), file.Code().end()));
  }
  return seeds;
}

}  // namespace fuzz_seeds
