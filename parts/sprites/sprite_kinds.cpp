/*
 * Turns a kind code into a new sprite through two tables of maker functions that share one row
 * layout, the code minus 15. A row registered at run time wins over the built-in one, and a kind
 * in range with neither gets a placeholder that keeps only its code. Codes out of range become
 * plain CG sprites. The registered table is shared by the whole process, so a registration affects
 * every holder, but only for sprites made after it.
 */
#include "parts/sprites/sprite_kinds.h"

#include <array>

#include "foundation/common/ref_forms.h"
#include "parts/sprites/cg_detection_sprite.h"
#include "parts/sprites/cg_sprite.h"
#include "parts/sprites/gauge_sprite.h"
#include "parts/sprites/layer_3d_sprite.h"
#include "parts/sprites/loop_cg_sprite.h"
#include "parts/sprites/movie_sprite.h"
#include "parts/sprites/numeral_sprite.h"
#include "parts/sprites/rectangle_detection_sprite.h"
#include "parts/sprites/sprite_services.h"
#include "parts/sprites/text_sprite.h"

namespace parts::sprites {
namespace {

// A kind whose sprite this build does not have yet: it keeps the slot's kind and shows
// nothing.
class CKindOnlySprite final : public common::CPlainRefCount<CSprite> {
public:
  explicit CKindOnlySprite(int32_t kind) : m_kind(kind) {}
  int32_t GetType() const override { return m_kind; }
  bool IsUpdated() const override { return m_updated; }
  void ClearUpdated() override { m_updated = false; }
  void Draw() override {}
  void SetDrawState(const core::SDrawState&) override {}
  void SetMipmap(bool) override {}
  bool IsExist() const override { return false; }
  bool HitTest(int32_t, int32_t, const core::SDrawState&, bool) override { return false; }
  int32_t GetWidth() const override { return 0; }
  int32_t GetHeight() const override { return 0; }
  // Nothing is written here and Load consumes nothing, so the two match. Change them only
  // together, or whatever follows in the file image would be read from the wrong place.
  bool Save(fileimage::CFileImageMaker&) const override { return true; }
  bool Load(int32_t, fileimage::CFileImageAnalyser&) override { return true; }
  bool Dump(const std::string&, std::string&) const override { return true; }
  bool LoadEX(int32_t, IEXTreeReader*) override { return true; }

private:
  int32_t m_kind;
  // Starts true, so a fresh placeholder reports one change until ClearUpdated is called.
  bool m_updated = true;
};

CSprite* MakeCGSprite(const SSpriteContext& c) { return new CCGSprite(c.Services()); }
CSprite* MakeCGDetectionSprite(const SSpriteContext& c) { return new CCGDetectionSprite(c.Services()); }
CSprite* MakeRectangleDetectionSprite(const SSpriteContext&) { return new CRectangleDetectionSprite(); }
CSprite* MakeTextSprite(const SSpriteContext& c) { return new CTextSprite(c.Services()); }
CSprite* MakeLoopCGSprite(const SSpriteContext& c) { return new CLoopCGSprite(c.Services()); }
CSprite* MakeHGaugeSprite(const SSpriteContext& c) { return new CHGaugeSprite(c.Services()); }
CSprite* MakeVGaugeSprite(const SSpriteContext& c) { return new CVGaugeSprite(c.Services()); }
CSprite* MakeNumeralSprite(const SSpriteContext& c) { return new CNumeralSprite(c.Services()); }
CSprite* MakeMovieSprite(const SSpriteContext& c) { return new CMovieSprite(c.Services()); }
// The only built-in maker that passes on the owner's number.
CSprite* Make3DLayerSprite(const SSpriteContext& c) { return new C3DLayerSprite(c.Services(), c.ownerNumber); }

using MakerTable = std::array<SpriteMaker, kLastSpriteKind - kFirstSpriteKind + 1>;

// The sprites this library has itself.
const MakerTable& BuiltInMakers()
{
  // Built once, on the first call. Rows not assigned below stay null, which MakeSprite takes as
  // having no built-in sprite.
  static const MakerTable makers = [] {
    MakerTable m{};
    m[kCGSpriteKind - kFirstSpriteKind] = MakeCGSprite;
    m[kLoopCGSpriteKind - kFirstSpriteKind] = MakeLoopCGSprite;
    m[kTextSpriteKind - kFirstSpriteKind] = MakeTextSprite;
    m[kHGaugeSpriteKind - kFirstSpriteKind] = MakeHGaugeSprite;
    m[kVGaugeSpriteKind - kFirstSpriteKind] = MakeVGaugeSprite;
    m[kNumeralSpriteKind - kFirstSpriteKind] = MakeNumeralSprite;
    m[kRectangleDetectionSpriteKind - kFirstSpriteKind] = MakeRectangleDetectionSprite;
    m[kCGDetectionSpriteKind - kFirstSpriteKind] = MakeCGDetectionSprite;
    m[k3DLayerSpriteKind - kFirstSpriteKind] = Make3DLayerSprite;
    m[kMovieSpriteKind - kFirstSpriteKind] = MakeMovieSprite;
    return m;
  }();
  return makers;
}

// The rows registered from outside, in place of the built-in ones.
MakerTable& RegisteredMakers()
{
  // All rows start null, meaning nothing is replaced. As a local static it is made on first use,
  // so registering works even from another file's static initialiser.
  static MakerTable makers{};
  return makers;
}

}  // namespace

const SSpriteServices& SSpriteContext::Services() const { return services ? *services : NoSpriteServices(); }

bool RegisterSpriteKind(int32_t kind, SpriteMaker maker)
{
  // The `<=` refuses 15 itself as well, so 16 (row 1) is the lowest kind that can be replaced and
  // 26 (row 11) the highest. The CG row has to stay built in because CLLParts casts the sprites of
  // its CG slots straight to CCGSprite.
  if (kind <= kFirstSpriteKind || kind > kLastSpriteKind || kind == kCGDetectionSpriteKind ||
      kind == kRectangleDetectionSpriteKind)
    return false;
  RegisteredMakers()[size_t(kind - kFirstSpriteKind)] = maker;
  return true;
}

CSprite* MakeSprite(int32_t kind, const SSpriteContext& context)
{
  // Has to come before the row is computed: 14 would give a huge unsigned index and 27 would give
  // row 12, one past the end.
  if (kind < kFirstSpriteKind || kind > kLastSpriteKind) return new CCGSprite(context.Services());
  const size_t row = size_t(kind - kFirstSpriteKind);
  // Looked up anew for each sprite, so clearing a registered row brings the built-in maker back at
  // once.
  const SpriteMaker maker = RegisteredMakers()[row] ? RegisteredMakers()[row] : BuiltInMakers()[row];
  return maker ? maker(context) : new CKindOnlySprite(kind);
}

}  // namespace parts::sprites
