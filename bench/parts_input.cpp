// links: parts_core
// Parts events and input against plain peers in the same run:
// - draining 10,000 queued messages with the program's reads (sender, user value, type,
//   argument count, then per argument its type, int, float, bool and text, then drop the
//   first) against the same reads, with the same empty and out-of-range answers, written
//   inline over a std::deque of the same records;
// - one input step with the cursor resting over 1,000 overlapping parts that all let the
//   cursor pass (each is hit and raises its on-cursor event into the scene's queue)
//   against the same 1,000 rectangle hit tests alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "foundation/common/ref_forms.h"
#include "parts/core/geometry/draw_state.h"
#include "parts/core/tree/controller_stack.h"
#include "parts/core/tree/message_list.h"
#include "parts/core/tree/part.h"
#include "parts/core/tree/parts_controller.h"
#include "testsupport/parts/fake_parts_host.h"

namespace {

using namespace parts::core;

constexpr int kMessages = 10000;
constexpr int kParts = 1000;
constexpr int32_t kSide = 200;

CGUIMessage ClickMessage(int i)
{
  CGUIMessage m;
  m.senderNumber = i;
  m.userValue = -1;
  m.type = kMouseClick;
  m.arguments = SMouseClickEventArgs(i, i + 1, 1).GetArguments();
  return m;
}

template <class Sink>
void ReadFirst(const CGUIMessageList& list, Sink& sink)
{
  sink += list.GetFirstSender() + list.GetFirstUserValue() + list.GetFirstType();
  const int32_t count = list.GetFirstArgCount();
  for (int32_t i = 0; i < count; ++i) {
    sink += list.GetFirstArgType(i) + list.GetFirstArgInt(i) + static_cast<int64_t>(list.GetFirstArgFloat(i)) +
            list.GetFirstArgBool(i) + static_cast<int64_t>(list.GetFirstArgString(i).size());
  }
}

void DrainMessageList(benchmark::State& state)
{
  CGUIMessageList list;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kMessages; ++i) list.GetQueue().push_back(ClickMessage(i));
    state.ResumeTiming();
    int64_t sink = 0;
    while (list.GetFirstType() != -1) {
      ReadFirst(list, sink);
      list.PopFirst();
    }
    benchmark::DoNotOptimize(sink);
  }
}

// The same reads with the same answers for an empty queue and an index out of range.
void DrainDeque(benchmark::State& state)
{
  std::deque<CGUIMessage> queue;
  auto arg = [&](int32_t i) -> const CGUIMessageVariable* {
    if (queue.empty() || i < 0) return nullptr;
    const auto& arguments = queue.front().arguments;
    return static_cast<size_t>(i) < arguments.size() ? &arguments[static_cast<size_t>(i)] : nullptr;
  };
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kMessages; ++i) queue.push_back(ClickMessage(i));
    state.ResumeTiming();
    int64_t sink = 0;
    while ((queue.empty() ? -1 : queue.front().type) != -1) {
      const CGUIMessage& m = queue.front();
      sink += m.senderNumber + m.userValue + m.type;
      const auto count = static_cast<int32_t>(m.arguments.size());
      for (int32_t i = 0; i < count; ++i) {
        const CGUIMessageVariable* v = arg(i);
        sink += (v ? v->type : 0) + (v ? v->intValue : 0) + static_cast<int64_t>(v ? v->floatValue : 0.0f) +
                (v && v->boolValue) + static_cast<int64_t>((v ? v->stringValue : std::string()).size());
      }
      queue.pop_front();
    }
    benchmark::DoNotOptimize(sink);
  }
}

// A plain part hitting a kSide x kSide square at its place, as a rectangle hit area does.
class SquareView : public common::CPlainRefCount<CGUIView>, public IEventObserver {
public:
  explicit SquareView(CGUIComponent& part) : m_part(part), m_controller(part, *this)
  {
    m_controller.GetSubject().AddObserver(this);
  }
  int32_t GetType(int32_t) const override { return 21; }
  int32_t GetViewType() const override { return 14; }
  void GetControllers(std::vector<CPartsController*>& list) override { list.push_back(&m_controller); }
  bool HitTest(int32_t x, int32_t y, int32_t) const override
  {
    return HitTestProjectedRect(x, y, m_part.GetDrawState(), kSide, kSide);
  }
  bool Save(fileimage::CFileImageMaker&) const override { return true; }
  bool Load(fileimage::CFileImageAnalyser&, int32_t) override { return true; }
  bool Dump(const std::string&, std::string&, const PartNamer&) const override { return true; }
  bool LoadEX(IEXTreeReader*, int32_t, const PartResolver&) override { return true; }
  void OnEvent(IEventSender*, const IEventArgs& args) override { m_part.OnEvent(nullptr, args); }

private:
  CGUIComponent& m_part;
  CPartsController m_controller;
};

struct Scene {
  testsupport::parts::FakePartsHost host;
  CGUIMessageList messages;
  CGUIControllerStack stack{host, &messages};
  SInputFrame cursor;

  Scene()
  {
    stack.EnableInput();
    for (int32_t n = 1; n <= kParts; ++n) {
      CGUIComponent* part = stack.GetTable().GetOrCreateComponent(n);
      part->AdoptView(new SquareView(*part));
      part->GetModel().SetPosition(static_cast<float>(n % 50), static_cast<float>(n % 40));
      part->GetModel().Set(&SModelData::passCursor, true);
    }
    // The layer's full-screen catcher, as the plain view gives it.
    CGUIComponent& input = stack.GetActiveController()->GetInputPart();
    input.AdoptView(new SquareView(input));
    cursor.x = 100;
    cursor.y = 100;
    cursor.positionValid = true;
    SControllerFrame frame;
    stack.UpdateAll(frame, cursor);
    stack.UpdateAll(frame, cursor);
    messages.Clear();
  }
};

void InputStep(benchmark::State& state)
{
  Scene scene;
  CGUIController& controller = *scene.stack.GetActiveController();
  controller.Update({}, true, "", scene.cursor, {});
  const std::vector<CZSortData*> order = controller.GetDrawOrder();
  for (auto _ : state) {
    controller.GetInput().Update(16, order, scene.cursor);
    state.PauseTiming();
    scene.messages.Clear();
    state.ResumeTiming();
  }
}

void BareRectangleTests(benchmark::State& state)
{
  Scene scene;
  CGUIController& controller = *scene.stack.GetActiveController();
  controller.Update({}, true, "", scene.cursor, {});
  const std::vector<CZSortData*> order = controller.GetDrawOrder();
  for (auto _ : state) {
    int hits = 0;
    for (const CZSortData* z : order)
      hits += HitTestProjectedRect(scene.cursor.x, scene.cursor.y, z->GetPart()->GetDrawState(), kSide, kSide);
    benchmark::DoNotOptimize(hits);
    state.PauseTiming();
    state.ResumeTiming();
  }
}

// Both drains read the same sums from the same messages; an input step raises one event per
// part hit, the count the bare tests find.
void CheckOutputs()
{
  CGUIMessageList list;
  std::deque<CGUIMessage> queue;
  for (int i = 0; i < kMessages; ++i) list.GetQueue().push_back(ClickMessage(i)), queue.push_back(ClickMessage(i));
  int64_t ours = 0, peer = 0;
  while (list.GetFirstType() != -1) {
    ReadFirst(list, ours);
    list.PopFirst();
  }
  for (const CGUIMessage& m : queue) {
    peer += m.senderNumber + m.userValue + m.type;
    for (const CGUIMessageVariable& v : m.arguments)
      peer += v.type + v.intValue + static_cast<int64_t>(v.floatValue) + v.boolValue +
              static_cast<int64_t>(v.stringValue.size());
  }
  bench::RequireSame(ours, peer, "the drained messages' sums");

  Scene scene;
  CGUIController& controller = *scene.stack.GetActiveController();
  controller.Update({}, true, "", scene.cursor, {});
  const std::vector<CZSortData*> order = controller.GetDrawOrder();
  int hits = 0;
  for (const CZSortData* z : order)
    hits += HitTestProjectedRect(scene.cursor.x, scene.cursor.y, z->GetPart()->GetDrawState(), kSide, kSide);
  scene.messages.Clear();
  controller.GetInput().Update(16, order, scene.cursor);
  bench::Require(hits >= kParts, "the cursor is over " + std::to_string(hits) + " parts only");
  bench::Require(scene.messages.GetQueue().size() >= size_t(kParts),
                 "the input step raised " + std::to_string(scene.messages.GetQueue().size()) + " events for " +
                     std::to_string(hits) + " parts hit");
  bench::Checked("both drains read the same; the input step raises an event for each of the " + std::to_string(hits) +
                 " parts hit");
}

}  // namespace

BENCHMARK(DrainMessageList)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrainDeque)->Unit(benchmark::kMicrosecond);
BENCHMARK(InputStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareRectangleTests)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 5);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nParts events and input, our time / peer time:\n");
  reporter.PrintMinMedianRatio("drain 10,000 messages (goal 1.5)", "DrainMessageList", "DrainDeque");
  reporter.PrintMinMedianRatio("input step, 1,000 parts (goal 3)", "InputStep", "BareRectangleTests");
  benchmark::Shutdown();
  return 0;
}
