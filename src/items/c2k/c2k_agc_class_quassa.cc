/*
 * Corrects receive losses held per band class, power mode, path, temperature, LNA mode and
 * sub-band by adding the cell power less the reported RSSI. MeasureSubbands does this step by step
 * and hands its differences to UpdateLoss, which tests the limits; the fast-hopping route packs
 * path, power mode and LNA mode into one byte per step and unpacks it again to find the loss to
 * correct. Either route needs the configuration and the records loaded first, because the
 * corrections add to the held values. A sub-band list ends at kC2kQuassaNoChannel. Refusals fill
 * the shared m_errorStatus and throw it.
 */
#include "items/c2k/c2k_agc_class_quassa.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/c2k/c2k_config_rows.h"
#include "items/base/c2k/c2k_rx_config_rows.h"
#include "items/base/c2k/c2k_text.h"
#include "items/c2k/mmc2k_subband_channels.h"
#include "items/c2k/mmc2k_tx_calibration_sections.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

namespace rows = c2k_quassa_rx_rows;

constexpr unsigned int kTimeoutMs = 5000;
constexpr unsigned int kInitTimeoutMs = 8000;
// Indexed by path: main is measured with code 1, diversity with 3 and SHDR with 4. These are the
// phone's numbers and must not be used as record indexes.
constexpr uint32_t kPathCode[kC2kQuassaRxPathCount] = {1, 3, 4};
// The phone numbers the gain states of both power modes in one row: High Power LNA mode 3 is state
// 3, Low Power LNA mode 3 is state 8 + 3 = 11.
constexpr uint32_t kGainStateBase[kC2kQuassaPowerModeCount] = {0, 8};
// The input power the phone expects in each gain state, whatever the calibration points.
constexpr double kExpectedInputDbm[kC2kQuassaPowerModeCount][kC2kRxLnaModeCount] = {
    {-97, -76, -67, -58, -46, 0, 0, 0}, {-97, -92, -86, -80, -74, -54, 0, 0}};
// Accompanies the gain call made after a power mode's last sub-band, in place of an expected input
// power.
constexpr double kGainResetDbm = -95.0;
// The phone's LNA-mode byte of a plan step: bits 0-2 LNA mode, bit 3 the power mode, bits 4-6
// the path code.
constexpr uint8_t kLnaModeBits = 0x07;
constexpr uint8_t kLowPowerBit = 0x08;
constexpr uint32_t kPathCodeShift = 4;
// The first calibration point must not lie above this.
constexpr double kHighestFirstPointDbm = -70.0;
constexpr int32_t kInvalidCfgValue = 1002;
constexpr int32_t kInvalidIniValue = 2002;
constexpr int32_t kRfPerformanceFailed = 4000;
// The stem names band class and path; the power mode is appended to it, because each path has a
// section per power mode.
constexpr const char* kStems[kC2kQuassaRxPathCount] = {"C2K BC%u RX", "C2K BC%u RX DIV",
                                                       "C2K BC%u RX SHDR"};
constexpr const char* kPowerModeSuffix[kC2kQuassaPowerModeCount] = {"High Power", "Low Power"};
constexpr const char* kPathNames[kC2kQuassaRxPathCount] = {"Main", "Diversity", "SHDR"};
constexpr const char* kPowerModeNames[kC2kQuassaPowerModeCount] = {"High", "Low"};

std::string Stem(uint32_t bandClass, uint32_t path) {
    return C2kText(kStems[path % kC2kQuassaRxPathCount], bandClass);
}

// Band class 1, Low Power and diversity give "C2K BC1 RX DIV Low Power". Parsing and dumping both
// use this name, so a change here affects the initial values and the calibration-data file alike.
std::string SectionName(uint32_t bandClass, uint32_t powerMode, uint32_t path) {
    return Stem(bandClass, path) + " " + kPowerModeSuffix[powerMode % kC2kQuassaPowerModeCount];
}

// The first number is the index of the temperature, not its degrees: index 2 and LNA mode 5 give
// "2 RX loss mode5".
std::string LossKeyName(uint32_t temperature, uint32_t lnaMode) {
    return std::to_string(temperature) + " RX loss mode" + std::to_string(lnaMode);
}

// Each name brings its own trailing blank, so main with diversity reads "Main Diversity " and an
// empty mask gives an empty text.
std::string PathText(uint32_t mask) {
    std::string text;
    text += (mask & CC2kAgcClassQuassa::kMaskMain) != 0 ? "Main " : "";
    text += (mask & CC2kAgcClassQuassa::kMaskDiversity) != 0 ? "Diversity " : "";
    text += (mask & CC2kAgcClassQuassa::kMaskShdr) != 0 ? "SHDR " : "";
    return text;
}

// Empties the record from a sub-band on: no channel, zero losses.
void EmptyFrom(C2kQuassaRxLossRecord& record, uint32_t first) {
    for (uint32_t k = first; k < kC2kRxSubbandCount; ++k) {
        record.channel[k] = kC2kQuassaNoChannel;
        // Clears every temperature and every LNA mode, also those past the configured count. The
        // temperatures themselves stay as they were.
        for (auto& column : record.lossDb) {
            for (auto& mode : column) {
                mode[k] = 0.0;
            }
        }
    }
}

// The lines the item logs under its class name.
constexpr C2kLegacyRxLines kLines = {
    "CC2kAgcClassQuassa::PopulateInitialValues()",
    "CC2kAgcClassQuassa::WriteCalibrationData()",
    "CC2kAgcClassQuassa::TesterPreSetting()",
    "CC2kAgcClassQuassa::TesterChangeBand() %d",
    "CC2kAgcClassQuassa::TesterChangeChannel() %d",
    "CC2kAgcClassQuassa::TesterChangePower() %f",
    "CC2kAgcClassQuassa::TesterPreSetting_RxD()",
    "CC2kAgcClassQuassa::TesterChangeBand_RxD() %d",
    "CC2kAgcClassQuassa::TesterChangeChannel_RxD() %d",
    "CC2kAgcClassQuassa::TesterChangePower_RxD() %f",
    "CC2kAgcClassQuassa::StartLnaCalibration(): Band: %d",
    "CC2kAgcClassQuassa::StartCalibration()",
    "CC2kAgcClassQuassa::DutRssiMeasurement() main_ant = %f, div_ant = %f",
    "CC2kAgcClassQuassa::StartValueCheck() %d",
    "CC2kAgcClassQuassa::StartValueCheck_RxD() %d",
    "CC2kAgcClassQuassa::StartCheck()",
    {"CC2kAgcClassQuassa::ParseRxAgcInitialValues() %d",
     "CC2kAgcClassQuassa::ParseRxAgcInitialValues_RxD() %d"},
    {"CC2kAgcClassQuassa::WriteNvramDataByBand() %d",
     "CC2kAgcClassQuassa::WriteNvramDataByBand_RxD() %d"},
    {"CC2kAgcClassQuassa::DumpRxAgcCalibrationData() %d",
     "CC2kAgcClassQuassa::DumpRxAgcCalibrationData_RxD() %d"},
};

}  // namespace

// The vector starts as null pointers, one per band class, power mode and path; a record takes
// memory once RecordOf is asked for it.
CC2kAgcClassQuassa::CC2kAgcClassQuassa(IItemHandle* owner, uint32_t handleId)
    : CC2kLegacyRxItem(owner, handleId, "CC2kAgcClassQuassa", kLines, 2, true),
      m_records(static_cast<size_t>(kC2kBandClassCount) * kC2kQuassaPowerModeCount *
                kC2kQuassaRxPathCount) {}

CC2kAgcClassQuassa::~CC2kAgcClassQuassa() = default;

// The path runs fastest, then the power mode: band class 1, power mode 1 and path 2 are slot (1 *
// 2 + 1) * 3 + 2 = 11. Indexes out of range wrap onto another record, so callers have to pass
// valid ones.
size_t CC2kAgcClassQuassa::SlotOf(uint32_t bandClass, uint32_t powerMode, uint32_t path) {
    return ((bandClass % kC2kBandClassCount) * kC2kQuassaPowerModeCount +
            powerMode % kC2kQuassaPowerModeCount) *
               kC2kQuassaRxPathCount +
           path % kC2kQuassaRxPathCount;
}

// Creates a zeroed record on the first request, even if the caller goes on to read it only. The
// vector keeps its size and the records live on the heap, so the returned reference stays valid
// when others are created.
C2kQuassaRxLossRecord& CC2kAgcClassQuassa::RecordOf(uint32_t bandClass, uint32_t powerMode,
                                                    uint32_t path) {
    std::unique_ptr<C2kQuassaRxLossRecord>& held = m_records[SlotOf(bandClass, powerMode, path)];
    if (held == nullptr) {
        held = std::make_unique<C2kQuassaRxLossRecord>();
    }
    return *held;
}

// Leaves the slot empty, unlike RecordOf. The empty slots share one constant record, so two
// references returned from here may be the same object.
const C2kQuassaRxLossRecord& CC2kAgcClassQuassa::Record(uint32_t bandClass, uint32_t powerMode,
                                                        uint32_t path) const {
    // A record no step wrote reads as the zeroed record it would have been.
    static const C2kQuassaRxLossRecord kUnwritten{};
    const std::unique_ptr<C2kQuassaRxLossRecord>& held =
        m_records[SlotOf(bandClass, powerMode, path)];
    return held != nullptr ? *held : kUnwritten;
}

// The High Power main list stands for the band class. The fast-hopping route makes sure the other
// lists it uses agree with it in RequireIdenticalChannels.
uint32_t CC2kAgcClassQuassa::GetRxChannelCount(uint32_t bandClass) const {
    const C2kQuassaRxLossRecord& record = Record(bandClass, kHighPower, kMainPath);
    uint32_t count = 0;
    while (count < kC2kRxSubbandCount && record.channel[count] != kC2kQuassaNoChannel) {
        ++count;
    }
    return count;
}

// No end test is made: an index at the end of the list returns kC2kQuassaNoChannel, and callers
// bound it with GetRxChannelCount.
uint16_t CC2kAgcClassQuassa::GetRxChannel(uint32_t bandClass, uint32_t subband) const {
    return Record(bandClass, kHighPower, kMainPath).channel[subband % kC2kRxSubbandCount];
}

uint32_t CC2kAgcClassQuassa::GetLnaModeCount(uint32_t bandClass, uint32_t powerMode) const {
    return m_lnaModes[bandClass % kC2kBandClassCount][powerMode % kC2kQuassaPowerModeCount];
}

// The sum is the number of fast-hopping power steps with a mode of their own, High Power first: 5
// and 6 modes make 11, of which steps 0 to 4 are High Power.
uint32_t CC2kAgcClassQuassa::GetLnaModeCount(uint32_t bandClass) const {
    return GetLnaModeCount(bandClass, kHighPower) + GetLnaModeCount(bandClass, kLowPower);
}

double CC2kAgcClassQuassa::GetPowerPoint(uint32_t bandClass, uint32_t powerMode,
                                         uint32_t lnaMode) const {
    return m_pointsDbm[bandClass % kC2kBandClassCount][powerMode % kC2kQuassaPowerModeCount]
                      [lnaMode % kC2kRxLnaModeCount];
}

// ---- Configuration ----

void CC2kAgcClassQuassa::ParseCalibrationConfig() {
    RunLoggingAsFailed(m_handleId, Qualified("ParseCalibrationConfig").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "CC2kAgcClassQuassa::ParseCalibrationConfig()");
        ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
        // The points and the LNA mode counts are CFG values the item refuses as such.
        ConfigReader cfgReader(m_owner->GetCfg(), m_errorStatus, kInvalidCfgValue);
        ReadCellSettings(reader);
        const ConfigRow* pointRows[kC2kQuassaPowerModeCount] = {&rows::kHighPowerPoints,
                                                                &rows::kLowPowerPoints};
        const ConfigRow* countRows[kC2kQuassaPowerModeCount] = {&rows::kHighPowerLnaModeCount,
                                                                &rows::kLowPowerLnaModeCount};
        for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
            // Disabled band classes keep zero points, limits and mode counts.
            if (!IsBandEnabled(band)) {
                continue;
            }
            for (uint32_t mode = 0; mode < kC2kQuassaPowerModeCount; ++mode) {
                // The key has no band class in it, so the enabled bands get the same points, one
                // list per power mode.
                const std::vector<double> points =
                    cfgReader.RealList(*pointRows[mode], nullptr, kC2kRxLnaModeCount);
                for (uint32_t m = 0; m < kC2kRxLnaModeCount; ++m) {
                    m_pointsDbm[band][mode][m] = m < points.size() ? points[m] : 0.0;
                }
                // Only the first point is tested. Exactly -70 is accepted and -69.9 refused; an
                // empty list is refused too, because its first point was filled with 0.0.
                if (m_pointsDbm[band][mode][0] > kHighestFirstPointDbm) {
                    LogError(m_handleId, "The first value of CFG's %s must not be > -70",
                             pointRows[mode]->key);
                    m_errorStatus.SetError(
                        kInvalidCfgValue,
                        ErrorDetailSectionKeyword(rows::kRssiTableSection, pointRows[mode]->key)
                            .c_str());
                    throw m_errorStatus;
                }
                // This count bounds the loops over lossDb and kExpectedInputDbm, and it has to fit
                // the three LNA mode bits of a plan step.
                m_lnaModes[band][mode] = static_cast<uint32_t>(cfgReader.Integer(*countRows[mode]));
            }
            const std::string name = "BC" + std::to_string(band);
            const std::vector<double> max =
                reader.RealList(rows::kMaxLoss, name.c_str(), kC2kRxSubbandCount);
            const std::vector<double> min =
                reader.RealList(rows::kMinLoss, name.c_str(), kC2kRxSubbandCount);
            // The limits belong to the sub-band, not to the band class as a whole. A sub-band past
            // the end of both lists gets 0.0 twice, and no loss lies strictly between those, so
            // the lists must cover the sub-bands in use.
            for (uint32_t k = 0; k < kC2kRxSubbandCount; ++k) {
                m_maxLossDb[band][k] = k < max.size() ? max[k] : 0.0;
                m_minLossDb[band][k] = k < min.size() ? min[k] : 0.0;
                RefuseMaximumBelowMinimum(reader, rows::kMaxLoss, name.c_str(),
                                          m_maxLossDb[band][k], m_minLossDb[band][k]);
            }
        }
        ReadReportSwitch(reader);
    });
}

// ---- Records: the initial values, the phone and the calibration-data file ----

void CC2kAgcClassQuassa::ParsePathRecords(TIniFile& ini, uint32_t bandClass, uint32_t path) {
    ConfigReader reader(&ini, m_errorStatus);
    for (uint32_t mode = 0; mode < kC2kQuassaPowerModeCount; ++mode) {
        const std::string section = SectionName(bandClass, mode, path);
        C2kQuassaRxLossRecord& record = RecordOf(bandClass, mode, path);
        // Drops the values of an earlier load, so temperatures and losses missing from the section
        // read as zero.
        record = C2kQuassaRxLossRecord{};
        ReadC2kQuassaSubbandChannels(m_handleId, ini, section, bandClass, m_errorStatus,
                                     record.channel, ChannelRefusalDetail::kSectionKeywordChannel);
        const std::vector<int32_t> temperatures = reader.IntegerList(
            InSection(rows::kTemperatures, section.c_str()), nullptr, kC2kQuassaTemperatureCount);
        // The record keeps whole degrees in a signed byte, so a temperature must lie between -128
        // and 127.
        for (size_t t = 0; t < temperatures.size() && t < kC2kQuassaTemperatureCount; ++t) {
            record.temperatureC[t] = static_cast<int8_t>(temperatures[t]);
        }
        for (uint32_t t = 0; t < kC2kQuassaTemperatureCount; ++t) {
            for (uint32_t m = 0; m < kC2kRxLnaModeCount; ++m) {
                const std::vector<double> losses =
                    reader.RealList(InSection(rows::kLoss, section.c_str()),
                                    LossKeyName(t, m).c_str(), kC2kRxSubbandCount);
                // The copy has no bound of its own; the count given to RealList is what must keep
                // the list within the row. A shorter list leaves zeros behind it.
                std::copy(losses.begin(), losses.end(), record.lossDb[t][m]);
            }
        }
    }
}

// A path is two phone records, one per power mode, each sent as the raw bytes of the structure, so
// its layout is part of the phone's format. A path that was not loaded would go out as a zeroed
// record.
void CC2kAgcClassQuassa::WritePathRecords(uint32_t bandClass, uint32_t path) {
    for (uint32_t mode = 0; mode < kC2kQuassaPowerModeCount; ++mode) {
        const C2kQuassaRxLossRecord& record = RecordOf(bandClass, mode, path);
        WriteRecord(bandClass, kC2kQuassaRxRecordType[path][mode], &record, sizeof record);
    }
}

void CC2kAgcClassQuassa::DumpPathRecords(TIniFile& file, uint32_t bandClass, uint32_t path) {
    for (uint32_t mode = 0; mode < kC2kQuassaPowerModeCount; ++mode) {
        const std::string section = SectionName(bandClass, mode, path);
        const char* name = section.c_str();
        const C2kQuassaRxLossRecord& record = RecordOf(bandClass, mode, path);
        std::string channels;
        // Writes the unused sub-bands too, with the end marker's number, which keeps the positions
        // in the channel list and the loss lists aligned.
        for (size_t k = 0; k < kC2kRxSubbandCount; ++k) {
            channels += (k != 0 ? "," : "") + std::to_string(record.channel[k]);
        }
        std::string temperatures;
        for (size_t t = 0; t < kC2kQuassaTemperatureCount; ++t) {
            // The signed byte is promoted to int here, so -20 is written as the text "-20" and not
            // as a character.
            temperatures += (t != 0 ? "," : "") + std::to_string(record.temperatureC[t]);
        }
        CheckCalibrationDataWritten(
            m_handleId, file.WriteString(name, rows::kSubbandChannels.key, channels.c_str()), name);
        CheckCalibrationDataWritten(
            m_handleId, file.WriteString(name, rows::kTemperatures.key, temperatures.c_str()),
            name);
        // The file shows each loss at the nearest 1/32 dB; the phone keeps it as measured.
        for (uint32_t t = 0; t < kC2kQuassaTemperatureCount; ++t) {
            for (uint32_t m = 0; m < kC2kRxLnaModeCount; ++m) {
                std::string values;
                for (size_t k = 0; k < kC2kRxSubbandCount; ++k) {
                    // Rounding touches the text alone. A loss of 1.02 is 32.64 thirty-seconds,
                    // nearest 33, and is written as 1.03125; five decimals show such steps
                    // exactly.
                    values += (k != 0 ? "," : "") +
                              C2kText("%.5lf", NearestThirtySecondDb(record.lossDb[t][m][k]));
                }
                const std::string key = ConfigKeyName(rows::kLoss, LossKeyName(t, m).c_str());
                CheckCalibrationDataWritten(
                    m_handleId, file.WriteString(name, key.c_str(), values.c_str()), name);
            }
        }
    }
}

void CC2kAgcClassQuassa::CalInitNvram() {
    Calls().QUOR_C2K_CalInitNvramEx_r(static_cast<int>(m_handleId), kInitTimeoutMs, 0, 1);
}

// ---- Measurement ----

void CC2kAgcClassQuassa::UpdateLoss(uint32_t bandClass, uint32_t path,
                                    C2kQuassaRxLossRecord& record, uint32_t lnaMode,
                                    uint32_t subband, double deltaDb, const char* detail) {
    // The difference measured once is applied to every temperature, so the spacing between the
    // temperatures survives: losses of 1.0 and 1.5 with a difference of -0.5 become 0.5 and 1.0.
    const double min = m_minLossDb[bandClass][subband];
    const double max = m_maxLossDb[bandClass][subband];
    const uint16_t channel = record.channel[subband];
    for (uint32_t t = 0; t < kC2kQuassaTemperatureCount; ++t) {
        double& loss = record.lossDb[t][lnaMode][subband];
        loss += deltaDb;
        if (path == kMainPath) {
            AddReportLine(C2kText("[Channel.%u, LNA mode.%u, tempIdx.%d, Loss (%f)]", channel,
                                  lnaMode, t, loss));
        } else {
            AddReportLine(C2kText("[%s Channel.%u, LNA mode.%u, tempIdx.%d, Loss (%f)]",
                                  kPathNames[path], channel, lnaMode, t, loss));
        }
        // Continues only strictly between the limits, so a loss equal to a limit fails, as does a
        // NaN. The failing loss is already stored and reported by then, while the temperatures
        // after it are still uncorrected.
        if (min < loss && loss < max) {
            continue;
        }
        if (path == kMainPath) {
            LogError(m_handleId, "Loss: %f, Min: %f, Max: %f", loss, min, max);
        } else {
            LogError(m_handleId, "%s Loss: %f, Min: %f, Max: %f", kPathNames[path], loss, min, max);
        }
        // The caller picks the detail, which is how a failure on the receive-diversity port is
        // told from one on the main port.
        m_errorStatus.SetError(kRfPerformanceFailed, detail);
        throw m_errorStatus;
    }
}

// One routine serves three passes: main alone, a receive-diversity path together with main on the
// main port, and such a path on its own port. The pass decides whose channels lead, which
// instrument calls are used and which records change.
void CC2kAgcClassQuassa::MeasureSubbands(uint32_t bandClass, uint32_t path, Pass pass) {
    const bool rxdPort = pass == Pass::kRxdPort;
    const uint32_t code = kPathCode[path];
    WithReceiverOffAfter([&] {
        // The whole sub-band list is walked for High Power and then again for Low Power, since
        // each power mode has its own record, channels and mode count.
        for (uint32_t mode = 0; mode < kC2kQuassaPowerModeCount; ++mode) {
            C2kQuassaRxLossRecord& main = RecordOf(bandClass, mode, kMainPath);
            C2kQuassaRxLossRecord& own = RecordOf(bandClass, mode, path);
            // The sub-bands come from the path's own list on its own port, else from main's.
            C2kQuassaRxLossRecord& leading = rxdPort ? own : main;
            const uint32_t modes = GetLnaModeCount(bandClass, mode);
            for (uint32_t k = 0; k < kC2kRxSubbandCount; ++k) {
                m_owner->CheckIfUserTerminate();
                const uint16_t channel = leading.channel[k];
                // The first unused sub-band ends this power mode, not the pass. Clearing the rest
                // removes initial values that were not measured, and in a combined pass the path's
                // record must end at the same place as main's.
                if (channel == kC2kQuassaNoChannel) {
                    EmptyFrom(leading, k);
                    if (pass == Pass::kCombined) {
                        EmptyFrom(own, k);
                    }
                    break;
                }
                if (pass == Pass::kCombined) {
                    // Set before UpdateLoss runs, which takes the channel for its report lines
                    // from the record it corrects.
                    own.channel[k] = channel;
                }
                if (rxdPort) {
                    TesterChangeChannel_RxD(channel);
                } else {
                    TesterChangeChannel(channel);
                }
                SwitchReceiver(true, code, bandClass, channel);
                for (uint32_t m = 0; m < modes; ++m) {
                    AddReportLine(C2kText("LNA mode( %d )", m));
                    const double power = GetPowerPoint(bandClass, mode, m);
                    if (rxdPort) {
                        TesterChangePower_RxD(power);
                    } else {
                        TesterChangePower(power);
                    }
                    // The phone gets the input power fixed for the gain state, not the power of
                    // the cell: Low Power LNA mode 2 is sent as state 10 with -86, whatever the
                    // calibration point is. The correction below still uses the cell's power.
                    Calls().QUOR_C2K_RxAgcSetGain_r(static_cast<int>(m_handleId), kTimeoutMs, 1, 1,
                                                    code, kGainStateBase[mode] + m,
                                                    kExpectedInputDbm[mode][m]);
                    double mainDbm = 0.0;
                    double diversityDbm = 0.0;
                    Log(m_handleId, "CC2kAgcClassQuassa::DutRssiMeasurement()");
                    // Both receivers are read at once. The second value belongs to the path under
                    // test, so it holds the SHDR reading when the SHDR code is active.
                    DutRssiMeasurement(m_rssiCount, &mainDbm, &diversityDbm);
                    if (pass == Pass::kMain) {
                        UpdateLoss(bandClass, kMainPath, main, m, k, power - mainDbm, "pathloss");
                    } else if (rxdPort) {
                        UpdateLoss(bandClass, path, own, m, k, power - diversityDbm,
                                   "pathloss(div)");
                    } else {
                        // One reading serves main too; main is corrected in the diversity
                        // pass only.
                        if (path == kDiversityPath) {
                            UpdateLoss(bandClass, kMainPath, main, m, k, power - mainDbm,
                                       "pathloss");
                        }
                        // Comes after main's correction, so when both losses are out of limits,
                        // main's is the one logged and thrown.
                        UpdateLoss(bandClass, path, own, m, k, power - diversityDbm, "pathloss");
                    }
                }
                // The index test protects the read of k + 1. The call runs once per power mode,
                // after its last used sub-band, with 0 in place of the 1 that forced a gain state.
                if (k + 1 == kC2kRxSubbandCount || leading.channel[k + 1] == kC2kQuassaNoChannel) {
                    Calls().QUOR_C2K_RxAgcSetGain_r(static_cast<int>(m_handleId), kTimeoutMs, 0, 1,
                                                    code, kGainStateBase[mode], kGainResetDbm);
                }
                SwitchReceiver(false, code, bandClass, channel);
            }
        }
    });
}

void CC2kAgcClassQuassa::MeasureMain(uint32_t bandClass) {
    Log(m_handleId, "CC2kAgcClassQuassa::StartLnaCalibration_Main()");
    MeasureSubbands(bandClass, kMainPath, Pass::kMain);
}

// Two passes over the same channels, one per receive-diversity path. Main must gain its difference
// in one of them alone: a difference of 0.5 added in both would shift its losses by 1.0.
void CC2kAgcClassQuassa::MeasureMainWithRxd(uint32_t bandClass) {
    Log(m_handleId, "CC2kAgcClassQuassa::StartLnaCalibration_Main_Div()");
    MeasureSubbands(bandClass, kDiversityPath, Pass::kCombined);
    MeasureSubbands(bandClass, kShdrPath, Pass::kCombined);
}

// Here each path follows its own channel list, and main's records stay unchanged.
void CC2kAgcClassQuassa::MeasureThroughRxdPort(uint32_t bandClass) {
    Log(m_handleId, "CC2kAgcClassQuassa::StartLnaCalibration_Div()");
    MeasureSubbands(bandClass, kDiversityPath, Pass::kRxdPort);
    MeasureSubbands(bandClass, kShdrPath, Pass::kRxdPort);
}

// ---- Check ----

bool CC2kAgcClassQuassa::CheckSubbandCompensation(uint32_t bandClass, uint32_t path,
                                                  uint32_t temperature, uint32_t subband,
                                                  uint32_t lnaMode, double value) {
    const bool main = path == kMainPath;
    // The same pair of limits serves both power modes, all paths and all temperatures of a
    // sub-band.
    const double min = m_minLossDb[bandClass][subband];
    const double max = m_maxLossDb[bandClass][subband];
    const uint16_t channel = Record(bandClass, kHighPower, path).channel[subband];
    Log(m_handleId,
        main ? "CC2kAgcClassQuassa::CheckSubbandCompensation(): band: %d, tempIdx: %d, LNA Mode: "
               "%d, freqIdx: %d, UARFCN: %d, compensation: %f, (Min: %f, Max: %f)"
             : "CC2kAgcClassQuassa::CheckSubbandCompensation_RxD(): band: %d, tempIdx: %d, LNA "
               "Mode: %d, freqIdx: %d, UARFCN: %d, compensation: %f, (Min: %f, Max: %f)",
        bandClass, temperature, lnaMode, subband, channel, value, min, max);
    const bool pass = ReportLossCheck(bandClass, path, channel, lnaMode, value, min, max);
    AddReportLine(
        C2kText("band: %d, tempIdx: %d, LNA Mode: %d, freqIdx: %d, UARFCN: %d, "
                "compensation: %f, (Min: %f, Max: %f), %s",
                bandClass, temperature, lnaMode, subband, channel, value, min, max,
                pass ? "PASS" : "FAIL"));
    return pass;
}

// Covers the used sub-bands of each power mode, temperature and configured LNA mode. The first
// failing value throws, so the report ends there.
void CC2kAgcClassQuassa::CheckPathValues(uint32_t bandClass, uint32_t path) {
    for (uint32_t mode = 0; mode < kC2kQuassaPowerModeCount; ++mode) {
        const C2kQuassaRxLossRecord& record = Record(bandClass, mode, path);
        for (uint32_t t = 0; t < kC2kQuassaTemperatureCount; ++t) {
            for (uint32_t m = 0; m < GetLnaModeCount(bandClass, mode); ++m) {
                AddReportLine(C2kText("[%s Power Mode, Temperature %d, LNA mode %d]",
                                      kPowerModeNames[mode], t, m));
                for (uint32_t k = 0;
                     k < kC2kRxSubbandCount && record.channel[k] != kC2kQuassaNoChannel; ++k) {
                    if (!CheckSubbandCompensation(bandClass, path, t, k, m,
                                                  record.lossDb[t][m][k])) {
                        throw m_errorStatus;
                    }
                }
            }
        }
    }
}

// ---- The fast-hopping plan ----

void CC2kAgcClassQuassa::RequireIdenticalChannels(uint32_t bandClass, uint32_t mask, bool rxd) {
    // The Low Power records are corrected at the High Power channels' indexes: every mask
    // needs equal main lists, and a receive-diversity path the main one's.
    std::vector<const C2kQuassaRxLossRecord*> others = {&Record(bandClass, kLowPower, kMainPath)};
    // Diversity takes precedence: with it in the mask the SHDR lists are not compared, and without
    // active receive diversity the diversity lists are not either. SHDR without diversity is
    // compared in both cases.
    if ((mask & kMaskDiversity) != 0 && rxd) {
        others.push_back(&Record(bandClass, kHighPower, kDiversityPath));
        others.push_back(&Record(bandClass, kLowPower, kDiversityPath));
    } else if ((mask & kMaskDiversity) == 0 && (mask & kMaskShdr) != 0) {
        others.push_back(&Record(bandClass, kHighPower, kShdrPath));
        others.push_back(&Record(bandClass, kLowPower, kShdrPath));
    }
    const C2kQuassaRxLossRecord& main = Record(bandClass, kHighPower, kMainPath);
    // Compares the full arrays, the entries after the end marker included. Lists starting 100, 200
    // and 100, 250 are refused at index 1.
    for (uint32_t k = 0; k < kC2kRxSubbandCount; ++k) {
        for (const C2kQuassaRxLossRecord* other : others) {
            if (other->channel[k] == main.channel[k]) {
                continue;
            }
            LogError(m_handleId, "INI's RX subband max uarfcn is not identical");
            // The detail names the band class's main stem without a power mode, whichever of the
            // records differs.
            m_errorStatus.SetError(kInvalidIniValue,
                                   ErrorDetailSection(Stem(bandClass, kMainPath).c_str()).c_str());
            throw m_errorStatus;
        }
    }
}

void CC2kAgcClassQuassa::ArrangeDutCalibrationPlan(C2kFhcBandPlan& plan) {
    const uint32_t band = plan.bandClass;
    const uint32_t mask = plan.pathMask;
    const bool rxd = IsRxdActive(band);
    Log(m_handleId, "CC2kAgcClassQuassa::ArrangeDutCalibrationPlan() band(%d) (%s)", band,
        PathText(mask).c_str());
    // Must succeed before steps are laid out, because a single frequency index later selects the
    // sub-band in all the records corrected.
    RequireIdenticalChannels(band, mask, rxd);
    const uint32_t modes = GetLnaModeCount(band);
    const uint32_t high = GetLnaModeCount(band, kHighPower);
    if (modes == 0) {
        LogError(m_handleId,
                 "RX power step is 0, please check if cfg's [HIGH_POWER_LNA_MODE_NUM=] or "
                 "[LOW_POWER_LNA_MODE_NUM=] is correct");
        m_errorStatus.SetError(kInvalidCfgValue,
                               "HIGH_POWER_LNA_MODE_NUM or LOW_POWER_LNA_MODE_NUM");
        throw m_errorStatus;
    }
    const uint32_t channels = GetRxChannelCount(band);
    // Without a sub-band there is no channel for the band's Rx steps to copy.
    if (channels == 0) {
        LogError(m_handleId, "RX channel count of band %d is 0, please check the INI file", band);
        m_errorStatus.SetError(
            kInvalidIniValue,
            ErrorDetailSection(SectionName(band, kHighPower, kMainPath).c_str()).c_str());
        throw m_errorStatus;
    }
    const uint32_t frequencies = plan.frequencySteps;
    const uint32_t powers = plan.powerSteps;
    // The steps are stored in an array of kC2kFhcMaxSteps. Widening before the multiplication
    // keeps a large product from wrapping to a small one that would pass.
    if (static_cast<size_t>(frequencies) * powers > kC2kFhcMaxSteps) {
        m_errorStatus.SetError(kInvalidCfgValue, "RX step count");
        throw m_errorStatus;
    }
    // A mask with main or diversity uses diversity's code, 3 << 4 = 0x30, so main alone is swept
    // with it too; SHDR by itself gives 4 << 4 = 0x40.
    const uint8_t pathBits =
        static_cast<uint8_t>(((mask & (kMaskMain | kMaskDiversity)) != 0 ? kPathCode[kDiversityPath]
                                                                         : kPathCode[kShdrPath])
                             << kPathCodeShift);
    ArrangeRxSteps(
        plan, channels, modes, [&](uint32_t f) { return GetRxChannel(band, f); },
        [&](C2kFhcRxStep& step, uint32_t p) {
            // Power steps count through the High Power modes and then the Low Power ones. With 5
            // High Power modes, step 7 is Low Power LNA mode 2, and with path bits 0x30 its byte
            // is 0x30 + 0x08 + 2 = 0x3A.
            const uint32_t mode = p >= high ? kLowPower : kHighPower;
            const uint32_t lna = p >= high ? p - high : p;
            step.lnaMode =
                static_cast<uint8_t>(pathBits | (mode == kLowPower ? kLowPowerBit : 0) | lna);
            // The phone's step carries the expected input power, while GetRxPowerOfStep returns
            // the calibration point. The two may differ, so one can't be used in place of the
            // other.
            step.cellDbm = kExpectedInputDbm[mode][lna];
        },
        [&](const C2kFhcRxStep& step, uint32_t p) {
            const bool low = (step.lnaMode & kLowPowerBit) != 0;
            Log(m_handleId, "DUT RX Power Step(%3d): %s Power Mode, LNA Mode(%d), Cell Power(%.1f)",
                p + 1, kPowerModeNames[low ? kLowPower : kHighPower], step.lnaMode & kLnaModeBits,
                step.cellDbm);
        });
}

int32_t CC2kAgcClassQuassa::GetRxChannelOfStep(const C2kFhcBandPlan& plan,
                                               uint32_t frequency) const {
    if (frequency >= plan.frequencySteps) {
        return -1;
    }
    // The channel depends on the frequency step alone, so the first power step of the group is
    // enough: with 11 power steps, frequency 2 is rx[22].
    return plan.request.rx[frequency * plan.powerSteps].channel;
}

// With 5 High Power and 6 Low Power modes and 16 power steps, step 4 returns High Power point 4,
// step 7 Low Power point 2, and step 13 the last Low Power point, 5. The order must match the one
// in ArrangeDutCalibrationPlan.
double CC2kAgcClassQuassa::GetRxPowerOfStep(const C2kFhcBandPlan& plan, uint32_t power) const {
    const uint32_t band = plan.bandClass;
    const uint32_t high = GetLnaModeCount(band, kHighPower);
    const uint32_t low = GetLnaModeCount(band, kLowPower);
    if (power >= plan.powerSteps) {
        return -1.0;
    }
    // Power steps past the LNA modes repeat the last existing one, as the phone's steps do:
    // the last Low Power point, or the last High Power point when Low Power has none.
    if (power >= high + low) {
        // Each count is tested for 0 before 1 is taken from it, as the unsigned result would wrap.
        // With no mode at all the answer is -1.0, the same as past the plan's steps.
        if (low == 0) {
            return high == 0 ? -1.0 : GetPowerPoint(band, kHighPower, high - 1);
        }
        return GetPowerPoint(band, kLowPower, low - 1);
    }
    if (power >= high) {
        return GetPowerPoint(band, kLowPower, power - high);
    }
    return GetPowerPoint(band, kHighPower, power);
}

void CC2kAgcClassQuassa::EvaluateCalibrationResult(C2kFhcBandPlan& plan) {
    const uint32_t band = plan.bandClass;
    const uint32_t mask = plan.pathMask;
    const bool rxd = IsRxdActive(band);
    const std::string paths = PathText(mask);
    Log(m_handleId, "CC2kAgcClassQuassa::EvaluateCalibrationResult() band(%d)", band);
    Log(m_handleId, " ------ Evaluate RX path loss calibration result (%s) ------ ", paths.c_str());
    LogNoHeader(m_handleId, " ID, RxD, %6s, %10s, %7s, %8s, %6s, %10s, %10s, %10s", "UARFCN",
                "Power Mode", "tempIdx", "LNA mode", "DL Pwr", "RSSI", "INI Loss", "result");
    const uint32_t modes = GetLnaModeCount(band);
    const uint32_t channels = GetRxChannelCount(band);
    const uint32_t frequencies = plan.frequencySteps;
    const uint32_t powers =
        std::min<uint32_t>(plan.instrumentPlan.powerStepCount, kC2kFhcMaxPowerSteps);
    const bool withMain = (mask & kMaskMain) != 0;
    const bool withDiversity = (mask & kMaskDiversity) != 0;
    const bool withShdr = (mask & kMaskShdr) != 0;
    // The sweep returns one reading besides main's. It belongs to diversity when the mask has
    // diversity, else to SHDR; with both in the mask the SHDR losses stay uncorrected.
    const uint32_t rxdPath = withDiversity ? kDiversityPath : kShdrPath;
    const bool evaluateRxd = rxd && (withDiversity || withShdr);
    uint32_t id = 0;
    // Frequency steps past the last used sub-band repeat a channel and are neither logged nor
    // stored.
    for (uint32_t f = 0; f < frequencies && f < channels; ++f) {
        for (uint32_t mode = 0; mode < kC2kQuassaPowerModeCount; ++mode) {
            // The paths in the mask take over main's channel for each power mode, also when
            // receive diversity is inactive and their losses stay as they are.
            const uint16_t channel = Record(band, mode, kMainPath).channel[f];
            if (withDiversity) {
                RecordOf(band, mode, kDiversityPath).channel[f] = channel;
            }
            if (withShdr) {
                RecordOf(band, mode, kShdrPath).channel[f] = channel;
            }
        }
        for (uint32_t p = 0; p < powers && p < modes; ++p) {
            const uint32_t s = f * plan.powerSteps + p;
            if (s >= kC2kFhcMaxSteps) {
                break;
            }
            const uint16_t channel = plan.request.rx[f * plan.powerSteps].channel;
            const double downlink = plan.instrumentPlan.downlinkDbm[p];
            // Power mode and LNA mode come from the byte the phone was sent, not from p, so the
            // correction lands on the mode that was measured: 0x3A means Low Power, LNA mode 2.
            const uint8_t byte = plan.request.rx[s].lnaMode;
            const uint32_t mode = (byte & kLowPowerBit) != 0 ? kLowPower : kHighPower;
            const uint32_t m = byte & kLnaModeBits;
            const double mainRssi = plan.confirm.mainRssiDbm[s];
            const double rxdRssi = plan.confirm.diversityRssiDbm[s];
            C2kQuassaRxLossRecord& main = RecordOf(band, mode, kMainPath);
            C2kQuassaRxLossRecord& other = RecordOf(band, mode, rxdPath);
            for (uint32_t t = 0; t < kC2kQuassaTemperatureCount; ++t) {
                if (withMain) {
                    const double old = main.lossDb[t][m][f];
                    // A loss of 2.0 with a downlink of -75.0 and an RSSI of -76.5 becomes 2.0 -
                    // 75.0 + 76.5 = 3.5. The difference of 1.5 is the same for every temperature.
                    // No limit is tested here; CheckPathValues does that on the stored losses.
                    const double fresh = old + downlink - mainRssi;
                    LogNoHeader(
                        m_handleId, "%3d,    , %6d, %10s, %7d, %8d, %6.2f, %10.5f, %10.5f, %10.5f",
                        id, channel, kPowerModeNames[mode], t, m, downlink, mainRssi, old, fresh);
                    main.lossDb[t][m][f] = fresh;
                }
                if (evaluateRxd) {
                    const double old = other.lossDb[t][m][f];
                    const double fresh = old + downlink - rxdRssi;
                    LogNoHeader(
                        m_handleId, "%3d,  * , %6d, %10s, %7d, %8d, %6.2f, %10.5f, %10.5f, %10.5f",
                        id, channel, kPowerModeNames[mode], t, m, downlink, rxdRssi, old, fresh);
                    other.lossDb[t][m][f] = fresh;
                }
                // Counts once per temperature, so the main line and the receive-diversity line of
                // one reading share their ID.
                ++id;
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
