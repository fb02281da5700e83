# Writes OUTPUT, a source holding the bytes of INPUT and registering them as resource
# (ID, TYPE). Run by brenvik_embed_resources at build time.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" length)
math(EXPR size "${length} / 2")
# Sixteen bytes to a line keeps the generated file readable in a diff tool.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPEAT "0x..," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n" bytes "${bytes}")
if(size EQUAL 0)
  # An empty array is not valid C++; the row still says size 0.
  set(bytes "0")
endif()
file(WRITE ${OUTPUT}.tmp
"// Generated from ${INPUT}.
#include \"platform/system/resource_data.h\"

namespace {

const uint8_t kBytes[] = {
${bytes}
};

const platform::system::EmbeddedResource kRow[] = {{${ID}, \"${TYPE}\", kBytes, ${size}}};

[[maybe_unused]] const bool kRegistered = (platform::system::RegisterResources(kRow), true);

}  // namespace
")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
