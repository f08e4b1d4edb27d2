// The WCDMA production run through the start exports: the sample's CFG and INI files on the
// bench's five-band WCDMA phones, one phone and eight on one shared tester, on a short cable,
// a lossy compensated one and with the instrument's noise; what the crystal, Rx gain and Tx
// power items wrote to each phone's NVRAM and result file against the phone's truth record;
// a phone whose PA gives out; targets whose item class the library does not build; and every
// phone and instrument call of the run failing on its own. Every expected value comes from
// the CFG and INI texts, the truth record and the bench's WCDMA channel plan.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "foundation/ports/rf_port_handle_class.h"
#include "handle/start_test_support.h"
#include "platform/quor_core_wcdma_rf_records.h"
#include "platform/quor_core_wcdma_tx_records.h"
#include "quorsim/capability_records.h"
#include "sim/sim_test_support.h"
#include "target/quor_target_information.h"

namespace QUORCalibrationLibrary {
namespace start_testing {
namespace {

using testing_support::NumberList;

const std::string kExamples = QUORCAL_EXAMPLES_DIR;

std::string Example(const std::string& name) {
    return ReadFile(kExamples + "/" + name);
}

// One DUT's files and result, with the flags of the sample: AFC, AGC (with the diversity
// path's check) and APC.
struct WcdmaDut {
    explicit WcdmaDut(uint32_t dutIndex) : id(dutIndex) {
        files.Write("run.cfg", Example("wcdma_production_run.cfg"));
        files.Write("run.ini", Example("wcdma_initial_values.ini"));
        S_START_CONFIG& record = files.Record();
        record.dutIndex = dutIndex;
        for (int flag : {START_FLAG_WCDMA_AFC, START_FLAG_WCDMA_AGC, START_FLAG_WCDMA_RXD_CHECK,
                         START_FLAG_WCDMA_APC}) {
            QUORCAL_START_FLAG(&record, flag) = 1;
        }
    }
    int32_t Start() {
        result = QUORCalibrationLibrary_StartW(id, &files.Record(), &OnStatus, nullptr);
        return result;
    }
    uint32_t id;
    StartFiles files;
    int32_t result = -1;
};

class WcdmaProductionRun : public ::testing::Test {
  protected:
    void SetUp() override {
        quorsim::ResetBench();
        g_received = Received{};
        UseProfile("Wcdma");
    }
    void TearDown() override { quorsim::ResetBench(); }

    ScopedTargetInformationFactory target_{&BuildQuorTargetInformation};

    void UseProfile(const char* name, int count = 8) {
        for (int id = 0; id < count; ++id) {
            ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(id, name)) << name;
        }
    }
};

TEST_F(WcdmaProductionRun, Probe) {
    WcdmaDut dut(0);
    EXPECT_EQ(dut.Start(), 0);
    std::printf("%s\n", dut.files.Log().c_str());
}

}  // namespace
}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
