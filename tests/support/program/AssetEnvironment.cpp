// Linked into every test program: a program started by hand (not through ctest) finds the
// generated assets the same way ctest hands them over, so both runs see the same pictures.

#include <cstdlib>

namespace {

const bool kAssetsKnown = [] {
    setenv("VARDELUNE_ASSETS", VARDELUNE_TEST_ASSETS, 0);  // ctest's own value wins
    return true;
}();

}  // namespace
