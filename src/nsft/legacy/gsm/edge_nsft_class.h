#pragma once
// CEdgeNsftClass: the step-by-step EDGE (8PSK) non-signalling final test. For every enabled
// band, traffic channel and power control level it sets the instrument and the phone to the
// same EDGE link, lets the instrument measure the burst (power, power-versus-time, modulation
// accuracy, spectrum) and the phone report its Rx level, and judges every step against the
// band's EDGE limits, failing the test with 4000 when a row failed. Its block checks serve the
// list-mode test, which holds one of these for its EDGE limits.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "items/base/gsm/gsm_nsft_interface.h"
#include "nsft/legacy/gsm/gsm_nsft_class.h"
#include "nsft/legacy/gsm/gsm_nsft_config.h"
#include "platform/instrument_gge_nsft_records.h"

namespace QUORCalibrationLibrary {

// The modulation part of an EDGE step record (bytes 16-111) as the list-mode test hands it
// in; its power part has the layout of GsmNsftPowerBlock and its spectrum part (from 152)
// that of GsmNsftOrfsBlock.
#pragma pack(push, 1)
struct EdgeNsftModulationBlock {
    double evm95Pct;
    uint8_t reserved8[16];
    double evmPeakPct;
    double evmRmsPct;
    double magnitudeErrorPeakPct;
    double magnitudeErrorRmsPct;
    uint8_t reserved56[8];
    double phaseErrorPeakDeg;
    double phaseErrorRmsDeg;
    uint8_t reserved80[8];
    double originOffsetDb;
};
#pragma pack(pop)
static_assert(sizeof(EdgeNsftModulationBlock) == 96 &&
                  offsetof(EdgeNsftModulationBlock, phaseErrorPeakDeg) == 64 &&
                  offsetof(EdgeNsftModulationBlock, originOffsetDb) == 88,
              "the modulation part of an EDGE step record");

class CEdgeNsftClass : public IGsmNsftInterface {
  public:
    CEdgeNsftClass(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases = true);
    ~CEdgeNsftClass() override;

    const char* GetClassName() const override { return "CEdgeNsftClass"; }

    void ParseNsftConfig() override;
    void StartTest() override;
    void StartCheck() override { NSFT_Check(); }
    virtual void NSFT_Check();

    // The list-mode test's blocks of one EDGE step: true when a row failed.
    bool CheckTxPower(int band, int arfcn, int pcl, const GsmNsftPowerBlock* block);
    bool CheckEvm(int band, int arfcn, int pcl, const EdgeNsftModulationBlock* block);
    bool CheckORFS(int band, int arfcn, int pcl, const GsmNsftOrfsBlock* block);

    const EdgeNsftConfig& Config() const { return m_config; }
    const EdgeNsftStepResult& StepResult(int band, int channel, int position) const;

  private:
    static size_t Index(int band, int channel, int position) {
        return GsmNsftStepIndex(band, channel, position);
    }
    void TesterDutSync(int band, int tchArfcn, int pcl, int position, bool* firstStep);
    void NSFTTxPerformanceTest(int band, int channel, int position);
    // The eight modulation rows, each named `prefix` + its suffix; true when one failed.
    bool CheckModulation(int band, const std::string& prefix, const EdgeNsftModulationBlock& m);
    bool CheckPvt(const std::string& name, int flag);
    GsmNsftRowWriter Rows();

    EdgeNsftConfig m_config;
    bool m_v5 = false;
    std::vector<EdgeNsftStepResult> m_results;
    std::vector<uint32_t> m_rxLevels;
    std::vector<uint8_t> m_tested;
};

}  // namespace QUORCalibrationLibrary
