// The LTE temperature log: sampled once when [tweaks] "LTE Temperature Log" is 1, never for any
// other value, refused with 3000 when asked for and no sensor item has registered, and a failed
// sample throws through.

#include <gtest/gtest.h>

#include <memory>

#include "nsft/lte/lte_nsft_base_temperature.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

// A counting sampler is registered in place of the sensor item, and the tests watch how
// LogLteTemperature uses it. The log reads its switch from the CFG, makes a sampler through the
// registered maker and samples once. The maker is a plain function pointer and the sampler belongs
// to the code under test, so both report through these file-level variables. SetUp clears them
// before registering the maker and TearDown puts the earlier maker back, so the order of the tests
// does not matter.
int g_samples = 0;
IItemHandle* g_sampledHandle = nullptr;
uint32_t g_sampledId = 0;
bool g_sampleFails = false;

class CountingSampler : public ILteTemperatureSampler {
  public:
    // Keeps a reference only, so the caller's status must outlive the sampler.
    explicit CountingSampler(CQuorErrorStatus& status) : status_(status) {}
    void DerivedSampleTemperature() override {
        ++g_samples;
        if (g_sampleFails) {
            // The error is set before the throw: the caller's status keeps 4001, and the thrown
            // object is a copy of it.
            status_.SetError(4001, "sensor");
            throw status_;
        }
    }

  private:
    CQuorErrorStatus& status_;
};

// The signature must match LteTemperatureSamplerMaker, since its address is what gets registered.
std::unique_ptr<ILteTemperatureSampler> MakeCounting(IItemHandle* handle, uint32_t id,
                                                     CQuorErrorStatus& status) {
    g_sampledHandle = handle;
    g_sampledId = id;
    return std::make_unique<CountingSampler>(status);
}

class LteTemperatureLogTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    void SetUp() override {
        MmrfPhoneTest::SetUp();
        g_samples = 0;
        g_sampledHandle = nullptr;
        g_sampledId = 0;
        g_sampleFails = false;
        // Registering returns the maker it replaces, which TearDown needs.
        previous_ = RegisterLteTemperatureSampler(&MakeCounting);
    }
    void TearDown() override {
        // The registration outlives the fixture, so leaving MakeCounting in place would reach
        // later tests in the same program.
        RegisterLteTemperatureSampler(previous_);
        MmrfPhoneTest::TearDown();
    }
    LteTemperatureSamplerMaker previous_ = nullptr;
    CQuorErrorStatus status_;
};

TEST_F(LteTemperatureLogTest, OnlyTheValueOneSamplesOnceOnTheRunsHandle) {
    // Only the number 1 switches the log on, and only in [tweaks]: the same key in another section
    // does nothing.
    const std::pair<const char*, int> cases[] = {
        {"[tweaks]\nLTE Temperature Log=1\n", 1},
        {"[tweaks]\nLTE Temperature Log=2\n", 0},
        {"[tweaks]\nLTE Temperature Log=0\n", 0},
        {"[tweaks]\nother=1\n", 0},
        {"[LTE NSFT Common Settings]\nLTE Temperature Log=1\n", 0},
    };
    for (const auto& [cfg, samples] : cases) {
        SCOPED_TRACE(cfg);
        UseCfg(cfg);
        // Calls add up in the global, so each row starts again from 0.
        g_samples = 0;
        LogLteTemperature(Handle(), id_, status_);
        EXPECT_EQ(g_samples, samples);
        // After the first row the handle and id still hold its values, so they prove something
        // only where a sample was taken.
        if (samples > 0) {
            EXPECT_EQ(g_sampledHandle, Handle());
            EXPECT_EQ(g_sampledId, id_);
        }
    }
}

TEST_F(LteTemperatureLogTest, ASwitchThatIsNotANumberIsRefusedByName) {
    UseCfg("[tweaks]\nLTE Temperature Log=on\n");
    try {
        LogLteTemperature(Handle(), id_, status_);
        FAIL() << "a switch that is not a number passed";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 1002);
        const std::string text = e.GetStatusText();
        EXPECT_NE(text.find("Section:[tweaks]"), std::string::npos) << text;
        EXPECT_NE(text.find("Keyword:LTE Temperature Log"), std::string::npos) << text;
        EXPECT_NE(text.find("value:on"), std::string::npos) << text;
    }
    // The bad switch is refused before a sampler gets to run.
    EXPECT_EQ(g_samples, 0);
}

TEST_F(LteTemperatureLogTest, AskedWithoutASensorItemFails3000AndAFailedSampleThrowsThrough) {
    UseCfg("[tweaks]\nLTE Temperature Log=1\n");
    // A null maker stands for a program in which no sensor item registered itself.
    RegisterLteTemperatureSampler(nullptr);
    try {
        LogLteTemperature(Handle(), id_, status_);
        FAIL() << "a log that was asked for passed without a sensor";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 3000);
    }
    // The caller's status carries the same code as the thrown one.
    EXPECT_EQ(status_.GetCode(), 3000);

    RegisterLteTemperatureSampler(&MakeCounting);
    g_sampleFails = true;
    // status_ still holds 3000 from the first half, so the second half gets a clean status.
    CQuorErrorStatus fresh;
    try {
        LogLteTemperature(Handle(), id_, fresh);
        FAIL() << "a failed sample passed";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 4001);
    }
    // One sample over both halves: the refusal took none, and the failed one is not repeated.
    EXPECT_EQ(g_samples, 1);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
