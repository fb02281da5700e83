/*
 * Builds the fixed corpus for the program-image loader: valid images first, then inputs that each
 * carry one kind of damage. The listing is assembled once into a body, which is reused for the
 * full image, the raw body, the shortened file and the images with altered headers. The broken
 * bodies are instead written chunk by chunk, each with its own writer, so the damage in one seed
 * does not reach another.
 */
#include "testsupport/wex/seed_images.h"

#include "testsupport/wex/listing.h"
#include "testsupport/wex/records.h"

namespace testsupport::wex {

// The text begins with the newline after the opening parenthesis. Changing it alters each seed
// built from the assembled body, the short and altered-header ones included.
const char* const kEveryChunkListing = R"(
gameversion 120
keycode 7
msgfunc message
group saves
file "start.src"
struct Point
  x: int = 1
  y: float = 2.5
  label: string = "p"
  flag: bool = true
end
global counter: int = 5 group saves
global ratio: float = 0.5
global title: string = "title"
global origin: Point
global points: Point[]
library Math
  int Abs(int)
  float Pow(float, float)
end
library String
  int Length(ref string)
end
functype Callback int(value: int)
delegate Handler void(value: int, text: string)
switch byNumber int default @other
  case 1 @one
  case 2 @two
end
switch byName string
  case "one" @one
  case "two" @two
end
function 0 void
  RETURN
end
function main int(r: ref int)
  local i: int
  FUNC_MARK main
  PUSH 2
  CMD_SWITCH byNumber
one:
  S_PUSH "one"
  STRSWITCH byName
two:
  MESSAGE "こんにちは"
other:
  PUSH_LOCAL_PAGE
  PUSH i
  PUSH -7
  CALLHLL Math Abs
  ASSIGN
  POP
  CALLFUNC Point@Draw
  FILE_END_MARK "start.src"
  PUSH 0
  RETURN
end
function Point@0 void
  RETURN
end
function Point@1 void
  RETURN
end
function Point@Draw void crc 0x1234
  PUSH_STRUCT_PAGE
  PUSH x
  REF
  POP
  RETURN
end
)";

std::vector<SeedImage> ProgramImageSeeds()
{
  std::vector<SeedImage> seeds;
  Assembler every;
  AssembleListing(every, kEveryChunkListing);
  const Bytes body = every.BuildBody();
  seeds.push_back({"every_chunk.wex", MakeImageFile(body), true});
  seeds.push_back({"every_chunk.body", body, true});

  ByteWriter minimal;
  ChunkVersion(minimal, 8);
  seeds.push_back({"version_only.wex", MakeImageFile(minimal.Data()), true});
  seeds.push_back({"empty_body.wex", MakeImageFile({}), true});

  const Bytes good = MakeImageFile(body);
  // Keeps only the first 15 bytes; the iterator arithmetic needs the full image to be at least
  // that long.
  seeds.push_back({"short.wex", Bytes(good.begin(), good.begin() + 15), false});
  FileHeader oldSignature;
  oldSignature.signature = "OR1";
  seeds.push_back({"old_signature.wex", MakeImageFile(body, oldSignature), false});
  FileHeader largeBody;
  // The header states one byte more than the body passed beside it.
  largeBody.bodySize = static_cast<int32_t>(body.size() + 1);
  seeds.push_back({"body_size_large.wex", MakeImageFile(body, largeBody), false});

  FunctionRecord f;
  f.name = "main";
  f.variables.resize(2);
  ByteWriter record;
  WriteFunction(record, f);
  ByteWriter truncated;
  // The count promises one function, but its record loses the last 5 bytes, so the data ends
  // inside it. The subtraction is unsigned, so the record must stay at least 5 bytes long.
  truncated.Tag("FUNC").I32(1).Raw(record.Data().data(), record.Size() - 5);
  seeds.push_back({"truncated_function.body", truncated.Take(), false});

  ByteWriter unknown;
  ChunkVersion(unknown, 8);
  unknown.Chunk("XXXX", {0, 0, 0, 0});
  seeds.push_back({"unknown_chunk.body", unknown.Take(), false});

  ByteWriter version;
  ChunkVersion(version, 9);
  seeds.push_back({"version_9.body", version.Take(), false});

  ByteWriter hll;
  ChunkLibraries(hll, {{"Lib", {{"Wide", 0, std::vector<int32_t>(27, 10), {}}}}});
  seeds.push_back({"library_27_arguments.body", hll.Take(), false});

  ByteWriter badSwitch;
  ChunkTexts(badSwitch, "STR0", {"a"});
  // STR0 holds one text, so 0 is its only valid index, while the case carries 1.
  ChunkSwitches(badSwitch, {{4, -1, {{1, 0}}}});
  seeds.push_back({"string_switch_past_end.body", badSwitch.Take(), false});

  ByteWriter gset;
  gset.Tag("GSET").I32(1).I32(0).I32(63);
  seeds.push_back({"initial_value_bad_type.body", gset.Take(), false});
  return seeds;
}

}  // namespace testsupport::wex
