#pragma once
// The names of the component order's engine rows. The executable installs an engine under
// one of these and the shell serves every row without one by a stand-in; a name outside
// this list makes the component creation fail at start-up. The names also label the rows
// in the order's record, so they keep their text.
#include <string_view>

namespace contracts {

inline constexpr char kSurfaceFactoryRow[] = "surface factory";
inline constexpr char kSoftwareGraphRow[] = "software graph";
inline constexpr char kImageDecoderRow[] = "image decoder";
inline constexpr char kTextSurfaceManagerRow[] = "text-surface manager";
inline constexpr char kModelEngineRow[] = "3D model engine";
inline constexpr char kCGManagerRow[] = "CG manager";
inline constexpr char kSpriteEngineRow[] = "sprite engine";
inline constexpr char kSoundEngineRow[] = "sound engine";
inline constexpr char kScene3DEngineRow[] = "3D engine";
inline constexpr char kPartsEngineRow[] = "parts engine";
inline constexpr char kADVMessageEngineRow[] = "adventure message engine";
inline constexpr char kLogViewerRow[] = "log viewer";
inline constexpr char kADVEngineRow[] = "adventure engine";
inline constexpr char kDebuggerAnalysisPluginRow[] = "debugger analysis plug-in";
inline constexpr char kVariableViewerPluginRow[] = "variable-viewer plug-in";

// Every row an engine may be installed under.
inline constexpr std::string_view kEngineRows[] = {
    kSurfaceFactoryRow,   kSoftwareGraphRow, kImageDecoderRow, kTextSurfaceManagerRow,     kModelEngineRow,
    kCGManagerRow,        kSpriteEngineRow,  kSoundEngineRow,  kScene3DEngineRow,          kPartsEngineRow,
    kADVMessageEngineRow, kLogViewerRow,     kADVEngineRow,    kDebuggerAnalysisPluginRow, kVariableViewerPluginRow,
};

}  // namespace contracts
