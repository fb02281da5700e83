// The parts viewer: asks for the whole parts state on a button and for the pictures of one
// part's sprites by number, and shows what came back (the state's size, each picture's
// size and its average colour).
#include <imgui.h>

#include <string>

#include "devtools/viewers/programs/viewer_window.h"
#include "devtools/viewers/viewer_images.h"

int main(int argc, char** argv)
{
  size_t stateBytes = 0;
  bool haveState = false, haveSprites = false, bad = false;
  viewers::SPartSprites sprites;
  int part = 1;
  viewers::SViewerProgram program{"ZdParts", viewers::kPartsHello, viewers::kPartsGoodbye, {}, {}};
  program.onMessage = [&](uint32_t message, const std::vector<uint8_t>& block) {
    if (message == viewers::kPartsState) {
      stateBytes = block.size();
      haveState = true;
    } else if (message == viewers::kPartsSprites) {
      // The reader resets the sprites even when it fails, so haveSprites is dropped with it and no
      // half-read pictures are drawn until a readable block arrives.
      bad = !viewers::ReadPartSprites(block, sprites);
      haveSprites = !bad;
    }
  };
  program.draw = [&](const std::function<void(uint32_t, int64_t)>& send) {
    if (ImGui::Button("Read the parts state")) send(viewers::kPartsState, 0);
    if (haveState) {
      ImGui::SameLine();
      ImGui::Text("%zu bytes", stateBytes);
    }
    ImGui::InputInt("part", &part);
    ImGui::SameLine();
    if (ImGui::Button("Read its sprites")) send(viewers::kPartsSprites, part);
    if (bad) ImGui::TextUnformatted("(the sprite image could not be read)");
    // Ends only this frame's drawing; the buttons above are already placed, so a new request can
    // still be made.
    if (!haveSprites) return;
    ImGui::Text("version %d", sprites.version);
    for (int s = 0; s < 3; ++s) {
      const std::string head = "state " + std::to_string(s + 1);
      // TreePop may follow only an open node, so a closed one skips both the pictures and the pop.
      if (!ImGui::TreeNode(head.c_str())) continue;
      for (const viewers::SPicture& picture : sprites.states[s]) {
        if (!picture.present) {
          ImGui::BulletText("(empty)");
          continue;
        }
        uint64_t sum[4] = {};
        // The bound i + 3 leaves out an incomplete last pixel and copes with an empty buffer: 8
        // bytes give i = 0 and 4, 6 bytes only i = 0.
        for (size_t i = 0; i + 3 < picture.pixels.size(); i += 4)
          for (int c = 0; c < 4; ++c) sum[c] += picture.pixels[i + static_cast<size_t>(c)];
        // At least 1, so a picture without pixels shows black instead of dividing by zero. Two
        // pixels with 10 and 30 in the first channel give 40 / 2 = 20, about 0.078 of full colour.
        // The fourth channel is summed but the swatch is drawn opaque.
        const uint64_t n = picture.pixels.size() / 4 ? picture.pixels.size() / 4 : 1;
        const ImVec4 average(static_cast<float>(sum[0] / n) / 255.0f, static_cast<float>(sum[1] / n) / 255.0f,
                             static_cast<float>(sum[2] / n) / 255.0f, 1.0f);
        ImGui::ColorButton("##average", average);
        ImGui::SameLine();
        ImGui::Text("%d x %d", picture.width, picture.height);
      }
      ImGui::TreePop();
    }
  };
  return viewers::RunViewer(argc, argv, program);
}
