// The test-case half of the NR NSFT delegator: the "NR NSFT Test Case_<n>" sections read into
// test cases (band, frequencies, Tx power steps with their checks and resource blocks, Rx
// power steps per path and kind), each cut into segments one command carries.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/common/checked_conversion.h"
#include "foundation/log/quor_log.h"
#include "handle_view/target_information.h"
#include "nsft/lte_nr/lte_nr_test_case_rules.h"
#include "nsft/nr/nr_nsft_delegator.h"
#include "nsft/nr/nr_nsft_delegator_rows.h"
#include "nsft/nr/nr_nsft_delegator_segments.h"
#include "target/quor_get_mmrf_dynamic_md_band_info_helper.h"

namespace QUORCalibrationLibrary {
namespace {

namespace rows = nr_nsft_delegator_rows;

constexpr size_t kMaxSteps = lte_nr::kMaxStepsPerTestcase;
// The MMRF capability word announcing the phone's band information (parameter bits 2 to 9).
constexpr size_t kMmrfExtraBandInfo = 109;

// "n78", "N78" or "78": the digits after an optional n; false for anything else.
bool ParseBandText(const std::string& text, uint16_t* band) {
    size_t at = !text.empty() && (text[0] == 'n' || text[0] == 'N') ? 1 : 0;
    if (at >= text.size() || text.size() - at > 4) {
        return false;
    }
    uint32_t value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') {
            return false;
        }
        value = value * 10 + static_cast<uint32_t>(text[at] - '0');
    }
    *band = static_cast<uint16_t>(value);
    return value != 0;
}

}  // namespace

void CNrNsftDelegatorClass::ParseTestCaseConfig(NrNsftTestCaseList& testCases, uint32_t maxCount) {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CNrNsftDelegatorClass::ParseTestCaseConfig");
    std::vector<uint32_t> filter;
    ParseTestCaseFilter(filter);
    LoadExtraBandInfo();
    const uint32_t last = std::min<uint32_t>(maxCount, rows::kMaxTestCases);
    for (uint32_t n = 1; n < last; ++n) {
        if (!filter.empty() && std::find(filter.begin(), filter.end(), n) == filter.end()) {
            continue;
        }
        char section[64] = {};
        std::snprintf(section, sizeof section, rows::kTestCaseSection, static_cast<int>(n));
        if (Cfg() == nullptr || !Cfg()->SectionExists(section)) {
            continue;
        }
        NrNsftTestCase testCase;
        ParseTestCase(static_cast<uint16_t>(n), section, testCase);
        SplitAndPushBackTestCase(testCase, testCases);
    }
}

void CNrNsftDelegatorClass::LoadExtraBandInfo() {
    m_extraBandInfoSupported = false;
    m_extraBandDuplexInfo.clear();
    m_extraBandUlScsInfo.clear();
    m_extraBandDlScsInfo.clear();
    if (m_handle == nullptr) {
        return;
    }
    S_MMRF_UE_CAPABILITY mmrf{};
    m_handle->GetMmrfUeCapability(&mmrf);
    const uint32_t word = mmrf.items[kMmrfExtraBandInfo];
    m_extraBandInfoSupported = IsCapable(word) && (word & 0x3FCu) != 0;
    if (!m_extraBandInfoSupported) {
        return;
    }
    const auto load = [this](uint32_t id, auto& list) {
        if (!QueryNrDynamicMdBandInfo(*m_handle, id, &list)) {
            list.clear();
        }
    };
    load(0, m_extraBandDuplexInfo);
    load(1, m_extraBandUlScsInfo);
    load(2, m_extraBandDlScsInfo);
}

void CNrNsftDelegatorClass::ParseTestCase(uint16_t testCaseNo, const char* section,
                                          NrNsftTestCase& testCase) {
    ConfigReader reader = Reader("ParseTestCase");
    testCase.testCaseNo = testCaseNo;
    const ConfigRow bandRow = InSection(rows::kBandIndicator, section);
    const std::string bandText = reader.Text(bandRow);
    uint16_t band = 0;
    if (!ParseBandText(bandText, &band)) {
        reader.Refuse(bandRow, nullptr, bandText, "the band is n followed by its number");
    }
    testCase.bandNo = band;
    testCase.duplexMode =
        CNrUtilityClass::IsDuplexFddMode(band, m_extraBandInfoSupported,
                                         m_extraBandDuplexInfo.data(), m_extraBandDuplexInfo.size())
            ? 1
            : 0;
    SetTestCaseFrequency(band, section, testCase);
    Log(m_handleId, "NR NSFT case[%2u]: Band[n%2u] UL Freq[%7u] DL Freq[%7u]", testCaseNo, band,
        testCase.tx.ulFrequencyKhz, testCase.rx.dlFrequencyKhz);
    ParseTxTestCaseConfig(section, testCase);
    ParseRxTestCaseConfig(section, testCase);
}

void CNrNsftDelegatorClass::SetTestCaseFrequency(uint16_t band, const char* section,
                                                 NrNsftTestCase& testCase) {
    ConfigReader reader = Reader("SetTestCaseFrequency");
    const auto read = [&](const ConfigRow& row, bool downlink) {
        const S_NR_BAND_FREQUENCY_INFO_T range = m_nrUtility.GetBandFrequencyInfo(band, downlink);
        const int32_t centre = static_cast<int32_t>(std::trunc((range.low + range.high) / 2.0));
        const ConfigRow here = InSection(row, section);
        const int32_t khz = reader.Integer(here, nullptr, centre * 1000);
        const double mhz = khz / 1000.0;
        const S_NR_EXTRA_BAND_ENTRY_T* extra = m_extraBandDuplexInfo.data();
        const size_t count = m_extraBandDuplexInfo.size();
        const bool valid = downlink
                               ? m_nrUtility.IsDownlinkFrequencyValid(
                                     m_handleId, band, mhz, m_extraBandInfoSupported, extra, count)
                               : m_nrUtility.IsUplinkFrequencyValid(
                                     m_handleId, band, mhz, m_extraBandInfoSupported, extra, count);
        // A band without an uplink (receive only) has no uplink frequency to hold.
        const bool noUplink = !downlink && range.low == 0.0 && range.high == 0.0;
        if (!valid && !noUplink) {
            reader.Refuse(here, nullptr, std::to_string(khz),
                          "the frequency lies outside the band");
        }
        return static_cast<uint32_t>(khz);
    };
    testCase.tx.ulFrequencyKhz = read(rows::kUplinkFrequency, false);
    testCase.rx.dlFrequencyKhz = read(rows::kDownlinkFrequency, true);
}

int32_t CNrNsftDelegatorClass::ParseTestBitMap(const char* section, const char* key,
                                               std::vector<bool>& bits,
                                               const std::string& defaultText) {
    ConfigReader reader = Reader("ParseTestBitMap");
    const ConfigRow row = InSection(WithKey(rows::kBandIndicator, key), section);
    const std::vector<double> values =
        Tokens(reader.Raw(row, nullptr, defaultText.c_str()), kMaxSteps + 1);
    for (const double v : values) {
        bits.push_back(v != 0);
    }
    return static_cast<int32_t>(values.size());
}

uint8_t CNrNsftDelegatorClass::ReadScs(
    ConfigReader& reader, const ConfigRow& row, const char* section, uint16_t band, bool fdd,
    const std::vector<S_NR_EXTRA_BAND_SCS_RECORD_T>& scsRecords) {
    const uint16_t fallback = CNrUtilityClass::GetDefaultScsOfBand(
        fdd, band, m_extraBandInfoSupported, scsRecords.data(), scsRecords.size());
    const int32_t khz = reader.Integer(InSection(row, section), nullptr, fallback);
    return static_cast<uint8_t>(CNrUtilityClass::ConvertScsKhzToEnum(static_cast<uint16_t>(khz)));
}

std::vector<float> CNrNsftDelegatorClass::ParseMargins(const char* section, bool upper,
                                                       size_t steps) {
    static constexpr char kName[] = "ParseTxTestCaseConfig";
    CNrNsftCfgCompatibilityAgent& agent = Compatibility(kName);
    ConfigReader reader = Reader(kName);
    char key[128] = {};
    const bool own = agent.GetUplinkPowerMarginUpperLowerKey(section, key, sizeof key, upper);
    char commonKey[128] = {};
    agent.GetUplinkPowerMarginKey(rows::kCommonSection, commonKey, sizeof commonKey);
    const float common = static_cast<float>(reader.Real(WithKey(rows::kCommonMargin, commonKey)));
    if (!own) {
        return std::vector<float>(steps, common);
    }
    const ConfigRow row = InSection(WithKey(rows::kMargin, key), section);
    const std::string fallback = lte_nr::RepeatValueText(2, static_cast<int>(steps));
    std::vector<float> values;
    for (const double v :
         Values(reader, row, reader.Raw(row, nullptr, fallback.c_str()), kMaxSteps + 1)) {
        values.push_back(static_cast<float>(v));
    }
    // A key holding no number is no margin of the case: the common margin stands.
    return lte_nr::PadMarginList(values, static_cast<int>(steps), common);
}

void CNrNsftDelegatorClass::ParseTxTestCaseConfig(const char* section, NrNsftTestCase& testCase) {
    static constexpr char kName[] = "ParseTxTestCaseConfig";
    ConfigReader reader = Reader(kName);
    NrNsftTxStepCfg& tx = testCase.tx;
    tx.ulBandwidthsMhz.push_back(
        static_cast<uint8_t>(reader.Integer(InSection(rows::kUplinkBandwidth, section))));
    tx.ulScs = ReadScs(reader, rows::kUplinkScs, section, testCase.bandNo, testCase.duplexMode == 1,
                       m_extraBandUlScsInfo);
    size_t n = ParseUplinkPower(section, tx.uplinkPowers);
    if (n > kMaxSteps) {
        char key[128] = {};
        Compatibility(kName).GetUplinkPowerKey(section, key, sizeof key);
        reader.Refuse(InSection(WithKey(rows::kUplinkPower, key), section), nullptr,
                      std::to_string(n) + " steps", "a test case holds at most 255 Tx steps");
    }
    n = std::min<size_t>(n, ParseTestCaseTxMcsMode(section, tx.mcsModes, static_cast<int32_t>(n)));
    struct BitMap {
        const char* key;
        int value;
        std::vector<bool> NrNsftTxStepCfg::*bits;
    };
    static constexpr BitMap kBitMaps[] = {
        {"Tx Power Test Bit Map", 1, &NrNsftTxStepCfg::txPowerTestBits},
        {"EVM Test Bit Map", 1, &NrNsftTxStepCfg::evmTestBits},
        {"ACLR Test Bit Map", 1, &NrNsftTxStepCfg::aclrTestBits},
        {"SEM Test Bit Map", 1, &NrNsftTxStepCfg::semTestBits},
        {"OBW Test Bit Map", 0, &NrNsftTxStepCfg::obwTestBits},
        {"Flatness Test Bit Map", 1, &NrNsftTxStepCfg::flatnessTestBits},
        {"Gain Error Test Bit Map", 0, &NrNsftTxStepCfg::gainErrorTestBits},
        {"Phase Error Test Bit Map", 0, &NrNsftTxStepCfg::phaseErrorTestBits},
        {"Carrier Leakage Test Bit Map", 1, &NrNsftTxStepCfg::carrierLeakageTestBits},
    };
    for (const BitMap& map : kBitMaps) {
        const int32_t count =
            ParseTestBitMap(section, map.key, tx.*(map.bits),
                            lte_nr::RepeatValueText(map.value, static_cast<int>(n)));
        n = std::min<size_t>(n, static_cast<size_t>(count));
    }
    const ConfigRow offsetRow = InSection(rows::kRbOffset, section);
    const std::string offsetFallback = lte_nr::RepeatValueText(0, static_cast<int>(n));
    const std::vector<double> offsets = Values(
        reader, offsetRow, reader.Raw(offsetRow, nullptr, offsetFallback.c_str()), kMaxSteps + 1);
    n = std::min(n, offsets.size());
    for (size_t i = 0; i < n; ++i) {
        tx.rbOffsets.push_back(static_cast<uint16_t>(offsets[i]));
    }
    const ConfigRow lengthRow = InSection(rows::kRbLength, section);
    const std::string lengthText = reader.Raw(lengthRow, nullptr, "FULL RB");
    if (lengthText == "FULL RB") {
        tx.rbLengths.assign(n, kFullRb);
    } else {
        const std::vector<double> lengths = Tokens(lengthText, kMaxSteps + 1);
        n = std::min(n, lengths.size());
        for (size_t i = 0; i < n; ++i) {
            if (lengths[i] < 1 || lengths[i] > rows::kMaxU16 ||
                std::floor(lengths[i]) != lengths[i]) {
                // The line shows the whole length; one past any int shows 0.
                Log(m_handleId, "%s RB Length '%d' is invalid", section,
                    TruncatedInto<int>(lengths[i]).value_or(0));
                reader.Refuse(lengthRow, nullptr, ConfigNumberText(lengths[i]),
                              "an RB length holds at least one block");
            }
            tx.rbLengths.push_back(static_cast<uint16_t>(lengths[i]));
        }
    }
    tx.powerUpperMargins = ParseMargins(section, true, n);
    tx.powerLowerMargins = ParseMargins(section, false, n);
    tx.txStepCount = static_cast<uint8_t>(n);
}

void CNrNsftDelegatorClass::ParseRxTestCaseConfig(const char* section, NrNsftTestCase& testCase) {
    static constexpr char kName[] = "ParseRxTestCaseConfig";
    ConfigReader reader = Reader(kName);
    NrNsftRxStepCfg& rx = testCase.rx;
    rx.dlBandwidthsMhz.push_back(
        static_cast<uint8_t>(reader.Integer(InSection(rows::kDownlinkBandwidth, section))));
    rx.dlScs = ReadScs(reader, rows::kDownlinkScs, section, testCase.bandNo,
                       testCase.duplexMode == 1, m_extraBandDlScsInfo);
    const auto has = [&](const char* key) {
        return Cfg() != nullptr && Cfg()->KeyExists(section, key);
    };
    const auto powers = [&](const char* key, const char* fallback = "") {
        const ConfigRow row = InSection(WithKey(rows::kRxPower, key), section);
        std::vector<float> values;
        for (const double v :
             Values(reader, row, reader.Raw(row, nullptr, fallback), kMaxSteps + 1)) {
            values.push_back(static_cast<float>(v));
        }
        return values;
    };
    static constexpr const char* kFormA[4] = {
        "Main Path Downlink BER Power (dBm)", "Div Path Downlink BER Power (dBm)",
        "Main Path Downlink RSSI Power (dBm)", "Div Path Downlink RSSI Power (dBm)"};
    if (std::any_of(std::begin(kFormA), std::end(kFormA), has)) {
        rx.paths[0].berPowers = powers(kFormA[0]);
        rx.paths[1].berPowers = powers(kFormA[1]);
        rx.paths[0].rssiPowers = powers(kFormA[2]);
        rx.paths[1].rssiPowers = powers(kFormA[3]);
    } else if (has("Main Path Downlink Power (dBm)") || has("Div Path Downlink Power (dBm)")) {
        rx.paths[0].bothPowers = powers("Main Path Downlink Power (dBm)");
        rx.paths[1].bothPowers = powers("Div Path Downlink Power (dBm)");
    } else if (!has("Downlink BER Power (dBm)") && !has("Downlink RSSI Power (dBm)")) {
        const std::vector<float> all = powers("Downlink Power (dBm)");
        std::vector<bool> ber, rssi;
        size_t n = all.size();
        n = std::min<size_t>(n, ParseTestBitMap(section, "BER Test Bit Map", ber,
                                                lte_nr::RepeatValueText(1, static_cast<int>(n))));
        n = std::min<size_t>(n, ParseTestBitMap(section, "RSSI Test Bit Map", rssi,
                                                lte_nr::RepeatValueText(1, static_cast<int>(n))));
        NrNsftRxPathPowerList& both = rx.paths[kNrRxBothPath];
        for (size_t i = 0; i < n; ++i) {
            if (ber[i] && rssi[i]) {
                both.bothPowers.push_back(all[i]);
            } else if (ber[i]) {
                both.berPowers.push_back(all[i]);
            } else if (rssi[i]) {
                both.rssiPowers.push_back(all[i]);
            }
        }
        std::vector<bool> snr;
        if (ParseTestBitMap(section, "SNR Test Bit Map", snr, "1") > 0) {
            rx.snrTest = snr.front() ? 1 : 0;
        }
    } else {
        rx.paths[kNrRxBothPath].berPowers = powers("Downlink BER Power (dBm)");
        rx.paths[kNrRxBothPath].rssiPowers = powers("Downlink RSSI Power (dBm)");
    }
    m_parsedRxSteps = nr_nsft::RxStepTotal(rx);
    if (m_parsedRxSteps > kMaxSteps) {
        reader.Refuse(InSection(WithKey(rows::kRxPower, "Downlink Power (dBm)"), section), nullptr,
                      std::to_string(m_parsedRxSteps) + " steps",
                      "a test case holds at most 255 Rx steps");
    }
    nr_nsft::RecountRxLists(rx);
    // Each key of the case defaults to the same key of the common section, whose own defaults
    // are those of the common limits (the diversity ones the common main values).
    const auto common = [&](const char* key, double fallback) {
        return reader.Real(InSection(WithKey(rows::kRxPower, key), rows::kCommonSection), nullptr,
                           fallback);
    };
    const auto own = [&](const char* key, double fallback) {
        return reader.Real(InSection(WithKey(rows::kRxPower, key), section), nullptr, fallback);
    };
    const double commonMax = common("MAX Sensitivity Level (dBm)", 1000.0);
    const double commonMin = common("MIN Sensitivity Level (dBm)", -9999.9);
    rx.sensitivityMax = own("MAX Sensitivity Level (dBm)", commonMax);
    rx.drxSensitivityMax = own("DRX MAX Sensitivity Level (dBm)",
                               common("DRX MAX Sensitivity Level (dBm)", commonMax));
    rx.sensitivityMin = own("MIN Sensitivity Level (dBm)", commonMin);
    rx.drxSensitivityMin = own("DRX MIN Sensitivity Level (dBm)",
                               common("DRX MIN Sensitivity Level (dBm)", commonMin));
    const char* sfftKey = "SFFT RX Downlink Sensitivity Power (dBm)";
    rx.sfftRxSensitivityPower = static_cast<float>(own(sfftKey, common(sfftKey, -86.0)));
    rx.desenseRssiPower = static_cast<float>(reader.Real(
        InSection(WithKey(rows::kDesensePower, "Desense RSSI Power"), section), nullptr, 23.0));
    rx.desenseSensitivityPower = static_cast<float>(
        reader.Real(InSection(WithKey(rows::kDesensePower, "Desense Sensitivity Power"), section),
                    nullptr, 23.0));
    rx.desenseRbOffset = static_cast<uint16_t>(reader.Integer(
        InSection(WithKey(rows::kRbOffset, "Desense RB offset"), section), nullptr, 0));
    rx.desenseRbLength = static_cast<uint16_t>(reader.Integer(
        InSection(WithKey(rows::kRbLength, "Desense RB Length"), section), nullptr, 25));
    rx.desenseMcs = static_cast<uint8_t>(
        reader.Integer(InSection(WithKey(rows::kMcsMode, "Desense MCS"), section), nullptr, 2));
}

void CNrNsftDelegatorClass::SplitAndPushBackTestCase(const NrNsftTestCase& testCase,
                                                     NrNsftTestCaseList& testCases) {
    for (NrNsftTestCase& segment :
         nr_nsft::SplitTestCase(m_handleId, testCase, testCase.tx.txStepCount, m_parsedRxSteps)) {
        testCases.push_back(std::move(segment));
    }
}

void CNrNsftDelegatorClass::MergeSegmentedTestCase(const NrNsftTestCaseList& segments,
                                                   NrNsftTestCaseList& merged) {
    nr_nsft::MergeSegmentedTestCase(m_handleId, segments, merged);
}

void CNrNsftDelegatorClass::CreateRetryTestCaseList(const std::vector<NrNsftFailedTestCase>& failed,
                                                    const NrNsftTestCaseList& testCases,
                                                    NrNsftTestCaseList& retry) {
    nr_nsft::CreateRetryTestCaseList(m_handleId, failed, testCases, retry);
}

}  // namespace QUORCalibrationLibrary
