#pragma once
// What the parts core asks of the rest of the system: the game's two message channels and
// the main window's sizes, and the services the parts' sprites draw through. The engine
// hands one to its parts tables; tests hand a fake. Texts are code page 932.
#include <cstdint>
#include <string>

namespace parts::sprites {
struct SSpriteServices;
}

namespace parts::core {

class IPartsHost {
public:
  // The common message box (game-name caption, on top).
  virtual void ShowMessage(const std::string& text) = 0;
  // The machine's error dialog, with the script call stack.
  virtual void ShowError(const std::string& text) = 0;
  // The base game size and the wanted client size in pixels; 0 when unknown.
  virtual int32_t GetBaseWidth() = 0;
  virtual int32_t GetBaseHeight() = 0;
  virtual int32_t GetClientWidth() = 0;
  virtual int32_t GetClientHeight() = 0;
  // An integer of the game's main definitions by dotted name, or the default.
  virtual int32_t GetDefinitionInt(const std::string& name, int32_t defaultValue) { return defaultValue; }
  // An element of an integer array of the game's main definitions, or the default.
  virtual int32_t GetDefinitionArrayInt(const std::string& name, int32_t index, int32_t defaultValue)
  {
    return defaultValue;
  }
  // Lets the renderer free the pictures nothing uses any more (after a scene is replaced).
  virtual void PurgeUnusedGraphics() {}
  // The services the sprites of these parts are made with (see parts/sprites/
  // sprite_services.h; they outlive the parts); null: none, and the sprites draw nothing.
  virtual const sprites::SSpriteServices* GetSpriteServices() { return nullptr; }

protected:
  ~IPartsHost() = default;
};

// True for a positive number; otherwise reports "無効なパーツ番号【 %d 】です\n" through
// the error dialog and answers false.
bool CheckPartsNumber(IPartsHost& host, int32_t number);

}  // namespace parts::core
