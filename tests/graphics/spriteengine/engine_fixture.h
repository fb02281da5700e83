#pragma once
// A main system for the sprite engine: a window whose foreground state and client size
// the test sets, a clock the test moves, and optionally a graphics engine and renderer
// options. Sleeps are recorded instead of slept.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "contracts/mainsystem/guids.h"
#include "contracts/mainsystem/interfaces.h"
#include "contracts/window/window_faces.h"
#include "graphics/spriteengine/merrit_engine.h"
#include "services/present/surface_updater.h"

namespace spriteengine_test {

class FakeWindow final : public IMainWindow {
public:
  bool foreground = true;
  int width = 64;
  int height = 32;

  void* GetHandle() override { return nullptr; }
  bool ResetWindow() override { return true; }
  bool IsWindowForeground() override { return foreground; }
  bool PresentFrame() override { return true; }
  int GetBaseWidth() override { return width; }
  int GetBaseHeight() override { return height; }
  int GetClientWidth() override { return width; }
  int GetClientHeight() override { return height; }
  void SetClientSize(int w, int h) override
  {
    width = w;
    height = h;
  }
  void SetPosition(int, int) override {}
  int GetPositionX() override { return 0; }
  int GetPositionY() override { return 0; }
  void SetFreeSize(bool) override {}
  bool IsFreeSize() override { return false; }
  bool SaveScreenImage(const char*, int, int, int, int) override { return false; }
};

class FakeTimer final : public korv43vm::ITimer {
public:
  unsigned now = 0;
  unsigned Get() override { return now; }
};

class FakeOptions final : public IDXOption {
public:
  int multiSample = 0;
  bool Set(int, int) override { return false; }
  bool Get(int option, int* value) override
  {
    if (option != 0) return false;
    *value = multiSample;
    return true;
  }
};

class FakeMain final : public IMainSystem {
public:
  FakeWindow window;
  FakeTimer timer;
  FakeOptions options;
  bool hasWindow = true;
  bool hasTimer = true;
  // Handed out with a reference added, as the window's renderer is.
  IGraphEngine* graph = nullptr;

  void* GetInterface(const GUID* guid) override
  {
    if (*guid == guids::IMainWindow3) return hasWindow ? static_cast<IMainWindow*>(&window) : nullptr;
    if (*guid == guids::ITimer) return hasTimer ? static_cast<korv43vm::ITimer*>(&timer) : nullptr;
    if (*guid == guids::IDXOption) return static_cast<IDXOption*>(&options);
    if (*guid == guids::IGraphEngine && graph) {
      graph->AddRef();
      return graph;
    }
    return nullptr;
  }
};

// An engine over a FakeMain, with its sleeps and messages recorded; each Start makes a new one.
class EngineTest : public ::testing::Test {
protected:
  void TearDown() override { m_engine.reset(); }

  spriteengine::CMerritEngine* Start()
  {
    spriteengine::MerritServices services;
    services.sleep = [this](uint32_t ms) { m_sleeps.push_back(ms); };
    services.showMessage = [this](const std::string& text) { m_messages.push_back(text); };
    m_engine.reset();
    m_engine = std::make_unique<spriteengine::CMerritEngine>(std::move(services));
    EXPECT_TRUE(m_engine->Init(&m_main));
    m_sleeps.clear();
    return m_engine.get();
  }

  FakeMain m_main;
  std::vector<uint32_t> m_sleeps;
  std::vector<std::string> m_messages;
  std::unique_ptr<spriteengine::CMerritEngine> m_engine;
};

}  // namespace spriteengine_test
