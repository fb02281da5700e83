#pragma once
// The parts core's host over the main system: the game's message box, the machine's error
// dialog, the main window's sizes and the main definitions. Until Bind it answers sizes
// and definitions as unknown.
#include "contracts/mainsystem/interfaces.h"
#include "contracts/window/window_faces.h"
#include "parts/core/tree/host.h"

class IEXReaderList;

namespace korv40 {
class CInputString;
}

namespace parts::engine {

class CMainSystemPartsHost final : public core::IPartsHost {
public:
  // The sprite services are borrowed (null: none).
  explicit CMainSystemPartsHost(const sprites::SSpriteServices* spriteServices = nullptr)
      : m_spriteServices(spriteServices)
  {
  }
  ~CMainSystemPartsHost();
  CMainSystemPartsHost(const CMainSystemPartsHost&) = delete;
  CMainSystemPartsHost& operator=(const CMainSystemPartsHost&) = delete;

  // Takes the main window and the definitions from the main system (null lets go).
  void Bind(IMainSystem* mainSystem);

  void ShowMessage(const std::string& text) override;
  // The machine's error dialog (IErrorMsgBox of the main system's machine); nothing
  // while there is no machine.
  void ShowError(const std::string& text) override;
  int32_t GetBaseWidth() override { return m_window ? m_window->GetBaseWidth() : 0; }
  int32_t GetBaseHeight() override { return m_window ? m_window->GetBaseHeight() : 0; }
  int32_t GetClientWidth() override { return m_window ? m_window->GetClientWidth() : 0; }
  int32_t GetClientHeight() override { return m_window ? m_window->GetClientHeight() : 0; }
  int32_t GetDefinitionInt(const std::string& name, int32_t defaultValue) override;
  int32_t GetDefinitionArrayInt(const std::string& name, int32_t index, int32_t defaultValue) override;
  // The renderer's purge; nothing while the main system or its renderer is missing.
  void PurgeUnusedGraphics() override;
  const sprites::SSpriteServices* GetSpriteServices() override { return m_spriteServices; }

private:
  IMainSystem* m_mainSystem = nullptr;     // borrowed
  IMainWindow* m_window = nullptr;         // borrowed
  IEXReaderList* m_definitions = nullptr;  // one reference
  const sprites::SSpriteServices* m_spriteServices;
};

}  // namespace parts::engine
