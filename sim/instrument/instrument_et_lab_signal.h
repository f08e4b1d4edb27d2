#pragma once
// Whether the phone sends what an older ET lab set-up names (instrument_et_lab_v2.cc): the
// band, carrier 0 at its frequency and, for a pair whose carrier 1 has RBs, carrier 1 at its
// frequency. Shared by the lab calibration's and the PA-bias tunings' measurements.

#include <string>

#include "platform/instrument_lte_et_lab_tuning_records.h"
#include "platform/instrument_lte_et_lab_v2_records.h"
#include "quorsim/etdpd.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

bool SendsWhatIsSetUp(const quorsim::etdpd::Transmission& tx, const S_LTE_ET_LAB_MEASURE& setup);
// The journal's fields of a lab tuning set-up (its kind and point).
std::string LabTuningSetupFields(const S_LTE_ET_LAB_TUNING_SETUP& setup);

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
