// Drivers' own states: made by the driver's create verb at the first use,
// the same state found again whatever other drivers did in between, and
// released through the driver with the context.
#include <gtest/gtest.h>

#include <vector>

#include "core/context.h"
#include "device/driver.h"
#include "device/driver_state.h"
#include "support/fresh_context.h"
#include "velorc.h"

namespace vk {
namespace {

struct Probe {
  int uses = 0;
};

int g_released = 0;

void* make_probe(PlotContext*) { return new Probe(); }
void free_probe(void* state) {
  ++g_released;
  delete static_cast<Probe*>(state);
}

constexpr DeviceDriver kStateful = {.name = "stateful", .create = make_probe, .release = free_probe};

class DriverStates : public test::FreshContext {
 protected:
  PlotContext* context() {
    metafl("CONS");  // any routine of level 0 makes the context
    return qqcurctx();
  }
};

TEST_F(DriverStates, MadeOnceFoundAgainAndReleasedWithTheContext) {
  g_released = 0;
  PlotContext* ctx = context();
  const DeviceDriver a = kStateful, b = kStateful;
  constexpr DeviceDriver kStateless = {.name = "stateless"};
  EXPECT_EQ(existing_driver_state<Probe>(ctx, a), nullptr);
  Probe* pa = driver_state<Probe>(ctx, a);
  ASSERT_NE(pa, nullptr);
  pa->uses = 7;
  Probe* pb = driver_state<Probe>(ctx, b);
  ASSERT_NE(pb, nullptr);
  EXPECT_NE(pa, pb);
  EXPECT_EQ(driver_state<Probe>(ctx, a), pa);
  EXPECT_EQ(existing_driver_state<Probe>(ctx, b), pb);
  EXPECT_EQ(driver_state<Probe>(ctx, a)->uses, 7);
  EXPECT_EQ(driver_state<Probe>(ctx, kStateless), nullptr);
  EXPECT_EQ(g_released, 0);
  test::drop_context();
  EXPECT_EQ(g_released, 2);
}

TEST_F(DriverStates, FullTableRefusesAnotherState) {
  g_released = 0;
  PlotContext* ctx = context();
  std::vector<DeviceDriver> drivers(kDriverStateSlots + 1, kStateful);
  for (int i = 0; i < kDriverStateSlots; ++i) EXPECT_NE(driver_state<Probe>(ctx, drivers[i]), nullptr) << i;
  EXPECT_EQ(driver_state<Probe>(ctx, drivers.back()), nullptr);
  EXPECT_NE(existing_driver_state<Probe>(ctx, drivers.front()), nullptr);
  test::drop_context();
  EXPECT_EQ(g_released, kDriverStateSlots);
}

}  // namespace
}  // namespace vk
