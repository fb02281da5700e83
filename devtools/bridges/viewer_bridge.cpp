/*
 * Runs the game's end of the conversation with a viewer program. Pump drains the channel and
 * passes what it read to Forward, which finds the request with that message number, lets its
 * writer fill an image and sends it back under the same number. The known flag, set by the
 * viewer's hello and cleared by its good-bye, by Close or by a lost channel, decides whether an
 * answer goes out. The Make functions differ in the setup they pass in: program, caption, message
 * numbers and writers.
 */
#include "devtools/bridges/viewer_bridge.h"

#include <algorithm>

#include "foundation/report/report.h"
#include "media/nembo/sound_debug_rows.h"
#include "parts/engine/parts_engine.h"

namespace bridges {

// A started channel is enough even before the hello arrives, so calling this again while the
// viewer is still loading does not start a second process.
bool CViewerBridge::Show()
{
  if (m_known || m_channel.IsStarted()) return true;
  // Start comes first in the condition, so each call tries again after a failure; the flag
  // silences just the repeated report.
  if (!m_channel.Start(m_setup.program) && !m_startFailureReported) {
    m_startFailureReported = true;
    DebugPrintLine((m_setup.caption + ": the viewer could not be started: " + m_setup.program).c_str());
  }
  return true;
}

bool CViewerBridge::Close()
{
  // The good-bye must be sent before the channel is closed below.
  if (m_known) m_channel.Send(m_setup.goodbye, 0);
  m_known = false;
  m_channel.Close();
  return true;
}

void CViewerBridge::Forward(uint32_t message, int64_t parameter)
{
  if (message == m_setup.hello) {
    m_known = true;
    return;
  }
  if (message == m_setup.goodbye) {
    m_known = false;
    return;
  }
  for (const SBridgeRequest& request : m_setup.requests) {
    if (request.message != message) continue;
    fileimage::CFileImageMaker image;
    // Before the viewer's hello the answer has nowhere to go.
    if (request.write(parameter, image) && m_known) m_channel.SendBlock(message, 0, image.GetBytes());
    return;
  }
}

void CViewerBridge::Pump()
{
  if (!m_channel.IsStarted()) return;
  std::vector<platform::system::SViewerMessage> messages;
  const bool open = m_channel.Poll(messages);
  // What was read is handled even when Poll reports the end, so a viewer's last messages still
  // count before the state is reset.
  for (const platform::system::SViewerMessage& m : messages) Forward(m.message, m.parameter);
  if (!open) {
    // The viewer went away: the next Show starts a new one.
    m_known = false;
    m_channel.Close();
  }
}

// With parents 12 to 7 to 3 to none, group 12 gives the chain 12, 7, 3, 0 and top 3. With 8 and 9
// as each other's parents, group 8 gives 8, 9, 0 and top 8.
SGroupChain CollectSoundGroupPath(int32_t group, const std::function<int32_t(int32_t)>& parentOf)
{
  SGroupChain result;
  std::vector<int32_t>& chain = result.chain;
  result.top = group;
  for (int32_t g = group;;) {
    if (std::find(chain.begin(), chain.end(), g) != chain.end()) {
      chain.push_back(0);
      break;
    }
    const int32_t parent = parentOf ? parentOf(g) : -1;
    // Group 0 ends the walk whatever its parent is; without a parent it is listed itself, which
    // gives two zeros.
    if (g == 0) {
      if (parent == -1) chain.push_back(0);
      chain.push_back(0);
      break;
    }
    if (parent == -1) {
      chain.push_back(g);
      chain.push_back(0);
      break;
    }
    chain.push_back(g);
    if (result.top > 5 && parent <= 5) result.top = parent;
    g = parent;
  }
  return result;
}

bool WriteSoundImage(fileimage::CFileImageMaker& out)
{
  using namespace nembo::debugrows;
  Sound_UpdateList();
  // A negative count becomes 0, since the unsigned cast below would turn it into a huge row count.
  const int count = std::max(Sound_GetNumofSound(), 0);
  out.WriteUInt(static_cast<uint32_t>(count));
  for (int row = 0; row < count; ++row) {
    const SGroupChain path =
        CollectSoundGroupPath(Sound_GetGroup(row), [](int32_t g) { return Sound_GetParentGroup(g); });
    out.WriteBool(Sound_IsLowLevel(row));
    out.WriteInt(Sound_GetID(row));
    out.WriteString(Sound_GetSoundName(row));
    out.WriteInt(path.top);
    out.WriteBool(Sound_IsPlay(row));
    out.WriteFloat(Sound_GetVolume(row));
    out.WriteInt(Sound_GetPlayPos(row));
    out.WriteInt(Sound_GetLength(row));
    // The length includes the closing 0, so it is at least 2.
    out.WriteUInt(static_cast<uint32_t>(path.chain.size()));
    for (int32_t g : path.chain) out.WriteInt(g);
  }
  return true;
}

std::unique_ptr<IViewerBridge> MakeLogBridge(const std::string& gameFolder, ImageWriter writeLog)
{
  return std::make_unique<CViewerBridge>(
      SBridgeSetup{gameFolder + "/Zd/ZdNewLogViewer", "ZdLogViewer.exe", 0x600, 0x601, {{0x602, std::move(writeLog)}}});
}

std::unique_ptr<IViewerBridge> MakePartsBridge(const std::string& gameFolder, PartsEngineSource engine)
{
  const auto state = [engine](int64_t, fileimage::CFileImageMaker& out) {
    const parts::engine::CGUIEngine* now = engine ? engine() : nullptr;
    return now && now->DumpPartsState(out);
  };
  const auto sprites = [engine](int64_t part, fileimage::CFileImageMaker& out) {
    const parts::engine::CGUIEngine* now = engine ? engine() : nullptr;
    return now && now->DumpPartsSprites(static_cast<int32_t>(part), out);
  };
  return std::make_unique<CViewerBridge>(
      SBridgeSetup{gameFolder + "/Zd/ZdNewParts", "ZdParts.exe", 0x500, 0x503, {{0x501, state}, {0x502, sprites}}});
}

std::unique_ptr<IViewerBridge> MakeSoundBridge(const std::string& gameFolder)
{
  return std::make_unique<CViewerBridge>(
      SBridgeSetup{gameFolder + "/Zd/ZdNewSound",
                   "ZdSound.exe",
                   0x700,
                   0x701,
                   {{0x702, [](int64_t, fileimage::CFileImageMaker& out) { return WriteSoundImage(out); }}}});
}

}  // namespace bridges
