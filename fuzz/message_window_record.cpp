// The message window's record in the parts save data over arbitrary bytes: loaded into a
// window part (its model applied and the whole text shown), then updated once, dumped and
// saved again.
#include <cstddef>
#include <cstdint>

#include "parts/controls/control_views.h"
#include "parts/controls/message_window_view.h"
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
  testsupport::parts::FakePartsHost host;
  parts::core::CGUIComponentList table(host);
  parts::core::CGUIComponent* part = table.GetOrCreateComponent(1);
  if (!part->SetType(parts::controls::kMessageWindowViewType, 1) || !part->GetView()) return 0;
  fileimage::CFileImageAnalyser in(data, size);
  part->GetView()->Load(in, 1);
  part->Update(16, false, parts::core::SDrawState(1280, 720), 0.0f, 0.0f);
  std::string text;
  part->Dump("", text, {});
  fileimage::CFileImageMaker out;
  part->Save(out);
  return 0;
}
