#include "items/lte/lte_agc_ca_class.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/common_interface.h"
#include "items/base/lte/lte_config_rows.h"
#include "items/base/reading_judgement.h"
#include "items/lte/lte_path_loss_tables.h"
#include "items/lte/quor_cal_lte_fhc_rx_rpt_helper.h"
#include "platform/sibling_calls.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kClass[] = "QUORCalibrationLibrary::CLteAgcCaClass::";
constexpr unsigned int kTimeoutMs = 5000;
constexpr char kEvaluationSection[] = "[LTE AGC Calibration]";

// The CA part of the phone's LTE capability: calibration items and CA area offsets.
constexpr size_t kLteItemNccaBypass = 21;  // byte 152 of the record
constexpr size_t kCombinationsAt = 2746;   // 6-byte records, by combination number
constexpr size_t kCaBandTableAt = 4282;    // 21 entries of four {band, route, first, last}
constexpr size_t kCaSupportAt = 4618;      // 21 entries {band, slot mask, two bytes}
constexpr size_t kLnaModeMaskAt = 4702;
constexpr size_t kGainRangesAt = 4706;  // 7 x {u16 upper; u16 lower}, dB
constexpr size_t kNccaBypassAt = 4734;  // u8 [carrier][PCC mode][SCC mode]
constexpr size_t kCaTableEntries = 21;
constexpr size_t kUsageLimit = 255;

constexpr int kEntryLimit = 32766;

struct SlotNames {
    const char* title;  // of the slot's result table
    const char* main;
    const char* diversity;
};
// "%d": the band number.
constexpr SlotNames kSlotSections[kLteCaSlots] = {
    {"Single band", "LTE BAND%d RX loss", "LTE BAND%d RXD loss"},
    {"Inter band CA", "LTE BAND%d Route CA0 RX loss", "LTE BAND%d Route CA0 RXD loss"},
    {"Inter band CA-alt", "LTE BAND%d Route CA1 RX loss", "LTE BAND%d Route CA1 RXD loss"},
    {"Inter band NCCA", "LTE BAND%d Route NCCA RX loss", "LTE BAND%d Route NCCA RXD loss"},
};

std::string Qualified(const char* operation) {
    return std::string(kClass) + operation;
}

std::string SlotSection(uint8_t slot, uint16_t band, bool diversity) {
    char text[64];
    std::snprintf(text, sizeof text,
                  diversity ? kSlotSections[slot].diversity : kSlotSections[slot].main, band);
    return text;
}

// The key of a CA type 2 loss list of a carrier (0 PCC, 1 SCC): "%d,%d" the PCC and SCC modes.
constexpr const char* kModePairKeys[2] = {"RX pcc loss for mode%d,%d", "RX scc loss for mode%d,%d"};

std::string ModePairKey(size_t carrier, size_t pccMode, size_t sccMode) {
    char text[40];
    std::snprintf(text, sizeof text, kModePairKeys[carrier], static_cast<int>(pccMode),
                  static_cast<int>(sccMode));
    return text;
}

std::string Type1Key(size_t mode) {
    return mode == 6 ? "LNA Mode B Offset" : "RX loss mode" + std::to_string(mode);
}

// "CA_%d%X_%d%X" of a combination: bands with their bandwidth class as a letter.
std::string CombinationName(uint8_t pccBand, uint8_t pccClass, uint8_t sccBand, uint8_t sccClass) {
    char text[48];
    std::snprintf(text, sizeof text, "CA_%d%X_%d%X", pccBand, pccClass + 10u, sccBand,
                  sccClass + 10u);
    return text;
}

// The DL frequencies a route block lists: up to the first 0, at most 15.
uint32_t ListedFrequencies(const CaRouteBlock& block) {
    uint32_t count = 0;
    while (count < kLtePathLossFrequencies && block.dlFrequency[count] != 0) {
        ++count;
    }
    return count;
}

}  // namespace

CLteAgcCaClass::CLteAgcCaClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CLteAgcClass(owner, handleId, mostDerived), m_routeBlocks(kLteCaRoutes) {
    UseCarrierAggregationIdentity();
}

CLteAgcCaClass::~CLteAgcCaClass() = default;

uint32_t CLteAgcCaClass::RunCalibration(bool) {
    LogError(ItemHandleId(), "AGC traditional calibration is not supported with CA feature!");
    ItemStatus().SetError(3000, Qualified("RunCalibration").c_str());
    throw ItemStatus();
}

void CLteAgcCaClass::StartCalibration() {}

void CLteAgcCaClass::ParseCalibrationConfig() {
    Log(ItemHandleId(), "CLteAgcCaClass::ParseCalibrationConfig ()");
    RunLoggingFailures(
        ItemHandleId(), Qualified("ParseCalibrationConfig").c_str(), ItemStatus(),
        [&] {
            CLteAgcClass::ParseCalibrationConfig();
            for (auto& band : m_elements) {
                for (auto& element : band) {
                    element = CaRouteElement{};
                }
            }
            m_routeBlocks.Clear();
            for (auto& offsets : m_routeTemperatureOffset) {
                for (int16_t& offset : offsets) {
                    offset = 0;
                }
            }
            ConfigReader reader(Cfg(), ItemStatus());
            for (size_t m = 0; m < kLteCaLnaModes; ++m) {
                m_caDownlinkPower[m] = reader.Real(lte_rows::kCaDownlinkPower[m]);
                m_caExpectedGain[m] = reader.Real(lte_rows::kCaExpectedGain[m]);
            }
            m_skipGainRangeCheck =
                static_cast<uint8_t>(reader.Integer(lte_rows::kSkipLnaGainRangeCheck));
            const uint8_t mask = CaAreaU8(kLnaModeMaskAt);
            for (size_t m = 0; m < kLteCaLnaModes; ++m) {
                m_caModeEnabled[m] = ((mask >> m) & 1u) != 0;
            }
            m_slotCount = IsLteCaEnabled() ? kLteCaSlots : 1;
            const bool agcItem = Owner().GetStartConfig().Flag(START_FLAG_LTE_AGC) != 0;
            for (size_t m = 0; m < kLteCaLnaModes; ++m) {
                m_gainUpper[m] = CaAreaU16(kGainRangesAt + 4 * m);
                m_gainLower[m] = CaAreaU16(kGainRangesAt + 4 * m + 2);
                const double gain = m_caExpectedGain[m];
                if (agcItem && m_skipGainRangeCheck == 0 && m_caModeEnabled[m] &&
                    !(m_gainLower[m] <= gain && gain <= m_gainUpper[m])) {
                    LogError(ItemHandleId(),
                             "Gain mode %d : %f is out of range (upper : %f, lower : %f )",
                             static_cast<int>(m), gain, m_gainUpper[m], m_gainLower[m]);
                    // The detail names the key family; the log line gives the mode.
                    ItemStatus().SetError(
                        1002, ErrorDetailSectionKeywordValue(lte_rows::kRssiSection,
                                                             "LTE_RX_CA_GAIN_FOR_MODEx", gain)
                                  .c_str());
                    throw ItemStatus();
                }
            }
            // LNA mode B is calibrated against mode 3's reading of the same frequency.
            if (m_caModeEnabled[6] && !m_caModeEnabled[3]) {
                ItemStatus().SetError(
                    1002, "LNA mode 6 (LNA mode B) is enabled without LNA mode 3, its reference");
                throw ItemStatus();
            }
            for (uint8_t band : m_calibrationBandList) {
                m_nccaLimits.ReadBand(reader, band, BandNumber(band));
            }
            PreInitCaRouteElement();
        },
        OtherFailureLine::kFailed);
}

void CLteAgcCaClass::PreInitCaRouteElement() {
    Log(ItemHandleId(), "CLteAgcCaClass::PreInitCaRouteElement()");
    RunLoggingFailures(
        ItemHandleId(), Qualified("PreInitCaRouteElement").c_str(), ItemStatus(),
        [&] {
            for (uint8_t bandIndex : m_calibrationBandList) {
                const uint16_t number = BandNumber(bandIndex);
                for (uint8_t s = 0; s < m_slotCount; ++s) {
                    CaRouteElement& element = m_elements[bandIndex][s];
                    element = CaRouteElement{};
                    size_t entry = kCaTableEntries;
                    for (size_t e = 0; e < kCaTableEntries; ++e) {
                        if (CaAreaU8(kCaBandTableAt + 16 * e + 4 * s) == number) {
                            entry = e;
                            break;
                        }
                    }
                    if (entry == kCaTableEntries) {
                        continue;
                    }
                    const size_t at = kCaBandTableAt + 16 * entry + 4 * s;
                    const uint8_t route = CaAreaU8(at + 1);
                    const uint8_t first = CaAreaU8(at + 2);
                    const uint8_t last = CaAreaU8(at + 3);
                    if (last < first) {
                        continue;
                    }
                    // The last support entry of the band decides.
                    bool supported = false;
                    for (size_t e = 0; e < kCaTableEntries; ++e) {
                        if (CaAreaU8(kCaSupportAt + 4 * e) == number) {
                            supported = ((CaAreaU8(kCaSupportAt + 4 * e + 1) >> s) & 1u) != 0;
                        }
                    }
                    if (!supported) {
                        continue;
                    }
                    if (route >= kLteCaRoutes) {
                        ItemStatus().SetError(4005,
                                              ("CA route " + std::to_string(route) + " of band " +
                                               std::to_string(number) + " is outside 0..127")
                                                  .c_str());
                        throw ItemStatus();
                    }
                    const auto combination = [&](size_t c, size_t byte) {
                        return CaAreaU8(kCombinationsAt + 6 * c + byte);
                    };
                    element.valid = true;
                    element.band = combination(first, 1);
                    element.route = route;
                    element.slot = s;
                    element.caType = s == kLteCaNccaSlot ? 2 : 1;
                    if (s == 0) {
                        if (combination(first, 0) == 1) {
                            element.usage = "Single band " + std::to_string(element.band);
                        }
                        continue;
                    }
                    for (size_t c = first; c <= last; ++c) {
                        if (s != kLteCaNccaSlot && combination(c, 0) != 2) {
                            continue;
                        }
                        const std::string name =
                            CombinationName(combination(c, 2), combination(c, 3), combination(c, 4),
                                            combination(c, 5));
                        const std::string joined =
                            element.usage.empty() ? name : element.usage + ", " + name;
                        // The usage text has a fixed room.
                        if (joined.size() > kUsageLimit) {
                            break;
                        }
                        element.usage = joined;
                    }
                }
            }
        },
        OtherFailureLine::kFailed);
}

uint32_t CLteAgcCaClass::GetCalibrationFrequencyCount(uint8_t bandIndex) {
    uint32_t largest = 0;
    if (bandIndex >= kLteBandIndexLimit) {
        return 0;
    }
    ForEachValidSlot(bandIndex, [&](const CaRouteElement& element) {
        largest = std::max(largest, ListedFrequencies(m_routeBlocks[element.route]));
    });
    return largest;
}

uint8_t CLteAgcCaClass::GetCaIndexByRoute(uint8_t bandIndex, uint8_t route) const {
    if (bandIndex < kLteBandIndexLimit) {
        for (uint8_t s = 0; s < kLteCaSlots; ++s) {
            if (m_elements[bandIndex][s].valid && m_elements[bandIndex][s].route == route) {
                return s;
            }
        }
    }
    return 0xFF;
}

void CLteAgcCaClass::PopulateInitialValues() {
    Log(ItemHandleId(), "CLteAgcCaClass::PopulateInitialValues()");
    RunLoggingFailures(
        ItemHandleId(), Qualified("PopulateInitialValues").c_str(), ItemStatus(),
        [&] {
            for (uint8_t band : m_calibrationBandList) {
                ForEachValidSlot(band, [&](const CaRouteElement& element) {
                    ParseCaPathLossDataInitialValues(element);
                    // The phone starts from the file's values.
                    WriteNvramDataByRoute(element.route, element.caType);
                });
            }
        },
        OtherFailureLine::kFailed);
}

void CLteAgcCaClass::ParseCaPathLossDataInitialValues(const CaRouteElement& element) {
    Log(ItemHandleId(), "CLteAgcCaClass::ParseCaPathLossDataInitialValues()");
    TIniFile* file = Owner().GetIni();
    CaRouteBlock& block = m_routeBlocks[element.route];
    const std::string main = SlotSection(element.slot, element.band, false);
    const std::string diversity = SlotSection(element.slot, element.band, true);
    for (const std::string& section : {main, diversity}) {
        if (file == nullptr || !file->SectionExists(section.c_str())) {
            LogError(ItemHandleId(), "Section [%s] not exist in INI file !", section.c_str());
            block = CaRouteBlock{};
            ItemStatus().SetError(2000, ErrorDetailSection(section.c_str()).c_str());
            throw ItemStatus();
        }
    }
    block = CaRouteBlock{};
    block.band = element.band;
    block.route = element.route;
    ConfigReader reader(file, ItemStatus());
    const int32_t fileRoute = reader.Integer(InSection(lte_rows::kCaRoute, main.c_str()));
    if (fileRoute != element.route) {
        LogWarning(ItemHandleId(),
                   "Section [%s] route %d not match with SW route %d, route index will be "
                   "replaced by SW route %d",
                   main.c_str(), fileRoute, element.route, element.route);
    }
    const ConfigRow frequencyRow = InSection(lte_rows::kDlFrequencyList, main.c_str());
    const auto frequencies = reader.IntegerList(frequencyRow, nullptr, kLtePathLossFrequencies);
    bool any = false;
    for (size_t f = 0; f < frequencies.size(); ++f) {
        block.dlFrequency[f] = static_cast<uint16_t>(frequencies[f]);
        any = any || frequencies[f] != 0;
    }
    if (!any) {
        const std::string text = reader.Raw(frequencyRow, nullptr);
        LogError(ItemHandleId(),
                 "Section [%s] frequency settings are all zero, please fill valid frequency !",
                 main.c_str());
        ItemStatus().SetError(
            2002,
            ErrorDetailSectionKeywordValue(main.c_str(), "DL Frequency", text.c_str()).c_str());
        throw ItemStatus();
    }
    const auto readTable = [&](const std::string& section, const std::string& key, int16_t* first,
                               size_t stride) {
        const auto values = reader.RealList(
            InSection(WithKey(lte_rows::kPathLossList, key.c_str()), section.c_str()), nullptr,
            kLtePathLossFrequencies);
        for (size_t f = 0; f < kLtePathLossFrequencies; ++f) {
            first[f * stride] = f < values.size() ? PathLossFileEntry(values[f]) : 0;
        }
    };
    if (element.caType == 1) {
        for (size_t m = 0; m < kLteCaLnaModes; ++m) {
            readTable(main, Type1Key(m), &block.type1.mainLoss[0][m], kLteCaLnaModes);
            readTable(diversity, Type1Key(m), &block.type1.diversityLoss[0][m], kLteCaLnaModes);
        }
    } else {
        constexpr size_t kStride = kLteCaCarriers * kLteNccaModes * kLteNccaModes;
        for (size_t p = 0; p < kLteCaCarriers; ++p) {
            for (size_t i = 0; i < kLteNccaModes; ++i) {
                for (size_t j = 0; j < kLteNccaModes; ++j) {
                    const std::string key = ModePairKey(p, i, j);
                    readTable(main, key, &block.type2.mainLoss[0][p][i][j], kStride);
                    readTable(diversity, key, &block.type2.diversityLoss[0][p][i][j], kStride);
                }
            }
        }
    }
    const auto offsets =
        reader.RealList(InSection(lte_rows::kCaTemperatureOffsetList, main.c_str()), nullptr,
                        kLtePathLossTemperatures);
    for (size_t t = 0; t < kLtePathLossTemperatures; ++t) {
        m_routeTemperatureOffset[element.route][t] =
            t < offsets.size() ? PathLossFileEntry(offsets[t]) : 0;
    }
}

void CLteAgcCaClass::WriteNvramDataByRoute(uint8_t route, uint8_t caType) {
    Log(ItemHandleId(), "CLteAgcCaClass::WriteNvramDataByRoute() Route : %d", route);
    const int update = 1;
    Calls().QUOR_ERf_SetPathLossSettingEx_r(static_cast<int>(ItemHandleId()), caType,
                                            &m_routeBlocks[route], kTimeoutMs, &update);
}

void CLteAgcCaClass::ArrangeCalibrationPlan(LteFhcBandPlan& plan) {
    auto round = std::make_unique<LteFhcCaRound>();
    ReadCaRound(plan, *round);
    ArrangeCalibrationPlan(*round);
    WriteCaRound(plan, *round);
}

void CLteAgcCaClass::EvaluateCalibrationResult(const LteFhcBandPlan& plan) {
    auto round = std::make_unique<LteFhcCaRound>();
    ReadCaRound(plan, *round);
    EvaluateCalibrationResult(*round);
}

void CLteAgcCaClass::ArrangeCalibrationPlan(LteFhcCaRound& round) {
    if (Owner().GetStartConfig().Flag(START_FLAG_LTE_AGC) == 0) {
        return;
    }
    Log(ItemHandleId(), "CLteAgcCaClass::ArrangeCalibrationPlan()");
    ArrangeDutCalibrationPlan(round);
    ArrangeInstCalibrationPlan(round);
}

void CLteAgcCaClass::ArrangeDutCalibrationPlan(LteFhcCaRound& round) {
    const uint8_t bandIndex = round.bandIndex;
    const uint16_t number = BandNumber(bandIndex);
    Log(ItemHandleId(), "CLteAgcCaClass::ArrangeDutCalibrationPlan() Band = %d", number);
    if (bandIndex >= kLteBandIndexLimit) {
        Fail(3000, "ArrangeDutCalibrationPlan", ErrorDetailIndexOutOfRange("band"));
    }
    LteFhcCaDutPart& dut = round.dut;
    dut = LteFhcCaDutPart{};
    dut.band = number;
    dut.tailBand = static_cast<uint8_t>(number);
    const auto gain = [](double db) {
        return static_cast<uint16_t>(static_cast<int16_t>(std::trunc(32.0 * db)));
    };
    const CaRouteElement* elements = m_elements[bandIndex];
    for (size_t k = 0; k < kLtePathLossFrequencies; ++k) {
        Owner().CheckIfUserTerminate();
        const uint16_t frequency =
            elements[0].valid ? m_routeBlocks[elements[0].route].dlFrequency[k] : 0;
        if (frequency == 0) {
            break;
        }
        dut.dlFrequency[dut.frequencyCount++] = frequency;
        for (uint8_t s = 0; s < m_slotCount; ++s) {
            if (!elements[s].valid) {
                continue;
            }
            dut.caMask = static_cast<uint8_t>(dut.caMask | (1u << s));
            if (s < kLteCaNccaSlot) {
                for (size_t m = 0; m < kLteCaLnaModes; ++m) {
                    Log(ItemHandleId(),
                        "CLteAgcCaClass::ArrangeDutCalibrationPlan() Band: %d, Freq: %d, Lna "
                        "Mode: %d",
                        number, frequency, static_cast<int>(m));
                    if (m_caModeEnabled[m]) {
                        dut.type1Gain[s][0][m] = gain(m_caExpectedGain[m]);
                        dut.type1Gain[s][1][m] = gain(m_caExpectedGain[m]);
                    }
                }
                continue;
            }
            for (size_t p = 0; p < kLteCaCarriers; ++p) {
                for (size_t i = 0; i < kLteNccaModes; ++i) {
                    for (size_t j = 0; j < kLteNccaModes; ++j) {
                        if (m_caModeEnabled[i] && m_caModeEnabled[j]) {
                            const uint16_t value = gain(m_caExpectedGain[p == 0 ? i : j]);
                            dut.nccaMainGain[p][i][j] = value;
                            dut.nccaDiversityGain[p][i][j] = value;
                        }
                    }
                }
            }
        }
    }
    // The round's other bands may need more slots: repeat the last frequency.
    const size_t steps = std::min<size_t>(round.stepCount, kLtePathLossFrequencies);
    while (dut.frequencyCount < steps) {
        if (dut.frequencyCount == 0) {
            LogError(ItemHandleId(),
                     "CLteAgcCaClass::ArrangeDutCalibrationPlan() freq_idx out of range");
            ItemStatus().SetError(2002, "freq_idx < 1");
            throw ItemStatus();
        }
        dut.dlFrequency[dut.frequencyCount] = dut.dlFrequency[dut.frequencyCount - 1];
        ++dut.frequencyCount;
    }
}

void CLteAgcCaClass::ArrangeInstCalibrationPlan(LteFhcCaRound& round) {
    Log(ItemHandleId(), "CLteAgcCaClass::ArrangeInstCalibrationPlan()");
    // The instrument part's Tx entries are the Tx item's.
    LteFhcCaInstrumentPart& instrument = round.instrument;
    for (LteFhcCaInstrumentFrequency& entry : instrument.frequency) {
        entry = LteFhcCaInstrumentFrequency{};
    }
    instrument.band = round.dut.band;
    instrument.duplexMode = round.duplexMode;
    instrument.frequencyCount = round.dut.frequencyCount;
    const CaRouteElement* elements = m_elements[round.bandIndex];
    for (size_t k = 0; k < round.dut.frequencyCount; ++k) {
        Owner().CheckIfUserTerminate();
        LteFhcCaInstrumentFrequency& entry = instrument.frequency[k];
        entry.dlFrequency = round.dut.dlFrequency[k];
        entry.frequencyOffset = m_frequencyOffset;
        size_t count = 0;
        const auto append = [&](double power) {
            // The instrument takes 93 cell powers a frequency; a plan that needs more is not
            // sent cut short.
            if (count >= kLteCaCellPowers) {
                Fail(3000, "ArrangeInstCalibrationPlan",
                     "the CA slots need more than 93 cell powers a frequency");
            }
            entry.cellPowerDbm[count++] = power;
        };
        for (uint8_t s = 0; s < m_slotCount; ++s) {
            if (!elements[s].valid) {
                continue;
            }
            if (s < kLteCaNccaSlot) {
                for (size_t m = 0; m < kLteCaLnaModes; ++m) {
                    if (m_caModeEnabled[m]) {
                        append(m_caDownlinkPower[m]);
                    }
                }
                if (s == 0 && m_caModeEnabled[6]) {
                    while (count < 10) {
                        append(m_caDownlinkPower[6]);
                    }
                }
                continue;
            }
            // Both carriers of a pair get their own mode's power: PCC, then SCC.
            for (size_t i = 0; i < kLteNccaModes; ++i) {
                for (size_t j = 0; j < kLteNccaModes; ++j) {
                    if (m_caModeEnabled[i] && m_caModeEnabled[j]) {
                        append(m_caDownlinkPower[i]);
                        append(m_caDownlinkPower[j]);
                    }
                }
            }
        }
        entry.powerCount = static_cast<uint8_t>(count);
    }
}

void CLteAgcCaClass::EvaluateCalibrationResult(const LteFhcCaRound& round) {
    Log(ItemHandleId(), "CLteAgcCaClass::EvaluateCalibrationResult()");
    const uint8_t bandIndex = round.bandIndex;
    const uint16_t number = BandNumber(bandIndex);
    const uint8_t reported = round.type1Result[0].band;
    if (bandIndex >= kLteBandIndexLimit || number != reported) {
        LogError(ItemHandleId(),
                 "CLteAgcCaClass::EvaluateCalibrationResult() Band mis-match: %d != %d(Target)",
                 number, reported);
        ItemStatus().SetError(3000, Qualified("EvaluateCalibrationResult").c_str());
        throw ItemStatus();
    }
    ForEachValidSlot(bandIndex, [&](const CaRouteElement& element) {
        if (element.slot < kLteCaNccaSlot) {
            EvaluateCaType1CalibrationResult(element.slot, round);
        } else {
            EvaluateCaType2CalibrationResult(round);
        }
    });
}

void CLteAgcCaClass::CheckResultRoute(const CaRouteElement& element, uint8_t reportedRoute,
                                      uint8_t frequencyCount, const char* operation) {
    // The phone's result must be the slot's route, within the block's frequencies.
    if (reportedRoute != element.route || frequencyCount > kLtePathLossFrequencies) {
        LogError(ItemHandleId(), "%s() route %d with %d frequencies, expected route %d",
                 Qualified(operation).c_str(), reportedRoute, frequencyCount, element.route);
        ItemStatus().SetError(3000, Qualified(operation).c_str());
        throw ItemStatus();
    }
}

double CLteAgcCaClass::DiversityCableLoss(uint16_t bandNumber, uint16_t dlFrequency) {
    double loss = 0.0;
    // The sweep's diversity path is not compensated by the instrument.
    if (!TwoPortRun()) {
        Calls().VANTIX_LTE_GetRxCableLoss_r(static_cast<int>(ItemHandleId()), bandNumber,
                                            dlFrequency, &loss);
        // Judged before its 1/32 dB is added to a 16-bit report.
        JudgeInstrumentReading(ItemHandleId(), ItemStatus(), "VANTIX_LTE_GetRxCableLoss_r", loss,
                               kCableLossReadingDb);
    }
    return loss;
}

void CLteAgcCaClass::Fail(int32_t code, const char* operation, const std::string& detail) {
    ItemStatus().SetError(code, detail.c_str());
    LogError(ItemHandleId(), "%s() %s", Qualified(operation).c_str(), ItemStatus().GetStatusText());
    throw ItemStatus();
}

void CLteAgcCaClass::StoreEntry(int16_t* entry, int64_t value, const char* operation,
                                const char* detail, bool logged) {
    if (value < -kEntryLimit || value > kEntryLimit) {
        if (!logged) {
            ItemStatus().SetError(4000, detail);
            throw ItemStatus();
        }
        Fail(4000, operation, detail);
    }
    *entry = static_cast<int16_t>(value);
}

void CLteAgcCaClass::EvaluateCaType1CalibrationResult(uint8_t slot, const LteFhcCaRound& round) {
    const CaRouteElement& element = m_elements[round.bandIndex][slot];
    const LteFhcCaType1Result& result = round.type1Result[slot];
    const char* operation = "EvaluateCaType1CalibrationResult";
    CheckResultRoute(element, result.route, result.frequencyCount, operation);
    CaRouteBlock& block = m_routeBlocks[element.route];
    const uint16_t number = BandNumber(round.bandIndex);
    CQUORCalLteFhcRxRptHelper table(Owner(), ItemHandleId(), number, kEvaluationSection,
                                    kSlotSections[element.slot].title);
    // The sweep repeats a band's last frequency up to the record's count: only the block's
    // own frequencies are evaluated.
    const uint32_t frequencies =
        std::min<uint32_t>(result.frequencyCount, ListedFrequencies(block));
    for (size_t k = 0; k < frequencies; ++k) {
        const LteFhcCaType1Frequency& measured = result.frequency[k];
        for (size_t m = 0; m < kLteCaLnaModes; ++m) {
            Owner().CheckIfUserTerminate();
            if (!m_caModeEnabled[m]) {
                continue;
            }
            CQUORCalLteFhcRxRptHelper::Row row;
            row.frequency = measured.dlFrequency;
            row.pccMode = static_cast<uint8_t>(m);
            row.powerDbm = m_caDownlinkPower[m];
            const int16_t mainRssi = measured.mainRssi[m];
            const double loss = DiversityCableLoss(number, measured.dlFrequency);
            const auto withLoss = [&](int16_t rssi) { return CorrectedRssi(rssi, loss); };
            const int32_t diversityRssi = withLoss(measured.diversityRssi[m]);
            Log(ItemHandleId(),
                "CLteAgcCaClass::EvaluateCaType1CalibrationResult() RXM_RSSI (%d), RXD(%d) = "
                "Original(%d) + loss offset(%f) * %f",
                mainRssi, diversityRssi, measured.diversityRssi[m], loss, 32.0);
            // LNA mode B is relative to mode 3 at the same frequency. Each reading is taken
            // against its own cell power, so a mode-B cell at another power than mode 3's does
            // not enter the offset.
            const auto corrected = [&](int16_t old, int32_t rssi, int32_t mode3Rssi) -> int64_t {
                if (m == 6) {
                    return static_cast<int64_t>(
                        std::trunc(old - (rssi - 32.0 * m_caDownlinkPower[6]) +
                                   (mode3Rssi - 32.0 * m_caDownlinkPower[3])));
                }
                return static_cast<int64_t>(std::trunc(32.0 * m_caDownlinkPower[m] + old - rssi));
            };
            int16_t& main = block.type1.mainLoss[k][m];
            row.mainRssiDbm = mainRssi / 32.0;
            row.initialMainDb = main / 32.0;
            StoreEntry(&main, corrected(main, mainRssi, measured.mainRssi[3]), operation,
                       "AGC gain offset");
            row.mainResultDb = main / 32.0;
            row.diversityRssiDbm = diversityRssi / 32.0;
            int16_t& diversity = block.type1.diversityLoss[k][m];
            row.initialDiversityDb = diversity / 32.0;
            if (!m_skipRxdPathCheck) {
                StoreEntry(&diversity,
                           corrected(diversity, diversityRssi, withLoss(measured.diversityRssi[3])),
                           operation, "AGC gain offset RXD");
            }
            row.diversityResultDb = diversity / 32.0;
            table.Add(row);
        }
    }
}

bool CLteAgcCaClass::NccaBypassed(size_t carrier, size_t pccMode, size_t sccMode) const {
    return IsCapable(LteItem(kLteItemNccaBypass)) &&
           CaAreaU8(kNccaBypassAt + carrier * 36 + pccMode * 6 + sccMode) != 0;
}

void CLteAgcCaClass::EvaluateCaType2CalibrationResult(const LteFhcCaRound& round) {
    const CaRouteElement& element = m_elements[round.bandIndex][kLteCaNccaSlot];
    const LteFhcCaNccaResult& result = round.nccaResult;
    const char* operation = "EvaluateCaType2CalibrationResult";
    CheckResultRoute(element, result.route, result.frequencyCount, operation);
    CaRouteBlock& block = m_routeBlocks[element.route];
    const uint16_t number = BandNumber(round.bandIndex);
    CQUORCalLteFhcRxRptHelper table(Owner(), ItemHandleId(), number, kEvaluationSection,
                                    kSlotSections[element.slot].title);
    // The sweep repeats a band's last frequency up to the record's count: only the block's
    // own frequencies are evaluated.
    const uint32_t frequencies =
        std::min<uint32_t>(result.frequencyCount, ListedFrequencies(block));
    for (size_t k = 0; k < frequencies; ++k) {
        const LteFhcCaNccaFrequency& measured = result.frequency[k];
        for (size_t p = 0; p < kLteCaCarriers; ++p) {
            for (size_t i = 0; i < kLteNccaModes; ++i) {
                for (size_t j = 0; j < kLteNccaModes; ++j) {
                    Owner().CheckIfUserTerminate();
                    if (!m_caModeEnabled[i] || !m_caModeEnabled[j]) {
                        continue;
                    }
                    const double power = m_caDownlinkPower[p == 0 ? i : j];
                    CQUORCalLteFhcRxRptHelper::Row row;
                    row.frequency = measured.dlFrequency;
                    row.carrier = static_cast<uint8_t>(p);
                    row.pccMode = static_cast<uint8_t>(i);
                    row.sccMode = static_cast<uint8_t>(j);
                    row.powerDbm = power;
                    const int16_t mainRssi = measured.mainRssi[p][i][j];
                    const double loss = DiversityCableLoss(number, measured.dlFrequency);
                    const int32_t diversityRssi =
                        CorrectedRssi(measured.diversityRssi[p][i][j], loss);
                    Log(ItemHandleId(),
                        "CLteAgcCaClass::EvaluateCaType2CalibrationResult() RSSI(%d), RXD(%d) = "
                        "Original(%d) + loss offset(%f) * %f",
                        mainRssi, diversityRssi, measured.diversityRssi[p][i][j], loss, 32.0);
                    const bool bypassed = NccaBypassed(p, i, j);
                    const auto update = [&](int16_t& entry, int32_t rssi, const char* text,
                                            const char* detail) {
                        if (bypassed) {
                            Log(ItemHandleId(), text, static_cast<int>(p), static_cast<int>(i),
                                static_cast<int>(j));
                            entry = 0;
                            return;
                        }
                        // Only the single-carrier evaluation logs this failure.
                        StoreEntry(&entry,
                                   static_cast<int64_t>(std::trunc(32.0 * power + entry - rssi)),
                                   operation, detail, false);
                    };
                    int16_t& main = block.type2.mainLoss[k][p][i][j];
                    row.mainRssiDbm = mainRssi / 32.0;
                    row.initialMainDb = main / 32.0;
                    update(main, mainRssi,
                           "CLteAgcCaClass::EvaluateCaType2CalibrationResult() "
                           "i_gain_offset[%d][%d][%d] is bypassed, Set pathloss to 0 !",
                           "AGC gain offset");
                    row.mainResultDb = main / 32.0;
                    int16_t& diversity = block.type2.diversityLoss[k][p][i][j];
                    row.diversityRssiDbm = diversityRssi / 32.0;
                    row.initialDiversityDb = diversity / 32.0;
                    if (!m_skipRxdPathCheck) {
                        update(diversity, diversityRssi,
                               "CLteAgcCaClass::EvaluateCaType2CalibrationResult() "
                               "i_gain_offset_RxD[%d][%d][%d] is bypassed, Set pathloss to 0 !",
                               "AGC gain offset");
                    }
                    row.diversityResultDb = diversity / 32.0;
                    table.Add(row);
                }
            }
        }
    }
}

void CLteAgcCaClass::CheckCaType1CalibrationResult(uint8_t bandIndex, const CaRouteBlock& block,
                                                   bool diversity) {
    const uint16_t number = BandNumber(bandIndex);
    for (size_t k = 0; k < kLtePathLossFrequencies && block.dlFrequency[k] != 0; ++k) {
        const double minimum = m_lossLimits.Minimum(bandIndex, k, diversity);
        const double maximum = m_lossLimits.Maximum(bandIndex, k, diversity);
        for (size_t m = 0; m < kLteCaLnaModes; ++m) {
            if (!m_caModeEnabled[m]) {
                continue;
            }
            const double loss =
                (diversity ? block.type1.diversityLoss[k][m] : block.type1.mainLoss[k][m]) / 32.0;
            Log(ItemHandleId(),
                "CLteAgcCaClass::CheckCaType1CalibrationResult(): Band: %d, freq_idx: %d, "
                "loss[%d]: %lf, (Min: %lf, Max: %lf)",
                number, static_cast<int>(k), static_cast<int>(m), loss, minimum, maximum);
            if (!(minimum <= loss && loss <= maximum)) {
                Fail(4000, "CheckCaType1CalibrationResult", "Pathloss");
            }
        }
    }
}

void CLteAgcCaClass::CheckCaType2CalibrationResult(uint8_t bandIndex, const CaRouteBlock& block,
                                                   bool diversity) {
    const uint16_t number = BandNumber(bandIndex);
    for (size_t k = 0; k < kLtePathLossFrequencies && block.dlFrequency[k] != 0; ++k) {
        const double minimum = m_nccaLimits.Minimum(bandIndex, k, diversity);
        const double maximum = m_nccaLimits.Maximum(bandIndex, k, diversity);
        for (size_t p = 0; p < kLteCaCarriers; ++p) {
            for (size_t i = 0; i < kLteNccaModes; ++i) {
                for (size_t j = 0; j < kLteNccaModes; ++j) {
                    if (!m_caModeEnabled[i] || !m_caModeEnabled[j]) {
                        continue;
                    }
                    const double loss = (diversity ? block.type2.diversityLoss[k][p][i][j]
                                                   : block.type2.mainLoss[k][p][i][j]) /
                                        32.0;
                    Log(ItemHandleId(),
                        "CLteAgcCaClass::CheckCaType2CalibrationResult(): Band: %d, freq_idx: "
                        "%d, loss[%d][%d][%d]: %lf, (Min: %lf, Max: %lf)",
                        number, static_cast<int>(k), static_cast<int>(p), static_cast<int>(i),
                        static_cast<int>(j), loss, minimum, maximum);
                    if (!(minimum <= loss && loss <= maximum)) {
                        Fail(4000, "CheckCaType2CalibrationResult", "Pathloss");
                    }
                }
            }
        }
    }
}

void CLteAgcCaClass::CheckCalibrationResultByBand(uint8_t bandIndex) {
    for (const bool diversity : {false, true}) {
        if (diversity && m_skipRxdPathCheck) {
            continue;
        }
        ForEachValidSlot(bandIndex, [&](const CaRouteElement& element) {
            const CaRouteBlock& block = m_routeBlocks[element.route];
            if (element.caType == 1) {
                CheckCaType1CalibrationResult(bandIndex, block, diversity);
            } else {
                CheckCaType2CalibrationResult(bandIndex, block, diversity);
            }
        });
    }
}

void CLteAgcCaClass::StartCheck() {
    for (uint8_t band : m_calibrationBandList) {
        CheckCalibrationResultByBand(band);
    }
}

void CLteAgcCaClass::ApplyTemperatureOffset(uint8_t route, uint8_t caType) {
    CaRouteBlock& block = m_routeBlocks[route];
    const int16_t* offsets = m_routeTemperatureOffset[route];
    const int d = offsets[m_temperatureIndex] - offsets[3];
    const auto shift = [&](int16_t& entry) {
        StoreEntry(&entry, static_cast<int64_t>(entry) + d, "ApplyTemperatureOffset",
                   "AGC gain offset");
    };
    for (size_t k = 0; k < kLtePathLossFrequencies; ++k) {
        if (block.dlFrequency[k] == 0) {
            continue;
        }
        if (caType == 1) {
            for (size_t m = 0; m < kLteCaLnaModes; ++m) {
                shift(block.type1.mainLoss[k][m]);
                shift(block.type1.diversityLoss[k][m]);
            }
            continue;
        }
        for (size_t p = 0; p < kLteCaCarriers; ++p) {
            for (size_t i = 0; i < kLteNccaModes; ++i) {
                for (size_t j = 0; j < kLteNccaModes; ++j) {
                    shift(block.type2.mainLoss[k][p][i][j]);
                    shift(block.type2.diversityLoss[k][p][i][j]);
                }
            }
        }
    }
    int16_t* field = caType == 1 ? block.type1.temperatureOffset : block.type2.temperatureOffset;
    for (size_t t = 0; t < kLtePathLossTemperatures; ++t) {
        field[t] = offsets[t];
    }
}

void CLteAgcCaClass::DumpPathLossDataCalibrationData(const CaRouteElement& element) {
    Log(ItemHandleId(), "CLteAgcCaClass::DumpPathLossDataCalibrationData()");
    TIniFile* file = Owner().GetCalibrationResult();
    if (file == nullptr) {
        return;
    }
    const CaRouteBlock& block = m_routeBlocks[element.route];
    const std::string main = SlotSection(element.slot, element.band, false);
    const std::string diversity = SlotSection(element.slot, element.band, true);
    const auto write = [&](const std::string& section, const std::string& key,
                           const std::string& text) {
        CheckCalibrationDataWritten(ItemHandleId(),
                                    file->WriteString(section.c_str(), key.c_str(), text.c_str()),
                                    section.c_str());
    };
    for (const std::string& section : {main, diversity}) {
        write(section, "Route", std::to_string(element.route));
        write(section, "Usage", element.usage);
    }
    std::string frequencies;
    for (size_t k = 0; k < kLtePathLossFrequencies; ++k) {
        frequencies += (k == 0 ? "" : ",") + std::to_string(block.dlFrequency[k]);
    }
    write(main, "DL Frequency", frequencies);
    if (element.caType == 1) {
        for (size_t m = 0; m < kLteCaLnaModes; ++m) {
            write(main, Type1Key(m),
                  PathLossFileList(&block.type1.mainLoss[0][m], kLtePathLossFrequencies,
                                   kLteCaLnaModes));
            write(diversity, Type1Key(m),
                  PathLossFileList(&block.type1.diversityLoss[0][m], kLtePathLossFrequencies,
                                   kLteCaLnaModes));
        }
    } else {
        constexpr size_t kStride = kLteCaCarriers * kLteNccaModes * kLteNccaModes;
        for (size_t p = 0; p < kLteCaCarriers; ++p) {
            for (size_t i = 0; i < kLteNccaModes; ++i) {
                for (size_t j = 0; j < kLteNccaModes; ++j) {
                    const std::string key = ModePairKey(p, i, j);
                    write(main, key,
                          PathLossFileList(&block.type2.mainLoss[0][p][i][j],
                                           kLtePathLossFrequencies, kStride));
                    write(diversity, key,
                          PathLossFileList(&block.type2.diversityLoss[0][p][i][j],
                                           kLtePathLossFrequencies, kStride));
                }
            }
        }
    }
    write(main, "Temperature Offset",
          PathLossFileList(
              element.caType == 1 ? block.type1.temperatureOffset : block.type2.temperatureOffset,
              kLtePathLossTemperatures, 1));
}

void CLteAgcCaClass::WriteCalibrationData() {
    Log(ItemHandleId(), "CLteAgcCaClass::WriteCalibrationData()");
    RunLoggingFailures(
        ItemHandleId(), Qualified("WriteCalibrationData").c_str(), ItemStatus(),
        [&] {
            for (uint8_t band : m_calibrationBandList) {
                ForEachValidSlot(band, [&](const CaRouteElement& element) {
                    ApplyTemperatureOffset(element.route, element.caType);
                    DumpPathLossDataCalibrationData(element);
                    WriteNvramDataByRoute(element.route, element.caType);
                });
            }
        },
        OtherFailureLine::kFailed);
}

}  // namespace QUORCalibrationLibrary
