#include "items/multirat/mmrf_afc_band_routes.h"

#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "target/qualified_failures.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"
#include "target/shared_instrument_command.h"

namespace QUORCalibrationLibrary {

namespace {

// The dynamic configuration's band routes and verify indexes.
constexpr uint32_t kQueryRoutePerBand = 9;
constexpr uint32_t kQueryTxVerifyList = 5;
constexpr uint32_t kQueryRxVerifyList = 6;
constexpr uint32_t kQueryBandList = 0;

struct BandRouteRecord {
    uint16_t band;
    uint16_t txRoute;
    uint16_t rxRoute;
};
static_assert(sizeof(BandRouteRecord) == 6, "6-byte band route records");

}  // namespace

// "<prefix><number>" with nothing after the digits; false otherwise.
bool BandNumberOf(const std::string& text, const char* prefix, uint16_t* band) {
    const std::string head(prefix);
    if (text.size() <= head.size() || text.compare(0, head.size(), head) != 0) {
        return false;
    }
    uint32_t number = 0;
    for (size_t i = head.size(); i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        number = number * 10 + static_cast<uint32_t>(text[i] - '0');
        if (number > 0xFFFF) {
            return false;
        }
    }
    *band = static_cast<uint16_t>(number);
    return true;
}

// An LTE band text: its number starts at the fifth character, whatever the four before it
// are ("BAND5", "band5"); the leading digits there are the band, and a text without any is
// refused.
bool LteBandNumberOf(const std::string& text, uint16_t* band) {
    constexpr size_t kNumberAt = 4;
    uint32_t number = 0;
    size_t i = kNumberAt;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        number = number * 10 + static_cast<uint32_t>(text[i] - '0');
        if (number > 0xFFFF) {
            return false;
        }
    }
    if (i == kNumberAt) {
        return false;
    }
    *band = static_cast<uint16_t>(number);
    return true;
}

CMmrfAfcBandRoutes::CMmrfAfcBandRoutes(IItemHandle* owner, uint32_t handleId, uint32_t ratSelector)
    : IMmrfCalibrationInterface(owner, ratSelector == 1 ? 1 : 0),
      ILteAfcInterface(owner, handleId, false),
      m_ratSelector(ratSelector == 1 ? 1 : 0),
      m_txRouteList(kMmrfBandPositions),
      m_rxRouteList(kMmrfBandPositions) {}

CMmrfAfcBandRoutes::~CMmrfAfcBandRoutes() = default;

void CMmrfAfcBandRoutes::FailWith(int32_t code, const std::string& line,
                                  const std::string& detail) {
    LogError(ItemHandleId(), "%s", line.c_str());
    ItemStatus().SetError(code, detail.c_str());
    throw ItemStatus();
}

namespace {

// The shared instrument phases of the CW tone (sync group 4, command group 1).
constexpr SharedCommandPhase kToneOnPhase{4, 7, 1};
constexpr SharedCommandPhase kToneOffPhase{4, 8, 1};

}  // namespace

void CMmrfAfcBandRoutes::RunUnderSharedCwTone(const std::function<void()>& body,
                                              bool retryToneOff) {
    struct ToneOffOnExit {
        CMmrfAfcBandRoutes& item;
        bool armed = true;
        ~ToneOffOnExit() {
            if (!armed) {
                return;
            }
            const CQuorErrorStatus failure = item.ItemStatus();
            try {
                if (!RunSharedInstrumentCommand(item.ItemHandleId(), item.Calls(), kToneOffPhase,
                                                [this] { return item.InstrumentCwToneOff(); })) {
                    LogError(item.ItemHandleId(), "VANTIX_GPRF_CW_TurnOff cmd fail!");
                }
            } catch (...) {
                LogError(item.ItemHandleId(), "VANTIX_GPRF_CW_TurnOff cmd fail!");
            }
            item.ItemStatus() = failure;
        }
    } toneOff{*this};
    if (!RunSharedInstrumentCommand(ItemHandleId(), Calls(), kToneOnPhase,
                                    [this] { return InstrumentConfigAndTurnOn(); })) {
        FailWith(5009, "InstrumentConfigAndTurnOn",
                 ErrorDetailCommand("InstrumentConfigAndTurnOn", 1));
    }
    body();
    toneOff.armed = retryToneOff;
    if (!RunSharedInstrumentCommand(ItemHandleId(), Calls(), kToneOffPhase,
                                    [this] { return InstrumentCwToneOff(); })) {
        FailWith(5015, "VANTIX_GPRF_CW_TurnOff cmd fail!",
                 ErrorDetailCommand("VANTIX_GPRF_CW_TurnOff", 1));
    }
    toneOff.armed = false;
}

std::string CMmrfAfcBandRoutes::QualifiedName(const char* operation) const {
    return std::string("QUORCalibrationLibrary::") + GetClassName() + "::" + operation;
}

uint8_t CMmrfAfcBandRoutes::NrBandVersion() const {
    S_NR_UE_CAPABILITY_RECORD record{};
    Owner().GetNrUeCapability(&record);
    const uint32_t word = record.capability.calibrationItems[kNrItemGenerationVersion];
    return IsCapable(word) ? static_cast<uint8_t>(CapabilityValue(word)) : 0;
}

void CMmrfAfcBandRoutes::ParseTrxCaInfoForTrxRoute(uint32_t ratSelector) {
    RunLoggingFailures(
        ItemHandleId(), QualifiedName("ParseTrxCaInfoForTrxRoute").c_str(), ItemStatus(), [&] {
            const uint8_t version = ratSelector == 1 ? NrBandVersion() : CapableGeneration();
            const char* failed = nullptr;
            if ((ratSelector == 1 && version == 1) || (ratSelector == 0 && version == 5)) {
                m_txRouteList.assign(kMmrfBandPositions, MmrfCompensationRouteEntry{});
                m_rxRouteList.assign(kMmrfBandPositions, MmrfCompensationRouteEntry{});
                if (!IMmrfCalibrationInterface::GetCompensationRouteListV7(MMRF_ROUTE_TYPE_TX,
                                                                           &m_txRouteList)) {
                    failed = "TX compensation route list V7";
                } else if (!IMmrfCalibrationInterface::GetCompensationRouteListV7(
                               MMRF_ROUTE_TYPE_RX_TYPE1, &m_rxRouteList)) {
                    failed = "RX compensation route list V7";
                }
            } else if (ratSelector == 0 && version == 4) {
                const uint32_t tx = MMRF_ROUTE_TYPE_TX;
                const uint32_t rx = MMRF_ROUTE_TYPE_RX_TYPE1;
                m_txRouteTableV5 = {};
                m_rxRouteTableV5 = {};
                if (!GetCompensationRouteListV5(ItemHandleId(), &tx, &m_txRouteTableV5)) {
                    failed = "TX compensation route list V5";
                } else if (!GetCompensationRouteListV5(ItemHandleId(), &rx, &m_rxRouteTableV5)) {
                    failed = "RX compensation route list V5";
                }
            }
            if (failed != nullptr) {
                FailWith(3000,
                         std::string(GetClassName()) + "::ParseTrxCaInfoForTrxRoute() Get " +
                             failed + " failed.",
                         QualifiedName("ParseTrxCaInfoForTrxRoute"));
            }
        });
}

uint8_t CMmrfAfcBandRoutes::GetBandIndex(uint16_t band, uint32_t ratSelector) {
    if (ratSelector == 0) {
        return GetBandIndexByNumber(band);
    }
    const uint8_t version = NrBandVersion();
    if (version == 0) {
        return band >= 1 && band <= 255 ? static_cast<uint8_t>(band - 1) : 255;
    }
    for (uint8_t i = 0; i < 255; ++i) {
        const uint16_t listed = GetBandFromIndex(i, ratSelector);
        if (listed == band && band != 0) {
            return i;
        }
        if (listed == 0xFFFF || (version == 1 && listed == 0)) {
            break;
        }
    }
    return 255;
}

uint16_t CMmrfAfcBandRoutes::GetBandFromIndex(uint8_t index, uint32_t ratSelector) {
    if (ratSelector == 0) {
        return GetBandNumberByIndex(index);
    }
    switch (NrBandVersion()) {
        case 0:
            return static_cast<uint16_t>(index + 1);
        case 1: {
            const MmrfRfCapabilityTables* tables =
                IMmrfCalibrationInterface::GetRfCapabilityTables();
            return tables != nullptr && index < tables->bands.size() ? tables->bands[index].band
                                                                     : 0;
        }
        case 2:
        case 3: {
            std::vector<MmrfBandRecord> bands;
            if (QueryNrDynamicMdConfig(Owner(), kQueryBandList, &bands) && index < bands.size()) {
                return bands[index].band;
            }
            return 0xFFFF;
        }
        default:
            return 0xFFFF;
    }
}

bool CMmrfAfcBandRoutes::FindTxRouteOfBand(uint16_t band, uint32_t ratSelector, uint16_t* route) {
    const uint8_t generation = Owner().GetModemGenerationByCapability();
    const uint8_t index = GetBandIndex(band, ratSelector);
    // The route lists hold the item's own RAT only.
    if ((generation == 4 || generation == 5) && ratSelector != m_ratSelector) {
        return false;
    }
    if (generation == 4) {
        if (index >= kLteBandIndexLimit || m_txRouteTableV5[index].routeCount == 0) {
            return false;
        }
        *route = m_txRouteTableV5[index].routes[0];
        return true;
    }
    if (generation == 5) {
        if (index >= m_txRouteList.size() || m_txRouteList[index].routes.empty()) {
            return false;
        }
        *route = m_txRouteList[index].routes[0];
        return true;
    }
    if (generation == 6 || generation == 7) {
        std::vector<BandRouteRecord> records;
        const bool answered = IsNr()
                                  ? QueryNrDynamicMdConfig(Owner(), kQueryRoutePerBand, &records)
                                  : QueryLteDynamicMdConfig(Owner(), kQueryRoutePerBand, &records);
        for (const BandRouteRecord& record : records) {
            if (answered && record.band == band) {
                *route = record.txRoute;
                return true;
            }
        }
    }
    return false;
}

void CMmrfAfcBandRoutes::GetCarkitInfo(uint8_t direction, uint8_t* carkit) {
    Log(ItemHandleId(), "%s::GetCarkitInfo()", GetClassName());
    // A new agent per call: the previous one goes first.
    m_carkitMappingAgent.reset();
    m_carkitMappingAgent = std::make_unique<CMmrfCarkitMappingAgent>(&Owner(), RatCode());
    const uint16_t band = GetBandFromIndex(m_bandIndex, m_ratSelector);
    const uint8_t generation = Owner().GetModemGenerationByCapability();
    const bool rx = direction == 1;
    bool routed = true;
    if (generation < 4) {
        FailWith(3000, std::string(GetClassName()) + "::GetCarkitInfo() Unexpected generation",
                 "Unexpected generation");
    } else if (generation == 4) {
        const S_LTE_COMPENSATION_ROUTE_ENTRY_T& entry =
            (rx ? m_rxRouteTableV5 : m_txRouteTableV5)[m_bandIndex % kLteBandIndexLimit];
        routed = m_bandIndex < kLteBandIndexLimit && entry.routeCount > 0;
        m_route = routed ? entry.routes[0] : 0;
    } else if (generation == 5) {
        const MmrfCompensationRouteList& list = rx ? m_rxRouteList : m_txRouteList;
        routed = m_bandIndex < list.size() && !list[m_bandIndex].routes.empty();
        m_route = routed ? list[m_bandIndex].routes[0] : 0;
    } else if (generation == 6 || generation == 7) {
        std::vector<BandRouteRecord> records;
        const uint32_t id =
            generation == 6 ? kQueryRoutePerBand : (rx ? kQueryRxVerifyList : kQueryTxVerifyList);
        const bool answered = IsNr() ? QueryNrDynamicMdConfig(Owner(), id, &records)
                                     : QueryLteDynamicMdConfig(Owner(), id, &records);
        if (!answered && generation == 7) {
            FailWith(4004,
                     IsNr() ? "NR Get RX VERIFY INFO failed" : "LTE Get RX VERIFY INFO failed",
                     "QUERY V9 RX or TX VERIFY INFO Fail");
        }
        routed = false;
        for (const BandRouteRecord& record : records) {
            if (record.band == band) {
                m_route = rx ? record.rxRoute : record.txRoute;
                routed = true;
                break;
            }
        }
        if (generation == 6) {
            m_nsftRouteAgent =
                std::make_unique<CMmrfNsftRouteAgent>(&Owner(), static_cast<int32_t>(RatCode()));
            m_carkitMappingAgent->SetNsftRouteAgent(m_nsftRouteAgent.get());
        }
    }
    // A band without a route would calibrate on route 0, which is another band's.
    if (!routed) {
        FailWith(3000, std::string(GetClassName()) + "::GetCarkitInfo() the AFC band has no route",
                 ErrorDetailIndexOutOfRange("ucBandIndex"));
    }
    *carkit = m_carkitMappingAgent->GetCarkit(m_route, direction);
    LogInfo(ItemHandleId(), "band = %d, comp_route(verify idx) = %d, carkit = %d", band, m_route,
            *carkit);
}

}  // namespace QUORCalibrationLibrary
