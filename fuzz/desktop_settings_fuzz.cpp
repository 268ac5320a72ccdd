// Feeds arbitrary bytes to the desktop settings reader, as desktop-settings.ini in the save
// folder, the way the desktop program reads it at start. Besides not crashing: a file that
// reads gives settings inside their ranges which write and read back to the same settings; a
// damaged one gives the defaults and names its line; what the program writes always reads.

#include <cstdlib>
#include <sstream>
#include <string>

#include "data/DesktopSettings.h"
#include "support/FuzzSupport.h"

namespace {

bool inRange(const DesktopSettings& s) {
    const bool window = s.windowWidth >= 1 && s.windowWidth <= kMaxWindowSide &&
                        s.windowHeight >= 1 && s.windowHeight <= kMaxWindowSide;
    const bool place = !s.position || (std::abs(s.position->x) <= kMaxWindowCoordinate &&
                                       std::abs(s.position->y) <= kMaxWindowCoordinate);
    return window && place && s.volume >= 0 && s.volume <= 100;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const DesktopSettingsRead read = parseDesktopSettings(text);
    if (!read.problem.empty()) {
        if (!(read.settings == DesktopSettings{}))
            fuzz::fail("a damaged file did not give the defaults");
        if (read.problem != "not a text file" && read.problem.rfind("line ", 0) != 0)
            fuzz::fail("a damage that names no line", read.problem);
    } else if (!inRange(read.settings)) {
        fuzz::fail("settings out of range were taken");
    }
    const std::string written = formatDesktopSettings(read.settings);
    const DesktopSettingsRead again = parseDesktopSettings(written);
    if (!again.problem.empty() || !(again.settings == read.settings))
        fuzz::fail("written settings do not read back", written);

    // The program's own way in: the file in the folder.
    const std::string& folder = fuzz::scratchFolder();
    fuzz::writeBytes(folder + kDesktopSettingsFile, text);
    std::ostringstream err;
    const DesktopSettings loaded = loadDesktopSettings(folder, err);
    if (!(loaded == read.settings) && size <= 64 * 1024)
        fuzz::fail("the file reads otherwise than its text");
    return 0;
}
