/*
 * Tests four small helpers: the wrappers around the reader interfaces, the id allocator, the
 * rectangle with its colour comparison, and the message queue. The wrappers are driven by fakes
 * that answer from fixed values and count references, so both the defaults and the release of a
 * reference can be observed. The queue test counts live objects in the same spirit, to show who
 * destroys a message and when.
 */
#include <gtest/gtest.h>

#include <map>

#include "foundation/bridgemessage/bridge_message_queue.h"
#include "foundation/common/ex_reader.h"
#include "foundation/common/id_manager.h"
#include "foundation/common/rect.h"

namespace {

// A reader over a few fixed values, counting its references.
class FakeReader : public IEXReader {
public:
  int AddRef() override { return ++refs; }
  int Release() override { return --refs; }
  bool Reload() override { return true; }
  bool GetNodeNames(IVMArray*, const char*) override { return false; }
  bool GetDefineNames(IVMArray*, const char*) override { return false; }
  int GetType(const char*) override { return 0; }
  // The value getters ask this first, because values[p] would add an empty entry for a missing
  // key.
  bool Exists(const char* p) override { return values.count(p) != 0; }
  int GetInt(const char* p, int d) override { return Exists(p) ? std::stoi(values[p]) : d; }
  float GetFloat(const char* p, float d) override { return Exists(p) ? std::stof(values[p]) : d; }
  // A missing name stores the caller's default in `out`, so the default comes from the reader and
  // not from the wrapper.
  void GetString(IString* out, const char* p, const char* d) override
  {
    if (out) out->Set(Exists(p) ? values[p].c_str() : d);
  }
  int GetNodeCount() override { return 1; }
  int GetDefineCount() override { return 0; }
  bool GetNodeName(IString* out, int i) override
  {
    if (!out || i != 0) return false;
    out->Set("node");
    return true;
  }
  bool GetDefineName(IString*, int) override { return false; }
  // Handing out itself for "self" gives the test a pointer whose identity it can compare.
  IEXTreeReader* GetTree(const char* n) override { return std::string(n) == "self" ? this : nullptr; }
  IEXTableReader* GetTable(const char*) override { return nullptr; }
  IEXArrayReader* GetArray(const char*) override { return nullptr; }

  // Starts at 1 for the test's own hold. Release only counts and deletes nothing, so the object
  // can live on the stack and be inspected after the wrappers are gone.
  int refs = 1;
  std::map<std::string, std::string> values{{"a.i", "7"}, {"a.s", "text"}};
};

// Only index 0 holds a value. GetString answers the default for every index, so string results
// show that the default gets through.
class FakeArray : public IEXArrayReader {
public:
  int GetType(int i) override { return i == 0 ? 1 : 0; }
  bool Exists(int i) override { return i == 0; }
  int GetSize() override { return 1; }
  int GetInt(int i, int d) override { return i == 0 ? 42 : d; }
  float GetFloat(int i, float d) override { return i == 0 ? 42.f : d; }
  void GetString(IString* out, int, const char* d) override { out->Set(d); }
};

TEST(ReaderWrappers, ValuesOrDefaults)
{
  FakeReader fake;
  {
    // Adds the reference that the wrappers give back: the count goes 1, 2 and is 1 again after the
    // block. Without it the final count would be 0.
    fake.AddRef();
    common::CEXReader reader(&fake);
    EXPECT_EQ(reader.GetString("a.s", "d"), "text");
    EXPECT_EQ(reader.GetString("zz", "d"), "d");  // the reader answers the default
    common::CEXTreeReader tree(&fake);
    EXPECT_EQ(tree.GetInt("a.i", 1), 7);
    EXPECT_EQ(tree.GetInt("zz", 1), 1);
    EXPECT_FLOAT_EQ(tree.GetFloat("a.i", 0.5f), 7.f);
    EXPECT_EQ(tree.GetString("a.s", "d"), "text");
    EXPECT_EQ(tree.GetNodeName(0), "node");
    // The fake returns false for index 1 and leaves `out` alone, and the wrapper then yields an
    // empty string.
    EXPECT_EQ(tree.GetNodeName(1), "");
    EXPECT_EQ(tree.GetDefineName(0), "");
    EXPECT_EQ(tree.GetTree("self"), &fake);
  }
  EXPECT_EQ(fake.refs, 1);  // the wrapper gave its reference back

  // Without a reader: the tree wrapper answers the default, the reader wrapper "".
  common::CEXReader noReader;
  EXPECT_EQ(noReader.GetString("a.s", "d"), "");
  common::CEXTreeReader noTree;
  EXPECT_EQ(noTree.GetString("a.s", "d"), "d");
  EXPECT_EQ(noTree.GetInt("a.i", 3), 3);
  EXPECT_FLOAT_EQ(noTree.GetFloat("a.i", 2.5f), 2.5f);
  EXPECT_EQ(noTree.GetNodeName(0), "");
  EXPECT_EQ(noTree.GetTree("self"), nullptr);

  FakeArray array;
  // `none` has no array behind it, so its answers below are the caller's defaults.
  common::CEXArrayReader a(&array), none;
  EXPECT_EQ(a.GetInt(0, 1), 42);
  EXPECT_EQ(a.GetInt(5, 1), 1);
  EXPECT_EQ(a.GetString(0, "x"), "x");
  EXPECT_EQ(none.GetInt(0, 9), 9);
  EXPECT_EQ(none.GetString(0, "y"), "y");
  // A wrapper without a reader tests as false.
  EXPECT_FALSE(common::CEXTableReader());
}

TEST(IDManager, LowestFreeIdAndLimits)
{
  // First id 2 and ten ids, so 2 to 11 are valid and the end is 12.
  common::CIDManager m(2, 10);
  m.Reserve(2);
  m.Reserve(3);
  m.Reserve(5);
  // Reserving an id twice is harmless: 5 appears once in the used list.
  m.Reserve(5);
  // 2 and 3 are taken, so 4 fills the gap; with 5 taken as well the next one is 6. A freed 3 is
  // handed out again before anything higher.
  EXPECT_EQ(m.Allocate(), 4);
  EXPECT_EQ(m.GetUsed(), (std::vector<int32_t>{2, 3, 4, 5}));
  EXPECT_EQ(m.Allocate(), 6);
  m.Free(3);
  EXPECT_FALSE(m.IsUsed(3));
  EXPECT_EQ(m.Allocate(), 3);
  // Ids outside the range are ignored without a report, and the used list does not change.
  m.Reserve(1);   // below the range
  m.Reserve(12);  // at the end
  EXPECT_EQ(m.GetUsed(), (std::vector<int32_t>{2, 3, 4, 5, 6}));

  common::CIDManager full(1000, 2);
  EXPECT_EQ(full.Allocate(), 1000);
  EXPECT_EQ(full.Allocate(), 1001);
  // Both ids, 1000 and 1001, are out, and -1 tells that the range is exhausted.
  EXPECT_EQ(full.Allocate(), -1);

  // 2 + 0x7FFFFFFE is 0x80000000, one past the largest int32_t. Allocate must still work, so it
  // cannot depend on a plain signed `id < end`, which would be false for every id here.
  common::CIDManager process(2, 0x7FFFFFFE);
  EXPECT_EQ(process.GetEnd(), INT32_MIN);  // the stored end wraps, as kept in the files
  EXPECT_EQ(process.Allocate(), 2);
  process.Free(2);
  EXPECT_EQ(process.Allocate(), 2);
}

TEST(Rect, EdgesAndColourKeys)
{
  // Left and top edges belong to the rectangle, right and bottom do not: x covers 10 to 14 and y
  // covers 20 to 23.
  common::CRect r(10, 20, 5, 4);
  EXPECT_TRUE(r.Contains(10, 20));
  EXPECT_TRUE(r.Contains(14, 23));
  EXPECT_FALSE(r.Contains(15, 20));
  EXPECT_FALSE(r.Contains(10, 24));
  EXPECT_FALSE(r.Contains(9, 20));
  // Left plus width would overflow int32_t here; the point is one to the right of the left edge
  // and so lies within the width of 10.
  EXPECT_TRUE(common::CRect(INT32_MAX - 1, 0, 10, 1).Contains(INT32_MAX, 0));
  EXPECT_TRUE(r.IsEqual(common::CRect(10, 20, 5, 4)));
  EXPECT_FALSE(r.IsEqual(common::CRect(10, 20, 5, 5)));

  // The keys tie on 1 and 2, and the third component decides: 3 > -3. The last pair, 4 against 9,
  // would say the opposite and must not be reached.
  common::SColorKey a{{1, 2, 3, 4}}, b{{1, 2, -3, 9}};
  EXPECT_TRUE(common::CompareColorGreater(a, b));
  EXPECT_FALSE(common::CompareColorLess(a, b));
  // Equal keys are neither less nor greater, as a strict ordering for sorting requires.
  EXPECT_FALSE(common::CompareColorLess(a, a));
  EXPECT_FALSE(common::CompareColorGreater(a, a));
}

TEST(BridgeMessageQueue, OwnsItsMessages)
{
  // Static because a local struct cannot use an ordinary local variable of the function around it.
  static int alive = 0;
  struct Counted : bridgemessage::CBridgeMessage {
    Counted() { ++alive; }
    ~Counted() override { --alive; }
  };
  {
    bridgemessage::CBridgeMessageQueue q;
    q.Push(std::make_unique<Counted>());
    q.Push(std::make_unique<Counted>());
    // A null message is dropped, so the count stays 2 and does not include an empty entry.
    q.Push(nullptr);
    EXPECT_EQ(q.GetCount(), 2u);
    auto first = q.Pop();
    // Pop moves ownership to the caller: the message has left the queue but lives until `first` is
    // reset.
    EXPECT_EQ(alive, 2);
    first.reset();
    q.Push(std::make_unique<Counted>());
    // One destroyed by the reset and one pushed leave two, both in the queue, whose destructor
    // must delete them at the end of the block.
    EXPECT_EQ(alive, 2);
  }
  EXPECT_EQ(alive, 0);
}

}  // namespace
