// A part's envelope in the parts save data (model record, view type, view record) over
// arbitrary bytes: the first byte selects the save-data version 12..18. The loaded part is
// then updated once, so that links and tree walks read from the data run too.
#include <cstddef>
#include <cstdint>

#include "parts/core/tree/part.h"
#include "parts/core/tree/parts_table.h"
#include "testsupport/parts/fake_parts_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1) return 0;
  testsupport::parts::FakePartsHost host;
  parts::core::CGUIComponentList table(host);
  parts::core::CGUIComponent* part = table.GetOrCreateComponent(41);
  table.GetOrCreateComponent(40);
  fileimage::CFileImageAnalyser in(data + 1, size - 1);
  part->Load(in, 12 + data[0] % 7);
  part->Update(16, false, parts::core::SDrawState(1280, 720), 0.0f, 0.0f);
  part->GetTreeUnit().RelinkChildren();
  std::vector<parts::core::CZSortData*> order;
  part->CollectZSortData(order);
  fileimage::CFileImageMaker out;
  part->Save(out);
  return 0;
}
