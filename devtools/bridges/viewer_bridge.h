#pragma once
// The bridges between the running game and its three viewer programs (the log, the parts
// and the sound viewer). A bridge starts its program from the game's "Zd" folder on
// request, and answers the viewer's requests by writing a byte image into a block sent
// back with the answer message. The viewer talks over the platform's viewer channel; the
// debug plug-in host hands a bridge the window messages from 0x400 up (Forward) and lets
// it read its viewer's messages once a frame (Pump), which it handles the same way.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/fileimage/maker.h"
#include "platform/system/viewer_channel.h"

namespace parts::engine {
class CGUIEngine;
}

namespace bridges {

// What the debug plug-in host sees of a bridge.
class IViewerBridge {
public:
  virtual ~IViewerBridge() = default;
  // Starts the viewer program when none is connected or starting; true (a failed start is
  // reported once, as a debug line).
  virtual bool Show() = 0;
  // Sends the viewer the good-bye message and forgets it; true.
  virtual bool Close() = 0;
  // The caption of the bridge in the debug plug-in menu.
  virtual const char* GetMenuCaption() const = 0;
  // One window message (0x400-0x7FFE); a bridge handles only its own.
  virtual void Forward(uint32_t message, int64_t parameter) = 0;
  // Reads what the viewer sent since the last call and handles each message as Forward.
  virtual void Pump() = 0;
};

// Builds the image that answers a request; false sends no answer.
using ImageWriter = std::function<bool(int64_t parameter, fileimage::CFileImageMaker& out)>;

struct SBridgeRequest {
  uint32_t message;
  ImageWriter write;
};

struct SBridgeSetup {
  std::string program;  // absolute path of the viewer program
  std::string caption;
  uint32_t hello = 0, goodbye = 0;
  std::vector<SBridgeRequest> requests;
};

class CViewerBridge final : public IViewerBridge {
public:
  explicit CViewerBridge(SBridgeSetup setup) : m_setup(std::move(setup)) {}

  bool Show() override;
  bool Close() override;
  const char* GetMenuCaption() const override { return m_setup.caption.c_str(); }
  void Forward(uint32_t message, int64_t parameter) override;
  void Pump() override;

  // The viewer's end already connected (tests: one end of a socket pair) and the process
  // it must belong to.
  void AdoptViewer(int connectedSocket, uint32_t expectedPeer) { m_channel.Adopt(connectedSocket, expectedPeer); }
  bool IsViewerKnown() const { return m_known; }

private:
  SBridgeSetup m_setup;
  platform::system::ViewerChannel m_channel;
  bool m_known = false;
  bool m_startFailureReported = false;
};

// The chain of a sound row's group up its group tree (the group, its ancestors, a closing
// 0; a cycle ends where it meets a group already listed) and the top group: the first
// group of 5 or less met on the way up, else the row's own. parentOf answers -1 for none.
struct SGroupChain {
  std::vector<int32_t> chain;
  int32_t top = 0;
};
SGroupChain CollectSoundGroupPath(int32_t group, const std::function<int32_t(int32_t)>& parentOf);

// The sound viewer's image of the sound engine's debug rows (refilled first).
bool WriteSoundImage(fileimage::CFileImageMaker& out);

// The parts engine the parts viewer reads, asked for at each request (the program's engine
// may be made anew while the bridge lives); null: none, then no answer.
using PartsEngineSource = std::function<const parts::engine::CGUIEngine*()>;

// The three bridges, their programs in gameFolder/Zd. The log bridge's image comes from the
// log component (writeLog); the parts bridge reads the engine `engine` names.
std::unique_ptr<IViewerBridge> MakeLogBridge(const std::string& gameFolder, ImageWriter writeLog);
std::unique_ptr<IViewerBridge> MakePartsBridge(const std::string& gameFolder, PartsEngineSource engine);
std::unique_ptr<IViewerBridge> MakeSoundBridge(const std::string& gameFolder);

}  // namespace bridges
