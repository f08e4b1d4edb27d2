#pragma once
// CWcdmaApcV5Class: the WCDMA Tx power item of the V5 test interface: the V3 item without PGA
// fix-gain calibration, whose Tx records (up to eight bands) reach the phone in one V5 RxTx
// calibration-data write. For the V5 fast-hopping item it fills the Tx part of a band's V5
// plan as the V3 item does, without approach points, with room for as many power steps as
// the Rx part's points need.

#include <cstdint>

#include "items/wcdma/wcdma_apc_v3_class.h"

namespace QUORCalibrationLibrary {

class CWcdmaApcV5Class : public CWcdmaApcV3Class {
  public:
    CWcdmaApcV5Class(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CWcdmaApcV5Class() override;

    const char* GetClassName() const override { return "CWcdmaApcV5Class"; }
    const WcdmaApcV3Lines& V3Lines() const override { return kWcdmaApcV5Lines; }
    bool CalibratesFixGain() const override { return false; }

    // The Tx part of a V5 plan's request entry with room for `powerSteps` steps (empty steps
    // after the arranged ones, at most 14); 3000 before anything is sent when the steps
    // exceed what the entry holds.
    void ArrangeDutCalibrationPlan(WcdmaFhcBandPlan& plan, uint32_t frequencySteps,
                                   uint32_t powerSteps);
    using CWcdmaApcV3Class::ArrangeDutCalibrationPlan;

    void ComposeApcNvramDataByBand(uint32_t band, WcdmaRxTxCalibrationDataV5& buffer);
    void WriteApcNvramDataToTarget(const WcdmaRxTxCalibrationDataV5& buffer);

  protected:
    // The Tx part of a plan whose power steps make room for the Rx points (the V5 and V7
    // entries, in the layout `layout` names): the V3 steps without approach points and PGA
    // paths, empty steps up to `powerSteps` (at most what the entry holds), and the band's Tx
    // record.
    template <typename Entry>
    void ArrangePaddedPlan(WcdmaFhcBandPlan& plan, WcdmaFhcPlanLayout layout,
                           uint32_t frequencySteps, uint32_t powerSteps);
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;
    void WriteTxRecords(uint8_t flag, bool clearPgaGains) override;
    // The write failure of the generations from V5 on: 4001 "<command>(<code>) <text>",
    // logged with the writing operation's qualified name.
    void FailWrite(const char* command, QUOR_RESULT result, const char* operation);
};

}  // namespace QUORCalibrationLibrary
