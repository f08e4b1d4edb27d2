// The LTE co-TMS item's heaters: the choice of the transmission heater (GSM, WCDMA, LTE or NR) and
// of the PMIC heater, the checks that the phone has the heater band, the transmission
// request of each RAT and generation with the band's Tx route, and their start and stop.

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/co_tms_config_rows.h"
#include "items/base/gsm/gsm_capability_interface.h"
#include "items/base/nr/nr_utility_class.h"
#include "items/lte/lte_mm_tms_class.h"
#include "platform/sibling_calls.h"
#include "target/mmrf_rf_v7_cap_class.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

// Qualified() puts this before an operation's name in an error detail, as in
// QUORCalibrationLibrary::CLteMmTmsClass::FindLteTxRoute.
constexpr char kClass[] = "QUORCalibrationLibrary::CLteMmTmsClass";
constexpr unsigned int kCommandTimeoutMs = 5000;
constexpr unsigned int kLongTimeoutMs = 10000;
constexpr unsigned int kGsmStopTimeoutMs = 3000;
// These four values are compared with m_settings.paTxType when the heater is set up, started and
// stopped, so the three places must keep the same set. A type outside 2 to 5 sets up and starts
// nothing.
constexpr uint8_t kTxTypeGsm = 2;
constexpr uint8_t kTxTypeWcdma = 3;
constexpr uint8_t kTxTypeLte = 4;
constexpr uint8_t kTxTypeNr = 5;
constexpr uint8_t kGsmHeatingSlots = 15;
constexpr int32_t kGsmContinuous = -99;
constexpr uint8_t kBandwidth20MHz = 5;
constexpr uint8_t kResourceBlocks = 100;
constexpr uint32_t kNrBandwidth = 5000;
constexpr uint32_t kNrModulation = 2;
constexpr uint32_t kRatNr = 1;

std::string Qualified(const char* operation) {
    return std::string(kClass) + "::" + operation;
}

// Converts to fixed point in steps of 1/256 dBm and cuts toward zero: 23.5 becomes 6016. The
// scaled value must fit 16 signed bits, that is, stay from -128 to just under 128 dBm, because
// converting a larger double is undefined.
int16_t PowerX256(double dbm) {
    return static_cast<int16_t>(dbm * 256.0);
}

// The first route of the band in a per-band-index table; false when the band lists none.
bool FirstRouteOf(const LteCompensationRouteTable& table, uint16_t band, uint16_t* route) {
    // An entry of the band with no routes is passed over and the search goes on, so routes[0] is
    // read only where routeCount says it exists. On false, *route keeps the caller's value.
    for (const S_LTE_COMPENSATION_ROUTE_ENTRY_T& entry : table) {
        if (entry.band == band && entry.routeCount > 0) {
            *route = entry.routes[0];
            return true;
        }
    }
    return false;
}

// The generation 5 list follows the same rule as the table above: an entry with an empty route
// vector does not count as a match.
bool FirstRouteOf(const MmrfCompensationRouteList& list, uint16_t band, uint16_t* route) {
    for (const MmrfCompensationRouteEntry& entry : list) {
        if (entry.band == band && !entry.routes.empty()) {
            *route = entry.routes[0];
            return true;
        }
    }
    return false;
}

bool FirstRouteOf(const std::vector<DynamicBandRouteRecord>& records, uint16_t band,
                  uint16_t* route) {
    // Each record holds a single route, so a band with several routes has several records and the
    // first in the list wins.
    for (const DynamicBandRouteRecord& record : records) {
        if (record.band == band) {
            *route = record.route;
            return true;
        }
    }
    return false;
}

// The dynamic query of the generation: 6 the Tx routes per band, 7 the Tx verify indexes.
uint32_t DynamicQueryOf(uint8_t generation) {
    // Every generation but 7 gets the per-band query, so callers test for 6 or 7 before they come
    // here.
    return generation == 7 ? kDynamicQueryTxVerifyList : kDynamicQueryTxRoutePerBand;
}

}  // namespace

// ---- The choice ----

void CLteMmTmsClass::SetupPaHeater(uint16_t afcDac, uint8_t generation, uint32_t capId) {
    // A legacy configuration heats on the item's own AFC band. Type, band and power are written
    // into m_settings because the route search, the error texts, the start and the stop all read
    // them there. The on/off text and the band check are skipped, but a band without a Tx route
    // still fails in FindLteTxRoute.
    if (m_settings.legacy) {
        const uint8_t bandIndex = static_cast<uint8_t>(GetAfcBandIndex());
        m_settings.paTxType = kTxTypeLte;
        m_settings.paBand = static_cast<uint8_t>(GetBandNumberByIndex(bandIndex));
        m_settings.paPower = m_settings.coTmsPower;
        SetLtePaHeater(generation, afcDac,
                       static_cast<uint8_t>(GetDuplexModeByBandIndex(bandIndex)));
        return;
    }
    // On where the text holds an upper-case Y anywhere.
    if (m_settings.paHeaterOn.find('Y') == std::string::npos) {
        Log(ItemHandleId(), "User don't use PA.");
        return;
    }
    // The WCDMA, LTE and NR checks either return true or fail the item. The GSM check can also
    // return false, and then no request is built and m_paHeaterEnabled is left as it was.
    switch (m_settings.paTxType) {
        case kTxTypeGsm:
            if (IsGsmHeaterBandSupported()) {
                SetGsmPaHeater(generation);
            }
            return;
        case kTxTypeWcdma:
            if (IsWcdmaHeaterBandSupported()) {
                SetWcdmaPaHeater(generation, afcDac, capId);
            }
            return;
        case kTxTypeLte:
            if (IsLteHeaterBandSupported(generation)) {
                // The settings hold a band number while the duplex mode is looked up by band
                // index, hence the conversion first.
                const uint8_t index = GetBandIndexByNumber(m_settings.paBand);
                SetLtePaHeater(generation, afcDac,
                               static_cast<uint8_t>(GetDuplexModeByBandIndex(index)));
            }
            return;
        case kTxTypeNr:
            if (IsNrHeaterBandSupported(generation)) {
                SetNrPaHeater(generation);
            }
            return;
        // An unknown type is not an error here: the item goes on without a transmission heater.
        default:
            return;
    }
}

void CLteMmTmsClass::CheckPmicLevel() {
    // Levels 1, 2 and 3 pass; 0 and 4 are both refused. 0 has to be kept out because PmicHeater
    // takes it as the request to switch off. Refuse1002 does not return, so code after this check
    // can rely on the range.
    if (m_settings.pmicLevel < 1 || m_settings.pmicLevel > 3) {
        LogError(ItemHandleId(),
                 "PMIC setting  %d wrong, please input 1/2/3 (1: 133mW, 2: 266mW, 3: 400mW)!!",
                 m_settings.pmicLevel);
        Refuse1002("PMIC_HEATER", std::to_string(m_settings.pmicLevel));
    }
}

void CLteMmTmsClass::SetupPmicHeater() {
    // The phone's co-TMS version decides what is possible. Below 3 the PMIC heater stays disabled
    // without any message, even when the configuration asks for it.
    const uint32_t version = m_coTms.coTmsVersion;
    if (m_settings.legacy) {
        ConfigReader reader(Cfg(), ItemStatus());
        const int32_t forceByTx = reader.Integer(co_tms_rows::kForceRaiseByTx);
        // In a legacy configuration a non-zero force setting keeps a version 3 phone on the
        // transmission heater alone. From version 4 on the setting has no influence, and only the
        // level is checked.
        if (version == 3 && forceByTx == 0) {
            m_pmicHeaterEnabled = true;
        } else if (version >= 4) {
            CheckPmicLevel();
            m_pmicHeaterEnabled = true;
        }
        return;
    }
    // As with the transmission heater, one upper-case Y anywhere in the text switches it on; "y"
    // or an empty text leaves it off.
    if (m_settings.pmicHeaterOn.find('Y') == std::string::npos) {
        return;
    }
    if (version == 3) {
        // Version 3 gets level 1 whatever level was configured, so a configured 3 becomes 1 and no
        // range check is needed. Only later versions use the configured level.
        m_settings.pmicLevel = 1;
        m_pmicHeaterEnabled = true;
    } else if (version >= 4) {
        CheckPmicLevel();
        m_pmicHeaterEnabled = true;
    }
}

// ---- The band checks ----

void CLteMmTmsClass::HeaterBandNotSupported(const char* rat) {
    // The log line carries the RAT and the band, the detail only the band. Fail never returns, so
    // the band checks need no return statement after calling this.
    char line[96];
    std::snprintf(line, sizeof line, "%s Band %d is not support !", rat, m_settings.paBand);
    char detail[32];
    std::snprintf(detail, sizeof detail, "Tx Band: %d", m_settings.paBand);
    Fail(4004, line, detail);
}

bool CLteMmTmsClass::IsGsmHeaterBandSupported() {
    // This test has to come before the lookup below: bits has five entries, so band 4 reads the
    // last one and band 5 would read past the end.
    if (m_settings.paBand > 4) {
        HeaterBandNotSupported("GSM");
    }
    // The GSM capability copy is taken only for a GSM heater.
    const IGsmCapabilityInterface gsm(&Owner(), true);
    // Starts as all zero, so an entry that the capability copy does not fill counts as not
    // supported.
    uint8_t bits[5] = {};
    gsm.GetCapabilityBits(bits);
    // A band within 0 to 4 that the phone lacks gives false instead of a failure, and
    // SetupPaHeater then leaves the GSM heater out.
    return bits[m_settings.paBand] != 0;
}

bool CLteMmTmsClass::IsWcdmaHeaterBandSupported() {
    // Fails the item on an unsupported band, so a return from this method means the band is there.
    if (!IsCoTmsWcdmaHeaterBandSupported(Owner(), m_settings.paBand)) {
        HeaterBandNotSupported("WCDMA");
    }
    return true;
}

bool CLteMmTmsClass::IsLteHeaterBandSupported(uint8_t generation) {
    bool supported = false;
    // For generations 2 to 5 it is enough that the band number has an index, 255 meaning none.
    // Whether the band has a Tx route shows only later, in FindLteTxRoute.
    if (generation >= 2 && generation <= 5) {
        supported = GetBandIndexByNumber(m_settings.paBand) != 255;
    } else if (generation == 6 || generation == 7) {
        // Generations 6 and 7 must list at least one record for the band. The records are searched
        // only when the query succeeded, and the route found is dropped, since SetLtePaHeater
        // looks it up again.
        std::vector<DynamicBandRouteRecord> records;
        uint16_t route = 0;
        supported = QueryLteDynamicMdConfig(Owner(), DynamicQueryOf(generation), &records) &&
                    FirstRouteOf(records, m_settings.paBand, &route);
    }
    if (!supported) {
        HeaterBandNotSupported("LTE");
    }
    return true;
}

bool CLteMmTmsClass::IsNrHeaterBandSupported(uint8_t generation) {
    bool supported = false;
    // Generations below 5 match neither branch, so an NR heater on them ends as an unsupported
    // band with code 4004, before SetNrPaHeater is reached.
    if (generation == 5) {
        CMmrfRfV7CapClass nr(&Owner(), kRatNr);
        supported = nr.IsRouteInCapability(m_settings.paBand) != kMmrfBandAbsent;
    } else if (generation == 6 || generation == 7) {
        std::vector<DynamicBandRouteRecord> records;
        uint16_t route = 0;
        supported = QueryNrDynamicMdConfig(Owner(), DynamicQueryOf(generation), &records) &&
                    FirstRouteOf(records, m_settings.paBand, &route);
    }
    if (!supported) {
        HeaterBandNotSupported("NR");
    }
    return true;
}

// ---- The Tx routes ----

bool CLteMmTmsClass::LookUpLteTxRoute(uint8_t generation, uint16_t band, uint16_t* route,
                                      bool* listed) {
    // The older list calls take the route type by address, so the constant needs a variable of its
    // own.
    const uint32_t tx = MMRF_ROUTE_TYPE_TX;
    const uint32_t id = ItemHandleId();
    bool answered = false;
    // Pointing at the local flag lets the branches below write *listed without testing for null.
    // Only generations 2 to 5 write it; for the others it keeps the value the caller gave it.
    if (listed == nullptr) {
        listed = &answered;
    }
    if (generation >= 2 && generation <= 4) {
        auto table = std::make_unique<LteCompensationRouteTable>();
        *listed = generation == 2   ? GetCompensationRouteList(id, &tx, table.get())
                  : generation == 3 ? GetCompensationRouteListV3(id, &tx, table.get())
                                    : GetCompensationRouteListV5(id, &tx, table.get());
        // The table is searched only after the phone has answered; otherwise its content means
        // nothing. False therefore covers both no answer and no route for the band, and *listed
        // tells the two apart.
        return *listed && FirstRouteOf(*table, band, route);
    }
    if (generation == 5) {
        // The list is created with kMmrfBandPositions entries before the call is given it to fill.
        MmrfCompensationRouteList list(kMmrfBandPositions);
        *listed = static_cast<ILteInterface&>(*this).GetCompensationRouteListV7(tx, &list);
        return *listed && FirstRouteOf(list, band, route);
    }
    if (generation == 6 || generation == 7) {
        std::vector<DynamicBandRouteRecord> records;
        return QueryLteDynamicMdConfig(Owner(), DynamicQueryOf(generation), &records) &&
               FirstRouteOf(records, band, route);
    }
    // A generation outside 2 to 7 has no source of routes. The result is the same false as for a
    // missing band, which FindLteTxRoute turns into a failure.
    return false;
}

bool CLteMmTmsClass::LookUpNrTxRoute(uint8_t generation, uint16_t band, uint16_t* route) {
    // NR routes exist here from generation 5 on. Generation 5 reads the capability class's list,
    // while 6 and 7 use the dynamic query that also served the band check.
    if (generation == 5) {
        CMmrfRfV7CapClass nr(&Owner(), kRatNr);
        MmrfCompensationRouteList list(kMmrfBandPositions);
        return nr.GetCompensationRouteListV7(MMRF_ROUTE_TYPE_TX, &list) &&
               FirstRouteOf(list, band, route);
    }
    if (generation == 6 || generation == 7) {
        std::vector<DynamicBandRouteRecord> records;
        return QueryNrDynamicMdConfig(Owner(), DynamicQueryOf(generation), &records) &&
               FirstRouteOf(records, band, route);
    }
    return false;
}

uint16_t CLteMmTmsClass::FindLteTxRoute(uint8_t generation, uint16_t band) {
    uint16_t route = 0;
    // The lookup only reports; this wrapper makes a missing route fatal with code 3000. Its
    // callers can thus use the returned route without testing it, and a returned 0 is a real
    // route.
    if (!LookUpLteTxRoute(generation, band, &route)) {
        Fail(3000, "Lte Band " + std::to_string(band) + ", find Tx route fail!",
             Qualified("FindLteTxRoute"));
    }
    return route;
}

uint16_t CLteMmTmsClass::FindNrTxRoute(uint8_t generation, uint16_t band) {
    uint16_t route = 0;
    if (!LookUpNrTxRoute(generation, band, &route)) {
        Fail(3000, "Nr Band " + std::to_string(band) + ", find Tx route fail!",
             Qualified("FindNrTxRoute"));
    }
    return route;
}

// ---- The requests ----

void CLteMmTmsClass::HeaterFormMissing(const char* rat, const char* detailRat, uint8_t generation) {
    char line[160];
    // The line and the detail differ only in how the RAT is spelled, for example GSM and Gsm. The
    // power is cut to a whole number for the text, so 23.5 appears as 23.
    std::snprintf(line, sizeof line,
                  "Set %s PA heater fail!! (band: %d, txPower: %d, txType: %d, Gen: %d", rat,
                  m_settings.paBand, static_cast<int>(m_settings.paPower), m_settings.paTxType,
                  generation);
    char detail[160];
    std::snprintf(detail, sizeof detail,
                  "Set %s PA heater fail!! (band: %d, txPower: %d, txType: %d, Gen: %d", detailRat,
                  m_settings.paBand, static_cast<int>(m_settings.paPower), m_settings.paTxType,
                  generation);
    Fail(3000, line, detail);
}

void CLteMmTmsClass::SetGsmPaHeater(uint8_t generation) {
    if (generation < 2 || generation > 7) {
        HeaterFormMissing("GSM", "Gsm", generation);
    }
    // The AFC DAC comes from the owner at this moment and not from SetupPaHeater's argument, which
    // the GSM path does not receive. The request below is sent with this stored value.
    m_gsmAfcDac = static_cast<uint16_t>(Owner().GetAfcDac());
    auto request = std::make_unique<RfMultiSlotTxExReq>();
    *request = RfMultiSlotTxExReq{};
    // Bands 1 to 4 have a channel; the band check lets no other one transmit but band 0.
    const uint16_t band = m_settings.paBand;
    // The channel array starts at band 1, so band 3 reads gsmArfcn[2]. Band 0 has no entry and
    // must not reach the subtraction, hence the 0 for it.
    request->arfcn = band >= 1 && band <= 4 ? m_settings.gsmArfcn[band - 1] : 0;
    request->tsc = m_settings.tsc;
    request->slotSelection = kGsmHeatingSlots;
    for (size_t slot = 0; slot < 4; ++slot) {
        // GSM850 and GSM900 transmit at level 5, the high bands at level 0: each band's top.
        request->powerLevel[slot] = m_settings.paBand == 1 || m_settings.paBand == 2 ? 5 : 0;
        request->codingScheme[slot] = 1;
    }
    request->frames = kGsmContinuous;
    request->afcDac = m_gsmAfcDac;
    // The request is stored and the heater enabled only once every field is filled, so a failure
    // on the way leaves no half-built request behind.
    m_gsmMultiSlotRequest = std::move(request);
    m_paHeaterEnabled = true;
}

void CLteMmTmsClass::SetWcdmaPaHeater(uint8_t generation, uint16_t afcDac, uint32_t capId) {
    if (generation < 2 || generation > 7) {
        HeaterFormMissing("WCDMA", "WCDMA", generation);
    }
    // The WCDMA helper keeps its own request, and StartHeaterTx asks its Prepared() instead of
    // testing a pointer of this class. The heater counts as enabled only after Prepare has come
    // back.
    m_wcdmaHeater.Prepare(Owner(), Calls(), ItemHandleId(), generation, m_settings.paBand,
                          m_settings.paPower, afcDac, capId);
    m_paHeaterEnabled = true;
}

void CLteMmTmsClass::SetLtePaHeater(uint8_t generation, uint16_t afcDac, uint8_t duplexMode) {
    if (generation < 2 || generation > 7) {
        HeaterFormMissing("Lte", "Lte", generation);
    }
    // The route is looked up before anything is built. If the band has none, the item fails here
    // with no request stored and the heater not enabled.
    const uint16_t route = FindLteTxRoute(generation, m_settings.paBand);
    // StartHeaterTx splits at the same generation: up to 3 it sends the V2 request, above that the
    // V5 one. It accepts either pointer as proof of a prepared heater, so both methods must be
    // given the same generation and the two splits must change together.
    if (generation <= 3) {
        // Generations 2 and 3 transmit at the item's AFC frequency.
        auto request = std::make_unique<ErfTxPuschV2Req>();
        *request = ErfTxPuschV2Req{};
        request->enable = 1;
        request->afcDac = afcDac;
        request->band = static_cast<uint8_t>(m_settings.paBand);
        request->duplexMode = duplexMode;
        request->ulFrequency = GetAfcFrequency();
        request->bandwidth = kBandwidth20MHz;
        request->resourceBlocks = kResourceBlocks;
        request->powerX256 = PowerX256(m_settings.paPower);
        request->on = 1;
        request->txRoute = route;
        m_ltePuschV2Request = std::move(request);
    } else {
        // Later generations at the centre of the heater band's uplink.
        const S_LTE_BAND_RANGE_T range =
            GetBandFrequencyInfo(GetBandIndexByNumber(m_settings.paBand), false);
        auto request = std::make_unique<ErfTxPuschV5Req>();
        *request = ErfTxPuschV5Req{};
        request->enable = 1;
        request->afcDac = afcDac;
        request->band = static_cast<uint8_t>(m_settings.paBand);
        // Byte 7 carries the heater band's duplex mode.
        request->bandIndex = duplexMode;
        // The centre of the uplink in tenths of the range's unit: 1710 to 1785 gives 1747.5 and so
        // 17475. The field has 16 bits, so the centre must stay below 6553.6.
        request->ulFrequency = static_cast<uint16_t>((range.low + range.high) * 0.5 * 10.0);
        request->bandwidth = kBandwidth20MHz;
        request->resourceBlocks = kResourceBlocks;
        request->powerX256 = PowerX256(m_settings.paPower);
        request->on = 1;
        request->txRoute = route;
        m_ltePuschV5Request = std::move(request);
    }
    m_paHeaterEnabled = true;
}

void CLteMmTmsClass::SetNrPaHeater(uint8_t generation) {
    if (generation < 5 || generation > 7) {
        HeaterFormMissing("Nr", "Nr", generation);
    }
    // Unlike the LTE range, which is looked up by band index, the NR one takes the band number
    // directly.
    const S_NR_BAND_FREQUENCY_INFO_T range =
        CNrUtilityClass().GetBandFrequencyInfo(m_settings.paBand, false);
    const uint16_t route = FindNrTxRoute(generation, m_settings.paBand);
    // The V7 and V8 requests are different types with the same names for these fields, so a
    // generic lambda fills both alike. A field added here must exist in both types.
    const auto fill = [&](auto& request) {
        request.enable = 1;
        request.band = m_settings.paBand;
        request.on = 1;
        // The centre of the uplink goes from MHz to kHz: 3300 to 3800 gives 3550 and so 3550000,
        // which needs the 32-bit field.
        request.ulFrequencyKhz = static_cast<uint32_t>((range.low + range.high) * 0.5 * 1000.0);
        request.bandwidth = kNrBandwidth;
        request.rbLength = 1;
        request.modulation = kNrModulation;
        request.powerX256 = PowerX256(m_settings.paPower);
        request.txRoute = route;
    };
    // Generations 6 and 7 use the V8 request and 5 the V7 one. StartHeaterTx makes the same split
    // when it picks the pointer to send.
    if (generation >= 6) {
        auto request = std::make_unique<NrTxPuschV8Req>();
        *request = NrTxPuschV8Req{};
        fill(*request);
        m_nrPuschV8Request = std::move(request);
    } else {
        auto request = std::make_unique<NrTxPuschV7Req>();
        *request = NrTxPuschV7Req{};
        fill(*request);
        m_nrPuschV7Request = std::move(request);
    }
    m_paHeaterEnabled = true;
}

void CLteMmTmsClass::ReleaseHeaterRequests() {
    // Only the requests go; m_paHeaterEnabled, m_heaterTxOn and the settings stay. A later
    // StartHeaterTx for GSM, LTE or NR finds null pointers and sends nothing until the heater is
    // set up again.
    m_ltePuschV2Request.reset();
    m_ltePuschV5Request.reset();
    m_gsmMultiSlotRequest.reset();
    m_nrPuschV7Request.reset();
    m_nrPuschV8Request.reset();
    m_wcdmaHeater.Release();
}

// ---- Start and stop ----

void CLteMmTmsClass::StartHeaterTx(uint8_t generation) {
    const uint32_t id = ItemHandleId();
    const int handle = static_cast<int>(id);
    // Each branch needs both the configured type and a prepared request. The type alone is not
    // enough, since setup may have been skipped or the requests released.
    if (m_settings.paTxType == kTxTypeGsm && m_gsmMultiSlotRequest) {
        Calls()
            .WithFailureAction([id](int32_t answer) {
                LogError(id, "QUOR_Rf_MultiSlot_TX_Ex1_r (%d) %s", answer, TargetErrorText(answer));
            })
            .QUOR_Rf_MultiSlot_TX_Ex1_r(handle, kLongTimeoutMs, m_gsmMultiSlotRequest.get());
    } else if (m_settings.paTxType == kTxTypeWcdma && m_wcdmaHeater.Prepared()) {
        // One line for every generation; the detail names the command used.
        m_wcdmaHeater.Start(id, ItemStatus(), "QUOR_3Grf_TxDpchV7_r");
    } else if (m_settings.paTxType == kTxTypeLte && (m_ltePuschV2Request || m_ltePuschV5Request)) {
        // The V2 command reports its status in an unsigned int and the V5 one in a byte, so there
        // is a variable for each. The failure action captures them by reference because they are
        // filled only during the call, after the action has been created.
        unsigned int status = 0;
        unsigned char statusByte = 0;
        const auto failed = [&](int32_t answer) {
            const unsigned int code = generation <= 3 ? status : statusByte;
            LogError(id, "QUOR_ERf_TxPusch (%d) %s, Status Code(%d)", answer,
                     TargetErrorText(answer), static_cast<int>(code));
            // A refusal with a non-zero status logs the key to the status codes. With 0 the phone
            // gave no reason, and the log points to its software version instead.
            Log(id, code != 0 ? "Status Code => 1: CELL_NOT_EXIST, 2: DL_SYNC_ERROR, 3: "
                                "MIB_DECODE_ERROR"
                              : "Status Code = 0, please upgrade target sw version!");
        };
        if (generation <= 3) {
            Calls().WithFailureAction(failed).QUOR_ERf_TxPusch_V2_r(
                handle, kCommandTimeoutMs, m_ltePuschV2Request.get(), &status);
        } else {
            Calls().WithFailureAction(failed).QUOR_ERf_TxPusch_V5_r(
                handle, kCommandTimeoutMs, m_ltePuschV5Request.get(), &statusByte);
        }
    } else if (m_settings.paTxType == kTxTypeNr && (m_nrPuschV7Request || m_nrPuschV8Request)) {
        // Captured by reference as in the LTE branch, so that the failure line shows the value the
        // command left there.
        unsigned int status = 0;
        const auto failed = [&](int32_t answer) {
            LogError(id, "QUOR_NRf_TxPusch_V7_r(%d) %s sync_status:(%u)", answer,
                     TargetErrorText(answer), status);
        };
        if (generation >= 6) {
            Calls().WithFailureAction(failed).QUOR_NRf_TxPusch_V8(
                handle, kCommandTimeoutMs, m_nrPuschV8Request.get(), &status);
        } else {
            Calls().WithFailureAction(failed).QUOR_NRf_TxPusch_V7_r(
                handle, kCommandTimeoutMs, m_nrPuschV7Request.get(), &status);
        }
    } else {
        // Nothing was prepared for the type, so nothing was sent, and the heater must not be
        // marked as transmitting.
        return;
    }
    // Reached only once the chosen start call has come back.
    m_heaterTxOn = true;
}

void CLteMmTmsClass::StopHeaterTx(uint32_t handleId) {
    const int handle = static_cast<int>(handleId);
    // A failed stop is fatal in the log and fails with the bare command name.
    const auto failed = [this, handleId](const char* command) {
        // The outer lambda builds one failure action per command name. The inner one outlives it
        // and therefore copies the handle and the name pointer, which points to a string literal
        // and stays valid. It ignores the phone's answer code and throws, so the code after a
        // refused stop does not run.
        return [this, handleId, command](int32_t) {
            LogFatal(handleId, "RF Stop failed: (Possibly non-recoverable error occurred)");
            ItemStatus().SetError(4001, command);
            throw ItemStatus();
        };
    };
    // A refused stop keeps the transmission on in the item's view, so that the way out of
    // the cycle asks once more.
    if (m_settings.paTxType == kTxTypeGsm) {
        Calls()
            .WithFailureAction(failed("QUOR_Rf_Stop_Ex_r"))
            .QUOR_Rf_Stop_Ex_r(handle, kGsmStopTimeoutMs);
    } else if (m_settings.paTxType == kTxTypeWcdma) {
        // The helper sends the stop itself, so it is handed the calls with this item's failure
        // action already attached.
        m_wcdmaHeater.Stop(Calls().WithFailureAction(failed("QUOR_3Grf_TestStop_r")), handleId);
    } else if (m_settings.paTxType == kTxTypeLte) {
        Calls()
            .WithFailureAction(failed("QUOR_ERf_StopTestMode_r"))
            .QUOR_ERf_StopTestMode_r(handle, kLongTimeoutMs);
    } else if (m_settings.paTxType == kTxTypeNr) {
        Calls()
            .WithFailureAction(failed("QUOR_NRf_TestStop_V7_r"))
            .QUOR_NRf_TestStop_V7_r(handle, kCommandTimeoutMs);
    }
    // An exception from a refused stop skips this line. With a type outside the four, the flag is
    // cleared without a command being sent.
    m_heaterTxOn = false;
}

void CLteMmTmsClass::PmicHeater(uint8_t level) {
    const uint32_t id = ItemHandleId();
    // The command takes its level by address as an unsigned char. Level 0 switches the heater off,
    // and any other value switches it on at that level.
    const unsigned char request = level;
    Calls()
        .WithFailureLine(id, level != 0 ? "Trun on PMIC heater control fail!"
                                        : "Turn off PMIC heater control fail!")
        .QUOR_MMRf_HeaterControl_r(static_cast<int>(id), kCommandTimeoutMs, &request);
    // Set after the command, so the flag follows the last request whose call came back: true after
    // level 2, false after level 0.
    m_pmicHeaterOnNow = level != 0;
}

}  // namespace QUORCalibrationLibrary
