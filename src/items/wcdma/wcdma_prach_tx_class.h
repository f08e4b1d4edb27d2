#pragma once
// CWcdmaPrachTxClass: the WCDMA PRACH Tx temperature compensation, carried per band between
// the phone's record "NVRAM_EF_UL1_TXPRACHTMCOMP_BAND<n>_LID" and the calibration-data file's
// section "WCDMA BAND<n> PRACH TX Temperature Compensation". It calibrates nothing: its
// calibration steps are empty, and the calibration-data operations move the table (three PA
// modes of eight compensations in 1/32 dB) as the item "PRACH Tx Temperature Compensation".
//
// A band is held once it was read from the phone or its section was imported, and only held
// bands are exported or written. A write reads the band's record first and overlays the held
// compensations on it, so that every byte outside them keeps the phone's value. The
// operations answer 0 or 1 (the failure recorded in the item's error status); none throws.

#include <cstdint>
#include <string>
#include <vector>

#include "items/base/wcdma/wcdma_prach_tx_interface.h"
#include "platform/quor_core_wcdma_prach_records.h"

namespace QUORCalibrationLibrary {

class CWcdmaPrachTxClass : public IWcdmaPrachTxInterface {
  public:
    CWcdmaPrachTxClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CWcdmaPrachTxClass() override;

    const char* GetClassName() const override { return "CWcdmaPrachTxClass"; }

    void StartCheck() override {}
    void StartCalibration() override {}
    void PopulateInitialValues() override {}
    void WriteCalibrationData() override {}

    int32_t ReadFromTarget(void* mask) override;
    int32_t WriteToTarget(void* mask) override;
    int32_t ImportFromFile(void* file, const char* mask) override;
    int32_t ExportToFile(void* file, const char* mask) override;
    bool IsSectionExist(void* file, const char* mask) override;
    int32_t GetCalDataItemInfo(const char** name, const char** category, const char** description,
                               uint32_t* reserved) override;

    bool IsHeld(uint32_t bandIndex) const { return m_bands[bandIndex].held; }
    const WcdmaPrachTempCompTable& Table(uint32_t bandIndex) const {
        return m_bands[bandIndex].table;
    }

  private:
    struct Band {
        std::string lid;
        std::string section;
        bool held = false;
        WcdmaPrachTempCompTable table{};
        std::vector<uint8_t> record;
    };

    bool IsPhoneBand(uint32_t bandIndex) const;
    // A record image of the phone's length for every band the phone has, allocated once.
    bool PrepareRecords();
    bool ReadRecord(uint32_t bandIndex);
    bool WriteRecord(uint32_t bandIndex);
    // Runs a data operation: false when it failed or threw (the failure already recorded).
    bool Succeeded(const char* operation, const std::function<bool()>& body);

    std::vector<Band> m_bands;
};

}  // namespace QUORCalibrationLibrary
