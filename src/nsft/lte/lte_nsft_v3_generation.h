#pragma once
// The generation-3 forms of the LTE list-mode test's phone and instrument steps, over either
// V2 class (the one-port test or the multi-port one): the plan sent in the generation-3
// layout, the mixed Rx test's generation-3 calls, the instrument's generation-3 presetting
// (any failure of it 5009) and the route tables and flags from the phone's generation-3
// compensation data. Log lines and error details carry the most derived class's name.

#include <cstdint>

#include "items/base/lte/lte_interface.h"
#include "platform/quor_core_lte_mix_rx_ca_v2_records.h"
#include "platform/quor_core_lte_nsft_trx_records.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

template <class Base>
class LteNsftV3Generation : public Base {
  public:
    using Base::Base;

    void ParseTrxCaInfoForTxRoute() override;
    void ParseTrxCaInfoForRxRoute() override;
    // Any failure of the presetting, the instrument's own status included, is 5009.
    void TesterPresettngSyncTest(uint8_t bandwidthCode) override;
    void ExecuteNsftDutCmd(const LteNsftPlanDutRequest& request,
                           LteNsftPlanConfirm& confirm) override;
    QUOR_RESULT StartMixRx(const LteMixRxCaV2Request& request) override;
    QUOR_RESULT GetMixRxReport(LteMixRxCaV2Report& report) override;

  protected:
    // What a phone without a Tx route table fails with.
    virtual int32_t TxRouteTableFailureCode() const = 0;
    // The reserved byte of the generation-3 plan; left 0 unless a generation fills it.
    virtual void FillV3CmdReservedParam(LteNsftPlanDutRequestV3& /*request*/) {}
    [[noreturn]] void FailV3(int32_t code, const char* detail, const char* method);

  private:
    // A route table of the phone's generation-3 data (type 0 Tx, with the route flags; 1 Rx);
    // a phone without it fails `code` with `what`.
    void ReadV3Routes(uint32_t type, LteCompensationRouteTable& table, int32_t code,
                      const char* what, const char* method);
};

}  // namespace QUORCalibrationLibrary
