// links: devtools_variable_viewer foundation
// The variable viewer over a program of 100,000 pages and 10,000 globals:
// 1. a frame of the global view in which the machine did not run (the visible rows' texts
//    taken and laid out in cells, as the window draws them) against formatting the visible
//    rows' texts alone: the frame formats nothing again;
// 2. a refresh after a machine step (every visible row formatted again) against the same
//    formatting alone (goal: at most 2);
// 3. the page recount over 100,000 and over 1,000,000 pages: linear when the second takes
//    about ten times the first.
// Before timing, both sides must give the same texts and the recount a clean report.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "devtools/variable_viewer/free_view.h"
#include "devtools/variable_viewer/row_text.h"

namespace {

using namespace variable_viewer;

constexpr int kGlobals = 10000;
// Rows 5000 to 5039 sit in the middle of the list. Their end must stay at or below kGlobals,
// because FormatVisibleRows indexes the visible list without a bounds check.
constexpr int kFirstVisible = 5000, kVisibleRows = 40;

// Page memory over a plain vector. AddRef and Release return fixed numbers and free nothing: the
// page belongs to the unique_ptr in CProgram::m_memory, so a caller's unbalanced count cannot
// destroy it.
class CMemory final : public IMemory {
public:
  int AddRef() override { return 2; }
  int Release() override { return 1; }
  bool Alloc(int n) override
  {
    bytes.assign(size_t(n), 0);
    return true;
  }
  bool Resize(int n) override
  {
    // Unlike Alloc, which zeroes the whole page, this keeps the bytes already there and zeroes
    // just the added ones.
    bytes.resize(size_t(n));
    return true;
  }
  void Clear() override { bytes.clear(); }
  int GetSize() override { return int(bytes.size()); }
  void* GetData() override { return bytes.empty() ? nullptr : bytes.data(); }
  std::vector<uint8_t> bytes;
};

// A program whose globals are ints, strings and struct "Node"s (name, value, next); each
// struct global heads a chain of nodes that together fill the page table.
class CProgram final : public korv43vm::IVMDebugPage3, public korv43vm::IVMDebugWexFile {
public:
  // Builds the globals page first, then the string pages, then the node chains, and copies the
  // finished slots into the globals page last, since a slot holds a page number that exists once
  // its page is added.
  explicit CProgram(int pages)
  {
    m_kinds.reserve(size_t(pages));
    m_memory.reserve(size_t(pages));
    // Added before everything else so that it becomes page 0, the number GetGlobalPage answers.
    const int global = Add(0, std::vector<int32_t>(kGlobals, 0));
    std::vector<int> heads;
    for (int g = 0; g < kGlobals; ++g) {
      m_globalNames.push_back("global_" + std::to_string(g));
      m_globalTypes.push_back(g % 3 == 0 ? 10 : g % 3 == 1 ? 12 : 13);
    }
    std::vector<int32_t> slots(kGlobals);
    for (int g = 0; g < kGlobals; ++g) {
      if (g % 3 == 0) slots[size_t(g)] = g * 7 - 3000;
      if (g % 3 == 1) slots[size_t(g)] = AddString("text " + std::to_string(g));
    }
    // Nodes take two pages each (the struct and its name); each chain is made in one go,
    // as a list built by one loop of the program would be.
    const int structGlobals = kGlobals / 3;
    std::vector<int> tails(size_t(structGlobals), -1);
    // Rounds down, so the table ends a little under the number asked for. For 100,000 pages, 3,334
    // exist by now (the globals and 3,333 strings); 96,666 / 2 / 3,333 gives 14 nodes a chain, and
    // the table ends at 96,658 pages. For 1,000,000 it is 149 nodes a chain and 996,568 pages.
    const int perChain = (pages - GetPageCount()) / 2 / structGlobals;
    for (int chain = 0; chain < structGlobals; ++chain) {
      for (int i = 0; i < perChain; ++i) {
        const int name = AddString("node");
        const int node = Add(4, {name, i, -1});
        // The first node of a chain goes into its global's slot (chain 0 is global 2, chain 1
        // global 5); a later one goes into slot 2, "next", of the node before it. Each node page
        // is thus held by exactly one slot.
        if (tails[size_t(chain)] < 0)
          slots[size_t(chain * 3 + 2)] = node;
        else
          Slot(tails[size_t(chain)], 2) = node;
        tails[size_t(chain)] = node;
      }
    }
    // With too few pages for one node a chain, a struct global would keep slot value 0, which is
    // the globals page; -1 marks it as holding nothing.
    for (int g = 2; g < kGlobals; g += 3)
      if (tails[size_t(g / 3)] < 0) slots[size_t(g)] = -1;
    std::memcpy(m_memory[size_t(global)]->bytes.data(), slots.data(), slots.size() * 4);
  }

  int GetPageCount() override { return int(m_kinds.size()); }
  IMemory* GetPageMemory(int page) override { return Has(page) ? m_memory[size_t(page)].get() : nullptr; }
  int GetCurrentLocalPage() override { return -1; }
  int GetCurrentLocalPage2() override { return -1; }
  int GetCurrentStructPage() override { return -1; }
  // The kinds made here are 0 for the globals, 2 for a string and 4 for a struct. A number outside
  // the table gives -1, as in the other page queries.
  int GetPageKind(int page) override { return Has(page) ? m_kinds[size_t(page)] : -1; }
  int GetPageTypeNumber(int page) override { return GetPageKind(page) == 4 ? 0 : -1; }
  int GetPageStructNumber(int page) override { return GetPageKind(page) == 4 ? 0 : -1; }
  int GetGlobalPage() override { return 0; }
  int GetRemainingDimensions(int page) override { return Has(page) ? 0 : -1; }
  int GetElementType(int) override { return -1; }
  int GetCallDepth() override { return 1; }
  int GetLocalPageAt(int) override { return -1; }
  int GetElementStruct(int) override { return -1; }
  // A count of 1 is true to how the constructor links pages: a string is held by one global or one
  // node, a node by one global or the node before it. Sharing a page between two slots would make
  // the recount in CheckOutputs disagree.
  int GetPageRefCount(int page) override { return Has(page) ? 1 : -1; }
  int GetOwnerObject(int) override { return -1; }
  int GetStructStackDepth() override { return 0; }
  int GetStructPageAt(int) override { return -1; }

  const char* GetFunctionName(int) override { return nullptr; }
  const char* GetStructName(int s) override { return s == 0 ? "Node" : nullptr; }
  int GetFunctionVarCount(int) override { return -1; }
  int GetFunctionVarType(int, int) override { return -1; }
  const char* GetFunctionVarName(int, int) override { return nullptr; }
  int GetGlobalCount() override { return kGlobals; }
  int GetGlobalType(int g) override { return g >= 0 && g < kGlobals ? m_globalTypes[size_t(g)] : -1; }
  const char* GetGlobalName(int g) override
  {
    return g >= 0 && g < kGlobals ? m_globalNames[size_t(g)].c_str() : nullptr;
  }
  int GetStructMemberCount(int s) override { return s == 0 ? 3 : 0; }
  int GetStructMemberType(int s, int m) override { return s == 0 && m >= 0 && m < 3 ? kMemberTypes[m] : -1; }
  const char* GetStructMemberName(int s, int m) override
  {
    return s == 0 && m >= 0 && m < 3 ? kMemberNames[m] : nullptr;
  }

  const std::vector<std::string>& GlobalNames() const { return m_globalNames; }

private:
  // The order is the slot order of a node as the constructor adds it, {name, i, -1}: a string
  // page, an int and the next node's page.
  static constexpr int kMemberTypes[3] = {12, 10, 13};
  static constexpr const char* kMemberNames[3] = {"name", "value", "next"};
  bool Has(int page) const { return page >= 0 && size_t(page) < m_kinds.size(); }
  // Appends one page of 4-byte slots and returns its number. m_kinds and m_memory grow together,
  // since Has checks an index against m_kinds alone before either is read.
  int Add(int kind, const std::vector<int32_t>& slots)
  {
    m_kinds.push_back(int8_t(kind));
    m_memory.push_back(std::make_unique<CMemory>());
    m_memory.back()->bytes.resize(slots.size() * 4);
    if (!slots.empty()) std::memcpy(m_memory.back()->bytes.data(), slots.data(), slots.size() * 4);
    return int(m_kinds.size()) - 1;
  }
  // Adds an empty page and then fills it with the characters and a closing zero, so a string
  // page's size is the text's length plus one.
  int AddString(const std::string& text)
  {
    const int page = Add(2, {});
    m_memory.back()->bytes.assign(text.begin(), text.end());
    m_memory.back()->bytes.push_back(0);
    return page;
  }
  // The reference points into the page's own bytes: adding further pages leaves it valid, resizing
  // this page does not.
  int32_t& Slot(int page, int i) { return reinterpret_cast<int32_t*>(m_memory[size_t(page)]->bytes.data())[i]; }

  std::vector<int8_t> m_kinds;
  std::vector<std::unique_ptr<CMemory>> m_memory;
  std::vector<std::string> m_globalNames;
  std::vector<int> m_globalTypes;
};

// Writes the file LoadGlobals reads: a four-byte mark, two 32-bit numbers (1 and the count), then
// for each global its name and group path, both with their closing zero, and 16 zero bytes. Odd
// and even globals go to two groups. The stream closes on return, so the file is complete before
// the caller opens it.
std::string GroupFile(const CProgram& program)
{
  const std::string path = (std::filesystem::temp_directory_path() / "bench_variable_viewer.DebugV").string();
  std::ofstream out(path, std::ios::binary);
  const int32_t header[2] = {1, kGlobals};
  out.write("WDG3", 4);
  out.write(reinterpret_cast<const char*>(header), 8);
  const char reserved[16] = {};
  for (int g = 0; g < kGlobals; ++g) {
    const std::string& name = program.GlobalNames()[size_t(g)];
    const std::string path = g % 2 ? "game\\Odd\\x" : "game\\Even\\x";
    out.write(name.c_str(), std::streamsize(name.size() + 1));
    out.write(path.c_str(), std::streamsize(path.size() + 1));
    out.write(reserved, 16);
  }
  return path;
}

// The members are built in this order, and the views take references to the document, so program
// and document must stay declared before them.
struct SViewer {
  CProgram program{100000};
  CVarDocument document;
  CFreeView free{document};
  CGlobalView globals{document, &free};
  SViewer()
  {
    document.Set(nullptr, &program, &program);
    bench::Require(document.LoadGlobals(GroupFile(program)), "the group file loads");
    bench::Require(document.Visible().size() == size_t(kGlobals), "every global is listed");
    globals.Measure();
  }
};

SViewer& Viewer()
{
  static SViewer viewer;
  return viewer;
}

// What the window takes of a row: its laid-out runs.
size_t DrawVisibleRows(CGlobalView& view)
{
  size_t runs = 0;
  for (int r = kFirstVisible; r < kFirstVisible + kVisibleRows; ++r) runs += view.Row(r).runs.size();
  return runs;
}

// The visible rows' texts formatted alone: type, name and value of each global.
std::vector<std::string> FormatVisibleRows(CVarDocument& doc)
{
  // Takes the same document calls a row is built from but keeps nothing between calls, so each
  // call pays for formatting all 40 rows.
  std::vector<std::string> texts;
  texts.reserve(size_t(kVisibleRows));
  for (int r = kFirstVisible; r < kFirstVisible + kVisibleRows; ++r) {
    const int g = doc.Visible()[size_t(r)];
    const char* name = doc.Names()->GetGlobalName(g);
    const int type = doc.Names()->GetGlobalType(g);
    int32_t value = 0;
    doc.ReadSlot(doc.GlobalPage(), g, value);
    texts.push_back(doc.TypeName(type, value) + " " + name + " : " + doc.ValueText(type, value));
  }
  return texts;
}

void BM_FrameWithoutStep(benchmark::State& state)
{
  SViewer& v = Viewer();
  // Formats the rows once before timing, so the first timed frame already finds their texts kept,
  // even when this row runs right after an Invalidate.
  DrawVisibleRows(v.globals);
  for (auto _ : state) benchmark::DoNotOptimize(DrawVisibleRows(v.globals));
}
BENCHMARK(BM_FrameWithoutStep);

void BM_RefreshAfterStep(benchmark::State& state)
{
  SViewer& v = Viewer();
  for (auto _ : state) {
    // Stands for a machine step: it makes the kept texts stale, so the draw that follows formats
    // the 40 rows again.
    v.document.Invalidate();
    benchmark::DoNotOptimize(DrawVisibleRows(v.globals));
  }
}
BENCHMARK(BM_RefreshAfterStep);

void BM_FormatVisibleRowsAlone(benchmark::State& state)
{
  SViewer& v = Viewer();
  for (auto _ : state) benchmark::DoNotOptimize(FormatVisibleRows(v.document));
}
BENCHMARK(BM_FormatVisibleRowsAlone);

CProgram& Program(int pages)
{
  // Both programs are built on the first call, whichever size is asked for. CheckOutputs makes
  // that call, which keeps building a million pages out of the timed loop.
  static CProgram small(100000), large(1000000);
  return pages == 100000 ? small : large;
}

void BM_PageRecount(benchmark::State& state)
{
  CProgram& program = Program(int(state.range(0)));
  CVarDocument document;
  document.Set(nullptr, &program, &program);
  for (auto _ : state) {
    std::string report;
    benchmark::DoNotOptimize(document.CheckPageReferences(report));
  }
}
BENCHMARK(BM_PageRecount)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void CheckOutputs()
{
  SViewer& v = Viewer();
  v.document.Invalidate();
  DrawVisibleRows(v.globals);
  // Formatted counts rows formatted so far. It must stand still over a second draw, and after the
  // Invalidate below rise by exactly 40, which shows that rows out of sight are left alone.
  const uint64_t formatted = v.globals.Formatted();
  DrawVisibleRows(v.globals);
  bench::Require(v.globals.Formatted() == formatted, "a frame without a step formats no row again");
  const std::vector<std::string> alone = FormatVisibleRows(v.document);
  for (int i = 0; i < kVisibleRows; ++i) {
    std::string text;
    for (const SCell& cell : v.globals.Row(kFirstVisible + i).cells) text += cell.text;
    // The view's name cell starts with a space: "int" + " global_5000" + " : " + value.
    bench::Require(text == alone[size_t(i)], "the view's row and the formatted row read the same: " + text);
  }
  v.document.Invalidate();
  DrawVisibleRows(v.globals);
  bench::Require(v.globals.Formatted() == formatted + kVisibleRows, "a refresh formats the visible rows only");
  for (int pages : {100000, 1000000}) {
    CVarDocument document;
    document.Set(nullptr, &Program(pages), &Program(pages));
    std::string report;
    bench::Require(document.CheckPageReferences(report) && report.empty(), "the recount agrees with every page");
  }
  bench::Checked(
      "frames keep their texts, a refresh formats the visible rows as formatting alone does, the recount is clean");
}

}  // namespace

int main(int argc, char** argv)
{
  // Runs first, so a wrong text or recount is reported before any time is measured, and the shared
  // viewer and both programs are already built.
  CheckOutputs();
  bench::Initialize(&argc, argv, 9);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nOur time / peer time (goal: a frame far below 1, a refresh 2 or less):\n");
  reporter.PrintRatio("frame without a step / format alone", "BM_FrameWithoutStep", "BM_FormatVisibleRowsAlone");
  reporter.PrintRatio("refresh after a step / format alone", "BM_RefreshAfterStep", "BM_FormatVisibleRowsAlone");
  std::printf("Recount of 1,000,000 pages / of 100,000 (linear: about 10):\n");
  // The number after the slash is the argument the library appends to the row's name; it must
  // match the Arg values given at registration.
  reporter.PrintRatio("recount 1M / 100k pages", "BM_PageRecount/1000000", "BM_PageRecount/100000");
  return 0;
}
