// CEdgeApcClass: the initial values of the EPSK tables, from the handle's INI file of initial
// values or, in cal-data mode, from the calibration-data file.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/base/gsm/gsm_section_keys.h"
#include "items/base/gsm/gsm_wide_temperature_tables.h"
#include "items/gsm/edge_apc_class.h"
#include "items/gsm/edge_apc_step_guard.h"
#include "items/gsm/edge_apc_tables.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kSubbandMaxDefault[] = "-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,";
constexpr const char kDetectorCompensationDefault[] = "1,1,1,1,1,1,1,1,1,1,1,";
constexpr const char kMidLevelDefault[] = "0,0,0,0,0,0,0,0,0,0,0";
constexpr const char kEightLevelWeightDefault[] =
    "0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.000000";
constexpr const char kWeightDefault[] = "1,1,1,1,1,1,1,1,1,1,1";
constexpr const char kTxpcDefault[] =
    "800,900,1000,1100,1200,1300,1400,1500,1600,1700,1800,1900,2000,2100,2200,2300,";
constexpr const char kTxpcTemperatureDefault[] = "100,200,300,400,500,600,700,800,";
constexpr uint16_t kOneDbDetectorCompensation = 0x1020;
constexpr uint16_t kZeroDbEightLevelWeight = 4096;
constexpr int kWeightEntries = 11;

constexpr const char* kEightLevelPowerDefaults[kGsmBandCount] = {
    "", "5,7,9,11,13,15,17,19,21,23,25,26.5,26.5,26.5,26.5,",
    "5,7,9,11,13,15,17,19,21,23,25,26.5,26.5,26.5,26.5,",
    "0,2,4,6,8,10,12,14,16,18,20,22,24,25.5,25.5,25.5,",
    "0,2,4,6,8,10,12,14,16,18,20,22,24,25.5,25.5,25.5,"};
constexpr const char* kPowerLevelDefaults[kGsmBandCount] = {
    "", "196,221,245,270,194,219,251,279,305,329,355,381,408,428,452,452",
    "210,233,258,284,307,239,266,292,318,343,370,396,422,466,466,466",
    "150,176,200,228,255,280,204,235,263,291,319,345,371,397,416,441",
    "155,180,205,233,259,283,207,240,268,295,323,349,375,402,422,448"};
constexpr const char* kVbiasPclDefaults[kGsmBandCount] = {
    "", "5,7,9,11,13,15,17,19", "5,7,9,11,13,15,17,19", "0,3,5,7,9,11,13,15", "0,3,5,7,9,11,13,15"};
constexpr const char* kVbiasDefaults[kGsmBandCount] = {"", "120,120,120,120,120,120,120,120",
                                                       "120,120,120,120,120,120,120,120",
                                                       "5,5,5,5,5,5,5,5", "5,5,5,5,5,5,5,5"};

}  // namespace

void CEdgeApcClass::PopulateInitialValues() {
    GuardItemStep(*this, "QUORCalibrationLibrary::CEdgeApcClass::PopulateInitialValues", [this] {
        Log(GetHandleId(), "CEdgeApcClass::PopulateInitialValues()");
        TIniFile* source = m_calDataMode ? m_calDataIni : Owner().GetIni();
        if (source == nullptr) {
            throw std::runtime_error("no file of initial values");
        }
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            if (m_calDataMode) {
                if (m_capabilityBits[band] == 0 &&
                    !source->SectionExists(kEpskLevelRampSections[band])) {
                    continue;
                }
            } else {
                LoadApcDcOffset();
            }
            PopulateBand(source, band);
        }
        if (m_calDataMode) {
            for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
                if (m_capabilityBits[band] == 0 &&
                    !source->SectionExists(kEpskLevelRampSections[band])) {
                    continue;
                }
                PopulatePaVbiasCalData(source, band);
            }
            return;
        }
        m_TXPC_CL_Table.is_calibrated = static_cast<uint8_t>(
            ConfigReader(source, m_errorStatus)
                .Integer(InSection(gsm_rows::kEpskTxpcCalibrated, kEpskClosedLoopTxpcSection)));
        m_TXPC_CL_Table.referenceTemperature = SelectTXPCTemperature(true);
        PopulatePaVbiasNormal(source);
        LoadInterSlotRamp(source);
        SendTxData();
    });
}

void CEdgeApcClass::PopulateBand(TIniFile* source, uint32_t band) {
    const char* section = kEpskLevelRampSections[band];
    EpskRampTable& table = m_epskRampTable[band];
    table.header = static_cast<uint32_t>(GetGsmMinPcl(band)) & 0xFFu;
    const int n = m_calDataMode ? 16 : PclCount(band);
    ConfigReader reader(source, m_errorStatus);
    const auto row = [section](const ConfigRow& r) { return InSection(r, section); };
    if (HasEightLevelPa(m_ggeCapability)) {
        std::vector<double> powers =
            reader.RealList(row(gsm_rows::kEightLevelPower), nullptr, static_cast<size_t>(n),
                            kEightLevelPowerDefaults[band]);
        powers.resize(static_cast<size_t>(n), 0.0);
        for (int i = 0; i < n; ++i) {
            table.powerLevel[i] = EncodeEightLevelPaPower(powers[static_cast<size_t>(i)]);
        }
    } else {
        const std::vector<int32_t> levels =
            reader.IntegerList(row(gsm_rows::kTxPowerLevels), nullptr, static_cast<size_t>(n),
                               kPowerLevelDefaults[band]);
        for (size_t i = 0; i < levels.size(); ++i) {
            table.powerLevel[i] = static_cast<uint16_t>(levels[i]);
        }
        if (n == 15) {
            RepeatLowestLevelInLastPlace(table.powerLevel);
        }
    }
    static_assert(sizeof table.profile == kRampProfileBytes, "the profiles are the ramp area");
    GsmSectionKeys(section).ReadRampProfiles(reader, reinterpret_cast<uint8_t*>(table.profile));
    PopulateSubbands(source, band);
    PopulateBatteryCompensation(source, band);
    table.txAfcDacOffset = static_cast<int16_t>(reader.Integer(row(gsm_rows::kTxAfcDacOffset)));
    m_interslotLowestDac[band] =
        static_cast<uint8_t>(reader.Integer(row(gsm_rows::kInterslotLowestDac)));
    if (!m_calDataMode) {
        const ConfigRow txpc = InSection(gsm_rows::kEpskTxpcValues, kEpskClosedLoopTxpcSection);
        const std::vector<int32_t> values =
            reader.IntegerList(txpc, kEpskTxpcKeys[band], 16, kTxpcDefault);
        for (size_t i = 0; i < values.size(); ++i) {
            m_TXPC_CL_Table.pdValue[band][i] = static_cast<uint16_t>(values[i]);
            m_initialTxpcTable.pdValue[band][i] = static_cast<uint16_t>(values[i]);
        }
        const std::vector<int32_t> curve =
            reader.IntegerList(txpc, kEpskTxpcTemperatureKeys[band], 8, kTxpcTemperatureDefault);
        for (size_t i = 0; i < curve.size(); ++i) {
            m_TXPC_CL_Table.temperatureCompensation[band][i] = static_cast<uint16_t>(curve[i]);
            m_initialTxpcTable.temperatureCompensation[band][i] = static_cast<uint16_t>(curve[i]);
        }
    }
}

void CEdgeApcClass::PopulateSubbands(TIniFile* source, uint32_t band) {
    const char* section = kEpskLevelRampSections[band];
    EpskSubband* sub = m_epskRampTable[band].subband;
    ConfigReader reader(source, m_errorStatus);
    const auto row = [section](const ConfigRow& r) { return InSection(r, section); };
    int16_t maxima[kEpskSubbandEntries] = {};
    const std::vector<int32_t> maximaRead = reader.IntegerList(
        row(gsm_rows::kSubbandMaxArfcn), nullptr, kEpskSubbandEntries, kSubbandMaxDefault);
    std::copy(maximaRead.begin(), maximaRead.end(), maxima);
    const auto read = static_cast<int>(maximaRead.size());
    if (m_calDataMode) {
        for (int i = 0; i < static_cast<int>(kEpskSubbandEntries); ++i) {
            sub[i].maxArfcn = i < read ? maxima[i] : kEpskSubbandUnused;
        }
        sub[kEpskSubbandEntries - 1].maxArfcn = kEpskSubbandUnused;
    } else {
        int count = 0;
        while (count < read && maxima[count] != kEpskSubbandUnused) {
            sub[count].maxArfcn = maxima[count];
            ++count;
        }
        m_subbandCount[band] = static_cast<uint32_t>(count);
        for (int i = count; i < static_cast<int>(kEpskSubbandEntries); ++i) {
            sub[i].maxArfcn = kEpskSubbandUnused;
        }
    }

    if (HasEpskClosedLoopTxpc(m_ggeCapability) && !m_calDataMode) {
        const std::vector<double> dB =
            reader.RealList(row(gsm_rows::kDetectorSubbandCompensation), nullptr,
                            kEpskSubbandEntries, kDetectorCompensationDefault);
        const auto count = static_cast<int>(dB.size());
        for (int i = 0; i < static_cast<int>(kEpskSubbandEntries); ++i) {
            sub[i].highWeight = static_cast<int16_t>(
                i < count ? EncodeDetectorCompensation(dB[static_cast<size_t>(i)])
                          : kOneDbDetectorCompensation);
        }
        return;
    }

    const std::vector<int32_t> mids = reader.IntegerList(row(gsm_rows::kSubbandMidLevel), nullptr,
                                                         kWeightEntries, kMidLevelDefault);
    for (size_t i = 0; i < mids.size(); ++i) {
        sub[i].midLevel = static_cast<int16_t>(mids[i]);
    }
    sub[kEpskSubbandEntries - 1].midLevel = 0;

    double high[kWeightEntries] = {};
    double low[kWeightEntries] = {};
    // The entries a list omits keep what the array holds before it.
    const auto list = [&reader, &row](const ConfigRow& r, const char* fallback, double* out) {
        const std::vector<double> values =
            reader.RealList(row(r), nullptr, kWeightEntries, fallback);
        std::copy(values.begin(), values.end(), out);
    };
    if (HasEightLevelPa(m_ggeCapability)) {
        list(gsm_rows::kEightLevelHighWeight, kEightLevelWeightDefault, high);
        list(gsm_rows::kEightLevelLowWeight, kEightLevelWeightDefault, low);
        for (int i = 0; i < kWeightEntries; ++i) {
            sub[i].highWeight = static_cast<int16_t>(EncodeEightLevelPaWeight(high[i]));
            sub[i].lowWeight = static_cast<int16_t>(EncodeEightLevelPaWeight(low[i]));
        }
        if (m_calDataMode) {
            sub[kEpskSubbandEntries - 1].highWeight = kZeroDbEightLevelWeight;
            sub[kEpskSubbandEntries - 1].lowWeight = kZeroDbEightLevelWeight;
        }
        return;
    }

    // A list shorter than the entries leaves the rest at unity weight.
    for (int i = 0; i < kWeightEntries; ++i) {
        high[i] = 1.0;
        low[i] = 1.0;
    }
    const bool plusFour = m_ggeCapability.rfChipId == kRfChipWeightPlusFour;
    // Each weight must fit the field in the form it is stored in.
    list(plusFour ? gsm_rows::kSubbandHighWeightPlusFour : gsm_rows::kSubbandHighWeight,
         kWeightDefault, high);
    list(plusFour ? gsm_rows::kSubbandLowWeightPlusFour : gsm_rows::kSubbandLowWeight,
         kWeightDefault, low);
    auto encode = [this, plusFour](double w) -> int16_t {
        if (plusFour) {
            return static_cast<int16_t>(
                m_calDataMode ? EncodeWeightPlusFourFromCalData(static_cast<int16_t>(w))
                              : EncodeWeightPlusFourFromIni(w));
        }
        return static_cast<int16_t>(m_calDataMode ? EncodeQ14WeightFromCalData(w)
                                                  : EncodeQ14WeightFromIni(w));
    };
    for (int i = 0; i < kWeightEntries; ++i) {
        sub[i].highWeight = encode(high[i]);
        sub[i].lowWeight = encode(low[i]);
    }
    sub[kEpskSubbandEntries - 1].highWeight = encode(0.0);
    sub[kEpskSubbandEntries - 1].lowWeight = encode(0.0);
}

void CEdgeApcClass::PopulateBatteryCompensation(TIniFile* source, uint32_t band) {
    const char* section = kEpskLevelRampSections[band];
    ConfigReader reader(source, m_errorStatus);
    const auto row = [section](const ConfigRow& r) { return InSection(r, section); };
    if (HasWideTemperatureTxData(m_ggeCapability)) {
        uint16_t wide[5][5] = {};
        for (size_t k = 0; k < 25; ++k) {
            wide[k / 5][k % 5] = EncodeBatteryCompensationDbm(
                reader.Real(row(gsm_rows::kBatteryCompensationDbm),
                            BatteryCompensationKey(k, true, true).c_str()));
        }
        static_assert(sizeof wide == kGsmWideExtensionSize, "the 5 x 5 table fills the entry");
        std::memcpy(GsmWideTemperatureTables::Of(Owner()).epsk[band], wide, sizeof wide);
        return;
    }
    const bool dBm = HasDbmBatteryCompensation(m_ggeCapability);
    for (size_t k = 0; k < kEpskBatteryCompensationCount; ++k) {
        const std::string key = BatteryCompensationKey(k, false, dBm);
        const double value = reader.Real(
            row(dBm ? gsm_rows::kBatteryCompensationDbm : gsm_rows::kBatteryCompensation),
            key.c_str());
        m_epskRampTable[band].batteryCompensation[k] =
            dBm ? EncodeBatteryCompensationDbm(value) : EncodeBatteryCompensationFactor(value);
    }
}

void CEdgeApcClass::PopulatePaVbiasNormal(TIniFile* source) {
    const uint32_t id = GetHandleId();
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        const std::string pclKey = gsm_rows::kVbiasPcls[band].key;
        const std::string vbiasKey = gsm_rows::kVbias[band].key;
        if (!source->KeyExists(kPaVbiasSection, pclKey.c_str())) {
            LogError(id, "Lack of %s band Vbias PCL ini setting", kEpskBandNames[band]);
            m_errorStatus.SetError(
                2001, ErrorDetailSectionKeyword(kPaVbiasSection, pclKey.c_str()).c_str());
            throw CQuorErrorStatus(m_errorStatus);
        }
        if (!source->KeyExists(kPaVbiasSection, vbiasKey.c_str())) {
            LogError(id, "Lack of %s band Vbias ini setting", kEpskBandNames[band]);
            m_errorStatus.SetError(
                2001, ErrorDetailSectionKeyword(kPaVbiasSection, vbiasKey.c_str()).c_str());
            throw CQuorErrorStatus(m_errorStatus);
        }
    }
    ConfigReader reader(source, m_errorStatus);
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        const ConfigRow pclRow = InSection(gsm_rows::kVbiasPcls[band], kPaVbiasSection);
        const ConfigRow vbiasRow = InSection(gsm_rows::kVbias[band], kPaVbiasSection);
        PaVbiasEntry8* entries = m_paVbias.eight[band - 1];
        const std::vector<int32_t> pcls =
            reader.IntegerList(pclRow, nullptr, 8, kVbiasPclDefaults[band]);
        for (size_t k = 0; k < pcls.size(); ++k) {
            entries[k].pcl = static_cast<int16_t>(pcls[k]);
        }
        const std::vector<int32_t> vbias =
            reader.IntegerList(vbiasRow, nullptr, 8, kVbiasDefaults[band]);
        for (size_t k = 0; k < vbias.size(); ++k) {
            entries[k].vbias = static_cast<uint8_t>(vbias[k]);
        }
    }
}

void CEdgeApcClass::PopulatePaVbiasCalData(TIniFile* source, uint32_t band) {
    const std::string pclKey = gsm_rows::kVbiasPcls[band].key;
    const std::string vbiasKey = gsm_rows::kVbias[band].key;
    const std::string gainKey = gsm_rows::kVbiasGain[band].key;
    if (HasPaVbias(m_ggeCapability)) {
        ConfigReader reader(source, m_errorStatus);
        const ConfigRow pclRow = InSection(gsm_rows::kVbiasPcls[band], kPaVbiasSection);
        const ConfigRow vbiasRow = InSection(gsm_rows::kVbias[band], kPaVbiasSection);
        if (!HasEightLevelPa(m_ggeCapability)) {
            PaVbiasEntry8* entries = m_paVbias.eight[band - 1];
            const std::vector<int32_t> pcls =
                reader.IntegerList(pclRow, nullptr, 8, "-1,-1,-1,-1,-1,-1,-1,-1,");
            for (size_t k = 0; k < pcls.size(); ++k) {
                entries[k].pcl = static_cast<int16_t>(pcls[k]);
            }
            const std::vector<int32_t> vbias =
                reader.IntegerList(vbiasRow, nullptr, 8, "0,0,0,0,0,0,0,0,");
            for (size_t k = 0; k < vbias.size(); ++k) {
                entries[k].vbias = static_cast<uint8_t>(vbias[k]);
            }
        } else {
            PaVbiasEntry16* entries = m_paVbias.sixteen[band - 1];
            int32_t values[16] = {};
            const std::vector<int32_t> pcls = reader.IntegerList(
                pclRow, nullptr, 16, "-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,");
            std::copy(pcls.begin(), pcls.end(), values);
            const auto k = static_cast<int>(pcls.size());
            int32_t vbias[16] = {};
            double gains[16] = {};
            const std::vector<int32_t> vbiasRead =
                reader.IntegerList(vbiasRow, nullptr, 16, "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,");
            std::copy(vbiasRead.begin(), vbiasRead.end(), vbias);
            const std::vector<double> gainsRead =
                reader.RealList(InSection(gsm_rows::kVbiasGain[band], kPaVbiasSection), nullptr, 16,
                                "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,");
            std::copy(gainsRead.begin(), gainsRead.end(), gains);
            for (int e = 0; e < 16; ++e) {
                entries[e].pcl = e < k ? static_cast<int16_t>(values[e]) : int16_t{-1};
                entries[e].vbias = e < k ? static_cast<uint8_t>(vbias[e]) : uint8_t{0};
                entries[e].gain =
                    e < k ? static_cast<int16_t>(std::trunc(gains[e] * 32.0)) : int16_t{0};
            }
        }
    }
    if (band <= kGsmBand900) {
        RepeatLowestLevelInLastPlace(m_epskRampTable[band].powerLevel);
    }
    if (m_capabilityBits[band] != 0 && source->SectionExists(kPaVbiasSection)) {
        m_paVbiasSectionRead = true;
        m_vbiasPclKeyRead[band] = source->KeyExists(kPaVbiasSection, pclKey.c_str());
        m_gainKeyRead[band] = source->KeyExists(kPaVbiasSection, gainKey.c_str());
        m_vbiasKeyRead[band] = source->KeyExists(kPaVbiasSection, vbiasKey.c_str());
    }
    m_anyBandDataRead = true;
    m_bandDataRead[band] = true;
}

}  // namespace QUORCalibrationLibrary
