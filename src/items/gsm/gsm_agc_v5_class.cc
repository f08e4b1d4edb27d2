#include "items/gsm/gsm_agc_v5_class.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/qualified_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

const char* const kGsmLnaModeNamesV5[kGsmLnaV5ModeCount] = {
    "INVALID", "UtraHigh", "High", "Middle", "MiddleSawless", "Low", "BypassLow"};
const char* const kGsmLnaKeySuffixesV5[kGsmLnaV5ModeCount] = {
    "", "_ELNA_UTRA_HIGH", "", "_MIDDLE", "_MIDDLE_SAWLESS", "_LOW", "_ELNA_BYPASS_LOW"};
const char* const kGsmRxdLossSections[5] = {
    "GSM400 Sub band, RXD loss", "GSM850 Sub band, RXD loss", "GSM900 Sub band, RXD loss",
    "DCS1800 Sub band, RXD loss", "PCS1900 Sub band, RXD loss"};
const char* const kGsmRxLossSectionsV5[5] = {
    "GSM400 Sub band, RX loss", "GSM850 Sub band, RX loss", "GSM900 Sub band, RX loss",
    "DCS1800 Sub band, RX loss", "PCS1900 Sub band, RX loss"};

namespace {

constexpr const char* kBandNames[5] = {"GSM450", "GSM850", "GSM900", "DCS1800", "PCS1900"};
constexpr unsigned int kSetRxDataTimeoutMs = 30000;
constexpr unsigned int kGetRxDataTimeoutMs = 10000;
constexpr const char kMaxLimitDefault[] =
    "6.000,6.000,6.000,6.000,6.000,6.000,6.000,6.000,6.000,6.000,6.000,6.0000,";
constexpr const char kMinLimitDefault[] =
    "-5.000,-5.000,-5.000,-5.000,-5.000,-5.000,-5.000,-5.000,-5.000,-5.000,-5.000,-5.0000";
constexpr const char kLossDefault[] =
    "0.000,0.000,0.000,0.000,0.000,0.000,0.000,0.000,0.000,0.000,0.000,0.0000,";

// Capability words (indexes of the calibration items) and bits this generation reads.
constexpr uint32_t kMiddleLowLnaCalibration = 1u << 13;
// The 16-bit path-loss table word follows the calibration items.
constexpr size_t kSixteenBitWordOffset = 136;
static_assert(offsetof(S_GGE_UE_CAPABILITY, itemsTail) == kSixteenBitWordOffset,
              "the 16-bit path-loss word at byte 136");

constexpr uint16_t BlockBit(uint32_t path, uint32_t band) {
    return static_cast<uint16_t>(1u << (path * 8 + band - 1));
}

bool InTable(uint32_t band, uint32_t path, uint32_t entry) {
    return band < kGsmRxPathLossBands && path < kGsmRxDataPaths && entry < kGsmAgcEntryCount;
}

template <typename Entry>
auto* ColumnOf(Entry& entry, uint32_t mode) {
    using Field = decltype(&entry.high);
    switch (mode) {
        case kGsmLnaV5UtraHigh:
            return &entry.utraHigh;
        case kGsmLnaV5High:
            return &entry.high;
        case kGsmLnaV5Middle:
            return &entry.middle;
        case kGsmLnaV5MiddleSawless:
            return &entry.middleSawless;
        case kGsmLnaV5Low:
            return &entry.low;
        case kGsmLnaV5BypassLow:
            return &entry.bypassLow;
        default:
            return static_cast<Field>(nullptr);
    }
}

const char* PathLossSection(uint32_t path, uint32_t band) {
    return path == kGsmRxPathMain ? kGsmRxLossSections[band] : kGsmRxdLossSections[band];
}

TIniFile& FileOrEmpty(TIniFile* file, TIniFile& empty) {
    return file != nullptr ? *file : empty;
}

}  // namespace

CGsmAgcV5Class::CGsmAgcV5Class(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CGsmAgcV3Class(owner, handleId, mostDerived) {
    m_errorStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_FHC_DTS, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_FHC_DTS, MODE_INDEX_NONE);
}

CGsmAgcV5Class::~CGsmAgcV5Class() = default;

// Capability and support.

bool CGsmAgcV5Class::Uses16BitValues() const {
    uint16_t word = 0;
    std::memcpy(&word, reinterpret_cast<const uint8_t*>(&m_ggeCapability) + kSixteenBitWordOffset,
                sizeof word);
    return (word & 1u) != 0;
}

bool CGsmAgcV5Class::HasMlnaTypeV7() const {
    return IsGgeItemBitSet(kGgeItemMlnaTypeV7, 0);
}

bool CGsmAgcV5Class::HasMiddleSawlessKey() const {
    const uint16_t word = GgeItem(kGgeItemRxPathloss);
    return (word & 0x3u) == 0x3u && (word >> 5 & 1u) != 0;
}

bool CGsmAgcV5Class::MainSupported(uint32_t band) const {
    return band < 5 && (m_ggeCapability.bandSupport >> band & 1u) != 0;
}

bool CGsmAgcV5Class::DiversitySupported(uint32_t band) const {
    if (!m_calDataMode) {
        return IsBandSupported(band);
    }
    const uint16_t rxd = GgeItem(kGgeItemRxdSupportBandBitmap);
    return band >= 1 && band <= 4 && (rxd & 1u) != 0 && (rxd >> (band + 1) & 1u) != 0;
}

bool CGsmAgcV5Class::PathSupported(uint32_t path, uint32_t band) const {
    return path == kGsmRxPathMain ? MainSupported(band) : DiversitySupported(band);
}

GsmCalSeqInfoV5 CGsmAgcV5Class::SequenceOf(uint32_t band) const {
    GsmCalSeqInfoV5 record{};
    // A repeated read appends records; the first four are the phone's bands 1 to 4.
    if (band >= 1 && band <= 4 && m_calSeqBands.size() >= band) {
        std::memcpy(&record, m_calSeqBands[band - 1].bytes, sizeof record);
    }
    return record;
}

uint32_t CGsmAgcV5Class::StepCount(const GsmCalSeqInfoV5& record) const {
    // The phone's count is not trusted beyond the six steps its record holds.
    return record.count < kGsmCalSeqSteps ? record.count : kGsmCalSeqSteps;
}

// The table.

void CGsmAgcV5Class::SetMaxArfcnV5(uint32_t band, uint32_t path, uint32_t entry, uint16_t value) {
    if (!InTable(band, path, entry)) {
        return;
    }
    if (Uses16BitValues()) {
        m_rxDataV9.entry[path][band][entry].maxArfcn = value;
    } else {
        m_rxDataV5.entry[path][band][entry].maxArfcn = value;
    }
}

uint16_t CGsmAgcV5Class::GetMaxArfcnV5(uint32_t band, uint32_t path, uint32_t entry) {
    if (!InTable(band, path, entry)) {
        return kGsmAgcEndOfBand;
    }
    return Uses16BitValues() ? m_rxDataV9.entry[path][band][entry].maxArfcn
                             : m_rxDataV5.entry[path][band][entry].maxArfcn;
}

void CGsmAgcV5Class::SetPathLossV5(uint32_t band, uint32_t path, uint32_t entry, uint32_t mode,
                                   uint16_t value) {
    if (!InTable(band, path, entry)) {
        return;
    }
    if (Uses16BitValues()) {
        if (int16_t* field = ColumnOf(m_rxDataV9.entry[path][band][entry], mode)) {
            *field = static_cast<int16_t>(value);
        }
    } else if (int8_t* field = ColumnOf(m_rxDataV5.entry[path][band][entry], mode)) {
        *field = static_cast<int8_t>(value & 0xFFu);
    }
}

int16_t CGsmAgcV5Class::GetPathLossV5(uint32_t band, uint32_t path, uint32_t entry, uint32_t mode) {
    if (!InTable(band, path, entry)) {
        return 0;
    }
    if (Uses16BitValues()) {
        const int16_t* field = ColumnOf(m_rxDataV9.entry[path][band][entry], mode);
        return field != nullptr ? *field : 0;
    }
    const int8_t* field = ColumnOf(m_rxDataV5.entry[path][band][entry], mode);
    return field != nullptr ? *field : 0;
}

double CGsmAgcV5Class::GetMaxLossRxd(uint32_t band, uint32_t mode, uint32_t entry) const {
    return band < 5 && mode < kGsmLnaModeCount && entry < kGsmAgcEntryCount
               ? m_maxLossRxd[band][mode][entry]
               : 0.0;
}

double CGsmAgcV5Class::GetMinLossRxd(uint32_t band, uint32_t mode, uint32_t entry) const {
    return band < 5 && mode < kGsmLnaModeCount && entry < kGsmAgcEntryCount
               ? m_minLossRxd[band][mode][entry]
               : 0.0;
}

// Configuration and initial values.

void CGsmAgcV5Class::ReadLossLimits(TIniFile& cfg, uint32_t path) {
    ConfigReader reader(&cfg, m_errorStatus);
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        for (uint32_t mode = kGsmLnaV5UtraHigh; mode <= kGsmLnaV5BypassLow; ++mode) {
            const char* pathName = path == kGsmRxPathMain ? "RX" : "RXD";
            auto read = [&](const char* bound, const char* fallback, double* out) {
                char key[96];
                std::snprintf(key, sizeof key, "%s_%s_%s_LOSS%s", kBandNames[band], bound, pathName,
                              kGsmLnaKeySuffixesV5[mode]);
                double values[kGsmAgcEntryCount] = {};
                const std::vector<double> read =
                    reader.RealList(gsm_rows::kRxLossLimits, key, kGsmAgcEntryCount, fallback);
                std::copy(read.begin(), read.end(), values);
                const auto count = static_cast<int>(read.size());
                // One value stands for every sub-band; positions a list leaves open are 0.
                for (uint32_t i = 0; i < kGsmAgcEntryCount; ++i) {
                    out[i] =
                        count == 1 ? values[0] : (static_cast<int>(i) < count ? values[i] : 0.0);
                }
            };
            double* maxima =
                path == kGsmRxPathMain ? m_maxLoss[band][mode] : m_maxLossRxd[band][mode];
            double* minima =
                path == kGsmRxPathMain ? m_minLoss[band][mode] : m_minLossRxd[band][mode];
            read("MAX", kMaxLimitDefault, maxima);
            read("MIN", kMinLimitDefault, minima);
        }
    }
}

void CGsmAgcV5Class::ParseCalibrationConfig() {
    RunLoggingFailures(Id(), "CGsmAgcV5Class::ParseCalibrationConfig", m_errorStatus, [this] {
        Log(Id(), "CGsmAgcV5Class::ParseCalibrationConfig()");
        TIniFile empty;
        TIniFile& cfg = FileOrEmpty(Owner().GetCfg(), empty);
        ConfigReader reader(&cfg, m_errorStatus);
        m_rxdCheck = !reader.Flag(gsm_rows::kBypassRxdCheck);
        if (Owner().GetStartConfig().GGE_FHC() != 0) {
            Log(Id(), "FHC mode: get ue capability");
            GetAfcDac(Id());
        }
        m_bankText = ReadGsmBandMaskText(&cfg, m_errorStatus);
        Log(Id(), "Frequency Bank = %s", m_bankText.c_str());
        m_nPm = static_cast<uint16_t>(reader.Integer(gsm_rows::kRxMeasureFramesSigned));
        m_mPm = static_cast<uint8_t>(reader.Integer(gsm_rows::kRxMeasureRounds));
        ReadLossLimits(cfg, kGsmRxPathMain);
        ReadLossLimits(cfg, kGsmRxPathDiversity);
        GetCalSeqInfoV5();
        m_csvLog = reader.Flag(gsm_rows::kCsvLog);
        m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, m_csvLog);
        m_reportManager.PrintReportTypeInformation();
    });
}

void CGsmAgcV5Class::ReadInitialPair(TIniFile& ini, uint32_t path, uint32_t band) {
    const char* section = PathLossSection(path, band);
    ConfigReader reader(&ini, m_errorStatus);
    int32_t arfcns[kGsmAgcEntryCount] = {};
    const std::vector<int32_t> arfcnsRead =
        reader.IntegerList(InSection(gsm_rows::kRxMaxArfcn, section), nullptr, kGsmAgcEntryCount,
                           GsmAgcDefaultMaxArfcnList(band));
    std::copy(arfcnsRead.begin(), arfcnsRead.end(), arfcns);
    const auto read = static_cast<int>(arfcnsRead.size());
    const uint32_t count = read < 0 ? 0 : static_cast<uint32_t>(read);
    const uint32_t n = m_calDataMode ? kGsmAgcEntryCount : count;
    for (uint32_t i = 0; i < kGsmAgcEntryCount; ++i) {
        // Positions beyond the list end the band.
        SetMaxArfcnV5(band, path, i,
                      i < n && i < count ? static_cast<uint16_t>(arfcns[i]) : kGsmAgcEndOfBand);
    }

    uint32_t valuesRead = 0;
    if (IsCarkitBypassed(band, path == kGsmRxPathMain ? kGsmPathRx : kGsmPathRxDiversity) ||
        m_calDataMode) {
        const bool utra = !m_calDataMode || HasMlnaTypeV7();
        const bool middleLow = !m_calDataMode || HasCapabilityBits(kMiddleLowLnaCalibration);
        const bool sawless = !m_calDataMode || HasMiddleSawlessKey();
        const ModeKey keys[] = {{kGsmLnaV5High, "RX loss"},
                                {utra ? kGsmLnaV5UtraHigh : 0, "RX loss utra high"},
                                {utra ? kGsmLnaV5BypassLow : 0, "RX loss utra low"},
                                {middleLow ? kGsmLnaV5Middle : 0, "RX loss middle"},
                                {middleLow ? kGsmLnaV5Low : 0, "RX loss low"},
                                {sawless ? kGsmLnaV5MiddleSawless : 0, "RX loss middle TLF"}};
        const int32_t limit = Uses16BitValues() ? 32767 : 127;
        for (const ModeKey& key : keys) {
            if (key.mode == 0) {
                continue;
            }
            double values[kGsmAgcEntryCount] = {};
            const std::vector<double> losses = reader.RealList(
                InSection(gsm_rows::kRxLoss, section), key.key, kGsmAgcEntryCount, kLossDefault);
            std::copy(losses.begin(), losses.end(), values);
            for (uint32_t i = 0; i < n; ++i) {
                const double eighths = std::trunc(values[i] * 8.0);
                // A value the table cannot hold would wrap into its opposite sign.
                if (!(eighths >= -limit - 1 && eighths <= limit)) {
                    Fail(2002, ErrorDetailSectionKeyword(section, key.key));
                }
                SetPathLossV5(band, path, i, key.mode,
                              static_cast<uint16_t>(static_cast<int16_t>(eighths)));
            }
        }
        valuesRead = n;
    }
    for (uint32_t i = valuesRead; i < kGsmAgcEntryCount; ++i) {
        for (uint32_t mode = kGsmLnaV5UtraHigh; mode <= kGsmLnaV5BypassLow; ++mode) {
            SetPathLossV5(band, path, i, mode, 0);
        }
    }
    m_sectionImported[path][band] = true;
}

void CGsmAgcV5Class::PopulateInitialValues() {
    RunLoggingFailures(Id(), "CGsmAgcV5Class::PopulateInitialValues", m_errorStatus, [this] {
        Log(Id(), "CGsmAgcV5Class::PopulateInitialValues()");
        TIniFile empty;
        TIniFile& ini = FileOrEmpty(m_calDataMode ? m_importFile : Owner().GetIni(), empty);
        for (uint32_t path = kGsmRxPathMain; path <= kGsmRxPathDiversity; ++path) {
            for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
                Owner().CheckIfUserTerminate();
                if (m_calDataMode && !(PathSupported(path, band) &&
                                       ini.SectionExists(PathLossSection(path, band)))) {
                    continue;
                }
                ReadInitialPair(ini, path, band);
            }
        }
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900 && !m_calDataMode; ++band) {
            if (!IsBandSupported(band)) {
                continue;
            }
            for (uint32_t i = 0; i < kGsmAgcEntryCount; ++i) {
                const uint16_t main = GetMaxArfcnV5(band, kGsmRxPathMain, i);
                const uint16_t div = GetMaxArfcnV5(band, kGsmRxPathDiversity, i);
                if (main != div) {
                    Log(Id(),
                        "Arfcn of Main and Diversity are inconsistent. BandIdx: %d, SubbandIdx: "
                        "%d, Main: %d, Div: %d",
                        static_cast<int>(band), static_cast<int>(i), main, div);
                    Fail(2002, "Max ARFCN");
                }
            }
        }
        if (Owner().GetStartConfig().GGE_FHC() == 0 && !m_calDataMode) {
            SetRunTimeData(0);
        }
    });
}

// Results.

void CGsmAgcV5Class::WritePair(TIniFile* file, uint32_t path, uint32_t band) {
    const char* section = PathLossSection(path, band);
    std::string arfcns;
    for (uint32_t i = 0; i < kGsmAgcFileEntryCount; ++i) {
        arfcns += (i == 0 ? "" : ",") +
                  std::to_string(static_cast<int16_t>(GetMaxArfcnV5(band, path, i)));
    }
    file->WriteString(section, "Max ARFCN", arfcns.c_str());
    const bool mlna = HasMlnaTypeV7();
    const bool middleLow = !m_calDataMode || HasCapabilityBits(kMiddleLowLnaCalibration);
    const bool sawless =
        m_calDataMode ? HasMiddleSawlessKey() : GsmLnaModeCalibrationIsNeed(kGsmLnaMiddleSawless);
    const ModeKey keys[] = {
        {kGsmLnaV5High, "RX loss"},
        {kGsmLnaV5UtraHigh, mlna ? "RX loss utra high" : "RX loss elna utra high"},
        {kGsmLnaV5BypassLow, mlna ? "RX loss utra low" : "RX loss elna bypass low"},
        {middleLow ? kGsmLnaV5Middle : 0, "RX loss middle"},
        {middleLow ? kGsmLnaV5Low : 0, "RX loss low"},
        {sawless ? kGsmLnaV5MiddleSawless : 0, "RX loss middle TLF"}};
    for (const ModeKey& key : keys) {
        if (key.mode == 0) {
            continue;
        }
        std::string values;
        for (uint32_t i = 0; i < kGsmAgcFileEntryCount; ++i) {
            char number[32];
            std::snprintf(number, sizeof number, "%.5lf",
                          GetPathLossV5(band, path, i, key.mode) / 8.0);
            values += (i == 0 ? "" : ",") + std::string(number);
        }
        file->WriteString(section, key.key, values.c_str());
    }
    OutputRfChipId(file, section);
}

void CGsmAgcV5Class::WriteCalibrationData() {
    RunLoggingFailures(Id(), "CGsmAgcV5Class::WriteCalibrationData", m_errorStatus, [this] {
        Log(Id(), "CGsmAgcV5Class::WriteCalibrationData()");
        // Without a file (a write to the phone before any import or export) only the phone
        // gets the table.
        TIniFile* file = m_calDataMode ? m_importFile : Owner().GetCalibrationResult();
        for (uint32_t path = kGsmRxPathMain; path <= kGsmRxPathDiversity; ++path) {
            for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
                const bool written =
                    m_calDataMode ? PathSupported(path, band)
                                  : IsBandEnabled(band) && (path == kGsmRxPathMain ||
                                                            (m_rxdCheck && IsBandSupported(band)));
                if (written && file != nullptr) {
                    WritePair(file, path, band);
                }
            }
        }
        if (m_calDataMode ? m_writeToTarget : Owner().GetStartConfig().GGE_FHC() == 0) {
            SetRunTimeData(1);
        }
        Log(Id(), "GSM AGC V5 is done.");
    });
}

// The Rx data record.

bool CGsmAgcV5Class::BlockIsSent(uint32_t path, uint32_t band) const {
    if (m_calDataMode) {
        return m_sectionImported[path][band];
    }
    if (!IsBandEnabled(band)) {
        return false;
    }
    if (path == kGsmRxPathDiversity && !(m_rxdCheck && IsBandSupported(band))) {
        return false;
    }
    const GsmCalSeqInfoV5 record = SequenceOf(band);
    const uint8_t* flags = path == kGsmRxPathMain ? record.mainMeasured : record.divMeasured;
    for (size_t s = 0; s < kGsmCalSeqSteps; ++s) {
        if (flags[s] != 0) {
            return true;
        }
    }
    return false;
}

template <typename Body>
void CGsmAgcV5Class::Compose(Body* body, uint16_t* mask, const Body& table, const char* typeName) {
    Log(Id(), "%s() %s", "CGsmAgcV5Class::ComposeRxData", typeName);
    for (uint32_t path = kGsmRxPathMain; path <= kGsmRxPathDiversity; ++path) {
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            if (!BlockIsSent(path, band)) {
                continue;
            }
            std::memcpy(body->entry[path][band], table.entry[path][band],
                        sizeof table.entry[path][band]);
            *mask = static_cast<uint16_t>(*mask | BlockBit(path, band));
        }
    }
}

void CGsmAgcV5Class::ComposeRxData(RfTestCmdSetRxDataReqPeerV5* body, uint16_t* mask) {
    Compose(body, mask, m_rxDataV5, "RfTestCmdSetRxDataReqPeerV5");
}

void CGsmAgcV5Class::ComposeRxData(RfTestCmdSetRxDataReqPeerV9* body, uint16_t* mask) {
    Compose(body, mask, m_rxDataV9, "RfTestCmdSetRxDataReqPeerV9");
}

template <typename Request>
void CGsmAgcV5Class::Send(Request& request) {
    const int id = static_cast<int>(Id());
    if constexpr (std::is_same_v<Request, RfSetRxDataV9Req>) {
        Calls().QUOR_Rf_SetRxDataV9_r(id, kSetRxDataTimeoutMs, &request);
    } else {
        Calls().QUOR_Rf_SetRxData_V5_r(id, kSetRxDataTimeoutMs, &request);
    }
}

void CGsmAgcV5Class::SetRunTimeData(uint8_t flag) {
    if (Uses16BitValues()) {
        Log(Id(), "%s() V9", "CGsmAgcV5Class::SetRunTimeData");
        auto request = std::make_unique<RfSetRxDataV9Req>();
        *request = RfSetRxDataV9Req{};
        auto body = std::make_unique<RfTestCmdSetRxDataReqPeerV9>();
        *body = RfTestCmdSetRxDataReqPeerV9{};
        ComposeRxData(body.get(), &request->pathLossMask);
        std::memcpy(request->body, body.get(), sizeof request->body);
        request->flag = flag;
        Send(*request);
        return;
    }
    Log(Id(), "%s() V5", "CGsmAgcV5Class::SetRunTimeData");
    auto request = std::make_unique<RfSetRxDataV5Req>();
    *request = RfSetRxDataV5Req{};
    auto body = std::make_unique<RfTestCmdSetRxDataReqPeerV5>();
    *body = RfTestCmdSetRxDataReqPeerV5{};
    ComposeRxData(body.get(), &request->pathLossMask);
    std::memcpy(request->body, body.get(), sizeof request->body);
    request->flag = flag;
    Send(*request);
}

// The calibration-data operations.

int32_t CGsmAgcV5Class::ReadFromTarget(void*) {
    m_calDataMode = true;
    std::memset(m_sectionImported, 0, sizeof m_sectionImported);
    // {u32 0, u16 band mask, u16 0}: the mask takes the record's bytes 4 and 5.
    RfGetRxDataReq request{};
    uint16_t mask = 0;
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (MainSupported(band)) {
            mask = static_cast<uint16_t>(mask | BlockBit(0, band));
        }
        if (DiversitySupported(band)) {
            mask = static_cast<uint16_t>(mask | BlockBit(1, band));
        }
    }
    request.reserved1 = mask;
    const int id = static_cast<int>(Id());
    QUOR_RESULT result = 0;
    // Handed back: a refused read is logged as the read's own failure and ends it with 1.
    if (Uses16BitValues()) {
        auto confirm = std::make_unique<RfGetRxDataV9Cnf>();
        *confirm = RfGetRxDataV9Cnf{};
        result =
            ReturnedCalls().QUOR_Rf_GetRxDataV9_r(id, kGetRxDataTimeoutMs, &request, confirm.get());
        if (result == 0) {
            std::memcpy(&m_rxDataV9, confirm->body, sizeof m_rxDataV9);
        }
    } else {
        auto confirm = std::make_unique<RfGetRxDataV5Cnf>();
        *confirm = RfGetRxDataV5Cnf{};
        result =
            ReturnedCalls().QUOR_Rf_GetRxDataV5_r(id, kGetRxDataTimeoutMs, &request, confirm.get());
        if (result == 0) {
            std::memcpy(&m_rxDataV5, confirm->body, sizeof m_rxDataV5);
        }
    }
    if (result != 0) {
        LogError(Id(), "%s() failed, quorResult = %d (%s)", "CGsmAgcV5Class::ReadFromTarget",
                 static_cast<int>(result), TargetErrorText(result));
        return 1;
    }
    for (uint32_t path = kGsmRxPathMain; path <= kGsmRxPathDiversity; ++path) {
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            m_sectionImported[path][band] = PathSupported(path, band);
        }
    }
    return 0;
}

int32_t CGsmAgcV5Class::WriteToTarget(void*) {
    m_calDataMode = true;
    m_writeToTarget = true;
    WriteCalibrationData();
    return 0;
}

int32_t CGsmAgcV5Class::ImportFromFile(void* file, const char*) {
    std::memset(m_sectionImported, 0, sizeof m_sectionImported);
    m_calDataMode = true;
    m_importFile = static_cast<TIniFile*>(file);
    if (!IsSectionExist(file, nullptr)) {
        return 1;
    }
    PopulateInitialValues();
    return 0;
}

int32_t CGsmAgcV5Class::ExportToFile(void* file, const char*) {
    m_importFile = static_cast<TIniFile*>(file);
    m_calDataMode = true;
    m_writeToTarget = false;
    WriteCalibrationData();
    return 0;
}

bool CGsmAgcV5Class::IsSectionExist(void* input, const char*) {
    auto* file = static_cast<TIniFile*>(input);
    if (file == nullptr) {
        LogError(Id(), "%s () failed, empty input file", "CGsmAgcV5Class::IsSectionExist");
        return false;
    }
    for (uint32_t band = 0; band < 5; ++band) {
        if (MainSupported(band) && file->SectionExists(kGsmRxLossSectionsV5[band])) {
            return true;
        }
        if (DiversitySupported(band) && file->SectionExists(kGsmRxdLossSections[band])) {
            return true;
        }
    }
    return false;
}

int32_t CGsmAgcV5Class::GetCalDataItemInfo(const char** item, const char** rat, const char** name,
                                           uint32_t*) {
    static const char kItem[] = "RX Path Loss";
    if (item != nullptr) {
        *item = kItem;
    }
    if (rat != nullptr) {
        *rat = "GSM";
    }
    if (name != nullptr) {
        *name = kItem;
    }
    return 0;
}

}  // namespace QUORCalibrationLibrary
