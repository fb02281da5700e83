#pragma once
// The controls over a game folder with CGs named like state
// pictures ("btn／通常" 32 x 16, "btn／オン", "btn／ダウン"), the construction sprites built by
// the test's maker, the control views installed, a glyph source of fixed widths, parts
// made over a fake host, and a recorder of the events a part passes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/common/sjis.h"
#include "parts/construction/construction_sprite.h"
#include "parts/controls/control_services.h"
#include "parts/controls/control_views.h"
#include "parts/core/tree/part.h"
#include "parts/sprites/glyph_source.h"
#include "tests/parts/construction/construction_fixture.h"
#include "testsupport/parts/fake_parts_host.h"
#include "testsupport/parts/process_sprite_services.h"

namespace controls_test {

inline std::string Sjis(const std::string& utf8) { return common::ToSjis(utf8); }

// One-byte characters are 10 pixels wide, two-byte ones 20; "?" cannot be measured.
class FixedGlyphs final : public parts::sprites::IGlyphSource {
public:
  ISurface* GetGlyph(const parts::sprites::CCharSpriteProperty&, std::string_view) override { return nullptr; }
  bool GetWidth(const parts::sprites::CCharSpriteProperty&, std::string_view c, int& width) override
  {
    if (c == "?") return false;
    width = c.size() == 1 ? 10 : 20;
    return true;
  }
  ISurface* CreateDash(const parts::sprites::CCharSpriteProperty&, int, int) override { return nullptr; }
};

// One event as the part's observers saw it.
struct Event {
  int32_t type;
  std::vector<int32_t> ints;
  const parts::core::CGUIComponent* sender;
  bool operator==(const Event&) const = default;
};

class Recorder final : public parts::core::IEventObserver {
public:
  void OnEvent(parts::core::IEventSender* sender, const parts::core::IEventArgs& args) override
  {
    std::vector<int32_t> ints;
    for (const auto& v : args.GetArguments()) ints.push_back(v.type == 3 ? v.boolValue : v.intValue);
    events.push_back({args.GetType(), ints, sender ? sender->GetSendingPart() : nullptr});
  }
  // The events since the last call.
  std::vector<Event> Take() { return std::exchange(events, {}); }

  std::vector<Event> events;
};

// The sprites' and construction's set-up over a CG archive of state pictures.
class ControlsTest : public graphics_test::CGFolder {
protected:
  void SetUp() override
  {
    CGFolder::SetUp();
    using testsupport::writers::WritePng;
    WriteArchive({{Sjis("btn／通常"), WritePng(sprites_test::SolidPicture(32, 16, 10, 20, 30, 255))},
                  {Sjis("btn／オン"), WritePng(sprites_test::SolidPicture(32, 16, 40, 50, 60, 255))},
                  {Sjis("btn／ダウン"), WritePng(sprites_test::SolidPicture(32, 16, 70, 80, 90, 255))}});
    ASSERT_TRUE(Init());
    parts::sprites::SSpriteServices services = testsupport::parts::ProcessSpriteServices(&m_scene);
    services.cgManager = m_manager.Get();
    services.constructionMaker = m_maker.get();
    services.controls = &m_controls;
    services.textSurfaces = &m_text;
    services.glyphs = &m_glyphs;
    m_services = services;
    m_host.spriteServices = &m_services;
    parts::sprites::InstallPlainView();
    auto* ini = static_cast<IKorv40Ini2*>(m_system.GetInterface(&guids::IKorv40Ini2));
    auto* path = static_cast<IKorv4xPath*>(m_system.GetInterface(&guids::IKorv4xPath));
    ASSERT_TRUE(m_text.Init(ini, path, testsupport::parts::TestSurfaceFactory(), testsupport::parts::TestGraph()));
    parts::construction::InstallConstructionSprites();
    parts::controls::InstallControlViews();
  }
  void TearDown() override
  {
    m_controls = {};
    parts::controls::RemoveControlViews();
    m_maker.reset();
    m_scene.ClearQueue();
    parts::core::SetPlainViewMaker(nullptr);
    m_services = {};
    CGFolder::TearDown();
  }

  // A part outside any table with the view of `type`, its events recorded.
  common::CRef<parts::core::CGUIComponent> MakePart(int32_t type)
  {
    auto part =
        common::CRef<parts::core::CGUIComponent>::Adopt(new parts::core::CGUIComponent(7, nullptr, nullptr, m_host));
    EXPECT_TRUE(part->SetType(type, 1));
    part->AddObserver(&m_events);
    return part;
  }
  // One frame of the part.
  static void Frame(parts::core::CGUIComponent& part, int32_t elapsedMs = 16)
  {
    part.Update(elapsedMs, false, parts::core::SDrawState(1280, 720), 0.0f, 0.0f);
  }

  spriteengine::CSceneRenderer m_scene;
  testsupport::fakes::FakeMainSystem m_system;  // the folders the text surfaces ask for
  std::unique_ptr<parts::construction::CConstructionSurfaceMaker> m_maker =
      std::make_unique<parts::construction::CConstructionSurfaceMaker>();
  parts::controls::SControlServices m_controls;  // what the test's controls ask (none set)
  parts::sprites::SSpriteServices m_services;    // what the test's sprites draw through
  testsupport::parts::FakePartsHost m_host;
  FixedGlyphs m_glyphs;
  textsurface::CTextSurfaces m_text;  // what the construction text steps draw with
  Recorder m_events;
};

}  // namespace controls_test
