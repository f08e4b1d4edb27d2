#pragma once
// The crystal-sharing interfaces of the AFC and cap-ID items and the drivers that push one
// RAT's crystal result to the other RATs that need it, in the fixed order GSM/EDGE, WCDMA,
// TD-SCDMA, LTE, C2K. A failing push ends the driver and passes to the item. Also the
// calibration-item checksum that the phone computes after a calibration run.

#include <cstdint>
#include <functional>

#include "foundation/status/quor_status.h"
#include "handle/item_handle_view.h"

namespace QUORCalibrationLibrary {

class IMultiRatBasedAfcCalibrationInterface {
  public:
    virtual uint32_t GetTargetHandle() = 0;
    virtual bool NeedSyncToGge() = 0;
    virtual bool NeedSyncToWcdma() = 0;
    virtual bool NeedSyncToTdscdma() = 0;
    virtual bool NeedSyncToLte() = 0;
    virtual bool NeedSyncToC2k() = 0;

  protected:
    ~IMultiRatBasedAfcCalibrationInterface() = default;
};

class IMultiRatAfcCalibrationInterface : public virtual IMultiRatBasedAfcCalibrationInterface {
  public:
    virtual void SyncAfcCalibrationDataToGge() = 0;
    virtual void SyncAfcCalibrationDataToWcdma() = 0;
    virtual void SyncAfcCalibrationDataToTdscdma() = 0;
    virtual void SyncAfcCalibrationDataToLte() = 0;
    virtual void SyncAfcCalibrationDataToC2k() = 0;
    void SyncMultiRatAfcSharedCalibrationData();

  protected:
    ~IMultiRatAfcCalibrationInterface() = default;
};

class IMultiRatCapIdCalibrationInterface : public virtual IMultiRatBasedAfcCalibrationInterface {
  public:
    virtual void SyncCapIdCalibrationDataToGge() = 0;
    virtual void SyncCapIdCalibrationDataToWcdma() = 0;
    virtual void SyncCapIdCalibrationDataToTdscdma() = 0;
    virtual void SyncCapIdCalibrationDataToLte() = 0;
    virtual void SyncCapIdCalibrationDataToC2k() = 0;
    void SyncMultiRatCapIdSharedCalibrationData();

  protected:
    ~IMultiRatCapIdCalibrationInterface() = default;
};

// A crystal result (initial AFC DAC, slope) calibrated on one RAT, written into another RAT's
// calibration-data sections and phone records through that RAT's AFC item. An item reaches
// the AFC items of RATs it cannot build without a cycle between the items (the WCDMA item and
// the GSM one build each other's) through the writer that RAT's items register once when the
// library is loaded; a test registers its own for a scope.
using AfcResultWriter =
    std::function<void(IItemHandle* owner, uint32_t handleId, uint16_t initialDac, double slope)>;
bool RegisterAfcResultWriter(E_RAT_INDEX_T rat, AfcResultWriter writer);
// Through the RAT's writer; a RAT without one fails with 3000 "AFC result writer of RAT <n>"
// in `status`, thrown.
void WriteAfcResultToRat(E_RAT_INDEX_T rat, IItemHandle* owner, uint32_t handleId,
                         uint16_t initialDac, double slope, CQuorErrorStatus& status);

class ScopedAfcResultWriter {
  public:
    ScopedAfcResultWriter(E_RAT_INDEX_T rat, AfcResultWriter writer);
    ~ScopedAfcResultWriter();
    ScopedAfcResultWriter(const ScopedAfcResultWriter&) = delete;
    ScopedAfcResultWriter& operator=(const ScopedAfcResultWriter&) = delete;

  private:
    E_RAT_INDEX_T m_rat;
    AfcResultWriter m_previous;
};

// Asks a phone that supports it to compute the checksum over its calibration items; the value
// is only logged. A failed command throws status code 34.
class CCalcCalItemCheckSumHelper {
  public:
    CCalcCalItemCheckSumHelper(IItemHandle* owner, uint32_t handleId);
    void Run();

  private:
    uint32_t m_handleId;
    S_MMRF_UE_CAPABILITY m_capability{};
};

}  // namespace QUORCalibrationLibrary
