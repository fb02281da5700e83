#pragma once
// Finds the installed font file that stands in for one of the system's two Japanese
// faces: the gothic face maps to IPA Gothic, the mincho face to IPA Mincho, whatever
// fontconfig offers for those names.
#include <string>

namespace platform::text {

enum class FaceKind { Gothic, Mincho };

// The font file path and face index for a kind; false when fontconfig finds nothing.
bool FindFaceFile(FaceKind kind, std::string& path, int& faceIndex);

}  // namespace platform::text
