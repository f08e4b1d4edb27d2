#pragma once
// CMmrfAfcBandRoutes: what the multi-mode RF crystal items (the multi-mode AFC and the co-TMS
// item) share about their AFC band: the band number <-> the phone's band index for LTE or NR,
// the compensation route lists of the RAT, and the route and car kit of the AFC band.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "items/base/lte/lte_afc_interface.h"
#include "items/base/lte/lte_interface.h"
#include "target/mmrf_carkit_mapping_agent.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/mmrf_rf_v7_cap_class.h"

namespace QUORCalibrationLibrary {

// A band text of a prefix and a band number ("n78"): false when the prefix or a number
// after it is missing, or the number exceeds 16 bits.
bool BandNumberOf(const std::string& text, const char* prefix, uint16_t* band);
// An LTE band text: its number starts at the fifth character, whatever the four before it
// are ("BAND5", "band5"); the leading digits there are the band; false without any.
bool LteBandNumberOf(const std::string& text, uint16_t* band);

class CMmrfAfcBandRoutes : public ILteAfcInterface {
  public:
    // ratSelector 0 LTE, 1 NR.
    CMmrfAfcBandRoutes(IItemHandle* owner, uint32_t handleId, uint32_t ratSelector);
    ~CMmrfAfcBandRoutes() override;

    // Band number <-> the phone's band index for the RAT; 255 / 0xFFFF when absent.
    uint8_t GetBandIndex(uint16_t band, uint32_t ratSelector);
    uint16_t GetBandFromIndex(uint8_t index, uint32_t ratSelector);
    // Fills the route lists of the RAT by generation; 3000 when a list query fails.
    virtual void ParseTrxCaInfoForTrxRoute(uint32_t ratSelector);

  protected:
    bool IsNr() const { return m_ratSelector == 1; }
    uint32_t RatCode() const { return IsNr() ? 7u : 6u; }
    uint8_t NrBandVersion() const;
    // The route of the AFC band (Rx when direction is 1) and its car kit; a band without a
    // route fails with 3000 rather than measuring on route 0, another band's.
    void GetCarkitInfo(uint8_t direction, uint8_t* carkit);
    // The Tx route of a band of a RAT (0 LTE, 1 NR) from the route data of the generation (the
    // item's own RAT's route lists, the dynamic configuration's band routes from generation 6
    // on); false when it has none.
    bool FindTxRouteOfBand(uint16_t band, uint32_t ratSelector, uint16_t* route);
    [[noreturn]] void FailWith(int32_t code, const std::string& line, const std::string& detail);
    // Runs `body` under the instrument's CW tone. The tone goes on and off in shared-command
    // phases, so the DUTs sharing the downlink take part in both; it goes off on every way out,
    // the failure that ended `body` staying the item's status. A tone that does not go on fails
    // 5009, one that does not go off after `body` 5015; with `retryToneOff` that last tone-off
    // is tried once more on the way out.
    void RunUnderSharedCwTone(const std::function<void()>& body, bool retryToneOff);
    virtual bool InstrumentConfigAndTurnOn() = 0;
    virtual bool InstrumentCwToneOff() = 0;
    std::string QualifiedName(const char* operation) const;

    uint32_t m_ratSelector;
    uint8_t m_bandIndex = 0;
    uint16_t m_route = 0;
    std::unique_ptr<CMmrfCarkitMappingAgent> m_carkitMappingAgent;
    std::unique_ptr<CMmrfNsftRouteAgent> m_nsftRouteAgent;
    MmrfCompensationRouteList m_txRouteList;
    MmrfCompensationRouteList m_rxRouteList;
    LteCompensationRouteTable m_txRouteTableV5{};
    LteCompensationRouteTable m_rxRouteTableV5{};
};

}  // namespace QUORCalibrationLibrary
