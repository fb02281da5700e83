// The per-frame model registry: registration order, one listing per model, and the frame
// call stopping at the first model that fails.
#include <gtest/gtest.h>

#include <string>

#include "engine3d/core/model_registry.h"

namespace {

using engine3d::core::CModelRegistry;

// Records the order in which a registry updates its models: each Update appends the model's letter
// to a log shared by the test and returns a fixed result. The tests compare that log with the
// expected order, which shows both who ran and where the run stopped. The models hold the log by
// reference and the registry is given plain pointers, so the log is declared first and the models
// live on the test's stack.
class CStepModel final : public IGavrelModel {
public:
  CStepModel(std::string& log, char name, bool result) : m_log(log), m_name(name), m_result(result) {}
  bool Update() override
  {
    m_log += m_name;
    return m_result;
  }

private:
  std::string& m_log;
  char m_name;
  bool m_result;
};

TEST(ModelRegistry, StepsRunInOrderAndStopAtTheFirstFailure)
{
  const struct {
    const char* what;
    // Results by model, not by position: the run order is a, c, b, so a false c stops the run
    // before b and leaves "ac".
    bool a, b, c;
    bool result;
    const char* ran;
  } cases[] = {
      {"all succeed", true, true, true, true, "acb"},
      {"first fails", false, true, true, false, "a"},
      {"middle fails", true, true, false, false, "ac"},
  };
  for (const auto& c : cases) {
    std::string log;
    CStepModel a(log, 'a', c.a), b(log, 'b', c.b), third(log, 'c', c.c);
    CModelRegistry registry;
    // An empty registry counts as success.
    EXPECT_TRUE(registry.UpdateAll()) << "nothing registered";
    EXPECT_TRUE(registry.Add(&a));
    EXPECT_TRUE(registry.Add(&b));
    EXPECT_TRUE(registry.Add(&third));
    // Adding b again succeeds but moves it behind c instead of listing it twice.
    EXPECT_TRUE(registry.Add(&b));  // listed once, now last
    EXPECT_EQ(registry.Models().size(), 3u);
    EXPECT_EQ(registry.UpdateAll(), c.result) << c.what;
    EXPECT_EQ(log, c.ran) << c.what;
  }
}

TEST(ModelRegistry, RemoveAnswersWhetherTheModelWasListed)
{
  std::string log;
  CStepModel a(log, 'a', true);
  CModelRegistry registry;
  EXPECT_FALSE(registry.Remove(&a));
  registry.Add(&a);
  EXPECT_TRUE(registry.Remove(&a));
  EXPECT_FALSE(registry.Remove(&a));
  // Succeeds with an empty log, so the removed model was not called.
  EXPECT_TRUE(registry.UpdateAll());
  EXPECT_EQ(log, "");
}

TEST(ModelRegistry, CreatingTheProcessRegistryStartsItEmpty)
{
  std::string log;
  CStepModel a(log, 'a', true);
  ASSERT_TRUE(engine3d::core::CreateModelRegistry());
  engine3d::core::ProcessModelRegistry()->Add(&a);
  // Creating again while a registry exists replaces its contents; the model added above is gone.
  ASSERT_TRUE(engine3d::core::CreateModelRegistry());
  EXPECT_TRUE(engine3d::core::ProcessModelRegistry()->Models().empty());
  // The registry outlives a test unless destroyed.
  engine3d::core::DestroyModelRegistry();
  EXPECT_EQ(engine3d::core::ProcessModelRegistry(), nullptr);
}

}  // namespace
