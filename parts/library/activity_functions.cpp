// Functions 23-57: the activities of scene A, named by their first argument (the index
// comes first in 35 and 51). A body whose activity is not open does nothing and answers
// the row's default (false, 0, -1 for 40, or "").
#include <iterator>

#include "foundation/common/interface.h"
#include "parts/library/array_values.h"
#include "parts/library/library_bodies.h"

namespace parts::library {

namespace {

core::CGUIScene& SceneA(CLibraryCall& c) { return c.Engine().GetSceneA(); }

// Runs `work` on the activity named by argument `at`.
template <class Work>
void WithActivity(CLibraryCall& c, size_t at, Work work)
{
  // The null test here serves every body that goes through this template, so the work can use its
  // reference unchecked. When the activity is not found the work never runs and no result is set.
  if (core::CActivityData* data = SceneA(c).FindActivity(c.Text(at))) work(*data);
}

// The index-th element of an ordered container, or null.
template <class Container>
auto ElementAt(const Container& items, int32_t index) -> decltype(&*items.begin())
{
  // With three items, indexes 0 to 2 give an element while -1 and 3 give null. The pointer refers
  // into the container, so use it before anything changes the container.
  if (index < 0 || static_cast<size_t>(index) >= items.size()) return nullptr;
  return &*std::next(items.begin(), index);
}

void IsExist(CLibraryCall& c) { c.ReturnBool(SceneA(c).HasActivity(c.Text(0))); }
void Create(CLibraryCall& c) { c.ReturnBool(SceneA(c).CreateActivity(c.Text(0))); }

void Delete(CLibraryCall& c)
{
  // The values land in a local vector first, so a close that fails leaves the caller's array
  // untouched.
  std::vector<int32_t> values;
  if (!SceneA(c).CloseActivity(c.Text(0), values)) return;
  ReplaceArrayValues(c.Array(1), values);
  c.ReturnBool(true);
}

void GetText(CLibraryCall& c)
{
  // Here the output string comes first and the activity's name second. The answer is true even
  // when argument 0 gives no string object, since the text itself was found.
  std::string text;
  if (!SceneA(c).GetActivityText(c.Text(1), text)) return;
  if (IString* out = c.StringObject(0)) out->Set(text.c_str());
  c.ReturnBool(true);
}

void CreateFromText(CLibraryCall& c) { c.ReturnBool(SceneA(c).CreateActivityFromData(c.Text(0), c.Text(1))); }
void Load(CLibraryCall& c) { c.ReturnBool(SceneA(c).LoadActivity(c.Text(0), c.Text(1))); }
void Save(CLibraryCall& c) { c.ReturnBool(SceneA(c).SaveActivity(c.Text(0), c.Text(1))); }
// Asks the activity engine instead of scene A, so it needs no open activity.
void FileExists(CLibraryCall& c) { c.ReturnBool(c.Engine().GetActivityEngine().FileExists(c.Text(0))); }

void PartsAt(CLibraryCall& c)
{
  WithActivity(c, 1, [&](core::CActivityData& a) {
    const auto* entry = ElementAt(a.GetNames(), c.Int(0));
    // The number's reference is tested before the name is written, so a call without one changes
    // neither output. The string object is optional: without it the number is still stored.
    if (!entry || !c.RefInt(3)) return;
    if (IString* out = c.StringObject(2)) out->Set(entry->first.c_str());
    c.PutInt(3, entry->second);
    c.ReturnBool(true);
  });
}

void IntentDestination(CLibraryCall& c)
{
  WithActivity(c, 1, [&](core::CActivityData& a) {
    // An unknown intent and an index outside its destinations end the same way, with no text
    // returned.
    const core::CIntentData* intent = a.FindIntent(c.Text(2));
    const std::string* destination = intent ? ElementAt(intent->destinations, c.Int(0)) : nullptr;
    if (destination) c.ReturnText(*destination);
  });
}

void EndKeyAt(CLibraryCall& c)
{
  WithActivity(c, 0, [&](core::CActivityData& a) {
    const int32_t* key = ElementAt(a.GetEndKeys(), c.Int(1));
    // An index out of range answers 0, just as a stored key of 0 would, so a caller should bound
    // the index by the count from function 56.
    c.ReturnInt(key ? *key : 0);
  });
}

// Builds one table row whose statements can use `c` and `a`. The outer lambda captures nothing, so
// it can sit in the constexpr table beside the plain functions. Being variadic, the macro accepts
// commas and several statements, as in row 52. It takes the activity's name from argument 0, which
// is why 35 and 51, with the index first, have functions of their own.
#define ACTIVITY_BODY(number, ...)                                                                    \
  {                                                                                                   \
    number, [](CLibraryCall& c) { WithActivity(c, 0, [&](core::CActivityData& a) { __VA_ARGS__; }); } \
  }

// Rows that call no Return function, such as 41 or 53, leave the row's default answer even when
// the activity is open. Row 33 returns true explicitly, so its caller can tell that the activity
// was found.
constexpr BodyRow kActivityBodies[] = {
    {23, IsExist},
    {24, Create},
    {25, Delete},
    {26, GetText},
    {27, CreateFromText},
    {28, Load},
    {29, Save},
    {30, FileExists},
    ACTIVITY_BODY(31, c.ReturnBool(a.AddName(c.Text(1), c.Int(2)))),
    ACTIVITY_BODY(32, c.ReturnBool(a.RemoveName(c.Text(1)))),
    ACTIVITY_BODY(33, a.RemoveAllNames(); c.ReturnBool(true)),
    ACTIVITY_BODY(34, c.ReturnInt(static_cast<int32_t>(a.GetNames().size()))),
    {35, PartsAt},
    ACTIVITY_BODY(36, c.ReturnBool(a.HasName(c.Text(1)))),
    ACTIVITY_BODY(37, c.ReturnBool(a.HasNumber(c.Int(1)))),
    ACTIVITY_BODY(38, c.ReturnInt(a.GetNumber(c.Text(1)))),
    ACTIVITY_BODY(39, c.ReturnText(a.GetNameOfNumber(c.Int(1)))),
    ACTIVITY_BODY(40, c.ReturnInt(a.GetReaderId())),
    ACTIVITY_BODY(41, a.SetExtensionText(c.Text(1))),
    ACTIVITY_BODY(42, c.ReturnText(a.GetExtensionText())),
    ACTIVITY_BODY(43, a.AddClosedName(c.Text(1))),
    ACTIVITY_BODY(44, a.RemoveClosedName(c.Text(1))),
    ACTIVITY_BODY(45, a.ClearClosedNames()),
    ACTIVITY_BODY(46, c.ReturnBool(a.IsClosedName(c.Text(1)))),
    ACTIVITY_BODY(47, a.SetIntent(c.Text(1), c.Text(2), c.Int(3))),
    ACTIVITY_BODY(48, a.AddIntentDestination(c.Text(1), c.Text(2))),
    ACTIVITY_BODY(49, c.ReturnBool(a.FindIntent(c.Text(1)) != nullptr)),
    ACTIVITY_BODY(50, c.ReturnInt(static_cast<int32_t>(a.GetActivityStringList(c.Text(1)).size()))),
    {51, IntentDestination},
    ACTIVITY_BODY(52, const core::CIntentData* i = a.FindIntent(c.Text(1)); c.ReturnInt(i ? i->method : 0)),
    ACTIVITY_BODY(53, a.AddEndKey(c.Int(1))),
    ACTIVITY_BODY(54, a.RemoveEndKey(c.Int(1))),
    ACTIVITY_BODY(55, c.ReturnBool(a.GetEndKeys().count(c.Int(1)) != 0)),
    ACTIVITY_BODY(56, c.ReturnInt(static_cast<int32_t>(a.GetEndKeys().size()))),
    {57, EndKeyAt},
};

#undef ACTIVITY_BODY

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const BodyRow> ActivityBodies() { return kActivityBodies; }

}  // namespace parts::library
