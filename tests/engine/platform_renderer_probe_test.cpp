// Whether the window opens an accelerated renderer is decided before any GL is loaded: a GL
// that turns out to rasterise on the processor would leave its libraries mapped.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/backend/sdl/Window.h"

namespace {

class RendererProbe : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vd_probe_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // A fake /dev holding the given entries (paths under it).
    std::string devices(const std::vector<std::string>& entries) {
        const std::string root = dir_ + "/dev" + std::to_string(made_++);
        std::filesystem::create_directories(root);
        for (const std::string& e : entries) {
            std::filesystem::create_directories(
                std::filesystem::path(root + "/" + e).parent_path());
            std::ofstream(root + "/" + e).put('\n');
        }
        return root;
    }
    std::string dir_;
    int made_ = 0;
};

TEST_F(RendererProbe, TriesTheGpuOnlyWhereOneCanBe) {
    struct Case {
        const char* what;
        const char* named;
        const char* video;
        std::vector<std::string> entries;
        const char* alwaysSoftware;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"X11 without any device", nullptr, "x11", {}, nullptr, false},
        {"X11 with only a null device", nullptr, "x11", {"null", "dri/by-path/x"}, nullptr, false},
        {"X11 with a render node", nullptr, "x11", {"dri/renderD128"}, nullptr, true},
        {"Wayland with a card", nullptr, "wayland", {"dri/card0"}, nullptr, true},
        {"KMS/DRM with a card", nullptr, "kmsdrm", {"dri/card1"}, nullptr, true},
        {"X11 with the proprietary driver", nullptr, "x11", {"nvidia0"}, nullptr, true},
        {"a GPU, but software GL forced", nullptr, "x11", {"dri/renderD128"}, "1", false},
        {"a GPU, software GL forced off", nullptr, "x11", {"dri/renderD128"}, "0", true},
        {"a GPU, an empty setting", nullptr, "x11", {"dri/renderD128"}, "", true},
        {"a driver named by the player", "opengl", "x11", {}, nullptr, true},
        {"an empty name is no name", "", "x11", {}, nullptr, false},
        {"another system", nullptr, "windows", {}, nullptr, true},
        {"the dummy video driver", nullptr, "dummy", {}, nullptr, true},
        {"no video driver known", nullptr, nullptr, {}, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(engine::Window::acceleratedWorthTrying(c.named, c.video, devices(c.entries),
                                                         c.alwaysSoftware),
                  c.expected);
    }
}

TEST_F(RendererProbe, AMissingDeviceFolderMeansNoGpu) {
    EXPECT_FALSE(
        engine::Window::acceleratedWorthTrying(nullptr, "x11", dir_ + "/no/such/dev", nullptr));
}

}  // namespace
