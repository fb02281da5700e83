/*
 * Collects call counts and times in records addressed by function number, or by library and
 * function number, and prints them as a table. Init builds the records from the program, Start
 * clears them and notes the time, the Begin and End calls fill them, and Stop notes the time again
 * and writes the report. The clock and the line sink are shared by all profilers, not held per
 * object.
 */
#include "vm/debug/call_profiler.h"

#include <algorithm>

#include "foundation/common/sjis.h"
#include "foundation/report/report.h"
#include "platform/system/clock.h"
#include "vm/image/descriptors.h"
#include "vm/machine/machine.h"
#include "vm/machine/text.h"

namespace korv43vm {

namespace {

int64_t SystemNow() { return int64_t(platform::system::MonotonicNanoseconds()); }

CCallFuncProfiler::Clock& CurrentClock()
{
  // The frequency must match the clock's unit: SystemNow counts nanoseconds, hence 1000000000 per
  // second.
  static CCallFuncProfiler::Clock clock{&SystemNow, 1000000000};
  return clock;
}

CCallFuncProfiler::LineSink& Sink()
{
  static CCallFuncProfiler::LineSink sink;
  return sink;
}

int64_t Now() { return CurrentClock().now(); }

void Print(const std::string& line)
{
  // An empty std::function tests false; calling it would throw.
  if (Sink())
    Sink()(line);
  else
    DebugPrint(line.c_str());
}

// Whole milliseconds of a tick count; 128-bit so long periods cannot overflow.
int64_t Milliseconds(int64_t ticks)
{
  // Rounds down: 2500000 ticks at 1000000000 per second give 2 ms. A frequency of zero or less
  // gives 0 instead of a division by zero.
  int64_t frequency = CurrentClock().frequency;
  return frequency > 0 ? int64_t(__int128(ticks) * 1000 / frequency) : 0;
}

}  // namespace

void CCallFuncProfiler::SetClockForTesting(const Clock& clock)
{
  // Times are differences of two readings, so a swap during a run would mix the ticks of two
  // clocks.
  CurrentClock() = clock.now ? clock : Clock{&SystemNow, 1000000000};
}

void CCallFuncProfiler::SetLineSinkForTesting(LineSink sink) { Sink() = std::move(sink); }

void CCallFuncProfiler::Init(const ProgramView& program)
{
  m_functions.clear();
  m_libraries.clear();
  if (program.functions) {
    for (size_t i = 0; i < program.functions->size(); ++i) {
      const std::string_view name = (*program.functions)[i].name;
      m_functions.emplace_back(name.empty() ? FormatText("関数[%d]", int(i)) : std::string(name));
    }
  }
  if (program.libraries) {
    for (size_t l = 0; l < program.libraries->size(); ++l) {
      const CLibrary& library = (*program.libraries)[l];
      // Added even for a library without functions, so that index l keeps meaning library l.
      std::vector<CCallFuncCount>& records = m_libraries.emplace_back();
      for (size_t f = 0; f < library.functions.size(); ++f) {
        std::string name = library.name;
        name += '.';
        name += library.functions[f].name;
        // One missing name replaces the whole text with the numbers, such as "HLL[2, 5]".
        if (library.name.empty() || library.functions[f].name.empty()) name = FormatText("HLL[%d, %d]", int(l), int(f));
        records.emplace_back(std::move(name));
      }
    }
  }
}

void CCallFuncProfiler::Clear()
{
  for (CCallFuncCount& r : m_functions) r.Clear();
  for (auto& library : m_libraries) {
    for (CCallFuncCount& r : library) r.Clear();
  }
}

bool CCallFuncProfiler::Start(bool byKeys)
{
  if (m_on) return false;
  m_on = true;
  m_byKeys = byKeys;
  // Also drops open intervals, so a function already running at Start adds no time when it ends.
  Clear();
  m_startCount = Now();
  return true;
}

bool CCallFuncProfiler::Stop()
{
  if (!m_on) return false;
  // Read before the report, so printing is not part of the total time. A call still open now is
  // counted, but its unfinished interval adds nothing.
  m_stopCount = Now();
  WriteReport();
  m_on = false;
  m_byKeys = false;
  return true;
}

// Null for a number without a record, which makes the Begin and End calls do nothing. The pointer
// is valid until Init rebuilds the list.
CCallFuncCount* CCallFuncProfiler::Function(int32_t f)
{
  return f >= 0 && size_t(f) < m_functions.size() ? &m_functions[size_t(f)] : nullptr;
}

CCallFuncCount* CCallFuncProfiler::LibraryFunction(int32_t l, int32_t f)
{
  if (l < 0 || size_t(l) >= m_libraries.size()) return nullptr;
  auto& library = m_libraries[size_t(l)];
  return f >= 0 && size_t(f) < library.size() ? &library[size_t(f)] : nullptr;
}

// m_on is not tested here: a call made while the profiler is off is recorded too, until the next
// Start clears it.
void CCallFuncProfiler::BeginFunction(int32_t function)
{
  if (CCallFuncCount* r = Function(function)) r->Begin(Now());
}

void CCallFuncProfiler::EndFunction(int32_t function)
{
  if (CCallFuncCount* r = Function(function)) r->End(Now());
}

void CCallFuncProfiler::BeginLibraryFunction(int32_t library, int32_t function)
{
  if (CCallFuncCount* r = LibraryFunction(library, function)) r->Begin(Now());
}

void CCallFuncProfiler::EndLibraryFunction(int32_t library, int32_t function)
{
  if (CCallFuncCount* r = LibraryFunction(library, function)) r->End(Now());
}

void CCallFuncProfiler::WriteReport() const
{
  const int64_t period = Milliseconds(m_stopCount - m_startCount);
  Print(common::SJIS("総時間リスト\n"));
  Print(FormatText("総時間 = %d ms\n\n", int(period)));

  std::vector<const CCallFuncCount*> rows;
  for (const CCallFuncCount& r : m_functions) rows.push_back(&r);
  for (const auto& library : m_libraries) {
    for (const CCallFuncCount& r : library) rows.push_back(&r);
  }
  // Compares whole milliseconds, so functions that differ by less may appear in either order.
  std::sort(rows.begin(), rows.end(), [](const CCallFuncCount* a, const CCallFuncCount* b) {
    return Milliseconds(a->TotalTicks()) > Milliseconds(b->TotalTicks());
  });

  Print(common::SJIS("           時間 | 割合 |            回数 |          １回の時間 | 関数名\n"));
  Print(std::string(71, '=') + "\n");
  for (const CCallFuncCount* r : rows) {
    // Leaves out functions that were not called, and keeps the division by the count below from
    // dividing by zero.
    if (r->Count() == 0) continue;
    const int32_t ms = int32_t(Milliseconds(r->TotalTicks()));
    // 250 ms of a 1000 ms period is 25%. Callers include their callees' time, so the column can
    // add up to more than 100.
    const int32_t share = period > 0 ? int32_t(int64_t(ms) * 100 / period) : 0;
    // Microseconds per call from whole milliseconds, widened so long profiles stay right.
    const int32_t perCall = int32_t(int64_t(ms) * 1000 / int64_t(r->Count()));
    Print(FormatText("%12d ms | %3d%% | %12d 回 | %12d μs/回 | %s\n", ms, share, int(r->Count()), perCall,
                     r->Name().c_str()));
  }
}

}  // namespace korv43vm
