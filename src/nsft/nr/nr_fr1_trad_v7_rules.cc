#include "nsft/nr/nr_fr1_trad_v7_rules.h"

#include <algorithm>

#include "items/base/nr/nr_utility_class.h"

namespace QUORCalibrationLibrary {

void SortTradTestCases(NrNsftTestCaseList& testCases) {
    // std::list::sort is stable: by band first, then by duplex keeps the band order inside
    // each duplex group.
    testCases.sort(
        [](const NrNsftTestCase& a, const NrNsftTestCase& b) { return a.bandNo < b.bandNo; });
    testCases.sort([](const NrNsftTestCase& a, const NrNsftTestCase& b) {
        return !CNrUtilityClass::IsTddBand(a.bandNo) && CNrUtilityClass::IsTddBand(b.bandNo);
    });
}

void NrToleratedError::Reset() {
    m_error = CQuorErrorStatus();
    m_error.SetRatItemMode(RAT_INDEX_NR, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL);
    m_error.SetError(kNone, "");
}

void NrToleratedError::Keep(const CQuorErrorStatus& error) {
    if (!Holds()) {
        m_error = error;
    }
}

void NrToleratedError::ThrowIfHeld(CQuorErrorStatus& itemStatus) const {
    if (Holds()) {
        itemStatus = m_error;
        throw CQuorErrorStatus(itemStatus);
    }
}

uint16_t NrSnrField(long snrDb) {
    // Mends a wrap: a negative SNR would read as tens of thousands of dB; it is held at 0.
    return static_cast<uint16_t>(std::clamp<long>(snrDb, 0, 65535));
}

NrToleratedThrow ToleratedThrowOf(std::exception_ptr thrown, const CQuorErrorStatus& owner,
                                  const std::string& routeTest) {
    try {
        std::rethrow_exception(thrown);
    } catch (const CQuorErrorStatus& status) {
        return {status, status.GetStatusText()};
    } catch (...) {
        NrToleratedThrow kept{owner, "Tool - Tool flow exception, please contact tool owner"};
        kept.error.SetError(3000, routeTest.c_str());
        return kept;
    }
}

}  // namespace QUORCalibrationLibrary
