// The parts and sound bridges answer with the engines' images: the parts state stream and
// one part's sprite pictures of the engine handed in (no answer for a part that does not
// exist, nor without an engine), and the sound rows.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "devtools/bridges/viewer_bridge.h"
#include "foundation/fileimage/maker.h"
#include "testsupport/parts/scoped_parts_engine.h"

namespace {

using platform::system::SViewerMessage;
using platform::system::ViewerChannel;

struct Viewer {
  int end = -1;
  explicit Viewer(bridges::CViewerBridge& bridge)
  {
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    bridge.AdoptViewer(fds[0], static_cast<uint32_t>(getpid()));
    end = fds[1];
  }
  ~Viewer() { close(end); }
  bool Has() const
  {
    pollfd p{end, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }
  std::vector<uint8_t> Answer(uint32_t expected)
  {
    SViewerMessage m;
    std::vector<uint8_t> block;
    EXPECT_TRUE(ViewerChannel::Receive(end, m, block, 1 << 24));
    EXPECT_EQ(m.message, expected);
    return block;
  }
};

TEST(PartsBridge, AnswersWithTheEnginesDumps)
{
  const parts::engine::CGUIEngine* current = nullptr;
  std::unique_ptr<bridges::IViewerBridge> made = bridges::MakePartsBridge("/game", [&current] { return current; });
  auto& bridge = static_cast<bridges::CViewerBridge&>(*made);
  EXPECT_STREQ(bridge.GetMenuCaption(), "ZdParts.exe");
  Viewer viewer(bridge);
  bridge.Forward(0x500, 0);
  // No engine yet: no dump, no answer.
  bridge.Forward(0x501, 0);
  EXPECT_FALSE(viewer.Has());

  // Another engine beside it is never read.
  testsupport::parts::ScopedPartsEngine other;
  other.Table().GetOrCreateComponent(9);
  testsupport::parts::ScopedPartsEngine engine;
  engine.Table().GetOrCreateComponent(3);
  current = &engine.Engine();
  bridge.Forward(0x501, 0);
  fileimage::CFileImageMaker state;
  ASSERT_TRUE(engine.Engine().DumpPartsState(state));
  EXPECT_EQ(viewer.Answer(0x501), state.GetBytes());

  bridge.Forward(0x502, 9);  // no such part
  EXPECT_FALSE(viewer.Has());
  bridge.Forward(0x502, 3);
  fileimage::CFileImageMaker sprites;
  ASSERT_TRUE(engine.Engine().DumpPartsSprites(3, sprites));
  EXPECT_EQ(viewer.Answer(0x502), sprites.GetBytes());

  bridge.Close();
  EXPECT_TRUE(viewer.Answer(0x503).empty());
}

TEST(SoundBridge, AnswersWithTheRowsWithoutAnEngine)
{
  std::unique_ptr<bridges::IViewerBridge> made = bridges::MakeSoundBridge("/game");
  auto& bridge = static_cast<bridges::CViewerBridge&>(*made);
  EXPECT_STREQ(bridge.GetMenuCaption(), "ZdSound.exe");
  Viewer viewer(bridge);
  bridge.Forward(0x700, 0);
  bridge.Forward(0x702, 0);
  EXPECT_EQ(viewer.Answer(0x702), (std::vector<uint8_t>{0, 0, 0, 0}));
  bridge.Forward(0x701, 0);
  bridge.Forward(0x702, 0);
  EXPECT_FALSE(viewer.Has());
}

}  // namespace
