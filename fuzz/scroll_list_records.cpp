// A scroll bar's or list box's record in the parts save data over arbitrary bytes: the
// first byte selects the control (vertical bar, horizontal bar, list box) and the
// save-data version. The loaded control is then updated twice (the rebuild and the layout
// read the loaded values; the list box's scroll bar child follows in the second), dumped
// and saved again.
#include <cstddef>
#include <cstdint>

#include "parts/controls/control_views.h"
#include "parts/core/part.h"
#include "parts/core/parts_table.h"
#include "parts/sprites/parts_view.h"
#include "testsupport/parts/fake_parts_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const bool installed = [] {
    parts::sprites::InstallPlainView();
    parts::controls::InstallControlViews();
    return true;
  }();
  (void)installed;
  if (size < 1) return 0;
  static constexpr int32_t kTypes[] = {2, 3, 5};
  testsupport::parts::FakePartsHost host;
  parts::core::CGUIComponentList table(host);
  for (int32_t linked : {40, 41}) table.GetOrCreateComponent(linked)->SetType(5, 1);
  parts::core::CGUIComponent* part = table.GetOrCreateComponent(42);
  if (!part->SetType(kTypes[data[0] % 3], 1) || !part->GetView()) return 0;
  fileimage::CFileImageAnalyser in(data + 1, size - 1);
  part->GetView()->Load(in, 1 + data[0] / 3 % 18);
  for (int i = 0; i < 2; ++i) part->Update(16, false, parts::core::SDrawState(1280, 720), 0.0f, 0.0f);
  std::string text;
  part->Dump("", text, {});
  fileimage::CFileImageMaker out;
  part->Save(out);
  return 0;
}
