#include "platform/text/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>

namespace platform::text {
namespace {

struct Found {
  bool ok = false;
  std::string path;
  int index = 0;
};

Found Lookup(const char* family)
{
  Found found;
  // A configuration of our own, dropped after the one question, so that nothing of
  // fontconfig stays alive for the rest of the run.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return found;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  FcPattern* match = nullptr;
  if (pattern) {
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
  }
  FcConfigDestroy(config);
  if (!match) return found;
  FcChar8* file = nullptr;
  int index = 0;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    found.ok = true;
    found.path = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
  }
  FcPatternDestroy(match);
  return found;
}

}  // namespace

bool FindFaceFile(FaceKind kind, std::string& path, int& faceIndex)
{
  // Asking fontconfig is slow; the answer does not change during a run.
  static std::mutex lock;
  static std::map<FaceKind, Found> cache;
  std::lock_guard<std::mutex> guard(lock);
  auto it = cache.find(kind);
  if (it == cache.end()) it = cache.emplace(kind, Lookup(kind == FaceKind::Gothic ? "IPAGothic" : "IPAMincho")).first;
  if (!it->second.ok) return false;
  path = it->second.path;
  faceIndex = it->second.index;
  return true;
}

}  // namespace platform::text
