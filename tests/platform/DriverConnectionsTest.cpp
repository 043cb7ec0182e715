// The driver's choice through the environment, made only while the process has one thread, and the
// software rasterizers' connections opened then and kept.
//
// Each case runs in a fresh process of this test binary (gtest's thread-safe death-test style
// starts the binary again), so that it begins with one thread whatever ran before it; the child
// exits with 0 when every expectation held and with the number of the first one that did not.
// gtest first: the X headers define None, a name gtest uses.
#include <gtest/gtest.h>

#include "platform/DriverConnections.h"
#include "platform/EnvironmentWhile.h"
#include "platform/GlxOffscreen.h"

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace zentra::platform {
namespace {

// A second thread that lives until the object goes.
class OtherThread {
public:
    OtherThread()
        : m_thread([this] {
              std::unique_lock<std::mutex> hold(m_lock);
              m_done.wait(hold, [this] { return m_stop; });
          }) {}
    ~OtherThread() {
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_stop = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_done;
    bool m_stop = false;
    std::thread m_thread;
};

std::string Value(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "(unset)";
}

class DriverChoice : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(DriverChoice, TheEnvironmentChangesOnlyWhileOneThreadRuns) {
    EXPECT_EXIT(
        {
            setenv("ZC_CHOICE_TEST", "before", 1);
            unsetenv("ZC_CHOICE_TEST_UNSET");
            if (ProcessThreadCount() != 1) std::exit(1);
            {
                const EnvironmentWhile set({{"ZC_CHOICE_TEST", "during"}, {"ZC_CHOICE_TEST_UNSET", "during"}});
                if (!set.Applied()) std::exit(2);
                if (Value("ZC_CHOICE_TEST") != "during" || Value("ZC_CHOICE_TEST_UNSET") != "during") std::exit(3);
            }
            // Restored: the value it had, and unset where it was unset.
            if (Value("ZC_CHOICE_TEST") != "before" || Value("ZC_CHOICE_TEST_UNSET") != "(unset)") std::exit(4);
            {
                const OtherThread other;
                if (ProcessThreadCount() != 2) std::exit(5);
                const EnvironmentWhile refused({{"ZC_CHOICE_TEST", "during"}, {"ZC_CHOICE_TEST_UNSET", "during"}});
                if (refused.Applied()) std::exit(6);
                if (Value("ZC_CHOICE_TEST") != "before") std::exit(7);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(DriverChoice, ConnectionsPreparedBeforeThreadsServeTheirRasterizerAfterwards) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no X display (run the tests under scripts/with-xvfb.sh)";
    }
    EXPECT_EXIT(
        {
            unsetenv("GALLIUM_DRIVER");
            PrepareDriverConnections(nullptr, {GlxDriver::kSoftpipe});
            Display* prepared = DriverConnection(nullptr, GlxDriver::kSoftpipe);
            if (prepared == nullptr) std::exit(1);
            const OtherThread other;
            // The kept connection, the same one, still softpipe's.
            if (DriverConnection(nullptr, GlxDriver::kSoftpipe) != prepared) std::exit(2);
            const std::unique_ptr<GlxOffscreen> softpipe = GlxOffscreen::Open(nullptr, GlxDriver::kSoftpipe, 16, 16);
            if (softpipe == nullptr) std::exit(3);
            if (softpipe->Renderer().rfind("softpipe", 0) != 0) std::exit(4);
            // One not prepared is not opened now: that would change the environment under the
            // other thread. Nothing was set meanwhile.
            if (DriverConnection(nullptr, GlxDriver::kLlvmpipe) != nullptr) std::exit(5);
            if (GlxOffscreen::Open(nullptr, GlxDriver::kLlvmpipe, 16, 16) != nullptr) std::exit(6);
            if (Value("GALLIUM_DRIVER") != "(unset)" || Value("LIBGL_ALWAYS_SOFTWARE") != "(unset)") std::exit(7);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(DriverChoice, AConnectionAskedForWhileOneThreadRunsIsOpenedThen) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no X display (run the tests under scripts/with-xvfb.sh)";
    }
    EXPECT_EXIT(
        {
            const std::unique_ptr<GlxOffscreen> llvmpipe = GlxOffscreen::Open(nullptr, GlxDriver::kLlvmpipe, 16, 16);
            if (llvmpipe == nullptr) std::exit(1);
            if (llvmpipe->Renderer().rfind("llvmpipe", 0) != 0) std::exit(2);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zentra::platform
