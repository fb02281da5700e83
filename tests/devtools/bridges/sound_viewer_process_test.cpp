// The real sound viewer started by its bridge: it connects from the process the bridge
// started (so the peer check lets it in) and says hello first.
#include <gtest/gtest.h>
#include <unistd.h>

#include "devtools/bridges/viewer_bridge.h"

namespace {

#ifdef BRENVIK_SOUND_VIEWER
TEST(SoundViewerProcess, ConnectsAndSaysHello)
{
  platform::system::ViewerChannel channel;
  ASSERT_TRUE(channel.Start(BRENVIK_SOUND_VIEWER));
  std::vector<platform::system::SViewerMessage> messages;
  for (int i = 0; i < 1000 && messages.empty() && channel.Poll(messages); ++i) usleep(10000);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages[0].message, 0x700u);
  EXPECT_GT(messages[0].parameter, 0);  // its process id
  // Good-bye ends it (or it has ended already, without a window to open).
  channel.Send(0x701, 0);
  channel.Close();
}
#endif

}  // namespace
