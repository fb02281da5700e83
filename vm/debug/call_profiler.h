#pragma once
// CCallFuncProfiler: counts the calls of every script function and script-library
// function between Start and Stop, with the time spent in them (inclusive: callees count
// for their caller, and each level of a recursion adds its own interval), and prints a
// table sorted by time at Stop.
//
// The records exist only after Init (debug mode); counting into a record that does not
// exist is skipped, so a profile started without them prints only its headings.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korv43vm {

struct ProgramView;

class CCallFuncCount {
public:
  explicit CCallFuncCount(std::string name) : m_name(std::move(name)) {}
  void Begin(int64_t now)
  {
    ++m_count;
    m_starts.push_back(now);
  }
  // Adds the innermost open interval; nothing when no Begin is open.
  void End(int64_t now)
  {
    if (m_starts.empty()) return;
    m_total += now - m_starts.back();
    m_starts.pop_back();
  }
  void Clear()
  {
    m_count = 0;
    m_total = 0;
    m_starts.clear();
  }
  const std::string& Name() const { return m_name; }
  uint32_t Count() const { return m_count; }
  int64_t TotalTicks() const { return m_total; }

private:
  std::string m_name;
  uint32_t m_count = 0;
  std::vector<int64_t> m_starts;
  int64_t m_total = 0;
};

class CCallFuncProfiler {
public:
  // The counter and its counts per second; tests put a clock of their own here.
  struct Clock {
    int64_t (*now)() = nullptr;
    int64_t frequency = 0;
  };
  static void SetClockForTesting(const Clock& clock);  // a null `now` restores the real one
  // Where report lines go (code page 932, each with its line end); null restores DebugPrint.
  using LineSink = std::function<void(const std::string& line)>;
  static void SetLineSinkForTesting(LineSink sink);

  // One record per function in function order and per library function in library order.
  void Init(const ProgramView& program);
  void Clear();

  // Start fails while on; Stop fails while off, else prints the report.
  bool Start(bool byKeys);
  bool Stop();
  bool IsOn() const { return m_on; }
  bool StartedByKeys() const { return m_byKeys; }

  void BeginFunction(int32_t function);
  void EndFunction(int32_t function);
  void BeginLibraryFunction(int32_t library, int32_t function);
  void EndLibraryFunction(int32_t library, int32_t function);

  void WriteReport() const;

private:
  CCallFuncCount* Function(int32_t f);
  CCallFuncCount* LibraryFunction(int32_t l, int32_t f);

  std::vector<CCallFuncCount> m_functions;
  std::vector<std::vector<CCallFuncCount>> m_libraries;
  int64_t m_startCount = 0;
  int64_t m_stopCount = 0;
  bool m_on = false;
  bool m_byKeys = false;
};

}  // namespace korv43vm
