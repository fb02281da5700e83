// A layout box's, panel's or form's record in the parts save data over arbitrary bytes:
// the first byte selects the control and the save-data version. The loaded control, with
// two children under it, is then updated once (its rebuild and layout read the loaded
// values), dumped and saved again.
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
  static constexpr int32_t kTypes[] = {8, 12, 13};
  testsupport::parts::FakePartsHost host;
  parts::core::CGUIComponentList table(host);
  parts::core::CGUIComponent* part = table.GetOrCreateComponent(42);
  if (!part->SetType(kTypes[data[0] % 3], 1) || !part->GetView()) return 0;
  for (int32_t child : {40, 41}) {
    table.GetOrCreateComponent(child)->SetType(child == 40 ? 8 : 12, 1);
    if (part->GetTreeUnit().AttachChild(child)) part->GetModel().AddChild(child);
  }
  fileimage::CFileImageAnalyser in(data + 1, size - 1);
  part->GetView()->Load(in, 1 + data[0] / 3 % 18);
  part->Update(16, false, parts::core::SDrawState(1280, 720), 0.0f, 0.0f);
  std::string text;
  part->Dump("", text, {});
  fileimage::CFileImageMaker out;
  part->Save(out);
  return 0;
}
