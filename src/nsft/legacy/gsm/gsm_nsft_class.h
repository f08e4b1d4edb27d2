#pragma once
// CGsmNsftClass: the step-by-step GSM (GMSK) non-signalling final test. For every enabled band
// and traffic channel it puts the phone into the test mode, steps it through the channel's
// power control levels while the instrument measures each burst and the phone reports its Rx
// level, then measures the channel's BER (by the instrument, or counted by the phone) and Rx
// quality. With the two-port calibration item on and the paths not combined, a second pass
// reads the diversity levels alone. The check judges every tested channel against the limits
// of the configuration and fails the test with 4000 when a row failed; its block checks serve
// the list-mode test, which holds one of these for its GMSK limits.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "items/base/gsm/gsm_nsft_interface.h"
#include "nsft/legacy/gsm/gsm_nsft_config.h"
#include "platform/instrument_gge_nsft_records.h"

namespace QUORCalibrationLibrary {

// The parts of a GMSK step record (the layout of GgeNsftTxResult) the block checks read, as
// the list-mode test hands them in: bytes 0-15, 16-95 and 96-519.
#pragma pack(push, 1)
struct GsmNsftPowerBlock {
    uint8_t pvtFailed;
    uint8_t reserved1[7];
    double powerDbm;
};
struct GsmNsftPhaseBlock {
    uint8_t reserved0[16];
    double frequencyErrorHz;
    uint8_t reserved24[16];
    double phaseErrorPeakDeg;
    uint8_t reserved48[24];
    double phaseErrorRmsDeg;
};
struct GsmNsftOrfsBlock {
    double modulationDb[kGsmNsftModOffsets];
    uint8_t reserved176[176];
    double switchingDbm[kGsmNsftSwOffsets];
    double referencePowerDbm;
};
#pragma pack(pop)
static_assert(sizeof(GsmNsftPowerBlock) == 16 && sizeof(GsmNsftPhaseBlock) == 80 &&
                  offsetof(GsmNsftPhaseBlock, phaseErrorRmsDeg) == 72 &&
                  sizeof(GsmNsftOrfsBlock) == 424 &&
                  offsetof(GsmNsftOrfsBlock, switchingDbm) == 352 &&
                  offsetof(GsmNsftOrfsBlock, referencePowerDbm) == 416,
              "the blocks of a GMSK step record");

class CGsmNsftClass : public IGsmNsftInterface {
  public:
    CGsmNsftClass(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases = true);
    ~CGsmNsftClass() override;

    const char* GetClassName() const override { return "CGsmNsftClass"; }

    void ParseNsftConfig() override;
    void StartTest() override;
    void StartCheck() override { NSFT_Check(); }
    // Judges every tested channel; throws 4000 after the last when any row failed.
    virtual void NSFT_Check();

    // True when a row of the channel failed.
    bool TxCheck(int band, int channel);
    bool RxCheck(int band, int channel);
    // The list-mode test's blocks of one GMSK step: true when a row failed.
    bool CheckTxPower(int band, int arfcn, int pcl, const GsmNsftPowerBlock* block);
    bool CheckPhaseAndFrequencyError(int band, int arfcn, int pcl, const GsmNsftPhaseBlock* block);
    bool CheckORFS(int band, int arfcn, int pcl, const GsmNsftOrfsBlock* block);

    const GsmNsftConfig& Config() const { return m_config; }
    bool IsV5() const { return m_v5; }
    // The stores, by (band, channel position, PCL position).
    const GgeNsftTxResult& TxResult(int band, int channel, int position) const;
    uint32_t RxLevel(int band, int channel, int position) const;
    double BerPct(int band, int channel) const;
    uint8_t RxQuality(int band, int channel) const;

  private:
    static size_t Index(int band, int channel, int position) {
        return GsmNsftStepIndex(band, channel, position);
    }
    void ReadInstrumentSettings(ConfigReader& reader);
    bool GmskOn() const;
    bool BerOn() const;
    bool TwoPortCal() const;
    void QueryRxLevelSupport();
    void TesterDutSync(int band, int tchArfcn, int bchPower, int tchPower, int pcl, int position,
                       bool* firstBand, bool isTx, uint32_t rxPath, const char* method);
    void NSFTTxPerformanceTest(int band, int channel, int position);
    void NSFTTxPerformanceTest_2port(int band, int channel, int position);
    void NSFTRxPerformanceTest(int band, int channel);
    void NSFTRxSingleEndBer(int band, int channel);
    void StartTest_2port();
    // Runs a measurement step: an error status passes on, anything else becomes 3000 with the
    // step's name.
    template <typename Step>
    void Guarded(const char* qualifiedName, const char* failure, const char* detail, Step&& step);
    // False (after its error line under `name`) for a band or channel outside the stores.
    bool ValidCheckStep(const char* name, int band, int channel) const;
    bool CheckPvt(int band, const std::string& name, uint8_t flag);
    bool CheckPhase(int band, const char* freqName, const char* peakName, const char* rmsName,
                    double freq, double peak, double rms);
    GsmNsftRowWriter Rows();
    void LogCheckLine(const char* name, double value, bool failed);

    GsmNsftConfig m_config;
    bool m_v5 = false;
    std::vector<GgeNsftTxResult> m_txResults;
    std::vector<uint32_t> m_rxLevels;
    std::vector<GgeNsftBerResult> m_berResults;
    std::vector<uint8_t> m_rxQuality;
    std::vector<uint8_t> m_tested;
};

}  // namespace QUORCalibrationLibrary
