/*
 * Measures the step test's RSSI with gains chosen from the phone's own calibration information,
 * for several generations told apart by a row of byte offsets, command names and a record form.
 * Parsing the configuration collects the bands of the test cases, asks the phone for their entries
 * and files them in a table by band. Both measuring methods then go through ReadPaths, which takes
 * the cell power and entry bytes of the LNA mode, has the phone select gains for them and requests
 * the RSSI with those gains. The parse must therefore run before a measurement. The phone's
 * powers, gains and RSSI count in 1/32 dB, while the result records hold plain dB values.
 */
#include "nsft/legacy/wcdma/wcdma_nsft_cal_info_class.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "nsft/legacy/wcdma/wcdma_nsft_config_rows.h"
#include "platform/quor_core_wcdma_records.h"
#include "platform/quor_core_wcdma_rx_v3_records.h"

namespace QUORCalibrationLibrary {

namespace rows = wcdma_nsft_rows;

// The numbers after the entry size are byte offsets into a band's calibration entry. An offset of
// -1 marks a setting the entry does not carry; EntryByte reads it as 0, so the V3 gain table bytes
// come out as 0.
const WcdmaNsftCalInfoGeneration kWcdmaNsftV3Generation = {
    "CWcdmaNsftV3Class",
    "V3",
    "-------------- WCDMA NSFT V3 start --------------",
    "--------------- WCDMA NSFT V3 end ---------------",
    "[WCDMA NSFT V3]",
    kWcdmaCalInfoV3EntrySize,
    1,
    2,
    5,
    16,
    27,
    82,
    -1,
    -1,
    "QUOR_3Grf_GetCalInfoV3_r",
    "QUOR_3Grf_GetRssiV3_r",
    "UL1TST_WCDMA_MAX_BAND_SUPPORT",
    true,
    WcdmaCalInfoForm::kV3,
    false,
    nullptr};
// The per-mode blocks are longer than in V3, so the offsets behind them move, and the two gain
// table bytes at 188 and 189 are added. The cell powers begin at 104 with two bytes each, which
// puts the high LNA mode (index 5) at bytes 114 and 115.
const WcdmaNsftCalInfoGeneration kWcdmaNsftV5Generation = {
    "CWcdmaNsftV5Class",
    "V5",
    "-------------- WCDMA NSFT V5 start --------------",
    "--------------- WCDMA NSFT V5 end ---------------",
    "[WCDMA NSFT V5]",
    kWcdmaCalInfoV5EntrySize,
    1,
    2,
    5,
    19,
    33,
    104,
    188,
    189,
    "QUOR_3Grf_GetCalInfoV5_r",
    "QUOR_3Grf_GetRssiV5_r",
    "UL1TST_WCDMA_BAND_SUPPORT_V5",
    false,
    WcdmaCalInfoForm::kV5,
    false,
    nullptr};
// No E-LNA settings; the calibration sequence and the cell powers sit earlier in the entry.
const WcdmaNsftCalInfoGeneration kWcdmaNsftV7Generation = {
    "CWcdmaNsftV7Class",
    "V7",
    "-------------- WCDMA NSFT V7 start --------------",
    "--------------- WCDMA NSFT V7 end ---------------",
    "[WCDMA NSFT V7]",
    kWcdmaCalInfoV7EntrySize,
    -1,
    -1,
    4,
    -1,
    -1,
    74,
    -1,
    -1,
    "QUOR_3Grf_GetCalInfoV7_r",
    "QUOR_3Grf_GetRssiV7_r",
    "UL1TST_WCDMA_BAND_SUPPORT_V7",
    false,
    WcdmaCalInfoForm::kV7,
    true,
    nullptr};

namespace {

constexpr unsigned int kRssiTimeoutMs = 20000;
// The path numbers combine as bits: main 1 and diversity 2 give 3 for both.
constexpr uint8_t kMainPath = 1;
constexpr uint8_t kDiversityPath = 2;
constexpr uint8_t kBothPaths = 3;
// The V7 answer: a u16 entry count, then the entries.
constexpr size_t kV7EntriesAt = 2;
constexpr char kListModeCommon[] = "WCDMA List Mode NSFT Common Settings";

// The user's RSSI settings, read in the section the read names.
constexpr ConfigRow kUserRssiFlag{
    "",
    "USE_USER_RSSI_DL_POWER_CONFIG",
    ConfigKind::kInteger,
    "",
    INT_MIN,
    INT_MAX,
    "0",
    "whether the user's cell powers and LNA modes replace the phone's"};
// A user's cell power goes into the gain selection's 16-bit field of 1/32 dB.
constexpr ConfigRow UserPower(const char* key, const char* field) {
    // The limits are the ends of a signed 16-bit field after multiplying by 32: -1024.0 becomes
    // -32768 and 1023.96875 becomes 32767. A wider range would let the later cast to int16_t
    // overflow.
    return ConfigRow{"", key, ConfigKind::kReal, "dBm", -1024.0, 1023.96875, "0", field};
}
// The order is that of the LNA mode numbers, 0 high, 1 mid and 2 low, because the array is indexed
// by mode when it is read.
constexpr ConfigRow kUserPower[kWcdmaNsftLnaModes] = {
    UserPower("List Mode DL power H", "the user's cell power of the high LNA mode"),
    UserPower("List Mode DL power M", "the user's cell power of the mid LNA mode"),
    UserPower("List Mode DL power L", "the user's cell power of the low LNA mode"),
};
constexpr ConfigRow kUserLnaModes{"",
                                  "USE_USER_RSSI_LNA_MODE_CONFIG",
                                  ConfigKind::kIntegerList,
                                  "",
                                  INT_MIN,
                                  INT_MAX,
                                  "1,1,1",
                                  "which LNA modes (high, mid, low) the RSSI test measures"};

// The entry's LNA index of an LNA mode: low 0, mid 3, high (and any other) 5.
uint32_t LnaIndex(uint32_t lnaMode) {
    // The entry keeps more LNA steps than the test has modes, and this picks the step that stands
    // for each mode. It is added to a block's offset: with the V7 calibration sequence at 4, low
    // reads byte 4, mid byte 7 and high byte 9.
    return lnaMode == 2 ? 0u : lnaMode == 1 ? 3u : 5u;
}

}  // namespace

// The base class is built first; the body then replaces its banners, display name and report
// section with those of the generation.
CWcdmaNsftCalInfoClass::CWcdmaNsftCalInfoClass(IItemHandle* owner, uint32_t handleId,
                                               const WcdmaNsftCalInfoGeneration& generation,
                                               bool constructVirtualBases)
    : CWcdmaNsftClass(owner, handleId, constructVirtualBases), m_generation(generation) {
    m_start = generation.startBanner;
    m_end = generation.endBanner;
    m_section = generation.section;
    // The banner and name pointers point into this object's own strings. Those strings must not be
    // reassigned without setting the pointers again, and a member-wise copy of the object would
    // still point into the source object.
    m_startBanner = m_start.c_str();
    m_endBanner = m_end.c_str();
    m_displayName = m_section.c_str();
    m_reportManager.SetReportSection(m_section);
}

std::string CWcdmaNsftCalInfoClass::Qualified(const char* method) const {
    return std::string("QUORCalibrationLibrary::") + m_generation.className + "::" + method;
}

// Does not return: the code and detail are stored in the shared error status, logged under the
// generation's class name and thrown. ParseNsftConfig passes such a status on unchanged, so the
// 4001 or 4005 set deeper down is what its caller sees.
void CWcdmaNsftCalInfoClass::FailAs(int32_t code, const std::string& detail, const char* method) {
    m_errorStatus.SetError(code, detail.c_str());
    LogError(m_handleId, "%s() %s", Qualified(method).c_str(), m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

void CWcdmaNsftCalInfoClass::ParseNsftConfig() {
    Log(m_handleId, "%s::ParseNsftConfig()", m_generation.className);
    try {
        ParseCommonConfig();
        ParseTestCaseConfig();
        // Must follow the test case parse, since the bands to ask for are taken from the present
        // cases.
        QueryCalInfo();
        if (m_generation.userRssi) {
            // The user's powers start from the configured LNA powers, so a power the user does not
            // replace already has a value.
            std::copy(std::begin(m_lnaPowerDbm), std::end(m_lnaPowerDbm),
                      std::begin(m_userPowerDbm));
            // Cleared on each parse so that a flag from an earlier configuration does not carry
            // over into this one.
            m_userRssi = false;
            // The list mode section is read first and the common section second. Both write the
            // same members, so what the common section sets is final.
            ApplyUserRssiConfig(kListModeCommon);
            ApplyUserRssiConfig(rows::kCommon);
        }
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (E_QUORCalibrationLibrary_STATUS_CODE) {
        throw;
    } catch (...) {
        // Anything that is not already a status, such as a standard library exception, becomes
        // 3000 under this method's name.
        FailAs(3000, Qualified("ParseNsftConfig"), "ParseNsftConfig");
    }
}

// Takes the user's flag, cell powers and LNA modes from one section. Each read is handed the value
// now in force, so a second call builds on the result of the first.
void CWcdmaNsftCalInfoClass::ApplyUserRssiConfig(const char* section) {
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus, 1002);
    m_userRssi =
        reader.Integer(InSection(kUserRssiFlag, section), nullptr, m_userRssi ? 1 : 0) != 0;
    // With the flag off the other keys are not read, and the powers and enabled modes stay as they
    // are.
    if (!m_userRssi) {
        return;
    }
    for (uint32_t m = 0; m < kWcdmaNsftLnaModes; ++m) {
        m_userPowerDbm[m] =
            reader.Real(InSection(kUserPower[m], section), nullptr, m_userPowerDbm[m]);
    }
    char current[48];
    // The list read takes its present value as text, so the enabled modes are written in the form
    // of the key: high and low on with mid off gives "1,0,1".
    std::snprintf(current, sizeof current, "%u,%u,%u", m_lnaModeEnabled[0] ? 1u : 0u,
                  m_lnaModeEnabled[1] ? 1u : 0u, m_lnaModeEnabled[2] ? 1u : 0u);
    const std::vector<int32_t> modes =
        reader.IntegerList(InSection(kUserLnaModes, section), nullptr, kWcdmaNsftLnaModes, current);
    for (uint32_t m = 0; m < kWcdmaNsftLnaModes; ++m) {
        // A mode beyond the end of the list counts as off: "1,0" enables high and disables both
        // mid and low.
        m_lnaModeEnabled[m] = m < modes.size() && modes[m] != 0;
    }
}

// Lists the band numbers to ask the phone for, in order of first use and without repeats. Band
// numbers start at 1 while indices start at 0, so cases with band indices 0, 0 and 4 give 1 and 5.
// With no present case the list is empty and ok stays true.
std::vector<uint8_t> CWcdmaNsftCalInfoClass::CaseBands(bool* ok) const {
    std::vector<uint8_t> bands;
    *ok = true;
    for (const WcdmaNsftCase& c : m_cases) {
        if (!c.present) {
            continue;
        }
        if (m_generation.skipsUnsupportedBands &&
            !IsBandSupported(m_handleId, c.bandIndex, GetConfiguredBandMask())) {
            continue;
        }
        const uint8_t band = static_cast<uint8_t>(c.bandIndex + 1);
        // Repeats are dropped before the limit is checked, so a further case on a listed band does
        // not fail a list that is exactly full.
        if (std::find(bands.begin(), bands.end(), band) != bands.end()) {
            continue;
        }
        // The limit is the most bands one query takes. One band more clears ok and returns the
        // full list, so the callers' copies into the request never exceed this limit.
        if (bands.size() >= kWcdmaCalInfoMaxBands) {
            LogError(m_handleId,
                     "%s::FillQueryWcdmaCalInfoV3ReqParam(): Supported band number from test "
                     "cases >= %s(%u)",
                     m_generation.bandListClassName != nullptr ? m_generation.bandListClassName
                                                               : m_generation.className,
                     m_generation.bandLimitName, kWcdmaCalInfoMaxBands);
            *ok = false;
            return bands;
        }
        bands.push_back(band);
    }
    return bands;
}

// Fills the V3 request, whose count is 16 bits wide. When there are too many bands it returns
// false, with the request still holding the first ones.
bool CWcdmaNsftCalInfoClass::GetWcdmaCalInfoV3(uint32_t, WcdmaCalInfoRequestV3* request) {
    std::memset(request, 0, sizeof *request);
    bool ok = false;
    const std::vector<uint8_t> bands = CaseBands(&ok);
    request->count = static_cast<uint16_t>(bands.size());
    std::copy(bands.begin(), bands.end(), request->band);
    return ok;
}

// Same as the V3 request apart from the record type and its 8-bit count; V7 uses this layout too.
bool CWcdmaNsftCalInfoClass::GetWcdmaCalInfoV5(uint32_t, WcdmaCalInfoRequest* request) {
    std::memset(request, 0, sizeof *request);
    bool ok = false;
    const std::vector<uint8_t> bands = CaseBands(&ok);
    request->count = static_cast<uint8_t>(bands.size());
    std::copy(bands.begin(), bands.end(), request->band);
    return ok;
}

bool CWcdmaNsftCalInfoClass::GetWcdmaCalInfoV7(uint32_t handleId, WcdmaCalInfoRequest* request) {
    return GetWcdmaCalInfoV5(handleId, request);
}

// Files one answered entry under the band number in its first byte, not under its position in the
// answer, so the phone may answer in a different order than asked. If a band comes twice, the
// later entry replaces the earlier one.
void CWcdmaNsftCalInfoClass::StoreEntry(const uint8_t* entry, const char* method) {
    // Band number 0 would index before the table: a phone naming it is refused as one naming
    // a band past it.
    const uint32_t band = entry[0];
    if (band == 0 || band > kWcdmaNsftCalInfoBands) {
        char detail[48];
        std::snprintf(detail, sizeof detail, "Band %u not support", band);
        FailAs(4005, detail, method);
    }
    std::memcpy(m_calInfo[band - 1].data(), entry, m_generation.entrySize);
}

void CWcdmaNsftCalInfoClass::QueryCalInfo() {
    const std::string method = std::string("GetNsft") + m_generation.version + "Config";
    // Clearing first keeps entries of an earlier query from being used for a band the phone does
    // not answer this time; such a band reads as zeros.
    for (auto& entry : m_calInfo) {
        entry.fill(0);
    }
    if (m_generation.form == WcdmaCalInfoForm::kV7) {
        WcdmaCalInfoV7Record record{};
        if (!GetWcdmaCalInfo(m_handleId, &record)) {
            FailAs(4001, m_generation.calInfoCommand, method.c_str());
        }
        uint16_t answered = 0;
        // The count is copied out of the raw bytes because the V7 record is a plain byte buffer,
        // with no count field to read.
        std::memcpy(&answered, record.bytes, sizeof answered);
        const std::string transfer = Qualified("TransferToWcdmaCalBandInfoV7");
        Log(m_handleId, "%s() DUT support band number:(%u)", transfer.c_str(), answered);
        // The count comes from the phone, so it is capped before it drives the loop over the
        // record; the log line above shows the uncapped number.
        const uint32_t count = std::min<uint32_t>(answered, kWcdmaCalInfoMaxBands);
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* entry = &record.bytes[kV7EntriesAt + i * m_generation.entrySize];
            Log(m_handleId, "[Transfer] Band:(%u), Band Index:(%d)", entry[0], entry[0] - 1);
            StoreEntry(entry, "TransferToWcdmaCalBandInfoV7");
        }
        return;
    }
    WcdmaCalInfoRecord record{};
    // The V3 form has its own query routine; here the other form is V5, as V7 has returned above.
    const bool answered = m_generation.form == WcdmaCalInfoForm::kV3
                              ? GroupCalInfoBands(m_handleId, &record)
                              : GetWcdmaCalInfo(m_handleId, &record);
    if (!answered) {
        FailAs(4001, m_generation.calInfoCommand, method.c_str());
    }
    const uint32_t count = std::min<uint32_t>(record.count, kWcdmaCalInfoMaxBands);
    for (uint32_t i = 0; i < count; ++i) {
        StoreEntry(&record.entries[i * m_generation.entrySize], method.c_str());
    }
}

// Reads one byte of a band's entry. A negative offset or a band outside the table gives 0 instead
// of an access outside the array, so callers need not check for settings their generation lacks.
uint8_t CWcdmaNsftCalInfoClass::EntryByte(uint32_t bandIndex, int at) const {
    if (at < 0 || bandIndex >= kWcdmaNsftCalInfoBands) {
        return 0;
    }
    return m_calInfo[bandIndex][static_cast<size_t>(at)];
}

// Gives the cell power in dBm for an LNA mode: the user's value where the generation allows it and
// the flag is set, otherwise the one in the phone's entry.
double CWcdmaNsftCalInfoClass::GetLnaModeDlPower(uint32_t bandIndex, uint32_t lnaMode) const {
    if (m_generation.userRssi && m_userRssi) {
        return m_userPowerDbm[lnaMode == 2 ? 2 : lnaMode == 1 ? 1 : 0];
    }
    // Each power takes two bytes, low byte first, hence the factor 2. Bytes 0x80 and 0xF8 join to
    // 0xF880, which is -1920 as a signed number and -60.0 dBm after dividing by 32. The cast to
    // int16_t is what makes the value negative.
    const int at = m_generation.dlPowerAt + 2 * static_cast<int>(LnaIndex(lnaMode));
    const int16_t power =
        static_cast<int16_t>(EntryByte(bandIndex, at) | (EntryByte(bandIndex, at + 1) << 8));
    return power / 32.0;
}

// Asks the phone for the V7 gains of one LNA mode. Only the antenna path, calibration sequence and
// cell power vary, as this form has no E-LNA or gain table settings. The power goes out in 1/32
// dB, so -60.0 is sent as -1920, and a finer fraction is cut toward zero.
WcdmaGainSelectConfirm CWcdmaNsftCalInfoClass::SelectGainsV7(uint32_t bandIndex, uint32_t lnaMode,
                                                             uint8_t antenna, double power,
                                                             bool twoPort) {
    WcdmaGainSelectRequestV7 selection{};
    selection.antenna_path = antenna;
    selection.power_mode = 0;
    selection.rx_cal_sequency =
        EntryByte(bandIndex, m_generation.calSequenceAt + static_cast<int>(LnaIndex(lnaMode)));
    selection.rx_dl_power = static_cast<int16_t>(power * 32.0);
    WcdmaGainSelectConfirm gains{};
    QueryGainFromTargetV7(m_handleId, selection, &gains);
    Log(m_handleId, "Downlink power                : %2.3f(%5d) (dB),", power,
        selection.rx_dl_power);
    // In the one-port form ReadPaths logs the gains itself, so returning here keeps them from
    // being logged twice.
    if (!twoPort) {
        return gains;
    }
    // The two-port form names each path's gains on its own line.
    Log(m_handleId,
        "Gain value         (Main Path): %2.3f(%5d) (dB), Digital gain value (Main Path): "
        "%2.3f(%5d) (dB)",
        gains.rx_rf_gain / 32.0, gains.rx_rf_gain, gains.rx_digital_gain / 32.0,
        gains.rx_digital_gain);
    Log(m_handleId,
        "Gain value         (Div Path): %2.3f(%5d) (dB), Digital gain value (Div Path): "
        "%2.3f(%5d) (dB)",
        gains.rxd_rf_gain / 32.0, gains.rxd_rf_gain, gains.rxd_digital_gain / 32.0,
        gains.rxd_digital_gain);
    return gains;
}

// Measures with the gains just selected, passing them on in the phone's units. The antenna must be
// the one the gains were selected for. A confirm whose ok is 0 ends in 4001 under the calling
// method's name.
CWcdmaNsftCalInfoClass::PathRssi CWcdmaNsftCalInfoClass::ReadRssiV7(
    uint32_t testCase, uint8_t antenna, const WcdmaGainSelectConfirm& gains, const char* method) {
    WcdmaRssiRequestV7 request{};
    request.hwAgc = m_hwAgc ? 1 : 0;
    request.marker = 0xFF;
    request.antenna = antenna;
    request.uarfcn = m_cases[testCase].downlinkUarfcn;
    request.rxmRfGain = gains.rx_rf_gain;
    request.rxdRfGain = gains.rxd_rf_gain;
    request.rxmDigitalGain = gains.rx_digital_gain;
    request.rxdDigitalGain = gains.rxd_digital_gain;
    WcdmaRssiConfirmV7 confirm{};
    Calls().QUOR_3Grf_GetRssiV7_r(static_cast<int>(m_handleId), kRssiTimeoutMs, &request, &confirm);
    if (confirm.ok == 0) {
        FailAs(4001, ErrorDetailCommand(m_generation.rssiCommand, 0), method);
    }
    return PathRssi{confirm.rxmRssi, confirm.rxdRssi};
}

// The common path of both measurements: cell power, then gain selection, then RSSI, each step
// using the result of the one before. It returns the raw readings in 1/32 dB and leaves storing
// them to the caller. The antenna and twoPort arguments matter only to V7; the older forms measure
// both paths.
CWcdmaNsftCalInfoClass::PathRssi CWcdmaNsftCalInfoClass::ReadPaths(uint32_t testCase,
                                                                   uint32_t bandIndex,
                                                                   uint32_t lnaMode,
                                                                   uint8_t antenna, bool twoPort,
                                                                   const char* method) {
    const WcdmaNsftCalInfoGeneration& g = m_generation;
    // This is a virtual call, so a derived test that overrides the cell power changes the power
    // used for the gain selection here as well.
    const double power = GetLnaModeDlPower(bandIndex, lnaMode);
    if (g.form == WcdmaCalInfoForm::kV7) {
        const WcdmaGainSelectConfirm gains =
            SelectGainsV7(bandIndex, lnaMode, antenna, power, twoPort);
        if (!twoPort) {
            LogGainLines(gains);
        }
        return ReadRssiV7(testCase, antenna, gains, method);
    }
    const int k = static_cast<int>(LnaIndex(lnaMode));
    // The bypass and calibration sequence bytes exist once per LNA step and take the index k,
    // while the E-LNA mode and gain table bytes exist once per band.
    WcdmaGainSelectRequest selection{};
    selection.rx_elna_bypass = EntryByte(bandIndex, g.rxBypassAt + k);
    selection.rxd_elna_bypass = EntryByte(bandIndex, g.rxdBypassAt + k);
    selection.antenna_path = kBothPaths;
    selection.lpm_mode = 0;
    selection.rx_elna_mode = EntryByte(bandIndex, g.rxElnaModeAt);
    selection.rxd_elna_mode = EntryByte(bandIndex, g.rxdElnaModeAt);
    selection.rx_cal_sequency = EntryByte(bandIndex, g.calSequenceAt + k);
    selection.rx_dl_power = static_cast<int16_t>(power * 32.0);
    selection.rx_gain_table = EntryByte(bandIndex, g.rxGainTableAt);
    selection.rxd_gain_table = EntryByte(bandIndex, g.rxdGainTableAt);
    WcdmaGainSelectConfirm gains{};
    if (g.form == WcdmaCalInfoForm::kV3) {
        QueryGainFromTarget(m_handleId, selection, &gains);
    } else {
        QueryGainFromTargetV5(m_handleId, selection, &gains);
    }
    Log(m_handleId, "Downlink power                : %2.3f(%5d) (dB),", power,
        selection.rx_dl_power);
    LogGainLines(gains);

    WcdmaRssiRequestV5 request{};
    WcdmaRssiRequestV3& r = request.v3;
    // Despite its name this field carries the hardware AGC flag, the same one the V7 request sends
    // as hwAgc.
    r.reserved0 = m_hwAgc ? 1 : 0;
    // The E-LNA settings and gains repeat what the selection used, so that the phone measures in
    // the state those gains were chosen for.
    r.rxmElnaBypass = selection.rx_elna_bypass;
    r.rxdElnaBypass = selection.rxd_elna_bypass;
    r.rxmElnaMode = selection.rx_elna_mode;
    r.rxdElnaMode = selection.rxd_elna_mode;
    r.marker = 0xFF;
    r.antenna = kBothPaths;
    r.uarfcn = m_cases[testCase].downlinkUarfcn;
    r.rxmRfGain = gains.rx_rf_gain;
    r.rxdRfGain = gains.rxd_rf_gain;
    r.rxmDigitalGain = gains.rx_digital_gain;
    r.rxdDigitalGain = gains.rxd_digital_gain;
    // The gain table bytes travel in the part that V5 adds around the V3 request. The V3 call
    // below is given only the inner request and does not see them.
    request.reserved[0] = selection.rx_gain_table;
    request.reserved[1] = selection.rxd_gain_table;
    WcdmaRssiConfirmV3 confirm{};
    const int id = static_cast<int>(m_handleId);
    if (g.form == WcdmaCalInfoForm::kV3) {
        Calls().QUOR_3Grf_GetRssiV3_r(id, kRssiTimeoutMs, &request.v3, &confirm);
    } else {
        Calls().QUOR_3Grf_GetRssiV5_r(id, kRssiTimeoutMs, &request, &confirm);
    }
    if (confirm.ok == 0) {
        FailAs(4001, ErrorDetailCommand(g.rssiCommand, 0), method);
    }
    return PathRssi{confirm.rxmRssi, confirm.rxdRssi};
}

void CWcdmaNsftCalInfoClass::LogGainLines(const WcdmaGainSelectConfirm& gains) const {
    Log(m_handleId,
        "Gain value         (Main Path): %2.3f(%5d) (dB), Gain value         (Div Path): "
        "%2.3f(%5d) (dB)",
        gains.rx_rf_gain / 32.0, gains.rx_rf_gain, gains.rxd_rf_gain / 32.0, gains.rxd_rf_gain);
    Log(m_handleId,
        "Digital gain value (Main Path): %2.3f(%5d) (dB), Digital gain value (Div Path): "
        "%2.3f(%5d) (dB)",
        gains.rx_digital_gain / 32.0, gains.rx_digital_gain, gains.rxd_digital_gain / 32.0,
        gains.rxd_digital_gain);
}

// One-port measurement: both paths are read at once and both values stored in the slot of the LNA
// mode. A reading of -1920 is stored as -60.0.
void CWcdmaNsftCalInfoClass::MeasureRssi(uint32_t testCase, uint32_t bandIndex, uint32_t lnaMode,
                                         bool) {
    Log(m_handleId, "%s::MeasureRssi()", m_generation.className);
    RetrieveTempIdx();
    const PathRssi rssi = ReadPaths(testCase, bandIndex, lnaMode, kBothPaths, false, "MeasureRssi");
    WcdmaNsftResultRecord& result = m_results[testCase];
    result.mainRssiDbm[lnaMode] = rssi.main / 32.0;
    result.diversityRssiDbm[lnaMode] = rssi.diversity / 32.0;
    Log(m_handleId,
        "RSSI value         (Main Path): %2.3f(%5d) (dB), RSSI value         (Div Path): "
        "%2.3f(%5d) (dB)",
        rssi.main / 32.0, rssi.main, rssi.diversity / 32.0, rssi.diversity);
}

void CWcdmaNsftCalInfoClass::MeasureRssiTwoPort(uint32_t testCase, uint32_t bandIndex,
                                                uint32_t lnaMode, bool, bool mainPath,
                                                bool diversityPath) {
    Log(m_handleId, "%s::MeasureRssiTwoPort()", m_generation.className);
    RetrieveTempIdx();
    // V7 measures only the enabled paths; the older forms always answer both.
    const uint8_t antenna =
        m_generation.form != WcdmaCalInfoForm::kV7 || (mainPath && diversityPath) ? kBothPaths
        : diversityPath                                                           ? kDiversityPath
                                                                                  : kMainPath;
    const PathRssi rssi =
        ReadPaths(testCase, bandIndex, lnaMode, antenna, true, "MeasureRssiTwoPort");
    WcdmaNsftResultRecord& result = m_results[testCase];
    // Only the enabled paths are stored. With the older forms a reading for the other path arrives
    // too and is dropped, so a value already in the record for that path is kept.
    if (mainPath) {
        result.mainRssiDbm[lnaMode] = rssi.main / 32.0;
        Log(m_handleId, "RSSI value         (Main Path): %2.3f(%5d) (dB)", rssi.main / 32.0,
            rssi.main);
    }
    if (diversityPath) {
        result.diversityRssiDbm[lnaMode] = rssi.diversity / 32.0;
        Log(m_handleId, "RSSI value         (Div Path): %2.3f(%5d) (dB)", rssi.diversity / 32.0,
            rssi.diversity);
    }
}

}  // namespace QUORCalibrationLibrary
