#pragma once
// What the parts core asks of the rest of the system: the game's two message channels and
// the main window's sizes. The engine hands one to its parts tables; tests hand a fake.
// Texts are code page 932.
#include <cstdint>
#include <string>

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
  // Lets the renderer free the pictures nothing uses any more (after a scene is replaced).
  virtual void PurgeUnusedGraphics() {}
  // The main window's input method as the text boxes use it. Opening it for a box is the
  // same whether the box holds text or not; closing drops any unfinished composition. The
  // result text is a copy of what the window collected (committed compositions and typed
  // characters). Busy: it shows candidates or is composing, so keys and the wheel are its.
  // Without a window nothing opens, nothing is typed and nothing is busy.
  virtual void OpenImeForTextBox(const std::string& text) {}
  virtual void CloseIme() {}
  virtual std::string GetInputComponentText() { return {}; }
  virtual bool IsImeBusy() { return false; }

protected:
  ~IPartsHost() = default;
};

// True for a positive number; otherwise reports "無効なパーツ番号【 %d 】です\n" through
// the error dialog and answers false.
bool CheckPartsNumber(IPartsHost& host, int32_t number);

}  // namespace parts::core
