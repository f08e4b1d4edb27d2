#pragma once
// The configuration steps both DPD smart-characterisation generations share: the RF KPI
// common settings, the test-case sections and how each attaches to the test tree, and the
// check that every band has something to measure. Each step logs on the item's handle and
// fails through the item's error status with the item's code.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"
#include "lab/dpd_smart/dpd_smart_rules.h"
#include "lab/smart/mmrf_smart_char_util.h"
#include "lab/smart/smart_char_test_case.h"

namespace QUORCalibrationLibrary {
namespace dpd_smart {

// The RF KPI common settings of a setting (V9) or of the item (V8); limits per LUT.
struct DpdRfKpiSettings {
    uint32_t performanceCheckSwitch = 0;
    uint32_t startCalTimeoutMs = 90000;
    int32_t retryCount = 0;
    uint16_t testAverageCount = 1;
    uint16_t spurAverageCount = 1;
    int16_t spurExpectedPower = 0;
    int16_t spurMixerLevelOffset = 0;
    uint16_t spurRbwKhz = 0;
    uint16_t spurVbwKhz = 0;
    uint16_t spurSweepTimeMs = 0;
    uint16_t desenseMeasCount = 1;
    uint16_t desenseReportPeriod = 1;
    double desenseBerCriterion = 0.03;
    uint16_t desenseDelay = 500;
    double spurFlScale[2] = {};
    double spurFrScale[2] = {};
    double spurFlOffset[6][2] = {};
    double spurFrOffset[6][2] = {};
    uint8_t tddCurrentMeasMode = 0;
    uint8_t tddConfig = 3;
    uint8_t tddSfConfig = 7;
    double powerTolerance[kLuts] = {};
    double eutraSpec[kLuts] = {};
    double utra1Spec[kLuts] = {};
    double utra2Spec[kLuts] = {};
    double semMarginSpec[4][kLuts] = {};
    double evmSpec[kLuts] = {};
    double currentSpec[kLuts] = {};
    double spurSpec[kLuts] = {};
    double desenseSpec[kLuts] = {};
};

// What a step needs of its item.
struct DpdItemContext {
    TIniFile* cfg;
    CQuorErrorStatus* status;
    uint32_t handleId;
    bool lte;
    const char* ratName;  // "LTE" or "NR"
};

// Logs the line as an error and throws the item's status with the code and the line.
[[noreturn]] void FailItem(const DpdItemContext& item, int32_t code, const std::string& line);
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Logs the database answer's error counts and texts (each bounded by its field) and fails 4005
// "pa_err_cnt != 0 or vpa_err_cnt != 0" when either count is not 0.
void CheckDbErrorTexts(const DpdItemContext& item, int paErrCnt, int vpaErrCnt,
                       const char (*paTexts)[70], const char (*vpaTexts)[32], int textCount);

// The values of a list key of a DPD data section: at most `limit` kept; a count other than
// `required` fails 2002 with "Number of %s is not equal to %d @ [%s]".
std::vector<double> ReadDataList(const DpdItemContext& item, TIniFile& ini,
                                 const std::string& section, const std::string& key,
                                 const char* fallback, size_t limit, size_t required);
// The eight supply levels of a dc2dc key of a DPD data section; fewer than eight tokens or a
// token that is no level text "0.1V" to "5.2V" fails 2002.
void ReadDataDc2dc(const DpdItemContext& item, TIniFile& ini, const std::string& section,
                   const std::string& key, const char* fallback, uint8_t (&levels)[kSubBands]);

// The common settings of `section`. V9 (`v9`): seven limits per list, the spur sweep time and
// the TDD keys, a short de-sense list only warned about; V8: six limits, every short list
// refused. The start-calibration time-out is read from `timeoutSection`.
void ReadRfKpiSettings(const DpdItemContext& item, const std::string& section,
                       const std::string& timeoutSection, bool v9, DpdRfKpiSettings* settings);

// The name of test case n's section (a two-carrier case's when `cca`).
using TestCaseSectionName = std::function<std::string(uint16_t n, bool cca)>;

// The test cases of `commonSection`'s item: the sections `sectionOf` names for n 1 to 256 and,
// LTE with "Enable 2UL CCA NSFT", its two-carrier sections for n 1 to 32, read by the utility
// and attached to the tree. An LTE case on a TDD band takes the TDD settings. A segment that
// would take more than 256 cases fails 1002.
void ReadTestCases(const DpdItemContext& item, CMmrfSmartCharUtil& util,
                   const std::string& commonSection, const TestCaseSectionName& sectionOf,
                   const DpdRfKpiSettings& settings, const char* sectionLogName,
                   std::vector<DpdTestBand>* tree, std::vector<SmartCharTestCase>* cases);

// Calls `parse` (section, case number, CCA) for every test-case section that exists, as
// ReadTestCases walks them.
void ForEachTestCaseSection(const DpdItemContext& item, const std::string& commonSection,
                            const TestCaseSectionName& sectionOf,
                            const std::function<void(const std::string&, uint16_t, bool)>& parse);

// Attaches case `index` (numbered `number` in the CFG) to its band's segments, logs each
// attachment and keeps the segment index in the case; a full segment fails 1002.
void AttachTestCase(const DpdItemContext& item, uint16_t index, uint16_t number,
                    std::vector<DpdTestBand>* tree, std::vector<SmartCharTestCase>* cases);

// Every band needs an enabled power step; one with no current step is warned about (V9) or
// refused (V8, `currentRequired`).
void CheckTestCases(const DpdItemContext& item, const std::vector<DpdTestBand>& tree,
                    const std::vector<SmartCharTestCase>& cases, bool currentRequired);

// The words of a list text (anything but letters, digits, signs and points separates), at
// most `count`.
std::vector<std::string> WordsOf(TIniFile& file, const std::string& text, size_t count);

}  // namespace dpd_smart
}  // namespace QUORCalibrationLibrary
