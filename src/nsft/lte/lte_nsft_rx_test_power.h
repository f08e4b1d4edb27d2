#pragma once
// The downlink power of an RX step: by its test type the RSSI, BER or BER-and-RSSI power list
// of the test case, of the paths its antenna mask names (both, RXD, else RXM), entry
// powerStep; the SNR sensitivity step takes the case's list-mode sensitivity level. Two
// forms that differ in the type name they report and in how many entries a list may hold.

#include <cstddef>
#include <cstdint>

#include "foundation/status/quor_status.h"
#include "nsft/lte/lte_nsft_test_case.h"

namespace QUORCalibrationLibrary {

struct LteNsftRxPowerForm {
    const char* typeName;  // named in the 3000 of an unknown step type
    size_t listCapacity;   // entries a power list can hold (0: as many as it has)
};
// The list-mode form reads fixed tables of one segment's five steps.
inline constexpr LteNsftRxPowerForm kLteRxPowerListMode{"LteRxTestKpiType", 5};
inline constexpr LteNsftRxPowerForm kLteRxPowerTraditional{"E_LTE_RX_KPI_V7", 0};

// dBm. An unknown type, or a powerStep outside the list, fills `status` with 3000, logs it
// and throws a copy.
float GetRxTestPower(uint32_t logId, const LteNsftTestCase& testCase, const LteNsftRxStepKey& step,
                     const LteNsftRxPowerForm& form, CQuorErrorStatus& status);
// The same on a record that keeps its power lists and its SNR step's power on their own.
float GetRxTestPower(uint32_t logId, const LteNsftRxStepCommand& lists, float snrPower,
                     const LteNsftRxStepKey& step, const LteNsftRxPowerForm& form,
                     CQuorErrorStatus& status);

}  // namespace QUORCalibrationLibrary
