#pragma once
// ITdscdmaCalibrationInterface: the base of every TD-SCDMA calibration item and its run
// driver. Each attempt parses, writes the initial values, resets the RF, calibrates, writes
// the calibration data and only then checks them, so data of a failing attempt stay on the
// phone. Only status codes are retried; any other failure ends the item with status 30.

#include <cstdint>
#include <functional>

#include "items/base/calibration_interface.h"
#include "items/base/rf_chip_id_output_interface.h"
#include "items/base/tdscdma/tdscdma_interface.h"

namespace QUORCalibrationLibrary {

inline constexpr const char kTdscdmaCommonSection[] = "TDSCDMA Common";

// Low and high UARFCN per NV band; 0 and 0 for an NV band the phone lacks.
struct TdscdmaNvFreqRangeRecord {
    uint16_t low[kTdscdmaNvBandCount];
    uint16_t high[kTdscdmaNvBandCount];
};

// Runs a step whose failure the item hands to the handle instead of throwing it: a thrown error
// status goes to the handle's error report, a status code to its status report, and the answer
// is false; true when the step ran through.
bool RunReportingToHandle(IItemHandle& owner, const std::function<void()>& step);

class ITdscdmaCalibrationInterface : public ICalibrationInterface,
                                     public ITdscdmaInterface,
                                     public IRfChipIdOutputInterface {
  public:
    ITdscdmaCalibrationInterface(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);
    ~ITdscdmaCalibrationInterface() override;

    using ICalibrationInterface::RunCalibration;
    // 0 when the item succeeded, 1 when it failed (already reported).
    virtual uint32_t RunCalibration();

    // [TDSCDMA Common] "TDSCDMA_BAND_CONFIG", or the legacy "TDSCDMA_BAND" whose bits 4 and 5
    // trade places, as the calibration band mask.
    void GetCalibrationBand();
    uint16_t GetCalibrationBandMask() const { return m_bandMask; }
    void Get_NvFreqRangeSupport(TdscdmaNvFreqRangeRecord* record) const;
    void OutputRfChipId(const char* section) override;
    // A failed phone command of a TD-SCDMA item: 4001 with the command and its code, logged as
    // an error.
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;

  protected:
    // RunReportingToHandle for this item, and the handle's error report of one of its
    // statuses.
    bool RunReportingToHandle(const std::function<void()>& step);
    void ReportErrorToHandle(const CQuorErrorStatus& status);

    uint16_t m_bandMask = 0;

  private:
    void RunAttempts();
    // The catch-all's end of a run: status code 30, its fatal line, the instrument freed.
    void EndUnhandled();
};

}  // namespace QUORCalibrationLibrary
