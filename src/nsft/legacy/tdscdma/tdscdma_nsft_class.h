#pragma once
// CTdscdmaNsftClass: the TD-SCDMA non-signalling final test. For each present test case (one
// UARFCN each) on an NV band the phone and the CFG support, it switches the instrument's ports
// once per band, opens the case on the tester, starts the phone's test mode on the UARFCN and
// measures power control (TPC item), then RSCP at up to three levels and the bit error rate
// (BER item), from the tester or from the phone's own counters.

#include <cstdint>
#include <string>

#include "handle_view/start_config.h"
#include "items/base/tdscdma/tdscdma_nsft_interface.h"
#include "platform/instrument_tdscdma_nsft_records.h"

namespace QUORCalibrationLibrary {

class CTdscdmaNsftClass : public ITdscdmaNsftInterface {
  public:
    CTdscdmaNsftClass(IItemHandle* owner, uint32_t handleId);
    ~CTdscdmaNsftClass() override;

    const char* GetClassName() const override { return "CTdscdmaNsftClass"; }
    void StartTest() override;
    void StartCheck() override;

    static uint8_t GetNvBandByUarfcn(uint16_t uarfcn) {
        return ITdscdmaInterface::GetNvBandByUarfcn(uarfcn);
    }

    // The three RSCP differences (dB) of the last measured case.
    const double* RscpDifferences() const { return m_rscpDiff; }

  protected:
    void FetchTxTest(uint32_t k);
    void FetchRxTest(uint32_t k);

    bool ItemFlag(E_START_CONFIG_FLAG flag) const;

    // Aligned: the instrument library fills its doubles in place.
    alignas(8) TdscdmaNsftResult m_result{};
    double m_rscpDiff[3] = {};
    std::string m_instrument;

  private:
    void MeasureRscp(uint32_t k);
    void MeasurePhoneBer(uint32_t k);
    void RunCase(uint32_t k);
};

}  // namespace QUORCalibrationLibrary
