/*
 * Compares the ways an object can answer AddRef and Release: destroying itself at zero, counting
 * while its owner keeps it alive, or holding a fixed count and freeing just its resources. The
 * probes take the form as their base and write into a Tally outside themselves, so the result can
 * still be read once a probe is gone.
 */
#include "foundation/common/ref_forms.h"

#include <gtest/gtest.h>

#include "foundation/common/interface.h"

namespace {

class IProbe : public IInterface {
public:
  virtual int Value() = 0;

protected:
  // Protected, so that nobody can delete a probe through the interface pointer and bypass its
  // counting form.
  ~IProbe() = default;
};

// Counts destructions and resource releases of every form.
struct Tally {
  int destroyed = 0;
  int freed = 0;
};

template <template <class> class Form>
class CProbe : public Form<IProbe> {
public:
  explicit CProbe(Tally& tally) : m_tally(tally) {}
  ~CProbe() override { ++m_tally.destroyed; }
  int Value() override { return 7; }

protected:
  void ReleaseResources() { ++m_tally.freed; }

private:
  // The destructor writes through this reference, so the tally must be declared before the probe
  // and outlive it.
  Tally& m_tally;
};

class CFixedProbe : public common::CFixedRefCount<IProbe> {
public:
  explicit CFixedProbe(Tally& tally) : m_tally(tally) {}
  int Value() override { return 1; }

protected:
  void ReleaseResources() override { ++m_tally.freed; }

private:
  Tally& m_tally;
};

template <template <class> class Form>
void ExpectDestroyingForm()
{
  Tally tally;
  auto* probe = new CProbe<Form>(tally);
  EXPECT_EQ(probe->AddRef(), 2);
  EXPECT_EQ(probe->Release(), 1);
  EXPECT_EQ(tally.destroyed, 0);
  // The probe is deleted inside this call; from here on only the tally may be used.
  EXPECT_EQ(probe->Release(), 0);
  EXPECT_EQ(tally.destroyed, 1);
}

}  // namespace

TEST(RefForms, PlainAndLockedDestroyAtZero)
{
  ExpectDestroyingForm<common::CPlainRefCount>();
  ExpectDestroyingForm<common::CLockedRefCount>();
}

TEST(RefForms, OwnedNeverDestroysAndFixedFreesItsResource)
{
  Tally tally;
  {
    CProbe<common::COwnedRefCount> owned(tally);
    EXPECT_EQ(owned.AddRef(), 2);
    EXPECT_EQ(owned.Release(), 1);
    EXPECT_EQ(owned.Release(), 0);
    EXPECT_EQ(owned.Release(), 0);  // clamped, still alive
    EXPECT_EQ(tally.destroyed, 0);
  }
  EXPECT_EQ(tally.destroyed, 1);  // by its owner

  Tally fixedTally;
  CFixedProbe fixed(fixedTally);
  // The count stays at 1 however often AddRef is called, so one Release frees the resources even
  // after two AddRefs, and the object still answers Value.
  EXPECT_EQ(fixed.AddRef(), 1);
  EXPECT_EQ(fixed.AddRef(), 1);
  EXPECT_EQ(fixed.Release(), 0);
  EXPECT_EQ(fixedTally.freed, 1);
  EXPECT_EQ(fixed.Value(), 1);
}
