/*
 * Lets tests drive the shared FR1 stages with a plain ini section as input. The loader fills Tx
 * and Rx test cases through one common template, while the other two classes return 0 and leave
 * the steps as they are. A test can choose the result of the frequency stage through a public
 * field.
 */
#pragma once
// The framework's own slots of the shared LTE/NR FR1 stages, as small as the tests need: the
// loader reads a case's band, duplex mode ("Duplex", 1 FDD), "SCS", "Bandwidth" (a list),
// "MCS" (which lowers the step count to its number of values) and both frequencies from the
// section; the step generator's and the optimiser's own orders do nothing.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "nsft/lte_nr/lte_nr_fr1_setting_loader.h"
#include "nsft/lte_nr/lte_nr_fr1_step_generator.h"
#include "nsft/lte_nr/lte_nr_sequence_optimizer.h"

namespace QUORCalibrationLibrary {
namespace lte_nr_testing {

class SectionKeyLoader : public LteNrFr1SettingLoader {
  public:
    using LteNrFr1SettingLoader::LteNrFr1SettingLoader;
    // Reads nothing and leaves both test case lists as they came; the work is done in the section
    // hooks below.
    int LoadSetting(const uint8_t*, TestSettings&, TIniFile*, CommonTestInfo&, TxTestcases&,
                    RxTestcases&) override {
        return 0;
    }
    int ParseTestcaseTxBand(TIniFile* cfg, const char* section, TxTestcase& testcase,
                            TestSettings&) override {
        return Band(cfg, section, testcase);
    }
    int ParseTestcaseRxBand(TIniFile* cfg, const char* section, RxTestcase& testcase,
                            TestSettings&) override {
        return Band(cfg, section, testcase);
    }
    // The step count is both input and output, and the three lists are appended to, not cleared.
    // With a count of 4 and an MCS key that reads as 2, the count becomes 2, with mcs 0 and 1,
    // offsets 0 and 10, and both lengths 255.
    uint32_t ParseTestcaseTxStepMeasurementSetting(TestSettings&, TIniFile* cfg,
                                                   const char* section, int& stepCount,
                                                   std::vector<uint8_t>& mcs,
                                                   std::vector<uint16_t>& offsets,
                                                   std::vector<uint16_t>& lengths) override {
        if (cfg->KeyExists(section, "MCS")) {
            // Taking the smaller value means the key can never raise the caller's count.
            stepCount = std::min(stepCount, cfg->ReadInteger(section, "MCS", 0));
        }
        for (int k = 0; k < stepCount; ++k) {
            mcs.push_back(static_cast<uint8_t>(k));
            offsets.push_back(static_cast<uint16_t>(10 * k));
            lengths.push_back(255);
        }
        return 0;
    }
    uint32_t ParseTestcaseFrequency(TestSettings&, TIniFile* cfg, const char* section, uint16_t,
                                    uint32_t& uplink, uint32_t& downlink) override {
        // Both frequencies are written before the result is returned, so they are filled in even
        // when a test has chosen a nonzero result.
        uplink = static_cast<uint32_t>(cfg->ReadInteger(section, "Uplink Frequency", 0));
        downlink = static_cast<uint32_t>(cfg->ReadInteger(section, "Downlink Frequency", 0));
        return frequencyResult;
    }
    // Returned unchanged by ParseTestcaseFrequency; set it before loading to see how the caller
    // handles another result.
    uint32_t frequencyResult = 0;

  private:
    // A template serves both test case types, which only need to have the same field names.
    template <class Testcase>
    int Band(TIniFile* cfg, const char* section, Testcase& testcase) {
        testcase.bandNo = static_cast<uint16_t>(cfg->ReadInteger(section, "Band", 0));
        // A missing key means 1 here, unlike the other numbers, which fall back to 0.
        testcase.duplexMode = static_cast<uint8_t>(cfg->ReadInteger(section, "Duplex", 1));
        testcase.scs = static_cast<uint16_t>(cfg->ReadInteger(section, "SCS", 0));
        int32_t values[8] = {};
        // The 8 is the size of the array above and must change together with it. The temporary
        // string lives until the call has returned, so passing its c_str() is valid.
        const int count =
            cfg->StringToIntArray(cfg->ReadString(section, "Bandwidth", "").c_str(), values, 8);
        for (int i = 0; i < count; ++i) {
            // Entries are narrowed to 8 bits, so a value above 255 would wrap: 400 would be stored
            // as 144.
            testcase.bandwidthList.push_back(static_cast<uint8_t>(values[i]));
        }
        return 0;
    }
};

class StepGeneratorStandIn : public LteNrFr1StepGenerator {
  public:
    using LteNrFr1StepGenerator::LteNrFr1StepGenerator;
    int GenerateStep(CommonTestInfo&, TestSettings&, TxTestcases&, RxTestcases&,
                     TestSteps&) override {
        return 0;
    }
};

class OptimizerStandIn : public LteNrFr1SequenceOptimizer {
  public:
    using LteNrFr1SequenceOptimizer::LteNrFr1SequenceOptimizer;
    // The steps keep the order in which they arrive.
    int OptimizeStepSequence(CommonTestInfo&, TestSettings&, TxTestcases&, RxTestcases&,
                             TestSteps&) override {
        return 0;
    }
};

}  // namespace lte_nr_testing
}  // namespace QUORCalibrationLibrary
