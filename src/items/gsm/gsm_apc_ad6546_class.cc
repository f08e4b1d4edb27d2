#include "items/gsm/gsm_apc_ad6546_class.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "items/base/nvram_record_access.h"
#include "platform/sibling_calls.h"
#include "portable/platform_time.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr auto kAd6546Start = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1984);
constexpr auto kAd6546Done = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1985);
constexpr char kSpecialCoefLid[] = "NVRAM_EF_L1_RFSPECIALCOEF_LID";
constexpr char kFbDacSection[] = "TX FB DAC table";
constexpr char kResultSection[] = "Othello Parameters";
constexpr const char* kResultBandNames[kGsmBandCount] = {"", "GSM850 band", "GSM900 band",
                                                         "DCS1800 band", "PCS1900 band"};

constexpr unsigned int kCommandTimeoutMs = 5000;
constexpr unsigned int kBandTimeoutMs = 1000;
constexpr unsigned int kNvramWriteTimeoutMs = 3000;
constexpr unsigned int kSupportQueryTimeoutMs = 300;
constexpr unsigned int kPatternQueryTimeoutMs = 500;
constexpr uint32_t kTrialSettleMs = 100;

// The bursts of the trims' measurements: GMSK coding scheme 1 for the feedback DAC, EPSK
// coding scheme 11 (MCS-5 to the instrument) for the slope/skew, one slot.
constexpr uint32_t kFbDacCodingScheme = 1;
constexpr uint32_t kSlopeSkewCodingScheme = 11;
constexpr uint32_t kFbDacPattern = 4;
constexpr uint32_t kPatternReady = 10;
constexpr uint32_t kPatternPlain = 8;
constexpr int32_t kPresetting5 = 5;
constexpr int32_t kPresetting3 = 3;
constexpr int8_t kSlopeSkewTrial[2] = {0, 7};

// The code ranges the trims take.
constexpr double kFbDacMin = -7.0;
constexpr double kFbDacMax = 7.0;
constexpr double kSlopeSkewMin = -4.0;
constexpr double kSlopeSkewMax = 7.0;
constexpr uint32_t kApcCapShift = 7;
constexpr uint32_t kApcCapMask = 0x1Fu << kApcCapShift;

// The coefficient entry of a band: GSM450 shares GSM850's.
int EntryOf(uint32_t band) {
    return band <= kGsmBand850 ? 0 : static_cast<int>(band) - 1;
}

// Held within the code range before it is rounded half away from zero, so that a far-off
// measurement gives the range's end instead of a wrapped byte.
int8_t RoundedCode(double value, double low, double high) {
    const double held = std::clamp(value, low, high);
    return static_cast<int8_t>(held >= 0.0 ? held + 0.5 : held - 0.5);
}

}  // namespace

CGsmApcAd6546Class::CGsmApcAd6546Class(IItemHandle* owner, uint32_t handleId,
                                       CEdgeApcClass* edgeItem, CGSMApcClass* gmskItem,
                                       bool mostDerived)
    : IGsmApcInterface(owner, handleId, mostDerived), m_edgeItem(edgeItem), m_gmskItem(gmskItem) {
    Log(handleId, "CGsmApcAd6546Class::CGsmApcAd6546Class()");
    m_startBanner = "-------------- GSM APC AD6546 start --------------";
    m_endBanner = "--------------- GSM APC AD6546 end ---------------";
    m_startStatusCode = kAd6546Start;
    m_endStatusCode = kAd6546Done;
}

CGsmApcAd6546Class::~CGsmApcAd6546Class() = default;

void CGsmApcAd6546Class::FailCommand(const char* command, QUOR_RESULT result) {
    ThrowPhoneCommandFailure(ICalibrationInterface::GetHandleId(), m_errorStatus, command, result);
}

double CGsmApcAd6546Class::CheckMeasured(double measured) {
    if (!std::isfinite(measured)) {
        CheckInstrumentResult(-1);
    }
    return measured;
}

void CGsmApcAd6546Class::SelectBand1900OrThrow(uint32_t band) {
    Calls().QUOR_Rf_SelectFrequencyBand1900_Ex_r(
        static_cast<int>(ICalibrationInterface::GetHandleId()), kBandTimeoutMs,
        band == kGsmBandPcs1900 ? 1 : 0);
}

bool CGsmApcAd6546Class::IsBandOn(uint32_t band) const {
    return band >= kGsmBand850 && band <= kGsmBandPcs1900 &&
           IsBandEnabledInHexMask(m_frequencyBank, band);
}

// ---- Slots: the companions' step around the item's own ----

void CGsmApcAd6546Class::ParseCalibrationConfig() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmApcAd6546Class::ParseCalibrationConfig()");
    // The companions' own run would read the GSM settings and the AFC DAC first; they are
    // driven from here, so they take them here, or they would transmit on channel 0.
    for (IGsmApcInterface* companion :
         {static_cast<IGsmApcInterface*>(m_gmskItem), static_cast<IGsmApcInterface*>(m_edgeItem)}) {
        companion->GetAfcDac(id);
        companion->ParseGsmCalibrationConfig(id, Owner().GetCfg());
    }
    m_gmskItem->ParseCalibrationConfig();
    m_edgeItem->ParseCalibrationConfig();
    TxFbDacParseCalibrationConfig();
    TxSlopeSkewParseCalibrationConfig();
}

void CGsmApcAd6546Class::PopulateInitialValues() {
    Log(ICalibrationInterface::GetHandleId(), "CGsmApcAd6546Class::PopulateInitialValues()");
    m_gmskItem->PopulateInitialValues();
    m_edgeItem->PopulateInitialValues();
    Ad6546PopulateInitialValues();
}

void CGsmApcAd6546Class::StartCalibration() {
    Log(ICalibrationInterface::GetHandleId(), "CGsmApcAd6546Class::StartCalibration()");
    TxFbDacStartCalibration();
    m_gmskItem->StartCalibration();
    m_edgeItem->StartCalibration();
    TxSlopeSkewStartCalibration();
}

void CGsmApcAd6546Class::StartCheck() {
    Log(ICalibrationInterface::GetHandleId(), "CGsmApcAd6546Class::StartCheck()");
    m_gmskItem->StartCheck();
    m_edgeItem->StartCheck();
    for (int8_t& code : m_fbDacResult) {
        code = static_cast<int8_t>(std::clamp<int>(code, -7, 7));
    }
    for (int8_t& code : m_slopeSkewResult) {
        code = static_cast<int8_t>(std::clamp<int>(code, -4, 7));
    }
}

void CGsmApcAd6546Class::WriteCalibrationData() {
    Log(ICalibrationInterface::GetHandleId(), "CGsmApcAd6546Class::WriteCalibrationData()");
    m_gmskItem->WriteCalibrationData();
    m_edgeItem->WriteCalibrationData();
    Ad6546WriteCalibrationData();
}

// ---- Configuration ----

void CGsmApcAd6546Class::TxFbDacParseCalibrationConfig() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmApcAd6546Class::TxFbDacParseCalibrationConfig()");
    ConfigReader reader(Owner().GetCfg(), m_errorStatus);
    struct GroupKeys {
        const char* band;
        const char* bandDefault;
        const char* arfcn;
        int32_t arfcnDefault;
        const char* target;
        double targetDefault;
    } const keys[2] = {{"TX_FB_DAC_LOW_BAND", "GSM", "TX_FB_DAC_LOW_ARFCN", 70,
                        "TX_FB_DAC_LOW_TARGET_POWER", 18.1},
                       {"TX_FB_DAC_HIGH_BAND", "DCS", "TX_FB_DAC_HIGH_ARFCN", 700,
                        "TX_FB_DAC_HIGH_TARGET_POWER", 19.2}};
    for (int g = 0; g < 2; ++g) {
        FbDacGroup& group = m_fbDacGroup[g];
        group.bandName = reader.Raw(gsm_rows::kFbDacBand, keys[g].band, keys[g].bandDefault);
        // A band the tables do not hold cannot be measured or merged: the file is wrong.
        const uint32_t band = ConvertGsmBandNameToEnum(group.bandName.c_str());
        if (band > kGsmBandPcs1900) {
            m_errorStatus.SetError(1002, ErrorDetailSectionKeywordValue(kFbDacSection, keys[g].band,
                                                                        group.bandName.c_str())
                                             .c_str());
            LogError(id, "%s", m_errorStatus.GetStatusText());
            throw m_errorStatus;
        }
        const ConfigRow arfcnRow = WithKey(gsm_rows::kFbDacArfcn, keys[g].arfcn);
        const int32_t arfcn = reader.Integer(arfcnRow, nullptr, keys[g].arfcnDefault);
        if (!IsGsmArfcnInBand(band, arfcn)) {
            reader.Refuse(arfcnRow, nullptr, std::to_string(arfcn), "not a channel of its band");
        }
        group.arfcn = static_cast<int16_t>(arfcn);
        group.targetPower =
            reader.Real(gsm_rows::kFbDacTargetPower, keys[g].target, keys[g].targetDefault);
    }
    m_fbDacApcDac = static_cast<int16_t>(reader.Integer(gsm_rows::kFbDacApcDac));
    m_fbDacC = reader.Real(gsm_rows::kFbDacC);
    if (!(std::fabs(m_fbDacC) > 0.0) || !std::isfinite(m_fbDacC)) {
        m_errorStatus.SetError(
            1002, ErrorDetailSectionKeywordValue(kFbDacSection, "TX_FB_DAC_C", m_fbDacC).c_str());
        LogError(id, "%s", m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
    char text[4] = {};
    const int printed = std::snprintf(text, sizeof text, "%x", GetBankMask());
    m_frequencyBank = printed > 0 && printed < static_cast<int>(sizeof text) ? text : "";
}

void CGsmApcAd6546Class::TxSlopeSkewParseCalibrationConfig() {
    Log(ICalibrationInterface::GetHandleId(),
        "CGsmApcAd6546Class::TxSlopeSkewParseCalibrationConfig()");
    ConfigReader reader(Owner().GetCfg(), m_errorStatus);
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        m_slopeSkewTarget[band] = reader.Real(gsm_rows::kSlopeSkewTarget[band]);
    }
    m_slopeSkewMinDiff = reader.Real(gsm_rows::kSlopeSkewMaxDiff);
}

// ---- Initial values ----

void CGsmApcAd6546Class::Ad6546PopulateInitialValues() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmApcAd6546Class::Ad6546PopulateInitialValues()");
    // The failure names the function asked about.
    Calls()
        .ReportedAs("QUOR_QueryIfFunctionSupportedByTarget_r(QUOR_Rf_MultiSlot_TX_Ex_r)")
        .QUOR_QueryIfFunctionSupportedByTarget_r(static_cast<int>(id), kSupportQueryTimeoutMs,
                                                 "QUOR_Rf_MultiSlot_TX_Ex_r");
    const int8_t initialSkew[kAd6546EntryCount] = {0, 0, 7, 7};
    for (int e = 0; e < kAd6546EntryCount; ++e) {
        m_coef.entry[e].slopeSkew = initialSkew[e];
        m_coef.entry[e].fbDac = 0;
    }
    WriteNvram();
}

// ---- Trim measurements ----

RfMultiSlotTxExReq CGsmApcAd6546Class::TrialBurst(uint16_t arfcn, uint16_t pcl,
                                                  uint32_t codingScheme, uint32_t pattern) const {
    RfMultiSlotTxExReq request{};
    request.arfcn = arfcn;
    request.tsc = GetTrainingSequence();
    request.slotSelection = 1;
    for (int slot = 0; slot < 4; ++slot) {
        request.powerLevel[slot] = pcl;
        request.codingScheme[slot] = codingScheme;
    }
    request.reserved0 = 0;
    request.frames = -99;
    request.afcDac = static_cast<uint16_t>(GetStoredAfcDac());
    request.pattern = pattern;
    request.patternData = 0;
    return request;
}

bool CGsmApcAd6546Class::ReqAd6546RfStart(const RfMultiSlotTxExReq& request) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmApcAd6546Class::ReqAd6546RfStart()");
    const QUOR_RESULT result = RecordingCalls().QUOR_Rf_MultiSlot_TX_Ex_r(
        static_cast<int>(id), kCommandTimeoutMs, &request);
    if (result != 0) {
        return false;
    }
    return true;
}

void CGsmApcAd6546Class::TxFbDacStartCalibration() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmApcAd6546Class::TxFbDacStartCalibration()");
    Owner().CheckIfUserTerminate();
    std::fill(std::begin(m_fbDacDone), std::end(m_fbDacDone), uint8_t{0});
    for (int g = 0; g < 2; ++g) {
        const FbDacGroup& group = m_fbDacGroup[g];
        Log(id, "Frequency Band switch: %s", m_frequencyBank.c_str());
        const uint32_t band = ConvertGsmBandNameToEnum(group.bandName.c_str());
        if (!IsBandOn(band)) {
            continue;
        }
        m_fbDacDone[band] = 1;
        const int32_t pcl = GetGsmPclByPower(band, static_cast<int32_t>(group.targetPower));
        Log(id, "POWER2PCL: PCL:%d, FreqBand:%d, TP: %f", pcl, band, group.targetPower);
        m_fbDacSetting = {static_cast<int32_t>(band), group.arfcn,  pcl,
                          GetTrainingSequence(),      kPresetting5, kPresetting3};
        Calls().VANTIX_GGE_TxFbDac_PreSettings_r(static_cast<int>(id), &m_fbDacSetting);
        double measured = 0.0;
        {
            CQUORCalLibTargetGsmRfStopHelper stop(id);
            Owner().CheckIfUserTerminate();
            // The DC offset comes off the configured drive; what is left stays a DAC the
            // phone can take.
            const int32_t apcDac = std::clamp<int32_t>(
                m_fbDacApcDac - static_cast<int32_t>(m_gmskItem->GetApcDcOffset(band)), 0, 1023);
            Log(id, "RampTable Setting: FreqBand[%d], PCL[%d], ApcDac: [%d]", band, pcl, apcDac);
            const RfSetRampApcLevelExReq level{band, static_cast<uint32_t>(pcl),
                                               static_cast<uint32_t>(apcDac)};
            Calls().QUOR_Rf_SetRampApcLevel_Ex_r(static_cast<int>(id), kBandTimeoutMs, &level);
            SelectBand1900OrThrow(band);
            const RfMultiSlotTxExReq burst =
                TrialBurst(static_cast<uint16_t>(group.arfcn), static_cast<uint16_t>(pcl),
                           kFbDacCodingScheme, kFbDacPattern);
            Log(id, "MultiSlot TX Require: arfcn[%d], bsic[%d], DacValue[%d]", group.arfcn,
                GetTrainingSequence(), GetStoredAfcDac());
            if (!ReqAd6546RfStart(burst)) {
                throw m_errorStatus;
            }
            Calls().VANTIX_GGE_TxFbDac_Iteration_r(static_cast<int>(id), &measured);
            measured = CheckMeasured(measured);
        }
        const double x = (measured - group.targetPower) / m_fbDacC;
        m_fbDacResult[g] = RoundedCode(x, kFbDacMin, kFbDacMax);
        Log(id, "FB DAC: %f", x >= 0.0 ? x + 0.5 : x - 0.5);
    }
}

void CGsmApcAd6546Class::TxSlopeSkewStartCalibration() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmApcAd6546Class::TxSlopeSkewStartCalibration()");
    std::fill(std::begin(m_slopeSkewDone), std::end(m_slopeSkewDone), uint8_t{0});
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandOn(band)) {
            continue;
        }
        m_slopeSkewDone[band] = 1;
        const double target = m_slopeSkewTarget[band];
        const auto arfcn = static_cast<uint16_t>(m_gmskItem->GetC0(band));
        const auto pcl = static_cast<uint16_t>(GetGsmMinPcl(band));
        m_slopeSkewSetting = {
            static_cast<int32_t>(band),
            arfcn,
            pcl,
            GetTrainingSequence(),
            ConvertCodingSchemeToMcs(static_cast<int32_t>(kSlopeSkewCodingScheme)),
            kPresetting5,
            kPresetting3};
        Calls().VANTIX_GGE_TXSlopeSkew_PreSettings_r(static_cast<int>(id), &m_slopeSkewSetting);
        double power[2] = {};
        for (int k = 0; k < 2; ++k) {
            SelectBand1900OrThrow(band);
            CQUORCalLibTargetGsmRfStopHelper stop(id);
            m_coef.entry[EntryOf(band)].slopeSkew = kSlopeSkewTrial[k];
            SetAd6546RfSpecialCoef();
            // The answer picks the burst pattern; no answer is a failure.
            const bool ready = AnsweredCalls().QUOR_QueryIfFunctionSupportedByTarget_r(
                static_cast<int>(id), kPatternQueryTimeoutMs, "QUOR_Rf_OE_Pattern_Ready");
            const RfMultiSlotTxExReq burst = TrialBurst(arfcn, pcl, kSlopeSkewCodingScheme,
                                                        ready ? kPatternReady : kPatternPlain);
            if (!ReqAd6546RfStart(burst)) {
                throw m_errorStatus;
            }
            PauseMilliseconds(kTrialSettleMs);
            Owner().CheckIfUserTerminate();
            Calls().VANTIX_GGE_TXSlopeSkew_Iteration(static_cast<int>(id), &power[k]);
            power[k] = CheckMeasured(power[k]);
            Log(id, "VANTIX_GGE_TXSlopeSkew_Iteration finished");
        }
        const double difference = power[1] - power[0];
        if (power[0] == power[1] || std::fabs(difference) < m_slopeSkewMinDiff) {
            m_errorStatus.SetError(4000, "Slope_skew_diff");
            LogError(id, "%s", m_errorStatus.GetStatusText());
            throw m_errorStatus;
        }
        const double s = (target - power[0]) * kSlopeSkewTrial[1] / difference;
        m_slopeSkewResult[EntryOf(band)] = RoundedCode(s, kSlopeSkewMin, kSlopeSkewMax);
    }
}

// ---- The special-coefficient record ----

Ad6546TxCoefEncoded CGsmApcAd6546Class::Compose_Ad6546Tx(const Ad6546SpecialCoef& record) {
    Log(ICalibrationInterface::GetHandleId(), "CGsmApcAd6546Class::Compose_Ad6546Tx()");
    Ad6546TxCoefEncoded encoded{};
    for (int e = 0; e < kAd6546EntryCount; ++e) {
        const int skew = record.entry[e].slopeSkew;
        if (skew >= 0 && skew <= 7) {
            encoded.entry[e].slopeSkew = static_cast<uint8_t>(skew);
        } else if (skew >= -4 && skew <= -1) {
            encoded.entry[e].slopeSkew = static_cast<uint8_t>(12 + skew);
        }
        // The sign-magnitude byte holds -7 to 7; a code beyond is the range's end.
        const int fb = std::clamp<int>(record.entry[e].fbDac, -7, 7);
        encoded.entry[e].fbDac = static_cast<uint8_t>(fb >= 0 ? fb : 0xF8 - fb);
        encoded.word[e] = record.word[e];
    }
    return encoded;
}

Ad6546SpecialCoef CGsmApcAd6546Class::DeCompose_Ad6546Tx(const Ad6546TxCoefEncoded& encoded) {
    Log(ICalibrationInterface::GetHandleId(), "CGsmApcAd6546Class::DeCompose_Ad6546Tx()");
    Ad6546SpecialCoef record{};
    for (int e = 0; e < kAd6546EntryCount; ++e) {
        const uint8_t skew = encoded.entry[e].slopeSkew;
        const uint8_t fb = encoded.entry[e].fbDac;
        record.entry[e].slopeSkew = static_cast<int8_t>(skew > 7 ? skew - 12 : skew);
        record.entry[e].fbDac = static_cast<int8_t>((fb & 0x08u) != 0 ? -(fb & 0x07) : fb);
        record.word[e] = encoded.word[e];
    }
    return record;
}

void CGsmApcAd6546Class::SetAd6546RfSpecialCoef() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmApcAd6546Class::SetAd6546RfSpecialCoef()");
    const Ad6546TxCoefEncoded encoded = Compose_Ad6546Tx(m_coef);
    Calls().QUOR_Rf_AD6546_SetSpecialCoef_r(static_cast<int>(id), kCommandTimeoutMs, &encoded,
                                            m_nvramBuffer.get(), m_nvramLength);
}

void CGsmApcAd6546Class::ReqQuorNvramRead(const char* lid) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmApcAd6546Class::ReqQuorNvramRead()");
    if (!m_nvramBuffer) {
        uint8_t* buffer = nullptr;
        const QUOR_RESULT result = GetBufferForNvramOperation(id, lid, &buffer, &m_nvramLength);
        m_nvramBuffer.reset(buffer);
        if (result != 0) {
            FailCommand("QUOR_NVRAM_GetRecLen_r", result);
        }
    }
    const QUOR_RESULT result =
        ReadNvramRecord(id, lid, 1, m_nvramBuffer.get(), m_nvramLength, kCommandTimeoutMs);
    if (result != 0) {
        FailCommand("QUOR_NVRAM_4Bytes_LID_Read_Ex_r", result);
    }
}

void CGsmApcAd6546Class::WriteNvram() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmApcAd6546Class::WriteNvram()");
    ReqQuorNvramRead(kSpecialCoefLid);
    // What this item calibrated, by band: the feedback DAC with the band's APC CAP bits where
    // the feedback-DAC step ran, the slope/skew where the slope/skew step ran. Everything
    // else is the phone's.
    const Ad6546SpecialCoef mine = m_coef;
    Ad6546TxCoefEncoded stored{};
    // Merging into a record that could not be read would write zeros over the phone's.
    Calls().QUOR_NVRAM_Decompose_ad6546tx_r(static_cast<int>(id), &stored, m_nvramBuffer.get(),
                                            m_nvramLength);
    m_coef = DeCompose_Ad6546Tx(stored);
    for (uint32_t band = 0; band < kGsmBandCount; ++band) {
        const int e = EntryOf(band);
        if (m_fbDacDone[band] != 0) {
            m_coef.entry[e].fbDac = mine.entry[e].fbDac;
            m_coef.word[e] = (m_coef.word[e] & ~kApcCapMask) | (mine.word[e] & kApcCapMask);
        }
        if (m_slopeSkewDone[band] != 0) {
            m_coef.entry[e].slopeSkew = mine.entry[e].slopeSkew;
        }
    }
    const Ad6546TxCoefEncoded encoded = Compose_Ad6546Tx(m_coef);
    Calls().QUOR_NVRAM_Compose_ad6546tx_r(static_cast<int>(id), &encoded, m_nvramBuffer.get(),
                                          m_nvramLength);
    uint8_t status = 0;
    const QUOR_RESULT result = SendNvramRecordWrite(id, kSpecialCoefLid, 1, m_nvramBuffer.get(),
                                                    m_nvramLength, kNvramWriteTimeoutMs, &status);
    if (result != 0) {
        FailCommand("QUOR_NVRAM_4Bytes_LID_Write_Ex_r", result);
    }
    if (status != 0) {
        static constexpr char kRefused[] =
            "QUOR_NVRAM_4Bytes_LID_Write_Ex_r() failed, sNVRAM_WriteCnf.status != 0";
        m_errorStatus.SetError(4001, kRefused);
        LogError(id, "%s", kRefused);
        throw m_errorStatus;
    }
}

void CGsmApcAd6546Class::Ad6546WriteCalibrationData() {
    Log(ICalibrationInterface::GetHandleId(), "CGsmApcAd6546Class::Ad6546WriteCalibrationData()");
    for (int e = 0; e < kAd6546EntryCount; ++e) {
        m_coef.entry[e].fbDac = m_fbDacResult[e < 2 ? 0 : 1];
        m_coef.entry[e].slopeSkew = m_slopeSkewResult[e];
    }
    WriteNvram();
    TIniFile* result = Owner().GetCalibrationResult();
    if (result == nullptr) {
        return;
    }
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandOn(band)) {
            continue;
        }
        const int e = EntryOf(band);
        const std::string name = kResultBandNames[band];
        if (m_slopeSkewDone[band] != 0) {
            result->WriteInteger(kResultSection, (name + " Refdet slope skew").c_str(),
                                 m_coef.entry[e].slopeSkew);
            result->WriteInteger(
                kResultSection, (name + " APC CAP").c_str(),
                static_cast<int32_t>((m_coef.word[e] & kApcCapMask) >> kApcCapShift));
        }
        // The band's own entry: after the merge the group's other entry may hold the phone's
        // code of a band this item did not measure.
        if (m_fbDacDone[band] != 0) {
            result->WriteInteger(kResultSection,
                                 band <= kGsmBand900 ? "Low band TX FB DAC" : "High band TX FB DAC",
                                 m_coef.entry[e].fbDac);
        }
    }
    IGsmCalibrationInterface::OutputRfChipId(result, kResultSection);
}

}  // namespace QUORCalibrationLibrary
