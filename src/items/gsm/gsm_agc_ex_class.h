#pragma once
// CGsmAgcExClass: the Rx path-loss item for phones that take their whole path-loss table in
// one command. Its six-byte entries have a field for every LNA mode of the base, so the Middle
// Sawless offsets are measured, kept and written here. Everything but the table and its
// exchange with the phone is the base's.

#include "items/gsm/gsm_agc_class.h"
#include "items/gsm/gsm_rx_path_loss_table.h"

namespace QUORCalibrationLibrary {

class CGsmAgcExClass : public CGsmAgcClass {
  public:
    CGsmAgcExClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CGsmAgcExClass() override;

    const char* GetClassName() const override { return "CGsmAgcExClass"; }

    void PartialUpdateByBandCalibrated() override;
    // A failed read leaves the phone's table as it was and skips the partial update.
    void ReadNvramForPartialUpdate() override;
    void WriteNvram(uint8_t flag) override;
    uint16_t GetMaxArfcn(uint32_t band, uint32_t entry) override;
    void SetMaxArfcn(uint32_t band, uint32_t entry, uint16_t value) override;
    int8_t GetPathLoss(uint32_t band, uint32_t mode, uint32_t entry) override;
    void SetPathLoss(uint32_t band, uint32_t mode, uint32_t entry, int8_t value) override;

  protected:
    bool HoldsLnaMode(uint32_t mode) const override;

    RxPathLossTable<GsmRxPathLossTableEx> m_pathLossEx;
    GsmRxPathLossTableEx m_nvPathLossEx{};
};

}  // namespace QUORCalibrationLibrary
