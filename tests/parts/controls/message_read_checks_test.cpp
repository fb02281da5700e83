// The message windows' read checks ask the store their program names, at each check: two
// programs over two stores answer apart, a program whose store changes follows it, and
// without a store nothing was read.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "parts/controls/control_services.h"
#include "parts/controls/message_program.h"
#include "parts/sprites/sprite_services.h"
#include "services/msgskip/msg_skip.h"

namespace {

using parts::controls::CheckReadsIn;
using parts::controls::IsMessageRead;
using parts::controls::IsNamedMessageRead;

struct Engine {
  explicit Engine(std::function<const msgskip::CMsgSkip*()> store)
  {
    CheckReadsIn(controls.messageProgram, std::move(store));
    sprites.controls = &controls;
  }
  parts::controls::SControlServices controls;
  parts::sprites::SSpriteServices sprites;
};

TEST(MessageReadChecks, EachProgramAsksTheStoreItNamesNow)
{
  msgskip::CMsgSkip first, second;
  ASSERT_TRUE(first.Init("", 8));
  ASSERT_TRUE(second.Init("", 8));
  first.SetMessageRead(1);
  first.SetReadLength("scene", 2, 5);
  second.SetMessageRead(3);
  const msgskip::CMsgSkip* current = &first;
  Engine a([&] { return current; });
  Engine b([&] { return &second; });
  Engine none([] { return static_cast<const msgskip::CMsgSkip*>(nullptr); });

  EXPECT_TRUE(IsMessageRead(&a.sprites, 1));
  EXPECT_FALSE(IsMessageRead(&a.sprites, 3));
  EXPECT_TRUE(IsNamedMessageRead(&a.sprites, "scene", 2, 5));
  EXPECT_TRUE(IsMessageRead(&b.sprites, 3));
  EXPECT_FALSE(IsMessageRead(&b.sprites, 1));
  EXPECT_FALSE(IsNamedMessageRead(&b.sprites, "scene", 2, 5));
  EXPECT_FALSE(IsMessageRead(&none.sprites, 1));
  EXPECT_FALSE(IsNamedMessageRead(&none.sprites, "scene", 2, 5));
  EXPECT_FALSE(IsMessageRead(nullptr, 1)) << "no services: no store";

  current = &second;
  EXPECT_TRUE(IsMessageRead(&a.sprites, 3));
  EXPECT_FALSE(IsMessageRead(&a.sprites, 1));
  current = nullptr;
  EXPECT_FALSE(IsMessageRead(&a.sprites, 3));
}

}  // namespace
