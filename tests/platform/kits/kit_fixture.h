#pragma once
// Kits read the shared input: each test starts and ends with it at rest.
#include "../engine_fixture.h"
#include "platform/input.h"
#include "platform/platform_types.h"

namespace hs::test {

class KitEngineTest : public EngineTest {
protected:
    void SetUp() override {
        register_platform_types();
        EngineTest::SetUp();
        Input::get().reset();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Input::get().reset();
    }
};

}  // namespace hs::test
