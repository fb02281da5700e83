#pragma once
// A scene for the input tests: a message list, a controller stack over the recording host,
// and plain parts whose views are fakes hitting a screen rectangle and owning a parts
// controller (the input parts get one too, so each layer has its full-screen catcher).
// Messages read back as text, one per message: "<sender> <event> <args...>".
#include <memory>
#include <string>
#include <vector>

#include "foundation/common/ref_forms.h"
#include "parts/core/tree/controller_stack.h"
#include "parts/core/tree/message_list.h"
#include "parts/core/tree/part.h"
#include "parts/core/tree/parts_controller.h"
#include "parts_fixture.h"

namespace parts_test {

using namespace parts::core;

class InputView : public common::CPlainRefCount<CGUIView>, public IEventObserver, public IPartSounds {
public:
  InputView(CGUIComponent& part, int32_t x, int32_t y, int32_t w, int32_t h)
      : controller(part, *this), m_part(part), rx(x), ry(y), rw(w), rh(h)
  {
    controller.GetSubject().AddObserver(this);
    controller.SetSounds(this);
  }

  int32_t GetType(int32_t) const override { return 15; }
  int32_t GetViewType() const override { return 14; }
  bool HasFocus() const override { return controller.IsFocused(); }
  void SetFocus(bool focus) override { focus ? controller.SetFocus() : controller.KillFocus(); }
  int32_t GetState() const override { return state; }
  void SetState(int32_t s) override { state = s; }
  void BeginInput() override { calls.push_back("begin"); }
  void EndInput() override { calls.push_back("end"); }
  void GetControllers(std::vector<CPartsController*>& list) override { list.push_back(&controller); }
  bool HitTest(int32_t x, int32_t y, int32_t) const override
  {
    return x >= rx && y >= ry && x < rx + rw && y < ry + rh;
  }
  bool IsOnCursor() const override { return controller.IsOnCursor(); }
  bool Save(fileimage::CFileImageMaker&) const override { return true; }
  bool Load(fileimage::CFileImageAnalyser&, int32_t) override { return true; }
  bool Dump(const std::string&, std::string&, const PartNamer&) const override { return true; }
  bool LoadEX(IEXTreeReader*, int32_t, const PartResolver&) override { return true; }

  void OnEvent(IEventSender*, const IEventArgs& args) override { m_part.OnEvent(nullptr, args); }
  void PlayOnCursorSound() override { calls.push_back("hover sound"); }
  void PlayClickSound() override { calls.push_back("click sound"); }

  CPartsController controller;
  int32_t state = 1;
  std::vector<std::string> calls;

private:
  CGUIComponent& m_part;
  int32_t rx, ry, rw, rh;
};

inline const char* EventName(int32_t type)
{
  static const char* const names[] = {
      "MouseEnter",    "MouseMove", "MouseLeave", "MouseWheel", "MouseClick", "MouseDoubleClick",
      "MouseOnCursor", "DragBegin", "Draging",    "DragEnd",    "DropEnter",  "DropOn",
      "Dropped",       "DropLeave", "KeyTrigger", "KeyDown",    "KeyPress",   "KeyUp",
      "Focus",         "LostFocus", "Scroll",     "Changed",    "ChangedFlg", "Created",
      "Selected",      "Fixed",     "SwipeBegin", "Swiping",    "SwipeEnd",   "Closing"};
  return type >= 0 && type < 30 ? names[type] : "?";
}

inline std::string Describe(const CGUIMessage& m)
{
  std::string text = std::to_string(m.senderNumber) + " " + EventName(m.type);
  for (const CGUIMessageVariable& v : m.arguments) {
    text += " ";
    if (v.type == 3)
      text += v.boolValue ? "true" : "false";
    else
      text += std::to_string(v.intValue);
  }
  return text;
}

// Frame input: cursor (valid unless told), keys held.
inline SInputFrame Mouse(int32_t x, int32_t y, std::initializer_list<int32_t> keys = {}, bool valid = true)
{
  SInputFrame f;
  f.x = x;
  f.y = y;
  f.positionValid = valid;
  for (int32_t k : keys) f.SetKey(k, true);
  return f;
}

struct InputScene {
  FakeHost host;
  CGUIMessageList messages;
  std::unique_ptr<CGUIControllerStack> stack;

  InputScene() { stack = std::make_unique<CGUIControllerStack>(host, &messages); }
  ~InputScene() { stack.reset(); }

  // Gives every controller's input part a fake view (a catcher of the whole screen).
  void CatchersEverywhere()
  {
    auto give = [&](CGUIController* c) {
      if (c && c->GetInputPart().GetView()->GetViewType() == 14 &&
          !dynamic_cast<InputView*>(c->GetInputPart().GetView()))
        c->GetInputPart().AdoptView(new InputView(c->GetInputPart(), 0, 0, 0, 0));
    };
    give(stack->GetBaseController());
    for (size_t i = 0; i < stack->GetStackedCount(); ++i) give(stack->GetStacked(i));
  }

  // A plain part under the active root hitting (x, y, w, h), clickable unless told.
  InputView& Plain(int32_t number, int32_t x, int32_t y, int32_t w, int32_t h, bool click = true)
  {
    CGUIComponent* part = stack->GetTable().GetOrCreateComponent(number);
    auto* view = new InputView(*part, x, y, w, h);
    part->AdoptView(view);
    part->GetModel().Set(&SModelData::click, click);
    CatchersEverywhere();
    return *view;
  }
  CGUIComponent& Part(int32_t number) { return *stack->GetTable().FindComponent(number); }
  InputView& View(int32_t number) { return *dynamic_cast<InputView*>(Part(number).GetView()); }

  // One frame; returns the messages it queued (and drops them).
  std::vector<std::string> Frame(const SInputFrame& input, int32_t elapsed = 16)
  {
    SControllerFrame frame;
    frame.elapsedMs = elapsed;
    stack->UpdateAll(frame, input);
    return Drain();
  }
  std::vector<std::string> Drain()
  {
    std::vector<std::string> out;
    for (const CGUIMessage& m : messages.GetQueue()) out.push_back(Describe(m));
    messages.GetQueue().clear();
    return out;
  }
  // Without the input part's own hover noise (it leaves and enters every frame it is hit).
  static std::vector<std::string> WithoutCatcher(const std::vector<std::string>& in, int32_t catcher)
  {
    std::vector<std::string> out;
    const std::string prefix = std::to_string(catcher) + " ";
    for (const auto& s : in)
      if (s.rfind(prefix, 0) != 0) out.push_back(s);
    return out;
  }
};

}  // namespace parts_test
