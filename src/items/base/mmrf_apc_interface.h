#pragma once
// IMmrfApcInterface: what a multi-mode RF Tx-power calibration item reads before it builds its
// plan: the PA-gain and power-detector-gain check ranges per band and per Tx route, the
// subband steps, the bandwidths of every Tx route, the wanted-power offsets (power back-off)
// per route and bandwidth, and the uplink frequencies of every Tx route. The Tx tables come
// from [LTE TPC table] or [NR TPC table] of the handle's CFG file.

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "items/base/mmrf_calibration_interface.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kMmrfTxRouteTableSize = 300;
inline constexpr size_t kMmrfTxBandwidths = 5;

enum E_MMRF_PA_MODE : uint8_t { MMRF_PA_HIGH = 0, MMRF_PA_MID = 1, MMRF_PA_LOW = 2 };

struct MmrfTxGainCheckRange {
    int16_t paGainMax[3] = {1280, 1280, 1280};
    int16_t paGainMin[3] = {50, 50, 50};
    int16_t pdGainMax = 300;
    int16_t pdGainMin = -300;
    double subbandPowerOffsetCompMax = 1.5;
    double subbandPowerOffsetCompMin = -1.5;
    double subbandPdPowerOffsetCompMax = 1.5;
    double subbandPdPowerOffsetCompMin = -1.5;
    double measuredPowerPrfDifferenceMax = 12.0;
    double measuredPowerPrfDifferenceMin = -12.0;
};

struct MmrfTxBandwidthEntry {
    uint8_t count = 0;
    uint32_t bandwidths[kMmrfTxBandwidths] = {};
};

// One band's back-off offsets: per route (in `routes` order) one offset per bandwidth index.
struct MmrfPowerBackOffEntry {
    std::vector<std::vector<double>> offsets;
    std::vector<uint16_t> routes;
};

struct MmrfRouteFrequency {
    uint16_t band = 0;
    uint32_t lowKhz = 0;
    uint32_t highKhz = 0;
    uint32_t centreKhz = 0;
};

class IMmrfApcInterface : public IMmrfCalibrationInterface {
  public:
    IMmrfApcInterface(IItemHandle* handle, uint32_t ratIndex);
    ~IMmrfApcInterface() override;

    void ParsePaGainAndPdGainCheckRange();
    void ParseRoutePaGainAndPdGainCheckRange(const char* section, const uint16_t band,
                                             uint16_t route, uint32_t caIndex);
    void GetSupportedTxBwByRoute();
    void ParsePowerBackOffSetting();
    void ParseUpLinkFrequencyInfo();
    void ResetParamMemory();

    bool HasTxRoute(const uint16_t route) const { return m_txRoutes.count(route) != 0; }
    // 0.0 when the band's entry does not list the route or the bandwidth index.
    double GetPowerBackOff(const uint8_t bandPosition, const uint16_t route,
                           const uint8_t bandwidthIndex);
    // 0 when the route belongs to no band of the Tx compensation list.
    uint16_t GetBandByTxRoute(const uint16_t route);

    bool CheckMiddleChannelPaGain(const uint16_t gain, const uint16_t route, const uint8_t paMode);
    bool CheckMiddleChannelCouplerLoss(const int16_t loss, const uint16_t route);
    bool CheckSubbandChannelPaGainComp(const double comp, const uint16_t route);
    bool CheckSubbandChannelCouplerLossComp(const double comp, const uint16_t route);

    bool IsPaGainStepCheckEnabled() const { return m_paGainStepCheck; }
    double SubbandStep(size_t bandPosition) const { return m_subbandStep[bandPosition]; }
    double SubbandEdgeStep(size_t bandPosition) const { return m_subbandEdgeStep[bandPosition]; }
    const std::map<uint16_t, MmrfTxGainCheckRange>& GainCheckRanges() const {
        return m_gainCheckRanges;
    }
    const std::vector<MmrfTxBandwidthEntry>& SupportedTxBandwidths() const {
        return m_supportedBandwidths;
    }
    const std::vector<MmrfRouteFrequency>& UplinkFrequencies() const { return m_uplink; }
    std::set<uint16_t>& TxRoutes() { return m_txRoutes; }
    // Filled by the items through GetCompensationRouteListV7 after the reset.
    MmrfCompensationRouteList& TxCompensationRoutes() { return m_txCompensation; }
    CQuorErrorStatus& ApcErrorStatus() { return m_apcErrorStatus; }

  private:
    const char* TpcSection() const;
    TIniFile& Cfg();
    // The route's record; null and an error line when the route has none.
    const MmrfTxGainCheckRange* FindRange(uint16_t route, const char* check);
    void Run(const char* qualifiedName, const std::function<void()>& body);

    CQuorErrorStatus m_apcErrorStatus;
    CQuorInfoStatus m_apcInfoStatus;
    std::map<uint16_t, MmrfTxGainCheckRange> m_gainCheckRanges;
    bool m_paGainStepCheck = false;
    double m_bandTable[kMmrfBandPositions] = {};
    double m_subbandStep[kMmrfBandPositions] = {};
    double m_subbandEdgeStep[kMmrfBandPositions] = {};
    std::set<uint16_t> m_txRoutes;
    std::vector<MmrfTxBandwidthEntry> m_supportedBandwidths;
    MmrfCompensationRouteList m_txCompensation;
    std::vector<MmrfPowerBackOffEntry> m_powerBackOff;
    std::vector<std::array<double, kMmrfTxBandwidths>> m_routeTableA;
    std::vector<std::array<double, kMmrfTxBandwidths>> m_routeTableB;
    std::vector<MmrfRouteFrequency> m_uplink;
    std::map<uint16_t, uint16_t> m_txRouteToBand;
};

// Values in 1/32 dB steps and dB: to dB as value x 0.03125, to steps as value x 32 truncated
// toward zero (-0.04 dB gives -1). Used with i16 -> float -> i32 and u16 -> float -> i16.
template <typename Q5>
float ScaleQ5ToFloat(Q5 value) {
    return static_cast<float>(value) * 0.03125f;
}
template <typename Q5>
Q5 ScaleFloatToQ5(float value) {
    return static_cast<Q5>(std::trunc(value * 32.0f));
}

}  // namespace QUORCalibrationLibrary
