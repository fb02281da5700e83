#pragma once
// A control's record in the parts save data over arbitrary bytes, as the control record
// entry points share it: part 42 of a fresh table becomes the control, the other parts are
// prepared, the record is loaded, and the control is updated (its rebuild and layout read
// the loaded values), dumped and saved again.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "parts/controls/control_views.h"
#include "parts/core/tree/part.h"
#include "parts/core/tree/parts_table.h"
#include "parts/sprites/parts_view.h"
#include "testsupport/parts/fake_parts_host.h"

namespace fuzz {

// Makes the parts the control links to or holds, before the load.
using PrepareParts = std::function<void(parts::core::CGUIComponentList& table, parts::core::CGUIComponent& part)>;

// `types`: the view types the first byte selects from, with the save-data version; with
// `selector` false the whole input is a version-1 record of the first type.
inline int RunControlRecord(const uint8_t* data, size_t size, std::span<const int32_t> types, bool selector = true,
                            int updates = 1, const PrepareParts& prepare = {})
{
  static const bool installed = [] {
    parts::sprites::InstallPlainView();
    parts::controls::InstallControlViews();
    return true;
  }();
  (void)installed;
  const size_t count = types.size();
  if (selector && size < 1) return 0;
  const int32_t type = selector ? types[data[0] % count] : types[0];
  const int32_t version = selector ? 1 + static_cast<int32_t>(data[0] / count % 18) : 1;
  testsupport::parts::FakePartsHost host;
  parts::core::CGUIComponentList table(host);
  parts::core::CGUIComponent* part = table.GetOrCreateComponent(42);
  if (!part->SetType(type, 1) || !part->GetView()) return 0;
  if (prepare) prepare(table, *part);
  const size_t skip = selector ? 1 : 0;
  fileimage::CFileImageAnalyser in(data + skip, size - skip);
  part->GetView()->Load(in, version);
  for (int i = 0; i < updates; ++i) part->Update(16, false, parts::core::SDrawState(1280, 720), 0.0f, 0.0f);
  std::string text;
  part->Dump("", text, {});
  fileimage::CFileImageMaker out;
  part->Save(out);
  return 0;
}

}  // namespace fuzz
