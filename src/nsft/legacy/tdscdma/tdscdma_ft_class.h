#pragma once
// CTdscdmaFtClass: the TD-SCDMA final test. The phone is already on the air: for each present
// test case the test opens the case on the tester, which the phone follows, and measures power
// control (FT transmitter item) with every Tx check, and the tester's loopback bit error rate
// (FT BER item), which is judged against the case's BER limit. No command goes to the phone.

#include <cstdint>
#include <string>

#include "items/base/tdscdma/tdscdma_nsft_interface.h"
#include "platform/instrument_tdscdma_nsft_records.h"

namespace QUORCalibrationLibrary {

class CTdscdmaFtClass : public ITdscdmaNsftInterface {
  public:
    CTdscdmaFtClass(IItemHandle* owner, uint32_t handleId);
    ~CTdscdmaFtClass() override;

    const char* GetClassName() const override { return "CTdscdmaFtClass"; }
    void StartTest() override;
    void StartCheck() override;

  private:
    void RunCase(uint32_t k);
    bool TxItem() const;
    bool BerItem() const;

    // Aligned: the instrument library fills its doubles in place.
    alignas(8) TdscdmaNsftResult m_ftResult{};
    std::string m_instrument;
};

}  // namespace QUORCalibrationLibrary
