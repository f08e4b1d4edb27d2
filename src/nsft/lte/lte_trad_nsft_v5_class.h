#pragma once
// CLteTradNsftV5Class: the LTE non-signalling test of phone generation 4 run step by step
// instead of in list mode, on the V5 route tables. It adds the waveform type (the instrument's
// preference unless the CFG names one), which selects the TDD configuration and cell identity
// the phone is sent, the instrument's merged-Rx ability, and the Tx update mode (between steps
// and routes the phone's transmission is re-configured instead of restarted). An instrument
// that locks per command cannot serve a step-by-step test and is refused at parse time.

#include <cstdint>
#include <string>

#include "nsft/lte/lte_nsft_v5_class.h"

namespace QUORCalibrationLibrary {

class CLteTradNsftV5Class : public CLteNsftV5Class {
  public:
    CLteTradNsftV5Class(IItemHandle* owner, uint32_t handleId, bool twoPortNsft = false,
                        bool constructVirtualBases = true);
    ~CLteTradNsftV5Class() override;

    const char* GetClassName() const override { return "CLteTradNsftV5Class"; }

    // The V5 configuration (with the instrument's settings), the waveform type, then the
    // multi-DUT mode: per-command locking fails 1002 on "Multi Dut Setting". A status thrown
    // on the way passes on unchanged; anything else becomes 3000.
    void ParseNsftConfig() override;
    void GetInstrumentSpecificSetting() override;
    // Extra route segments of the band's Rx routes, without the list mode's partial-band
    // check: routes are tested one by one.
    void ArrangeExtraTestcase(LteNsftBaseTestCase& testCase) override;

    virtual uint8_t GetTddConfig() const;
    virtual uint8_t GetCellId(uint8_t duplexMode) const;
    virtual bool IsPerCommandLockSupported() const { return false; }

    uint8_t WaveformType() const { return m_waveformType; }
    bool TxUpdateMode() const { return m_txUpdateMode; }
    uint8_t MergedRxFlag() const { return m_mergedRx; }

  protected:
    void TakeSpecificSettings(const LteNsftSpecificSettings& settings) override;

    [[noreturn]] void Refuse(int32_t code, const std::string& detail);

    uint8_t m_waveformType = 1;
    bool m_txUpdateMode = true;
    uint8_t m_mergedRx = 0;
};

}  // namespace QUORCalibrationLibrary
