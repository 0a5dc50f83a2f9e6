// The Windows suite's main. It holds lpsolve55.dll, the test bridge, for the
// whole run, so that the bridge's count of the models lp_solve holds lives
// across the tests' FreeLibrary of kestrix.dll, and after every test checks
// that the test left no more models open than it found: every test's host
// frees the plug-in at its end, whose DllMain must then delete every model.
#include <gtest/gtest.h>

#include <cstdio>

#include "reference_host.h"
#include "test_bridge.h"

namespace {

class no_model_left_open : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { at_start_ = test_bridge::open_models(); }
    // After the test's fixture, and with it its host, is gone.
    void OnTestEnd(const ::testing::TestInfo &) override {
        EXPECT_EQ(test_bridge::open_models(), at_start_) << "models left open after the plug-in was freed";
    }
    int at_start_ = 0;
};

}  // namespace

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!LoadLibraryA("lpsolve55.dll") || !test_bridge::is_loaded()) {
        std::printf("lpsolve55.dll is not the test bridge: it has no bridge_open_models\n");
        return 2;
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(new no_model_left_open);
    int status = RUN_ALL_TESTS();

    // A model still open at process exit is the system's to reclaim: DllMain
    // leaves it, and the process ends with the suite's status.
    static kestrix_host::plugin *kept_to_exit = new kestrix_host::plugin;
    if (!kept_to_exit->call({"make_lp", 1, 1}).ok() || test_bridge::open_models() != 1) {
        std::printf("a model could not be left open for the process exit\n");
        return 1;
    }
    return status;
}
