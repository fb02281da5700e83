/*
 * Builds the text rows of the debug tools from query functions that are looked up by name on each
 * call. Query casts the found pointer to the wanted signature, Call runs it or returns a fallback,
 * and the row builders format the results with Line. Nothing is kept between calls, so each build
 * reflects the game at that moment.
 */
#include "devtools/support/tool_rows.h"

#include <cstdio>
#include <set>

namespace support {
namespace {

// The cast checks nothing: the signature asked for must be exactly that of the function registered
// under the name, or the call is undefined.
template <class Signature>
Signature* Query(FindQuery find, const char* name)
{
  return reinterpret_cast<Signature*>(find ? find(name) : nullptr);
}

// The signature comes from the call itself: Result is spelled out and Args are deduced, so
// Call<float>(find, name, 0.0f, part) with an int part calls a float(int). Changing an argument's
// type therefore changes the function type used.
template <class Result, class... Args>
Result Call(FindQuery find, const char* name, Result none, Args... args)
{
  auto* function = Query<Result(Args...)>(find, name);
  return function ? function(args...) : none;
}

void CallVoid(FindQuery find, const char* name)
{
  if (auto* function = Query<void()>(find, name)) function();
}

std::string Text(FindQuery find, const char* name, int arg)
{
  // The result can be null in two ways, a missing query or a query that returned null; both become
  // "".
  const char* text = Call<const char*>(find, name, nullptr, arg);
  return text ? text : "";
}

template <class... Args>
std::string Line(const char* format, Args... args)
{
  // Longer text is cut to 511 characters plus the terminating zero.
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

}  // namespace

std::vector<std::string> LogToolRows(FindQuery find)
{
  const char* folder = Call<const char*>(find, "Log_GetSaveFolderName", nullptr);
  return {std::string("Log folder: ") + (folder ? folder : ""),
          Line("View: %d x %d", Call<int>(find, "System_GetViewWidth", 0), Call<int>(find, "System_GetViewHeight", 0))};
}

std::vector<std::string> PartsToolRows(FindQuery find)
{
  // Runs before the count and the indexed reads below, so that they follow the update.
  CallVoid(find, "Parts_UpdatePartsNumberList");
  const int count = Call<int>(find, "Parts_GetNumofParts", 0);
  std::vector<int> parts;
  std::set<int> children;
  for (int i = 0; i < count; ++i) {
    const int part = Call<int>(find, "Parts_GetPartsNumber", 0, i);
    parts.push_back(part);
    const int n = Call<int>(find, "Parts_NumofChild", 0, part);
    // Gathers every part named as a child; a part absent from this set is a root.
    for (int c = 0; c < n; ++c) children.insert(Call<int>(find, "Parts_GetChild", 0, part, c));
  }
  std::vector<std::string> rows;
  std::set<int> shown;
  // Depth first with an explicit stack: the tree's depth comes from the game's data.
  std::vector<std::pair<int, int>> pending;
  // Pushed in reverse because the stack hands back the last entry first, so the roots come out in
  // snapshot order.
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!children.count(*it)) pending.push_back({*it, 0});
  }
  while (!pending.empty()) {
    const auto [part, depth] = pending.back();
    pending.pop_back();
    // A part already listed is skipped with its children, which is what ends the walk on a cycle.
    if (!shown.insert(part).second) continue;
    rows.push_back(std::string(size_t(depth) * 2, ' ') +
                   Line("%d  (%g, %g)  %s", part, double(Call<float>(find, "Parts_GetComponentPosX", 0.0f, part)),
                        double(Call<float>(find, "Parts_GetComponentPosY", 0.0f, part)),
                        Call<bool>(find, "Parts_IsComponentShow", false, part) ? "shown" : "hidden"));
    const int n = Call<int>(find, "Parts_NumofChild", 0, part);
    // Reversed for the same reason: children 5 and 6 are pushed as 6, 5, so 5 and its whole
    // subtree are listed before 6.
    for (int c = n - 1; c >= 0; --c) pending.push_back({Call<int>(find, "Parts_GetChild", 0, part, c), depth + 1});
  }
  return rows;
}

std::vector<std::string> SoundToolRows(FindQuery find)
{
  CallVoid(find, "Sound_UpdateList");
  const int count = Call<int>(find, "Sound_GetNumofSound", 0);
  std::vector<std::string> rows;
  for (int i = 0; i < count; ++i) {
    // A missing query shows its fallback, such as -1 for the group or -1.00 for the volume. The
    // string from Text lives until the end of this statement, so its c_str() is valid while Line
    // formats it.
    rows.push_back(Line("%s %d  group %d  %s  volume %.2f  %d / %d  %s",
                        Call<bool>(find, "Sound_IsLowLevel", false, i) ? "channel" : "set", Call<int>(find, "Sound_GetID", -1, i),
                        Call<int>(find, "Sound_GetGroup", -1, i), Call<bool>(find, "Sound_IsPlay", false, i) ? "playing" : "stopped",
                        double(Call<float>(find, "Sound_GetVolume", -1.0f, i)), Call<int>(find, "Sound_GetPlayPos", -1, i),
                        Call<int>(find, "Sound_GetLength", -1, i), Text(find, "Sound_GetSoundName", i).c_str()));
  }
  return rows;
}

}  // namespace support
