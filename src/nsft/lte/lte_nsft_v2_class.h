#pragma once
// CLteNsftV2Class: the LTE non-signalling final test of the generation that combines test
// cases into list-mode plans. On the base's common settings and test cases it reads the
// instrument's list limits and timing, the V2 keys, the phone's Tx and Rx type-1 route tables
// and the route-type flag of every route; the plan arrangement reads these and the per-band
// route counts it keeps. The classes built on it supply StartTest and StartCheck.

#include <cstdint>

#include "nsft/lte/lte_nsft_class.h"
#include "nsft/lte/lte_nsft_v2_config.h"

namespace QUORCalibrationLibrary {

class CLteNsftV2Class : public CLteNsftClass {
  public:
    CLteNsftV2Class(IItemHandle* owner, uint32_t handleId, bool twoPortNsft = false,
                    bool constructVirtualBases = true);

    const char* GetClassName() const override { return "CLteNsftV2Class"; }

    // The base's configuration, the V2 keys, then the route information. A status thrown on
    // the way passes on; anything else becomes 3000.
    void ParseNsftConfig() override;
    // The instrument's list limits and timing (its answer checked: a failed query would leave
    // every limit 0, no case would fit and the check would pass on nothing measured), then the
    // user's timing over them.
    void GetInstrumentSpecificSetting() override;

    virtual void ParseTrxCaInfo();
    virtual void ParseTrxCaInfoForTxRoute();
    virtual void ParseTrxCaInfoForRxRoute();

    // The plan's route counts of a band; a band the phone does not list fails 3000.
    uint8_t GetDutTxType1RouteNum(uint16_t band);
    void SetDutTxType1RouteNum(uint16_t band, uint16_t count);
    uint8_t GetDutRxType1CaV2RouteNum(uint16_t band);
    void SetDutRxType1CaV2RouteNum(uint16_t band, uint16_t count);

    const LteNsftV2InstLimits& InstLimits() const { return m_instLimits; }
    const LteNsftV2Config& V2Config() const { return m_v2; }
    const LteCompensationRouteTable& TxType1Routes() const { return m_txRoutes; }
    const LteCompensationRouteTable& RxType1Routes() const { return m_rxRoutes; }
    const LteRouteFlags& RouteFlags() const { return m_routeFlags; }

  protected:
    LteNsftV2InstLimits m_instLimits;
    LteNsftV2Config m_v2;
    LteCompensationRouteTable m_txRoutes{};
    LteCompensationRouteTable m_rxRoutes{};
    LteRouteFlags m_routeFlags{};
    LteNsftV2BandRouteCounts m_routeCounts;
    uint8_t m_fddRouteSwitchGap = 5;
    uint8_t m_tddRouteSwitchGap = 10;

  private:
    uint8_t BandSlot(uint16_t band, const char* format, uint16_t count, const char* method);
    void ReadRoutes(uint32_t type, LteCompensationRouteTable& table, const char* failure,
                    const char* method);
};

}  // namespace QUORCalibrationLibrary
