// A scene that runs frame after frame keeps what nothing changed: every input a frame reads
// is changed in turn on such a scene, and what it queues must be what a scene built afresh
// with the same inputs queues, field for field and in the same order.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "parts/core/scene/scene.h"
#include "parts/core/tree/part.h"
#include "tests/parts/core/parts_fixture.h"
#include "tests/parts/sprites/sprites_fixture.h"

namespace {

using parts::core::CGUIComponent;
using parts::core::SModelData;
using parts::sprites::CGUIPartsView;

// The numbers of the first controller's input part and root part. The second controller of the
// later cases takes both plus 2.
constexpr int32_t kInput = 100000, kRoot = 100001;

// One scene with its own host and frame values: the parts 1 (holding 2, holding 3), 4 and 5
// under one controller.
struct World {
  // Builds the same starting scene each time, which the comparison of two worlds rests on. The
  // host gets its services before any part is placed, and the controller is pushed first so that
  // the parts have a root to go under.
  explicit World(const parts::sprites::SSpriteServices* services)
  {
    host.spriteServices = services;
    scene.GetControllers().PushControllerAt(kInput, kRoot, -1);
    Place(1, "hole", 100, 50, 3);
    Place(2, "red", 10, 20, 0);
    Place(3, "opaque", 5, 5, 0);
    Place(4, "wide", 300, 200, 1);
    Place(5, "opaque", 400, 300, 2);
    Attach(1, 2);
    Attach(2, 3);
  }
  // Empties the scene while the host and the frame values still exist.
  ~World() { scene.Clear(); }

  CGUIComponent& Part(int32_t number) { return *scene.GetOrCreateComponent(number); }
  CGUIPartsView& View(int32_t number) { return static_cast<CGUIPartsView&>(*Part(number).GetView()); }
  // T is deduced from the field and from the value, and both must agree: a float field needs
  // 30.0f, as 30 would not compile.
  template <class T>
  void Set(int32_t number, T SModelData::*field, const T& value)
  {
    Part(number).GetModel().Set(field, value);
  }
  void Place(int32_t number, const char* cg, float x, float y, int32_t z)
  {
    // The last argument is the state that gets the picture. State 1 is the one the parts show
    // until a case switches part 1 to state 2.
    EXPECT_TRUE(View(number).SetCG(cg, 0, 1));
    Part(number).SetComponentPos(x, y);
    Set(number, &SModelData::z, z);
  }
  // The link is made twice, in the tree and in the parent's model. If the tree refuses the child,
  // the assertion returns before the model learns of it, so the two do not come apart.
  void Attach(int32_t parent, int32_t child)
  {
    ASSERT_TRUE(Part(parent).GetTreeUnit().AttachChild(child));
    Part(parent).GetModel().AddChild(child);
  }
  void Frame() { scene.Update(frame, {}); }

  parts_test::FakeHost host;
  // The scene holds on to the host it is given, so the host must be declared before it: members
  // are destroyed in reverse order, and the host then goes last.
  parts::core::CGUIScene scene{host, nullptr};
  parts::core::SControllerFrame frame;
};

using Change = std::function<void(World&)>;
// The change takes the world as an argument, so the same function can be run on the kept scene and
// on every fresh one.
struct Case {
  const char* name;
  Change change;
};

// Every case changes something the frame reads; later cases build on the earlier ones.
const std::vector<Case>& Cases()
{
  // The order is part of the test. "shown again" means something only after "hidden", and a
  // clipper must be set before its picture can be replaced. A new case belongs at the end, or the
  // cases after it run on a different scene.
  static const std::vector<Case> cases = {
      {"a parent moves", [](World& w) { w.Part(1).SetComponentPos(120, 60); }},
      {"the controller's root moves", [](World& w) { w.Part(kRoot).SetComponentPos(7, 9); }},
      {"alpha", [](World& w) { w.Part(2).GetModel().SetAlpha(128); }},
      {"multiplied colour of a parent", [](World& w) { w.Part(1).GetModel().SetMulColor(200, 100, 50); }},
      {"added colour", [](World& w) { w.Part(3).GetModel().SetAddColor(20, 0, 90); }},
      {"z", [](World& w) { w.Set(4, &SModelData::z, 10); }},
      {"rotation", [](World& w) { w.Set(2, &SModelData::rotationZ, 30.0f); }},
      {"magnification", [](World& w) { w.Set(1, &SModelData::magnificationX, 2.0f); }},
      {"origin mode", [](World& w) { w.Set(3, &SModelData::originMode, 5); }},
      {"flip", [](World& w) { w.Set(2, &SModelData::horizontalFlip, true); }},
      {"display area", [](World& w) { w.Part(1).GetModel().SetDisplayArea(0, 0, 32, 32); }},
      {"draw filter", [](World& w) { w.Set(4, &SModelData::drawFilter, 1); }},
      {"texture filtering", [](World& w) { w.Set(1, &SModelData::textureFiltering, 0); }},
      {"hidden", [](World& w) { w.Set(2, &SModelData::show, false); }},
      {"shown again", [](World& w) { w.Set(2, &SModelData::show, true); }},
      {"picture replaced", [](World& w) { EXPECT_TRUE(w.View(4).SetCG("red", 0, 1)); }},
      {"the sprite's own area", [](World& w) { EXPECT_TRUE(w.View(3).SetCGSurfaceArea(0, 0, 8, 8, 1)); }},
      {"another state shown",
       [](World& w) {
         w.Set(1, &SModelData::click, true);
         EXPECT_TRUE(w.View(1).SetCG("wide", 0, 2));
         w.View(1).SetState(2);
       }},
      {"state lock",
       [](World& w) {
         w.Part(1).GetModel().SetStateLock(true);
         EXPECT_TRUE(w.View(1).SetCG("", 0, 2));
       }},
      {"alpha clipper", [](World& w) { w.Part(4).SetAlphaClipper(5); }},
      {"the clipper's picture replaced", [](World& w) { EXPECT_TRUE(w.View(5).SetCG("hole", 0, 1)); }},
      {"message window factors",
       [](World& w) {
         // The frame's factors are changed together with the link on part 5. They stay at 0.5 and
         // 0.25 for all later cases, as nothing sets them back.
         w.Set(5, &SModelData::messageWindowEffectLink, true);
         w.frame.brightness = 0.5f;
         w.frame.alpha = 0.25f;
       }},
      {"message window hidden",
       [](World& w) {
         w.Set(4, &SModelData::messageWindowShowLink, true);
         w.frame.messageWindowShown = false;
       }},
      {"position as a rate",
       [](World& w) {
         // Placed ahead of the client size and game size cases, so that those run on a scene
         // holding a part whose position is given as a rate.
         w.Set(5, &SModelData::positionAsRate, true);
         w.Part(5).SetComponentPos(0.25f, 0.5f);
       }},
      {"client size", [](World& w) { w.host.clientWidth = 640; }},
      {"extra offset", [](World& w) { w.Part(3).SetExtraOffset(7, 3); }},
      {"layout offset", [](World& w) { w.Part(2).SetLayoutOffset(-4, 6); }},
      {"gaze", [](World& w) { w.Set(2, &SModelData::gazeUpdate, true); }},
      {"game size", [](World& w) { w.host.baseWidth = 1024, w.host.baseHeight = 768; }},
      {"a child moved under another parent", [](World& w) { w.Attach(5, 2); }},
      {"a new part", [](World& w) { w.Place(6, "red", 50, 60, 1); }},
      {"another controller with a part",
       [](World& w) {
         w.scene.GetControllers().PushControllerAt(kInput + 2, kRoot + 2, -1);
         w.Place(7, "wide", 30, 40, 0);
       }},
      {"a part moved to the other controller", [](World& w) { w.Attach(kRoot + 2, 4); }},
      {"a part deleted", [](World& w) { w.scene.GetTable().DeleteComponent(3); }},
  };
  return cases;
}

class KeptFrames : public sprites_test::SpritesTest {
protected:
  // Every field of each queued drawable that shows, floats bit for bit.
  std::vector<std::string> Queued() const
  {
    std::vector<std::string> out;
    for (const spriteengine::CSprite* d : m_scene.GetQueue()) {
      // snprintf cuts a text that is too long instead of writing past the 160 characters.
      char line[160];
      std::snprintf(line, sizeof line, "%dx%d shown %d alpha %d blend %d filter %d", d->GetWidth(), d->GetHeight(),
                    d->IsVisible(), d->GetAlpha(), d->GetBlendMode(), d->GetFilter());
      std::string text = line;
      for (int c : d->GetMultiplyColor()) text += " m" + std::to_string(c);
      for (int c : d->GetAddColor()) text += " a" + std::to_string(c);
      for (const spriteengine::SpriteCorner& c : d->GetCorners()) {
        // The %a form writes a float exactly, in hexadecimal. With %f, two corners that differ in
        // the last bits could give the same text and a stale value would go unnoticed.
        std::snprintf(line, sizeof line, " (%a %a %a %a %a %a)", c.x, c.y, c.z, c.w, c.u, c.v);
        text += line;
      }
      if (const spriteengine::CSprite* clip = d->GetAlphaClipper()) {
        // A clipper is described by its size and the x of its first corner, which is enough to
        // notice a replaced picture or a sideways move.
        std::snprintf(line, sizeof line, " clipped by %dx%d at %a", clip->GetWidth(), clip->GetHeight(),
                      clip->GetCorners()[0].x);
        text += line;
      }
      out.push_back(text);
    }
    return out;
  }
  // Runs two frames and describes what the second one queued; the first frame's drawables are
  // thrown away.
  std::vector<std::string> Frames(World& w)
  {
    // The draw order is taken before the update: the second frame sorts by the new places.
    for (int i = 0; i < 2; ++i) {
      // The scene is updated directly here, without an engine that empties the queue, so this must
      // be done by hand. Otherwise the second frame's drawables would be added to the first's.
      m_scene.ClearQueue();
      w.Frame();
    }
    return Queued();
  }
};

// For each case the kept scene gets one more change and the fresh scene gets every change so far.
// A value the kept scene failed to renew makes the two lists differ, and the trace names the case.
TEST_F(KeptFrames, EveryChangedInputGivesWhatAFreshSceneGives)
{
  World kept{&m_services};
  // Gives the scene something to keep before the first change; without these frames the first case
  // would test a scene as new as the fresh one.
  Frames(kept);
  const std::vector<Case>& cases = Cases();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    cases[i].change(kept);
    const std::vector<std::string> got = Frames(kept);
    std::vector<std::string> want;
    {
      // The inner block ends the fresh world before the kept one draws again. The comparison is
      // safe from that, since want holds texts and no pointers to drawables, and the next Frames
      // starts by emptying the queue.
      World fresh{&m_services};
      // All changes are made before the first frame, so nothing can be left over from an earlier
      // one. For the third case, that is the parent's move, the root's move and the alpha, and
      // then two frames.
      for (size_t j = 0; j <= i; ++j) cases[j].change(fresh);
      want = Frames(fresh);
    }
    EXPECT_EQ(got, want);
    // An unchanged frame gives the same again.
    EXPECT_EQ(Frames(kept), want);
  }
}

// Every part's holder ends the frame with its updated flag cleared, shown or not.
TEST_F(KeptFrames, AFrameClearsTheUpdatedFlagOfShownAndHiddenParts)
{
  World w{&m_services};
  // Two ways of not being seen are covered: part 2 is hidden by its flag, with part 3 below it,
  // and part 4 is shown but has alpha 0.
  w.Set(2, &SModelData::show, false);
  w.Set(4, &SModelData::alpha, 0);
  Frames(w);
  // The flags are raised by hand because the frames above may have cleared them already, and the
  // check would then pass without the next frames doing anything.
  for (int32_t n : {1, 2, 3, 4, 5}) w.View(n).GetHolder().SetUpdated(true);
  Frames(w);
  for (int32_t n : {1, 2, 3, 4, 5}) EXPECT_FALSE(w.View(n).GetHolder().IsUpdated()) << n;
}

}  // namespace
