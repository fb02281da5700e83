// The sound viewer: asks for the game's sound rows twice a second and shows them as a table.
#include <imgui.h>

#include <string>

#include "devtools/viewers/programs/viewer_window.h"
#include "devtools/viewers/viewer_images.h"

int main(int argc, char** argv)
{
  std::vector<viewers::SSoundRow> rows;
  bool bad = false;
  // Below zero until the first request, which therefore goes out in the first frame.
  double last = -1.0;
  viewers::SViewerProgram program{"ZdSound", viewers::kSoundHello, viewers::kSoundGoodbye, {}, {}};
  program.onMessage = [&](uint32_t message, const std::vector<uint8_t>& block) {
    // A failed read keeps the rows decoded before the failure, and they are shown under the
    // message; the next good block replaces them and clears the flag.
    if (message == viewers::kSoundImage) bad = !viewers::ReadSoundImage(block, rows);
  };
  program.draw = [&](const std::function<void(uint32_t, int64_t)>& send) {
    const double now = ImGui::GetTime();
    if (last < 0 || now - last > 0.5) {
      send(viewers::kSoundImage, 0);
      last = now;
    }
    if (bad) ImGui::TextUnformatted("(the game's sound image could not be read)");
    // ImGui allows EndTable only after a BeginTable that answered true, so a table that is not
    // visible ends the drawing here.
    if (!ImGui::BeginTable("sounds", 8, ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY))
      return;
    // Eight headings for the eight columns declared above; the cells of each row below are filled
    // in this same order, so a new column needs a change in all three places.
    for (const char* head : {"kind", "id", "name", "group", "playing", "volume", "position", "groups"})
      ImGui::TableSetupColumn(head);
    ImGui::TableHeadersRow();
    for (const viewers::SSoundRow& row : rows) {
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(row.lowLevel ? "channel" : "set");
      ImGui::TableNextColumn();
      ImGui::Text("%d", row.id);
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(row.name.c_str());
      ImGui::TableNextColumn();
      ImGui::Text("%d", row.topGroup);
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(row.playing ? "yes" : "no");
      ImGui::TableNextColumn();
      ImGui::Text("%.3f", static_cast<double>(row.volume));
      ImGui::TableNextColumn();
      ImGui::Text("%d / %d", row.position, row.length);
      ImGui::TableNextColumn();
      std::string chain;
      // Joins the groups in stored order, with the separator only between entries: 3, 7, 1 becomes
      // "3 > 7 > 1", and an empty chain leaves the cell blank.
      for (int32_t g : row.chain) chain += (chain.empty() ? "" : " > ") + std::to_string(g);
      ImGui::TextUnformatted(chain.c_str());
    }
    ImGui::EndTable();
  };
  return viewers::RunViewer(argc, argv, program);
}
