#pragma once
// ICalibrationInterface: the base of every calibration item and its one driver. RunCalibration
// reads the retry settings, raises Start and Success, runs the item's steps in a fixed order,
// retries a failed attempt, holds the shared instrument while the item measures, writes the
// results once, and turns every failure into a report to the caller and the result 1. The
// item supplies the steps.

#include <cstdint>

#include "items/base/common_interface.h"

namespace QUORCalibrationLibrary {

// The settings every driver reads from "ShareLibrary Settings".
inline constexpr const char kShareLibrarySettings[] = "ShareLibrary Settings";
inline constexpr const char kBypassAllChecksKey[] = "by_pass_all_FHC_NSFT_checking_flow";

// A retry count read from the CFG file: a negative value counts as 0, so that the item runs
// once rather than not at all; a count whose tries no longer fit an int (kMaxRetryCount), or a
// value that is no integer, fails with the CFG's 1002 through `status`, naming the section and
// the key.
int32_t ReadRetryCount(IItemHandle& owner, const char* section, const char* key,
                       CQuorErrorStatus& status);
// An integer of the CFG file; the default when the run has no CFG file.
int32_t ReadCfgInteger(IItemHandle& owner, const char* section, const char* key, int32_t fallback);

// Marks the sync phase of an attempt with the item's class name and, when needed, takes the
// instrument lock; a refused lock fills `status` (5001, "VANTIX_Instrument_LOCK_r") and throws
// it. The mark's own result is not an error of the item.
void MarkSyncAndLock(ICommonInterface& item, bool lock, E_ITEM_INDEX_T lockItem,
                     CQuorErrorStatus& status);
// The instrument unlock; harmless when the lock was not taken.
void ReleaseInstrument(uint32_t handleId);

class ICalibrationInterface : public ICommonInterface {
  public:
    ICalibrationInterface(IItemHandle* owner, uint32_t handleId);

    // 0 when the item succeeded, 1 when it failed (already reported). Without the instrument
    // no sync phase is marked and no lock taken.
    virtual uint32_t RunCalibration(bool useInstrument);
    // Parses the configuration only; 0 or 1.
    virtual uint32_t RunCheck();
    // Run by the callers before the driver, never by it.
    virtual void PreCalibration() {}
    virtual void PostCalibration() {}
    virtual void StartCalibration() = 0;
    virtual void StartRetry();
    virtual void ParseCalibrationConfig() = 0;
    virtual void PopulateInitialValues() = 0;
    virtual void WriteCalibrationData() = 0;
    // The calibration-data operations; an item that takes part overrides them.
    virtual int32_t ReadFromTarget(void*) { return 0; }
    virtual int32_t WriteToTarget(void*) { return 0; }
    virtual int32_t ImportFromFile(void*, const char*) { return 0; }
    virtual int32_t ExportToFile(void*, const char*) { return 0; }
    virtual bool IsSectionExist(void*, const char*) { return false; }
    virtual int32_t GetCalDataItemInfo(const char**, const char**, const char**, uint32_t*) {
        return 0;
    }

    uint32_t GetResultCode() const { return m_resultCode; }

    void ParseCalibrationConfigWithTimeSpan();
    void PopulateInitialValuesWithTimeSpan();
    void StartCalibrationWithTimeSpan();
    void StartRetryWithTimeSpan();
    // WriteCalibrationData, then the calibration-data file is saved.
    void WriteCalibrationDataWithTimeSpan();

  protected:
    uint32_t m_resultCode = 0;
    uint32_t m_reserved = 0;
};

}  // namespace QUORCalibrationLibrary
