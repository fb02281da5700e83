#pragma once
// The plain parts view (type 14), as far as the core needs it: which sprite kind each of
// the four state slots holds. It stands in until the sprite holder arrives; its record is
// the holder's envelope (clip flag, slot count 4, the kind of each slot) without the
// sprites' own records.
#include "foundation/common/ref_forms.h"
#include "parts/core/geometry/part_blocks.h"
#include "parts/core/tree/part_view.h"

namespace parts::core {

class CPlainViewStandIn : public common::CPlainRefCount<CGUIView> {
public:
  static constexpr int32_t kDefaultKind = 15;

  // A view made for a part lives in the room beside the part's block when the part's table
  // keeps one for it (see CPartBlocks::TakeBeside); others come from the heap.
  static void* operator new(size_t size) { return CPartBlocks::TakeAlone(size); }
  static void* operator new(size_t size, CPartBlocks::SBeside at) { return CPartBlocks::TakeBeside(at.block, size); }
  static void operator delete(void* block) { CPartBlocks::Give(block); }
  static void operator delete(void* block, CPartBlocks::SBeside) { CPartBlocks::Give(block); }

  int32_t GetType(int32_t state) const override;
  int32_t GetViewType() const override { return 14; }
  // Kinds outside 16..26 become 15; states outside 0..3 are refused.
  bool SetSpriteType(int32_t kind, int32_t state) override;

  bool Save(fileimage::CFileImageMaker& out) const override;
  // False for a short record or a slot count other than 4.
  bool Load(fileimage::CFileImageAnalyser& in, int32_t version) override;
  bool Dump(const std::string& prefix, std::string& text, const PartNamer& name) const override;
  bool LoadEX(IEXTreeReader* node, int32_t fileVersion, const PartResolver& resolve) override;
  void ReleaseWithPart(const void* block) override
  {
    if (!CPartBlocks::EndBesideIfLast(block, this)) Release();
  }

private:
  bool m_clip = true;
  int32_t m_kinds[4] = {kDefaultKind, kDefaultKind, kDefaultKind, kDefaultKind};
};

}  // namespace parts::core
