#pragma once
// What the debugger application asks of its main window. The windows themselves are
// drawn elsewhere; CHeadlessAppWindow keeps what it was asked to show, so the debugger
// runs (and is tested) without any window system.
#include <string>
#include <vector>

#include "devtools/debugger/func_stack_info.h"

class IDebugFile;

namespace debugger {

class IAppWindow {
public:
  virtual ~IAppWindow() = default;
  // The debug file for the parts of the window that read it.
  virtual void SetDebugFile(IDebugFile* file) = 0;
  // Opens the window; it fills the source-name table from the debug file. False on failure.
  virtual bool Create() = 0;
  virtual void Destroy() = 0;
  virtual bool Exists() const = 0;
  virtual void Activate() = 0;
  virtual void SetTitle(const std::string& title) = 0;
  // Enables the run commands of a paused (true) or of a running program.
  virtual void SetPaused(bool paused) = 0;
  // The stack of the paused program; with `follow` the source view also moves to the
  // shown position of the debugger state.
  virtual void ShowStack(const CFuncStackInfo& stack, bool follow) = 0;
  virtual void SetFontSize(int size) = 0;
  // The source views draw again (a source was shown or hidden).
  virtual void RepaintSources() = 0;
  // The breakpoint list draws again (its texts changed).
  virtual void RepaintBreakPoints() = 0;
};

// Fills the source-name table of the debugger state from the file (empty without one).
void FillSourceTable(IDebugFile* file);

class CHeadlessAppWindow final : public IAppWindow {
public:
  void SetDebugFile(IDebugFile* file) override { debugFile = file; }
  bool Create() override;
  void Destroy() override { exists = false; }
  bool Exists() const override { return exists; }
  void Activate() override { ++activations; }
  void SetTitle(const std::string& text) override { title = text; }
  void SetPaused(bool value) override { paused = value; }
  void ShowStack(const CFuncStackInfo& stack, bool follow) override;
  void SetFontSize(int size) override { fontSize = size; }
  void RepaintSources() override { ++sourceRepaints; }
  void RepaintBreakPoints() override { ++breakPointRepaints; }

  IDebugFile* debugFile = nullptr;
  bool exists = false;
  int activations = 0;
  std::string title;
  bool paused = false;
  std::vector<std::string> stack;
  int shows = 0, follows = 0;
  int fontSize = 16;
  int sourceRepaints = 0;
  int breakPointRepaints = 0;
};

}  // namespace debugger
