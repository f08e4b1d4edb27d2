/*
 * Looks up the power of one Rx step in a table of member pointers, with the test type as row and
 * the path mask as column. The overload taking a test case only picks out its lists and SNR power
 * and hands on to the other, which does the checks. Bad input ends in Fail, so a returned value
 * always comes from the SNR argument or from an existing list entry.
 */
#include "nsft/lte/lte_nsft_rx_test_power.h"

#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kName[] = "QUORCalibrationLibrary::LteNsftRxTestStrategy::GetRxTestPower";

using PowerList = std::vector<float> LteNsftRxStepCommand::*;
// By test type 0 RSSI, 1 BER, 2 BER and RSSI; then both paths, RXM, RXD.
constexpr PowerList kLists[3][3] = {
    {&LteNsftRxStepCommand::rssiBothPower, &LteNsftRxStepCommand::rssiRxmPower,
     &LteNsftRxStepCommand::rssiRxdPower},
    {&LteNsftRxStepCommand::berBothPower, &LteNsftRxStepCommand::berRxmPower,
     &LteNsftRxStepCommand::berRxdPower},
    {&LteNsftRxStepCommand::bothBothPower, &LteNsftRxStepCommand::bothRxmPower,
     &LteNsftRxStepCommand::bothRxdPower},
};

// Only the low two bits count, and a mask of 0 falls to RXM just as 1 does.
size_t PathSet(uint32_t mask) {
    if ((mask & 3) == 3) {
        return 0;
    }
    return (mask & 2) != 0 ? 2 : 1;
}

[[noreturn]] void Fail(uint32_t logId, CQuorErrorStatus& status, const std::string& detail) {
    status.SetError(3000, detail.c_str());
    LogError(logId, "%s() %s", kName, status.GetStatusText());
    throw status;
}

}  // namespace

float GetRxTestPower(uint32_t logId, const LteNsftTestCase& testCase, const LteNsftRxStepKey& step,
                     const LteNsftRxPowerForm& form, CQuorErrorStatus& status) {
    return GetRxTestPower(logId, testCase.rx.step, static_cast<float>(testCase.rx.sensitivity[4]),
                          step, form, status);
}

float GetRxTestPower(uint32_t logId, const LteNsftRxStepCommand& lists, float snrPower,
                     const LteNsftRxStepKey& step, const LteNsftRxPowerForm& form,
                     CQuorErrorStatus& status) {
    // Must come before the lookup, because kLists has no row for type 3.
    if (step.rxTestType == kLteRxSnrSensitivity) {
        return snrPower;
    }
    if (step.rxTestType > kLteRxBerAndRssi) {
        Log(logId, "LteNsftRxTestStrategy::GetRxTestPower : type error:(%d).",
            static_cast<int>(step.rxTestType));
        Fail(logId, status, ErrorDetailInvalidEnum(form.typeName));
    }
    const std::vector<float>& list = lists.*kLists[step.rxTestType][PathSet(step.powerListKind)];
    // With a capacity of 5, powerStep 5 is refused even when the list holds eight entries.
    const bool inTable = form.listCapacity == 0 || step.powerStep < form.listCapacity;
    if (!inTable || step.powerStep >= list.size()) {
        Fail(logId, status, ErrorDetailIndexOutOfRange("powerStep"));
    }
    return list[step.powerStep];
}

}  // namespace QUORCalibrationLibrary
