/*
 * Tests the per-thread work budget: a step counter that work_tick and work_ticks advance, a limit
 * that work_bound sets relative to the current count, and an exhausted flag that is set when a
 * charge passes the limit. work_unbound clears the flag and the limit but never the counter. Each
 * test runs on a fresh thread because the budget state is per thread, as the last test shows.
 */
#include "runtime/work_budget.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

namespace tn {
namespace {

// The error that every failed charge returns.
const PyError kWorkLimit{ErrorKind::Unsupported, "work limit"};
constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

// Runs f on a new thread, so each test starts from a fresh budget.
template <class F>
void on_new_thread(F f) {
  std::thread t(f);
  t.join();
}

TEST(WorkBudget, ANewThreadStartsUnlimited) {
  on_new_thread([] {
    EXPECT_EQ(work_steps(), 0u);
    EXPECT_EQ(work_limit(), kUnlimited);
    EXPECT_FALSE(work_exhausted());
    for (int k = 0; k < 1000; ++k) ASSERT_TRUE(work_tick());
    EXPECT_EQ(work_steps(), 1000u);
  });
}

TEST(WorkBudget, StopsAtTheStepTheLimitNamesAndKeepsCounting) {
  on_new_thread([] {
    for (int k = 0; k < 10; ++k) (void)work_tick();
    // Bounding 3 steps after 10 gives a limit of 13, so the charges that reach steps 11 to 13 pass
    // and the 14th fails.
    work_bound(3);
    EXPECT_EQ(work_limit(), 13u);
    EXPECT_TRUE(work_tick());
    EXPECT_TRUE(work_tick());
    EXPECT_TRUE(work_tick());
    EXPECT_FALSE(work_exhausted());
    const Result<void> fourth = work_tick();
    ASSERT_FALSE(fourth);
    EXPECT_EQ(fourth.error(), kWorkLimit);
    EXPECT_TRUE(work_exhausted());
    EXPECT_EQ(work_tick().error(), kWorkLimit);  // every later charge fails too
    EXPECT_EQ(work_steps(), 15u);                // failed charges stay counted

    // work_unbound returns true only when the exhausted flag was set, which is why the second call
    // returns false.
    EXPECT_TRUE(work_unbound());  // the run stopped on the budget; the flag is cleared
    EXPECT_FALSE(work_exhausted());
    EXPECT_EQ(work_limit(), kUnlimited);
    EXPECT_TRUE(work_tick());
    EXPECT_EQ(work_steps(), 16u);  // never reset
    EXPECT_FALSE(work_unbound());
  });
}

TEST(WorkBudget, ABoundOfZeroStopsTheFirstChargeAndHugeBoundsSaturate) {
  on_new_thread([] {
    (void)work_tick();
    // A bound of 0 makes the limit equal to the current count, so the very next charge fails.
    work_bound(0);
    EXPECT_FALSE(work_tick());
    work_bound(kUnlimited);  // steps + n overflows: the largest value
    EXPECT_EQ(work_limit(), kUnlimited);
    EXPECT_FALSE(work_exhausted());
    EXPECT_TRUE(work_tick());
  });
}

// Charging n steps at once leaves the counter, the flag and the result as n single charges do.
TEST(WorkBudget, ManyStepsAtOnceChargeAsSingleSteps) {
  on_new_thread([] {
    // For each bound, step count and starting state, single ticks that stop at the first failure
    // are measured, the budget is reset, and the same case is replayed with work_ticks(n); the
    // counter delta, the flag and the result must all match, including for n of 0.
    for (const std::uint64_t bound : {0, 1, 5, 9}) {
      for (const std::uint64_t n : {0, 1, 4, 5, 6, 20}) {
        for (const bool exhausted_before : {false, true}) {
          work_bound(bound);
          if (exhausted_before) {
            while (work_tick()) {
            }
          }
          const std::uint64_t start = work_steps();
          Result<void> single;
          for (std::uint64_t k = 0; k < n && single; ++k) single = work_tick();
          const std::uint64_t single_steps = work_steps() - start;
          const bool single_exhausted = work_exhausted();
          work_unbound();

          work_bound(bound);
          if (exhausted_before) {
            while (work_tick()) {
            }
          }
          const std::uint64_t again = work_steps();
          const Result<void> many = work_ticks(n);
          EXPECT_EQ(work_steps() - again, single_steps) << bound << " " << n;
          EXPECT_EQ(work_exhausted(), single_exhausted) << bound << " " << n;
          EXPECT_EQ(many, single) << bound << " " << n;
          work_unbound();
        }
      }
    }
  });
}

TEST(WorkBudget, EachThreadHasItsOwnBudget) {
  on_new_thread([] {
    // A bound of 1 on the outer thread does not reach the inner thread, which starts unlimited;
    // the outer thread still fails on its second charge.
    work_bound(1);
    on_new_thread([] {
      EXPECT_EQ(work_limit(), kUnlimited);
      EXPECT_TRUE(work_tick());
      EXPECT_TRUE(work_tick());
    });
    EXPECT_TRUE(work_tick());
    EXPECT_FALSE(work_tick());
  });
}

}  // namespace
}  // namespace tn
