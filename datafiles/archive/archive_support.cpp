/*
 * Gives the archive reader three services that share little state: one-shot zlib inflation into a
 * caller's buffer, a reference-counted byte buffer, and a text report. CreateMemory returns a
 * CMemory whose first reference belongs to the caller and which frees itself at the last Release.
 * ReportText looks up the sink at each call, so a change of sink affects the next message.
 */
#include "datafiles/archive/archive_support.h"

#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace opkfactory {

bool InflateZlib(std::span<uint8_t> destination, std::span<const uint8_t> source)
{
  // Filling comes before the size check, so even a refused call leaves no old bytes behind.
  std::fill(destination.begin(), destination.end(), uint8_t{0});
  // zlib counts in uInt; a larger size would be cut short by the casts below.
  if (destination.size() > std::numeric_limits<uInt>::max() || source.size() > std::numeric_limits<uInt>::max())
    return false;
  Bytef spare = 0;  // zlib refuses a null output even when nothing is to be written
  z_stream z{};
  z.next_in = const_cast<Bytef*>(source.data());
  z.avail_in = static_cast<uInt>(source.size());
  z.next_out = destination.empty() ? &spare : destination.data();
  z.avail_out = static_cast<uInt>(destination.size());
  if (inflateInit(&z) != Z_OK) return false;
  const int rc = inflate(&z, Z_FINISH);
  // Runs whatever inflate returned, because zlib's internal state must be freed on failure too.
  const bool ended = inflateEnd(&z) == Z_OK;
  return ended && (rc == Z_STREAM_END || rc == Z_OK);
}

namespace {

class CMemory final : public IMemory {
public:
  int AddRef() override { return ++m_count; }
  int Release() override
  {
    // The result is kept in a local because m_count is gone once the object deletes itself.
    const int left = --m_count;
    if (left == 0) delete this;
    return left;
  }
  bool Alloc(int size) override
  {
    if (size < 0) return false;
    m_bytes.assign(static_cast<size_t>(size), 0);
    return true;
  }
  bool Resize(int size) override
  {
    if (size < 0) return false;
    // Unlike Alloc, keeps the old bytes: going from 4 to 6 retains four and adds two zeros. Either
    // call may move the storage, so fetch GetData again afterwards.
    m_bytes.resize(static_cast<size_t>(size), 0);
    return true;
  }
  void Clear() override { m_bytes.clear(); }
  int GetSize() override { return static_cast<int>(m_bytes.size()); }
  void* GetData() override { return m_bytes.empty() ? nullptr : m_bytes.data(); }

private:
  ~CMemory() = default;
  std::atomic<int> m_count{1};
  std::vector<uint8_t> m_bytes;
};

std::function<void(const std::string&)>& ReportSink()
{
  static std::function<void(const std::string&)> sink;
  return sink;
}

}  // namespace

IMemory* CreateMemory()
{
  return new CMemory();
}

void ReportText(const std::string& text)
{
  if (ReportSink()) {
    ReportSink()(text);
    return;
  }
  std::string line = text;
  // Drops one final newline and escapes the rest, so a message fills a single output line.
  if (!line.empty() && line.back() == '\n') line.pop_back();
  std::string escaped;
  for (char c : line) escaped += (c == '\n') ? std::string("\\n") : std::string(1, c);
  std::fprintf(stderr, "[debug] %s\n", escaped.c_str());
}

void SetReportSinkForTesting(std::function<void(const std::string&)> sink)
{
  ReportSink() = std::move(sink);
}

}  // namespace opkfactory
