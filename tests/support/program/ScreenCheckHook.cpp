// Linked into every test program: every screen a headless driver shows is held to the screen
// check when it comes on top and before each screenshot, so a new screen is checked by the
// first test that visits it.

#include <gtest/gtest.h>

#include "engine/driver/Driver.h"
#include "support/ScreenCheck.h"

namespace {

const bool kScreensChecked = [] {
    engine::Driver::setScreenObserver([](engine::Driver& driver, engine::ScreenMoment) {
        if (screencheck::paused())
            return;
        for (const screencheck::Fault& fault : screencheck::check(driver))
            ADD_FAILURE() << screencheck::describe(fault);
    });
    return true;
}();

}  // namespace
