#pragma once
// One line of a stage's RF KPI report section of the eighth-generation ET smart
// characterisation: the candidate, its registers or GC, the test's allocation and powers, each
// measurement its sub-case asks for and the verdict of each.

#include <cstdint>
#include <string>

#include "lab/et_lab/mmrf_et_lab_tuning_v7_decision.h"
#include "lab/et_smart/et_smart_v8_band_table.h"

namespace QUORCalibrationLibrary {
namespace et_smart_v8 {

struct RfKpiLineContext {
    uint32_t stage = 0;
    std::string registers;  // the ten register columns of an ETM or PA-bias candidate
    uint8_t lut = 0;        // of the result's blank
    uint32_t modulationOrder = 0;
    bool desenseOptimize = false;  // the receivers are searched afterwards, not in this test
};

// The column titles of a stage's RF KPI lines: the GC stage's GC in place of the registers.
std::string RfKpiHeader(uint32_t stage);

std::string RfKpiReportLine(const RfKpiLineContext& context, const EtTestCase& testCase,
                            uint16_t subCase, const et_tuning::EtLabKpiResult& r);

}  // namespace et_smart_v8
}  // namespace QUORCalibrationLibrary
