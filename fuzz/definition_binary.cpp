// Fuzz entry point: a binary definition image read into a definition set, then walked.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "datafiles/definitions/binary_analyser.h"
#include "datafiles/definitions/define_data.h"
#include "datafiles/definitions/error_log.h"
#include "datafiles/definitions/services.h"

namespace {

// Depth-first visit of a parsed tree that reads values and drops them, since only the reads
// matter. The entry point starts it at depth 0, so nodes at depths 0 to 64 are read and a child at
// depth 65 ends its branch, which bounds the recursion. A null child ends its branch too.
void Walk(exfile::CDefineDataTree* node, int depth)
{
  if (!node || depth > 64) return;
  node->GetNodeCount();
  node->GetInt("a.b", 0);
  for (int i = 0; i < node->ChildCount(); ++i) Walk(node->Child(i), depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  exfile::SetReportHandler([](std::string_view) {});
  exfile::CDebugOutputWrapper log;
  exfile::CDefineDataFactory factory;
  // The result is not looked at: whatever definitions the factory holds afterwards are walked,
  // even from a refused image.
  exfile::CEXBinaryAnalyser(&log).Parse(data, size, factory);
  std::vector<std::string> names;
  factory.GetNames(names);
  for (const std::string& name : names) {
    exfile::CDefineData* define = factory.FindDefine(name);
    if (!define) continue;
    define->GetInt(0);
    define->GetString("");
    // The type is checked before each typed accessor, so a table, array or tree is asked for only
    // from a definition of that kind.
    if (define->GetType() == exfile::kTypeTable) {
      exfile::CDefineDataTable& table = define->Table();
      table.GetInt(0, 0, 0);
      table.FindRowByInt(0);
      table.FindRowByString("");
    }
    if (define->GetType() == exfile::kTypeArray) define->Array().GetType(0);
    if (define->GetType() == exfile::kTypeTree) Walk(define->GetTree(), 0);
  }
  return 0;
}
