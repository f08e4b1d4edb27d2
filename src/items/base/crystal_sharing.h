#pragma once
// The crystal-sharing interfaces of the AFC and cap-ID items and the drivers that push one
// RAT's crystal result to the other RATs that need it, in the fixed order GSM/EDGE, WCDMA,
// TD-SCDMA, LTE, C2K, through the result writers each RAT registers. A failing push ends the
// driver and passes to the item. Also the
// calibration-item checksum that the phone computes after a calibration run.

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"
#include "handle_view/status_code.h"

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

// The line each push logs, by the RAT it goes to ("CLteAfcClass::SyncAfcCalibrationDataToWcdma()").
struct CrystalSharePushLines {
    const char* gge;
    const char* wcdma;
    const char* tdscdma;
    const char* lte;
    const char* c2k;
};

// Who shares a crystal result: its own RAT (which gets no push), the lines its pushes log,
// where the pushes go and the status a RAT without a writer fails in. `leaveOwnMode`, when
// set, holds the phone outside the item's own mode for as long as the RAT it is given writes;
// it answers null for a RAT that needs no change.
struct CrystalShare {
    E_RAT_INDEX_T ownRat;
    const CrystalSharePushLines* pushLines;
    IItemHandle* owner;
    uint32_t handleId;
    CQuorErrorStatus* status;
    std::function<std::shared_ptr<void>(E_RAT_INDEX_T rat)> leaveOwnMode;
};

class IMultiRatAfcCalibrationInterface : public virtual IMultiRatBasedAfcCalibrationInterface {
  public:
    // The AFC result to each RAT that needs it, in the fixed order, by that RAT's push below.
    void SyncMultiRatAfcSharedCalibrationData(const CrystalShare& share, uint16_t initialDac,
                                              double slope);
    // The pushes. Unless an item gives its own, each logs its line and, inside the driver,
    // writes the result being shared through the RAT's AFC result writer (the item's own RAT
    // only logs).
    virtual void SyncAfcCalibrationDataToGge();
    virtual void SyncAfcCalibrationDataToWcdma();
    virtual void SyncAfcCalibrationDataToTdscdma();
    virtual void SyncAfcCalibrationDataToLte();
    virtual void SyncAfcCalibrationDataToC2k();

  protected:
    ~IMultiRatAfcCalibrationInterface() = default;

  private:
    void PushSharedResult(E_RAT_INDEX_T rat, const char* CrystalSharePushLines::*line);

    // The result the driver is sharing, while it runs.
    const CrystalShare* m_sharing = nullptr;
    uint16_t m_sharedDac = 0;
    double m_sharedSlope = 0.0;
};

class IMultiRatCapIdCalibrationInterface : public virtual IMultiRatBasedAfcCalibrationInterface {
  public:
    // The CAP ID to each RAT that needs it, through that RAT's CAP ID result writer.
    void SyncMultiRatCapIdSharedCalibrationData(const CrystalShare& share, int32_t capId);

  protected:
    ~IMultiRatCapIdCalibrationInterface() = default;
};

// A crystal result calibrated on one RAT, written into another RAT's calibration-data sections
// and phone records through that RAT's own item: an AFC result (initial AFC DAC, slope) through
// its AFC item, a CAP ID through its CAP ID item. No item knows another RAT's items: each RAT's
// writers are registered once when the library is loaded; a test registers its own for a
// scope.
using AfcResultWriter =
    std::function<void(IItemHandle* owner, uint32_t handleId, uint16_t initialDac, double slope)>;
using CapIdResultWriter = std::function<void(IItemHandle* owner, uint32_t handleId, int32_t capId)>;
bool RegisterAfcResultWriter(E_RAT_INDEX_T rat, AfcResultWriter writer);
bool RegisterCapIdResultWriter(E_RAT_INDEX_T rat, CapIdResultWriter writer);
// Through the RAT's writer; a RAT without one fails with 3000 "AFC result writer of RAT <n>"
// (or "CAP ID result writer of RAT <n>") in `status`, thrown.
void WriteAfcResultToRat(E_RAT_INDEX_T rat, IItemHandle* owner, uint32_t handleId,
                         uint16_t initialDac, double slope, CQuorErrorStatus& status);
void WriteCapIdResultToRat(E_RAT_INDEX_T rat, IItemHandle* owner, uint32_t handleId, int32_t capId,
                           CQuorErrorStatus& status);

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

class ScopedCapIdResultWriter {
  public:
    ScopedCapIdResultWriter(E_RAT_INDEX_T rat, CapIdResultWriter writer);
    ~ScopedCapIdResultWriter();
    ScopedCapIdResultWriter(const ScopedCapIdResultWriter&) = delete;
    ScopedCapIdResultWriter& operator=(const ScopedCapIdResultWriter&) = delete;

  private:
    E_RAT_INDEX_T m_rat;
    CapIdResultWriter m_previous;
};

// Asks a phone that supports it to compute the checksum over its calibration items; the value
// is only logged. Run gives 0; a failed command is logged and thrown as status code 34
// ("General: Calibration item check sum failed"), which ends the run.
class CCalcCalItemCheckSumHelper {
  public:
    CCalcCalItemCheckSumHelper(IItemHandle* owner, uint32_t handleId);
    int32_t Run();

  private:
    uint32_t m_handleId;
    S_MMRF_UE_CAPABILITY m_capability{};
};

}  // namespace QUORCalibrationLibrary
