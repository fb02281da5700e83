// A multi-line text box's record in the parts save data over arbitrary bytes: the first
// byte selects the save-data version. The loaded box is then updated once (its rebuild and
// layout read the loaded values, the bars take the scroll positions), dumped and saved again.
#include <cstddef>
#include <cstdint>

#include "parts/controls/control_views.h"
#include "parts/controls/multi_text_box_view.h"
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
  testsupport::parts::FakePartsHost host;
  parts::core::CGUIComponentList table(host);
  parts::core::CGUIComponent* part = table.GetOrCreateComponent(42);
  if (!part->SetType(parts::controls::kMultiTextBoxViewType, 1) || !part->GetView()) return 0;
  fileimage::CFileImageAnalyser in(data + 1, size - 1);
  part->GetView()->Load(in, 1 + data[0] % 18);
  part->Update(16, false, parts::core::SDrawState(1280, 720), 0.0f, 0.0f);
  std::string text;
  part->Dump("", text, {});
  fileimage::CFileImageMaker out;
  part->Save(out);
  return 0;
}
