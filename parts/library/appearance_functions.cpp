// Functions 109-156 and 167-192: the rest of a part's own properties (alpha, colours, draw
// filter, magnification, rotation, flips, margin, the links to other parts, texture
// filtering, mipmap, skip rate) and its input and behaviour flags. Most are one model field
// each, set (marked only on a change) or read through the two templates below.
#include <type_traits>
#include <utility>

#include "parts/library/library_bodies.h"

namespace parts::library {

namespace {

using core::SModelData;

template <class T>
T Arg(const CLibraryCall& c, size_t i)
{
  // The reader is picked at compile time from the field's type. Whatever is neither float nor bool
  // goes through Int, so a field that an int cannot convert to needs a branch of its own.
  if constexpr (std::is_same_v<T, float>)
    return c.Float(i);
  else if constexpr (std::is_same_v<T, bool>)
    return c.Bool(i);
  else
    return c.Int(i);
}

// Overload choice by the field's type decides which kind of answer the script gets. A double field
// would match all three equally well and fail to compile.
void Return(CLibraryCall& c, int32_t v) { c.ReturnInt(v); }
void Return(CLibraryCall& c, float v) { c.ReturnFloat(v); }
void Return(CLibraryCall& c, bool v) { c.ReturnBool(v); }

// The model field from the argument after the part number.
template <auto Field>
void Set(CLibraryCall& c)
{
  using T = std::remove_cvref_t<decltype(std::declval<SModelData>().*Field)>;
  // T is the field's type without reference or const, so a float field reads c.Float(1) and a bool
  // field c.Bool(1). Argument 0 is the part number.
  c.Model().Set(Field, Arg<T>(c, 1));
}

template <auto Field>
void Get(CLibraryCall& c)
{
  // The field is a template argument, not a captured value, so each row gets a plain function of
  // its own that fits the table.
  Return(c, c.Model().Data().*Field);
}

// Element I of an array field.
template <auto Field, size_t I>
void GetAt(CLibraryCall& c)
{
  c.ReturnInt((c.Model().Data().*Field)[I]);
}

// The three values go to the model in one call, while reading takes one function per element, rows
// 111 to 113.
void SetAddColor(CLibraryCall& c) { c.Model().SetAddColor(c.Int(1), c.Int(2), c.Int(3)); }
void SetMulColor(CLibraryCall& c) { c.Model().SetMulColor(c.Int(1), c.Int(2), c.Int(3)); }
void SetMargin(CLibraryCall& c) { c.Model().SetMargin(c.Int(1), c.Int(2), c.Int(3), c.Int(4)); }
// Setting goes through the part, not the model as with its neighbours, although row 140 reads the
// result from the model field. A plain Set row would bypass the part's method.
void SetAlphaClipper(CLibraryCall& c) { c.Part().SetAlphaClipper(c.Int(1)); }

// The show rate goes back to 0 also when the link stays the same.
void SetOnCursorShowLink(CLibraryCall& c)
{
  c.Model().SetOnCursorShowLink(c.Int(1));
  c.Model().SetOnCursorLinkRate(0.0f);
}

// The flag belongs to the state the call carries, so a value set under one state is read back
// through IsTimeInit under that same state.
void SetTimeInit(CLibraryCall& c) { c.Model().SetTimeReset(c.State(), c.Bool(1) ? 1 : 0); }
// Exactly 1 counts as true here; another nonzero value reads as false.
void IsTimeInit(CLibraryCall& c) { c.ReturnBool(c.Model().GetTimeReset(c.State()) == 1); }

// The four anchors in the order top, bottom, left, right, compared together.
constexpr bool SModelData::*kAnchors[] = {&SModelData::anchorTop, &SModelData::anchorBottom, &SModelData::anchorLeft,
                                          &SModelData::anchorRight};

void SetAnchors(CLibraryCall& c)
{
  // Argument 1 + i goes to kAnchors[i], so argument 3 sets anchorLeft. Reordering the array would
  // change both this argument order and what rows 181 to 184 answer.
  for (size_t i = 0; i < std::size(kAnchors); ++i) c.Model().Set(kAnchors[i], c.Bool(1 + i));
}

template <size_t I>
void IsAnchor(CLibraryCall& c)
{
  c.ReturnBool(c.Model().Data().*kAnchors[I]);
}

// Like the time flag, the sound name is kept per state, and the state comes from the call, not
// from a script argument.
void SetSoundName(CLibraryCall& c) { c.Model().SetSoundName(c.Text(1), c.State()); }
void GetSoundName(CLibraryCall& c) { c.ReturnText(c.Model().GetSoundName(c.State())); }
void SetUpdateLock(CLibraryCall& c) { c.Model().SetUpdateLock(c.Bool(1) ? 1 : 0); }
// Any nonzero value reads as locked, unlike IsTimeInit, though SetUpdateLock passes only 0 or 1.
void IsUpdateLock(CLibraryCall& c) { c.ReturnBool(c.Model().Data().updateLock != 0); }

// Numbers are not contiguous: 156 is followed by 167 and 176 by 178, so a row's position cannot be
// worked out from its number. Each template row names its field twice when it can be both set and
// read; keep the two in agreement when changing one.
constexpr BodyRow kAppearanceBodies[] = {
    {109, &Get<&SModelData::alpha>},
    {110, &SetAddColor},
    {111, &GetAt<&SModelData::addColor, 0>},
    {112, &GetAt<&SModelData::addColor, 1>},
    {113, &GetAt<&SModelData::addColor, 2>},
    {114, &SetMulColor},
    {115, &GetAt<&SModelData::mulColor, 0>},
    {116, &GetAt<&SModelData::mulColor, 1>},
    {117, &GetAt<&SModelData::mulColor, 2>},
    {118, &Set<&SModelData::drawFilter>},
    {119, &Get<&SModelData::drawFilter>},
    {120, &Set<&SModelData::magnificationX>},
    {121, &Set<&SModelData::magnificationY>},
    {122, &Get<&SModelData::magnificationX>},
    {123, &Get<&SModelData::magnificationY>},
    {124, &Set<&SModelData::rotationX>},
    {125, &Set<&SModelData::rotationY>},
    {126, &Set<&SModelData::rotationZ>},
    {127, &Get<&SModelData::rotationX>},
    {128, &Get<&SModelData::rotationY>},
    {129, &Get<&SModelData::rotationZ>},
    {130, &Set<&SModelData::verticalFlip>},
    {131, &Set<&SModelData::horizontalFlip>},
    {132, &Get<&SModelData::verticalFlip>},
    {133, &Get<&SModelData::horizontalFlip>},
    {134, &SetMargin},
    {135, &GetAt<&SModelData::margin, 0>},
    {136, &GetAt<&SModelData::margin, 1>},
    {137, &GetAt<&SModelData::margin, 2>},
    {138, &GetAt<&SModelData::margin, 3>},
    {139, &SetAlphaClipper},
    {140, &Get<&SModelData::alphaClipper>},
    {141, &SetOnCursorShowLink},
    {142, &Get<&SModelData::onCursorShowLink>},
    {143, &Set<&SModelData::scrollXLink>},
    {144, &Set<&SModelData::scrollYLink>},
    {145, &Get<&SModelData::scrollXLink>},
    {146, &Get<&SModelData::scrollYLink>},
    {147, &Set<&SModelData::scrollAlphaLink>},
    {148, &Get<&SModelData::scrollAlphaLink>},
    {149, &Set<&SModelData::checkBoxShowLink>},
    {150, &Get<&SModelData::checkBoxShowLink>},
    {151, &Set<&SModelData::textureFiltering>},
    {152, &Get<&SModelData::textureFiltering>},
    {153, &Set<&SModelData::mipmap>},
    {154, &Get<&SModelData::mipmap>},
    {155, &Set<&SModelData::skipRate>},
    {156, &Get<&SModelData::skipRate>},
    {167, &Set<&SModelData::passCursor>},
    {168, &Get<&SModelData::passCursor>},
    {169, &Set<&SModelData::click>},
    {170, &Get<&SModelData::click>},
    {171, &SetTimeInit},
    {172, &IsTimeInit},
    {173, &Set<&SModelData::drag>},
    {174, &Get<&SModelData::drag>},
    {175, &Set<&SModelData::swipe>},
    {176, &Get<&SModelData::swipe>},
    {178, &Set<&SModelData::gazeUpdate>},
    {179, &Get<&SModelData::gazeUpdate>},
    {180, &SetAnchors},
    {181, &IsAnchor<0>},
    {182, &IsAnchor<1>},
    {183, &IsAnchor<2>},
    {184, &IsAnchor<3>},
    {185, &SetSoundName},
    {186, &GetSoundName},
    {187, &Set<&SModelData::pixelDecide>},
    {188, &Get<&SModelData::pixelDecide>},
    {189, &Set<&SModelData::positionAsRate>},
    {190, &Get<&SModelData::positionAsRate>},
    {191, &SetUpdateLock},
    {192, &IsUpdateLock},
};

}  // namespace

// The span refers to the static table and copies no rows, so callers may keep it.
std::span<const BodyRow> AppearanceBodies() { return kAppearanceBodies; }

}  // namespace parts::library
