#include "nsft/lte/lte_nsft_v2_class.h"

#include <cstring>

#include "foundation/log/quor_log.h"
#include "nsft/lte/lte_nsft_base_common_config.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kParseNsftConfig[] = "QUORCalibrationLibrary::CLteNsftV2Class::ParseNsftConfig";

}  // namespace

CLteNsftV2Class::CLteNsftV2Class(IItemHandle* owner, uint32_t handleId, bool twoPortNsft,
                                 bool constructVirtualBases)
    : CLteNsftClass(owner, handleId, twoPortNsft, constructVirtualBases), m_twoPort(twoPortNsft) {
    m_startBanner = "-------------- LTE NSFT V2 start --------------";
    m_endBanner = "--------------- LTE NSFT V2 end ---------------";
}

void CLteNsftV2Class::GetInstrumentSpecificSetting() {
    LteNsftSpecificSettings settings{};
    Calls().VANTIX_LTE_NSFT_GET_SpecificSettings_r(static_cast<int>(m_handleId), &settings);
    uint8_t record[kLteNsftV2InstRecordSize];
    static_assert(sizeof settings == sizeof record, "the instrument's record is 48 bytes");
    std::memcpy(record, &settings, sizeof record);
    m_instLimits = DecodeLteNsftV2InstSettings(record);
    TakeSpecificSettings(settings);

    m_timing = m_instLimits.timing;
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus, 1002);
    ReadUserInstrumentTiming(reader, m_timing);
}

void CLteNsftV2Class::ParseTxTestCaseBandwidth(const std::string& section,
                                               LteNsftBaseTestCase& testCase) {
    // A key holding no bandwidth is refused (1002): the case would be measured nowhere.
    Compatibility().ParseMeasurementBandwidth(section.c_str(), true, false,
                                              testCase.txMeasurementBandwidths, true);
}

void CLteNsftV2Class::ParseNsftConfig() {
    Log(m_handleId, "CLteNsftV2Class::ParseNsftConfig()");
    const auto fail = [this](const char* why) {
        LogError(m_handleId, "%s", why);
        m_errorStatus.SetError(3000, kParseNsftConfig);
        LogError(m_handleId, "%s() %s", kParseNsftConfig, m_errorStatus.GetStatusText());
        throw m_errorStatus;
    };
    try {
        CLteNsftClass::ParseNsftConfig();
        ReadListKeys();
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (...) {
        fail("Parse LTE NSFT config failed, please check the config file");
    }
    try {
        ParseTrxCaInfo();
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (...) {
        fail("Get LTE NSFT TX/RX Ca Information failed");
    }
}

void CLteNsftV2Class::ParseTrxCaInfo() {
    Log(m_handleId, "CLteNsftV2Class::ParseTrxCaInfo()");
    ParseTrxCaInfoForTxRoute();
    ParseTrxCaInfoForRxRoute();
}

void CLteNsftV2Class::ReadRoutes(uint32_t type, LteCompensationRouteTable& table,
                                 const char* failure, const char* method) {
    table = LteCompensationRouteTable{};
    if (!GetCompensationRouteList(m_handleId, &type, &table)) {
        m_errorStatus.SetError(4005, failure);
        LogError(m_handleId, "%s() %s", method, m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
}

void CLteNsftV2Class::ParseTrxCaInfoForTxRoute() {
    ReadRoutes(0, m_txRoutes, "Get Tx test path table failed",
               "QUORCalibrationLibrary::CLteNsftV2Class::ParseTrxCaInfoForTxRoute");
    // Calibrated routes 1, the first route group 4, the second 2 (listed again on path 1),
    // both groups 8: the phone data's route-type flags.
    m_routeFlags = LteRouteFlags{};
    GetDpdRouteTypeFlags(m_handleId, &m_routeFlags);
}

void CLteNsftV2Class::ParseTrxCaInfoForRxRoute() {
    ReadRoutes(1, m_rxRoutes, "Get Rx test path table failed",
               "QUORCalibrationLibrary::CLteNsftV2Class::ParseTrxCaInfoForRxRoute");
}

uint8_t CLteNsftV2Class::BandSlot(uint16_t band, const char* format, uint16_t count,
                                  const char* method) {
    const uint8_t index = GetBandIndexByNumber(band);
    if (index >= kLteNsftV2BandSlots) {
        Log(m_handleId, format, band, count);
        try {
            m_routeCounts.Tx(index, m_errorStatus);
        } catch (const CQuorErrorStatus&) {
            LogError(m_handleId, "%s() %s", method, m_errorStatus.GetStatusText());
            throw;
        }
    }
    return index;
}

uint8_t CLteNsftV2Class::GetDutTxType1RouteNum(uint16_t band) {
    return m_routeCounts.Tx(
        BandSlot(band, "CLteNsftV2Class::GetDutTxType1RouteNum() Band%u", 0,
                 "QUORCalibrationLibrary::CLteNsftV2Class::GetDutTxType1RouteNum"),
        m_errorStatus);
}

void CLteNsftV2Class::SetDutTxType1RouteNum(uint16_t band, uint16_t count) {
    m_routeCounts.SetTx(
        BandSlot(band, "CLteNsftV2Class::SetDutTxTypeRoute1Num() Band%u RouteNum:%u", count,
                 "QUORCalibrationLibrary::CLteNsftV2Class::SetDutTxType1RouteNum"),
        count, m_errorStatus);
}

uint8_t CLteNsftV2Class::GetDutRxType1CaV2RouteNum(uint16_t band) {
    return m_routeCounts.Rx(
        BandSlot(band, "CLteNsftV2Class::GetDutRxType1CaV2RouteNum() Band%u", 0,
                 "QUORCalibrationLibrary::CLteNsftV2Class::GetDutRxType1CaV2RouteNum"),
        m_errorStatus);
}

void CLteNsftV2Class::SetDutRxType1CaV2RouteNum(uint16_t band, uint16_t count) {
    m_routeCounts.SetRx(
        BandSlot(band, "CLteNsftV2Class::SetDutRxType1CaV2RouteNum() Band%u RouteNum:%u", count,
                 "QUORCalibrationLibrary::CLteNsftV2Class::SetDutRxType1CaV2RouteNum"),
        count, m_errorStatus);
}

void CLteNsftV2Class::ReadListKeys() {
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus, 1002);
    m_v2 = ReadLteNsftV2Config(reader, m_instLimits, m_timing.listModeSupport);
}

}  // namespace QUORCalibrationLibrary
