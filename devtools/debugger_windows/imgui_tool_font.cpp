#include "devtools/debugger_windows/imgui_tool_font.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <string>

#include "platform/text/font_lookup.h"

namespace debugger_windows {

ImFont* BuildToolFont(int pixelSize)
{
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  std::string path;
  int face = 0;
  ImFont* font = nullptr;
  if (platform::text::FindFaceFile(platform::text::FaceKind::Gothic, path, face)) {
    ImFontConfig config;
    config.FontNo = face;
    // The Japanese set, the symbols and marks of the rows (the breakpoint marks among them)
    // and general punctuation; the atlas must keep the list, so it is built once.
    static const ImVector<ImWchar> ranges = [&io] {
      ImFontGlyphRangesBuilder builder;
      builder.AddRanges(io.Fonts->GetGlyphRangesJapanese());
      static const ImWchar extra[] = {0x2010, 0x205E, 0x2190, 0x21FF, 0x2460, 0x24FF,
                                      0x2500, 0x25FF, 0x2600, 0x26FF, 0};
      builder.AddRanges(extra);
      ImVector<ImWchar> out;
      builder.BuildRanges(&out);
      return out;
    }();
    font = io.Fonts->AddFontFromFileTTF(path.c_str(), float(pixelSize), &config, ranges.Data);
  }
  if (!font) font = io.Fonts->AddFontDefault();
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  ImGui_ImplOpenGL3_CreateFontsTexture();
  return font;
}

}  // namespace debugger_windows
