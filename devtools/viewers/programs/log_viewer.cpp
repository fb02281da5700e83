// The log viewer: asks for the game's logs twice a second and shows each in a tab.
#include <imgui.h>

#include "devtools/viewers/programs/viewer_window.h"
#include "devtools/viewers/viewer_images.h"

int main(int argc, char** argv)
{
  std::vector<viewers::SLog> logs;
  bool bad = false;
  // A negative time means nothing was asked yet, so the first frame sends a request at once and
  // later ones wait half a second.
  double last = -1.0;
  viewers::SViewerProgram program{"ZdLogViewer", viewers::kLogHello, viewers::kLogGoodbye, {}, {}};
  program.onMessage = [&](uint32_t message, const std::vector<uint8_t>& block) {
    // The reader empties the list first, so a bad block leaves only the logs read before the
    // failure; the next readable block clears the flag again.
    if (message == viewers::kLogImage) bad = !viewers::ReadLogImage(block, logs);
  };
  program.draw = [&](const std::function<void(uint32_t, int64_t)>& send) {
    const double now = ImGui::GetTime();
    if (last < 0 || now - last > 0.5) {
      send(viewers::kLogImage, 0);
      last = now;
    }
    if (bad) ImGui::TextUnformatted("(the game's log image could not be read)");
    if (ImGui::BeginTabBar("logs")) {
      for (const viewers::SLog& log : logs) {
        if (ImGui::BeginTabItem(log.name.c_str())) {
          ImGui::BeginChild("text");
          // Passing both ends draws the text by its length and without formatting, so percent
          // signs in a log stay literal.
          ImGui::TextUnformatted(log.text.data(), log.text.data() + log.text.size());
          ImGui::EndChild();
          ImGui::EndTabItem();
        }
      }
      ImGui::EndTabBar();
    }
  };
  return viewers::RunViewer(argc, argv, program);
}
