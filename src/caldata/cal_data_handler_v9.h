#pragma once
// The V9 and V9r calibration-data handlers. Both write and read through the multi-TRx
// exchange of their base when the phone takes it. Without it, the V9 handler writes its Tx
// and Rx base data per command (QUOR_MMRf_EN_SetTRxSetting_V9_r, batches of at most 118 Tx
// and 51 Rx blocks) and closes them with its end-of-data marker; the confirm's status must be
// 1. The per-command forms of the V9r handler, the V9 SX-offset and TAS data and the
// per-command reads are not part of this build: they refuse (3000, or false for a read).

#include <cstdint>

#include "caldata/cal_data_interface_v9.h"

namespace QUORCalibrationLibrary {

class CCalDataHandlerV9 : public CCalDataInterfaceV9 {
  public:
    CCalDataHandlerV9(IItemHandle& handle, uint32_t handleId, uint32_t ratIndex);

    void WriteNvramDataFlowV9(uint32_t option) override;

    // One batch loop of a type (0 or 1) of the per-command write.
    void WriteNvramCalDataV9(uint32_t type, uint32_t option);
    // The end-of-data marker of the per-command write.
    void SetNvramLastCalDataV9(uint32_t option);
    void ExecuteSetTrxCalDataCmdV9(const SetTrxSettingV9Request& request);

  private:
    bool FillNvramCmdTxBaseDataV9(SetTrxSettingV9Request* request);
    bool FillNvramCmdRxBaseDataV9(SetTrxSettingV9Request* request);
};

class CCalDataHandlerV9r : public CCalDataInterfaceV9 {
  public:
    CCalDataHandlerV9r(IItemHandle& handle, uint32_t handleId, uint32_t ratIndex);

    // The V9r phone keeps no SX-offset data apart: without the multi-TRx exchange their
    // read has nothing to do.
    bool ReadNvramRxCalData(uint32_t type) override;
    void WriteNvramDataFlowV9(uint32_t option) override;
};

}  // namespace QUORCalibrationLibrary
