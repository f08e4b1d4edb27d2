#pragma once
// The phone steps every older LTE lab item takes around a test point: its PUSCH (the V2
// request in its lab form) and the stop of the RF test mode. Each logs as the item names
// itself and answers whether the step succeeded; the item fails with its own status.

#include <cstdint>

#include "lab/lte_lab/lte_apt_lab_bias_tuning_v2_rules.h"
#include "platform/checked_calls.h"
#include "platform/instrument_lte_et_lab_tuning_records.h"
#include "platform/instrument_lte_et_lab_v2_records.h"
#include "platform/quor_core_lte_2ulcca_records.h"

namespace QUORCalibrationLibrary {

class CRfPortHandleClass;

namespace lte_lab_v2 {

// The instrument's ET presetting for `band` (`cca`: the item tests two-carrier cases) and its
// ports switched to the band's cable loss.
void PresetInstrument(const CheckedCalls& calls, uint32_t handleId, uint16_t band, bool cca,
                      CRfPortHandleClass& ports);

// Starts the PUSCH. A refusal is logged with the phone's status hint, and the phone, which may
// have begun sending, is stopped again (that stop's own failure only logged): false.
bool ExecutePuschTxCmd(uint32_t handleId, const char* className,
                       const ErfTxPusch2UlRequest& request);
// The readings of a point whose PUSCH runs, with the SEM measurement of `setup` initiated: the
// supply current (with `measureCurrent`, logged against `currentLimit`), the SEM, then the
// ACLR, which `setup` is initiated again for. A failed call stops the test mode (its own
// failure only logged) and is rethrown; the caller stops the test mode after a good reading.
apt_lab_bias_v2::PointReading ReadTuningPoint(const CheckedCalls& calls, uint32_t handleId,
                                              S_LTE_ET_LAB_TUNING_SETUP* setup, bool measureCurrent,
                                              float currentLimit);
// Stops the RF test mode; false after logging the phone's result.
bool StopTestMode(uint32_t handleId, const char* className);
// The stop on a failure path: its own failure is only logged, the first failure stands.
void StopAfterFailure(uint32_t handleId);

}  // namespace lte_lab_v2
}  // namespace QUORCalibrationLibrary
