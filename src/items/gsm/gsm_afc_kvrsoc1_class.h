#pragma once
// CGsmAfcKvrsoc1Class: the GSM AFC item of phones whose SoC drives the crystal through a
// 33-step table. The phone measures the downlink frequency error at up to 33 AFC DAC codes of
// the initial-value INI; the item keeps the usable contiguous range of steps, stores the
// (DAC, error) table normalised to 900 MHz in the phone's crystal AFC record and the
// calibration-data file, and takes the initial AFC DAC and the slope from the first sign
// change of the error. The GSM AFC outputs (and their sharing) and the CAP ID settings come
// from the two bases, which share one GSM AFC part.

#include <cstdint>

#include "items/base/nvram_record_image.h"
#include "items/gsm/gsm_afc_class.h"
#include "items/gsm/gsm_cap_id_class.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

class CGsmAfcKvrsoc1Class : public virtual CGsmAfcClass, public virtual CGsmCapIdClass {
  public:
    CGsmAfcKvrsoc1Class(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);
    ~CGsmAfcKvrsoc1Class() override;

    const char* GetClassName() const override { return "CGsmAfcKvrsoc1Class"; }
    // Both items fail a command the same way: 4001 with its code.
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override {
        CGsmCapIdClass::PhoneCommandFailed(command, result);
    }
    using ICommonInterface::ErrorStatus;

    // The sharing of the AFC result is the GSM AFC item's.
    uint32_t GetTargetHandle() override;
    bool NeedSyncToGge() override;
    bool NeedSyncToWcdma() override;
    bool NeedSyncToTdscdma() override;
    bool NeedSyncToLte() override;
    bool NeedSyncToC2k() override;

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    void ArrangeCalibrationPlan(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override;
    using CGsmCapIdClass::ArrangeCalibrationPlan;
    // Only logs: the table is not measured in a fast-hopping sequence.
    virtual void EvaluateCalibrationResult();
    using CGsmCapIdClass::EvaluateCalibrationResult;

    // The table composed into the crystal AFC record and written; the duplicate check guards
    // every write.
    void WriteNvram();
    void Compose_crystalAfcData();

    const CrystalAfcTableEntry* CrystalAfcTable() const { return m_crystalAfcTable; }

  protected:
    bool IsFhcMode() const;

    CrystalAfcTableEntry m_crystalAfcTable[kCrystalAfcSteps] = {};
    NvramRecordImage m_crystalRecord;
};

}  // namespace QUORCalibrationLibrary
