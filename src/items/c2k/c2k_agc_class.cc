/*
 * Keeps a main and a diversity receive table per band class and corrects their compensations by
 * the cell power less the RSSI the phone reports. Two routes reach the same tables:
 * CalibrateSubbands steps the instrument and the phone together, while ArrangeDutCalibrationPlan
 * lays out a fast-hopping sweep whose readings EvaluateCalibrationResult turns into corrections.
 * Both need the configuration and the initial values loaded first, since they take the mode count,
 * power points and channels from them and add to the compensation already held. A maximum channel
 * of 0 ends a sub-band list, and entries past the list or past the mode count are zeroed after a
 * measurement. Refusals fill the shared m_errorStatus and throw it.
 */
#include "items/c2k/c2k_agc_class.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/c2k/c2k_config_rows.h"
#include "items/base/c2k/c2k_rx_config_rows.h"
#include "items/base/c2k/c2k_text.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

namespace rows = c2k_rx_rows;

constexpr unsigned int kTimeoutMs = 5000;
constexpr unsigned int kInitTimeoutMs = 8000;
// The phone's path codes are not the table indexes: code 1 measures table kMainPath (0), code 2
// table kDiversityPath (1), and code 3 both from one reading.
constexpr uint32_t kPathCodeMain = 1;
constexpr uint32_t kPathCodeDiversity = 2;
constexpr uint32_t kPathCodeBoth = 3;
// Goes with the gain call that ends the last sub-band, where no calibration point applies.
constexpr double kReleasedCellDbm = -95.0;
constexpr int32_t kInvalidCfgValue = 1002;
constexpr int32_t kRfPerformanceFailed = 4000;
std::string BandName(uint32_t bandClass) {
    return "BC" + std::to_string(bandClass);
}

// Parsing and dumping share these names, so a dumped table can be read back from the same section.
// Band class 0 gives "C2K BC0 RX" for the main path and "C2K BC0 Div RX" for a path other than
// main.
std::string SectionName(uint32_t bandClass, uint32_t path) {
    return C2kText(path == CC2kAgcClass::kMainPath ? "C2K BC%u RX" : "C2K BC%u Div RX", bandClass);
}

// Five decimals and no blanks: 1.5 and -2 give "1.50000,-2.00000". A count of 0 gives an empty
// text.
std::string JoinReals(const double* values, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += (i != 0 ? "," : "") + C2kText("%.5lf", values[i]);
    }
    return text;
}

// The lines the item logs under its class name.
constexpr C2kLegacyRxLines kLines = {
    "CC2kAgcClass::PopulateInitialValues()",
    "CC2kAgcClass::WriteCalibrationData()",
    "CC2kAgcClass::TesterPreSetting()",
    "CC2kAgcClass::TesterChangeBand() %d",
    "CC2kAgcClass::TesterChangeChannel() %d",
    "CC2kAgcClass::TesterChangePower() %f",
    "CC2kAgcClass::TesterPreSetting_RxD()",
    "CC2kAgcClass::TesterChangeBand_RxD() %d",
    "CC2kAgcClass::TesterChangeChannel_RxD() %d",
    "CC2kAgcClass::TesterChangePower_RxD() %f",
    "CC2kAgcClass::StartLnaCalibration(): Band: %d",
    "CC2kAgcClass::StartCalibration()",
    "CC2kAgcClass::DutRssiMeasurement() main_ant = %f, div_ant = %f",
    "CC2kAgcClass::StartValueCheck() %d",
    "CC2kAgcClass::StartValueCheck_RxD() %d",
    "CC2kAgcClass::StartCheck()",
    {"CC2kAgcClass::ParseRxAgcInitialValues() %d",
     "CC2kAgcClass::ParseRxAgcInitialValues_RxD() %d"},
    {"CC2kAgcClass::WriteNvramDataByBand() %d", "CC2kAgcClass::WriteNvramDataByBand_RxD() %d"},
    {"CC2kAgcClass::DumpRxAgcCalibrationData() %d",
     "CC2kAgcClass::DumpRxAgcCalibrationData_RxD() %d"},
};

}  // namespace

// The empty parentheses after the array value-initialise it. Plain tables would otherwise start
// with indeterminate channels, and the search for the first 0 in GetRxChannelCount would have
// nothing reliable to stop at.
CC2kAgcClass::CC2kAgcClass(IItemHandle* owner, uint32_t handleId)
    : CC2kLegacyRxItem(owner, handleId, "CC2kAgcClass", kLines, 1, false),
      m_tables(new C2kRxGainTable[kC2kBandClassCount * 2]()) {}

CC2kAgcClass::~CC2kAgcClass() = default;

// Two neighbouring slots per band class: band class 3 on the diversity path is slot 3 * 2 + 1 = 7.
// The remainder and the mask keep the index inside the array, so a band class out of range lands
// on another band's table instead of being reported; callers have to pass a valid one.
C2kRxGainTable& CC2kAgcClass::TableOf(uint32_t bandClass, uint32_t path) {
    return m_tables[(bandClass % kC2kBandClassCount) * 2 + (path & 1u)];
}

const C2kRxGainTable& CC2kAgcClass::Table(uint32_t bandClass, uint32_t path) const {
    return m_tables[(bandClass % kC2kBandClassCount) * 2 + (path & 1u)];
}

// The index is tested before the channel, so a full table ends the loop without reading past it.
// Channels 100, 200, 0, 300 count as 2, because nothing after the first 0 belongs to the list.
uint32_t CC2kAgcClass::GetRxChannelCount(uint32_t bandClass) const {
    const C2kRxGainTable& table = Table(bandClass, kMainPath);
    uint32_t count = 0;
    while (count < kC2kRxSubbandCount && table.subbands[count].maxChannel != 0) {
        ++count;
    }
    return count;
}

uint32_t CC2kAgcClass::GetLnaModeCount(uint32_t bandClass) const {
    return m_lnaModes[bandClass % kC2kBandClassCount];
}

// A mode without a listed point reads as 0.0, the filler ParseCalibrationConfig stores.
double CC2kAgcClass::GetPowerPoint(uint32_t bandClass, uint32_t point) const {
    return m_powerPointsDbm[bandClass % kC2kBandClassCount][point % kC2kRxLnaModeCount];
}

// ---- Configuration ----

void CC2kAgcClass::ParseCalibrationConfig() {
    RunLoggingAsFailed(m_handleId, Qualified("ParseCalibrationConfig").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "CC2kAgcClass::ParseCalibrationConfig()");
        ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
        // An LNA mode count the tables cannot hold is a CFG value the item refuses as such.
        ConfigReader countReader(m_owner->GetCfg(), m_errorStatus, kInvalidCfgValue);
        ReadCellSettings(reader);
        for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
            // A disabled band class keeps the zeros it was built with, including an LNA mode count
            // of 0, which ArrangeDutCalibrationPlan refuses.
            if (!IsBandEnabled(band)) {
                continue;
            }
            const std::vector<double> points =
                reader.RealList(rows::kPowerPoints, nullptr, kC2kRxLnaModeCount);
            // The points have no band class in their key, so the enabled bands share them. Writing
            // 0.0 past the end of a short list keeps points of an earlier parse from surviving.
            for (uint32_t m = 0; m < kC2kRxLnaModeCount; ++m) {
                m_powerPointsDbm[band][m] = m < points.size() ? points[m] : 0.0;
            }
            // The loops over the LNA modes use this count as their bound when they index
            // compensationDb, so it must not exceed kC2kRxLnaModeCount.
            m_lnaModes[band] = static_cast<uint32_t>(countReader.Integer(rows::kLnaModeCount));
            const std::string name = BandName(band);
            m_maxLossDb[band] = reader.Real(rows::kMaxLoss, name.c_str());
            m_minLossDb[band] = reader.Real(rows::kMinLoss, name.c_str());
            // With a maximum below the minimum no loss could pass, so the pair is examined here,
            // before a measurement depends on it.
            RefuseMaximumBelowMinimum(reader, rows::kMaxLoss, name.c_str(), m_maxLossDb[band],
                                      m_minLossDb[band]);
        }
        ReadReportSwitch(reader);
    });
}

// ---- Tables: the initial values, the phone and the calibration-data file ----

void CC2kAgcClass::ParsePathRecords(TIniFile& ini, uint32_t bandClass, uint32_t path) {
    const std::string section = SectionName(bandClass, path);
    ConfigReader reader(&ini, m_errorStatus);
    C2kRxGainTable& table = TableOf(bandClass, path);
    // Starting from an empty table matters for short lists: the sub-bands they leave out then hold
    // channel 0, which ends the list, and zero compensations.
    table = C2kRxGainTable{};
    const std::vector<int32_t> channels = reader.IntegerList(
        InSection(rows::kSubbandChannels, section.c_str()), nullptr, kC2kRxSubbandCount);
    for (size_t k = 0; k < channels.size(); ++k) {
        table.subbands[k].maxChannel = static_cast<uint16_t>(channels[k]);
    }
    // The section holds a row per LNA mode with a value per sub-band, while the table is ordered
    // the other way round. A row "1.5,2.5" for mode 2 goes to compensationDb[2] of sub-bands 0 and
    // 1. Rows past the configured mode count are read as well.
    for (uint32_t m = 0; m < kC2kRxLnaModeCount; ++m) {
        const std::string mode = std::to_string(m);
        const std::vector<double> values = reader.RealList(
            InSection(rows::kCompensation, section.c_str()), mode.c_str(), kC2kRxSubbandCount);
        for (size_t k = 0; k < values.size(); ++k) {
            table.subbands[k].compensationDb[m] = values[k];
        }
    }
}

// The table goes to the phone as raw bytes, empty sub-bands included, so the layout and size of
// C2kRxGainTable are part of the record format and can't be changed here alone.
void CC2kAgcClass::WritePathRecords(uint32_t bandClass, uint32_t path) {
    const C2kRxGainTable& table = TableOf(bandClass, path);
    WriteRecord(bandClass, path == kMainPath ? kC2kRxMainRecordType : kC2kRxDiversityRecordType,
                &table, sizeof table);
}

void CC2kAgcClass::DumpPathRecords(TIniFile& file, uint32_t bandClass, uint32_t path) {
    const std::string section = SectionName(bandClass, path);
    const C2kRxGainTable& table = TableOf(bandClass, path);
    std::string channels;
    // Collected by mode first, because the file takes one line per LNA mode across the sub-bands.
    double values[kC2kRxLnaModeCount][kC2kRxSubbandCount] = {};
    for (size_t k = 0; k < kC2kRxSubbandCount; ++k) {
        channels += (k != 0 ? "," : "") + std::to_string(table.subbands[k].maxChannel);
        for (size_t m = 0; m < kC2kRxLnaModeCount; ++m) {
            values[m][k] = table.subbands[k].compensationDb[m];
        }
    }
    // The list names all sub-bands, with the zeros of the unused ones, so reading it back finds
    // the same end.
    CheckCalibrationDataWritten(
        m_handleId, file.WriteString(section.c_str(), rows::kSubbandChannels.key, channels.c_str()),
        section.c_str());
    for (uint32_t m = 0; m < kC2kRxLnaModeCount; ++m) {
        const std::string key = ConfigKeyName(rows::kCompensation, std::to_string(m).c_str());
        CheckCalibrationDataWritten(
            m_handleId,
            file.WriteString(section.c_str(), key.c_str(),
                             JoinReals(values[m], kC2kRxSubbandCount).c_str()),
            section.c_str());
    }
}

void CC2kAgcClass::CalInitNvram() {
    Calls().QUOR_C2K_CalInitNvram_r(static_cast<int>(m_handleId), kInitTimeoutMs, 0);
}

// ---- Fast-hopping plan ----

void CC2kAgcClass::ArrangeDutCalibrationPlan(C2kFhcBandPlan& plan) {
    const uint32_t band = plan.bandClass;
    Log(m_handleId, "CC2kAgcClass::ArrangeDutCalibrationPlan() band(%d)", band);
    const uint32_t modes = GetLnaModeCount(band);
    const uint32_t channels = GetRxChannelCount(band);
    // Both counts are examined before a step is built: with no mode or no channel the callbacks
    // below would have no table entry to describe.
    if (modes == 0) {
        LogError(m_handleId,
                 "RX power step is 0, please check if cfg's [LNA_MODE_NUM=] is correct");
        m_errorStatus.SetError(kInvalidCfgValue, "LNA_MODE_NUM");
        throw m_errorStatus;
    }
    // Mends band class 0, channel 0 sent for a band without a sub-band: no channel to copy.
    if (channels == 0) {
        LogError(m_handleId, "RX channel count of band %d is 0, please check the INI file", band);
        m_errorStatus.SetError(2002,
                               ErrorDetailSection(SectionName(band, kMainPath).c_str()).c_str());
        throw m_errorStatus;
    }
    // The evaluation looks for frequency f and power p at rx[f * powerSteps + p], so the steps
    // must lie in that order, with the power step running fastest.
    ArrangeRxSteps(
        plan, channels, modes,
        [&](uint32_t f) { return Table(band, kMainPath).subbands[f].maxChannel; },
        [&](C2kFhcRxStep& step, uint32_t p) {
            // The LNA mode equals the power step, which is what lets EvaluateCalibrationResult use
            // p directly as its compensation index.
            step.lnaMode = static_cast<uint8_t>(p);
            step.cellDbm = GetPowerPoint(band, p);
        },
        [&](const C2kFhcRxStep& step, uint32_t p) {
            Log(m_handleId, "DUT RX Power Step(%3d): LNA Mode(%d), Cell Power(%.1f)", p + 1,
                step.lnaMode, step.cellDbm);
        });
}

void CC2kAgcClass::EvaluateCalibrationResult(C2kFhcBandPlan& plan) {
    const uint32_t band = plan.bandClass;
    // Without receive diversity, or with two ports in use, the diversity table is left alone here,
    // both its channels and its compensations.
    const bool diversity = IsRxdActive(band) && !IsTwoPortOn();
    Log(m_handleId, " ------ Evaluate RX path loss calibration result ------ ");
    LogNoHeader(m_handleId, " ID, RxD, %6s, %8s, %6s, %10s, %10s, %10s", "UARFCN", "LNA mode",
                "DL Pwr", "RSSI", "INI Loss", "result");
    const uint32_t modes = GetLnaModeCount(band);
    const uint32_t channels = GetRxChannelCount(band);
    // The instrument's own step counts are cut to the sizes of the arrays indexed below.
    const uint32_t frequencies =
        std::min<uint32_t>(plan.instrumentPlan.frequencyStepCount, kC2kRxSubbandCount);
    const uint32_t powers =
        std::min<uint32_t>(plan.instrumentPlan.powerStepCount, kC2kFhcMaxPowerSteps);
    C2kRxGainTable& main = TableOf(band, kMainPath);
    C2kRxGainTable& div = TableOf(band, kDiversityPath);
    uint32_t id = 0;
    for (uint32_t f = 0; f < frequencies; ++f) {
        // The diversity table is keyed by the main one's channels only where it is evaluated.
        if (diversity) {
            div.subbands[f].maxChannel = main.subbands[f].maxChannel;
        }
        for (uint32_t p = 0; p < powers && p < modes; ++p) {
            // With 8 power steps, frequency 2 and power 3 are step 2 * 8 + 3 = 19. The break
            // leaves the power loop alone, but the index grows with f, so later frequencies stop
            // there too.
            const uint32_t i = f * plan.powerSteps + p;
            if (i >= kC2kFhcMaxSteps) {
                break;
            }
            const double downlink = plan.instrumentPlan.downlinkDbm[p];
            const uint16_t channel = plan.request.rx[i].channel;
            const double old = main.subbands[f].compensationDb[p];
            // A compensation of 1.0 held before, a downlink of -60.0 and an RSSI of -62.5 give 1.0
            // - 60.0 + 62.5 = 3.5. The limits play no part here; CheckPathValues compares the
            // stored values with them.
            const double fresh = old + downlink - plan.confirm.mainRssiDbm[i];
            LogNoHeader(m_handleId, "%3d,    , %6d, %8d, %6.2f, %10.5f, %10.5f, %10.5f", id,
                        channel, p, downlink, plan.confirm.mainRssiDbm[i], old, fresh);
            ++id;
            // Frequency steps past the last sub-band appear in the log but must not reach the
            // table, where they would look like real sub-bands.
            if (f < channels) {
                main.subbands[f].compensationDb[p] = fresh;
            }
            if (diversity) {
                const double oldDiv = div.subbands[f].compensationDb[p];
                const double freshDiv = oldDiv + downlink - plan.confirm.diversityRssiDbm[i];
                LogNoHeader(m_handleId, "%3d,  * , %6d, %8d, %6.2f, %10.5f, %10.5f, %10.5f", id,
                            channel, p, downlink, plan.confirm.diversityRssiDbm[i], oldDiv,
                            freshDiv);
                if (f < channels) {
                    div.subbands[f].compensationDb[p] = freshDiv;
                }
            }
        }
    }
    for (C2kRxGainTable* table : {&main, diversity ? &div : nullptr}) {
        if (table == nullptr) {
            continue;
        }
        // Clears from the first unused sub-band on, which also removes channels that stood after a
        // 0 in the list and those copied to the diversity table above.
        for (uint32_t k = channels; k < kC2kRxSubbandCount; ++k) {
            table->subbands[k].maxChannel = 0;
            for (uint32_t m = 0; m < modes; ++m) {
                table->subbands[k].compensationDb[m] = 0.0;
            }
        }
        // The modes past the configured count were not measured in any sub-band, so their initial
        // values are dropped as well.
        for (auto& subband : table->subbands) {
            for (uint32_t m = modes; m < kC2kRxLnaModeCount; ++m) {
                subband.compensationDb[m] = 0.0;
            }
        }
    }
}

int32_t CC2kAgcClass::GetRxChannelOfStep(const C2kFhcBandPlan& plan, uint32_t frequency) const {
    if (frequency >= plan.frequencySteps) {
        return -1;
    }
    // The power steps of a frequency share its channel, so the first one stands for them: with 8
    // power steps, frequency 2 is read from rx[16].
    return plan.request.rx[frequency * plan.powerSteps].channel;
}

double CC2kAgcClass::GetRxPowerOfStep(const C2kFhcBandPlan& plan, uint32_t power) const {
    const uint32_t modes = GetLnaModeCount(plan.bandClass);
    // No modes must be caught before the clamp below, where modes - 1 would wrap to a huge
    // unsigned value. With 5 modes and 8 power steps, power steps 5 to 7 return the point of mode
    // 4.
    if (power >= plan.powerSteps || modes == 0) {
        return -1.0;
    }
    return GetPowerPoint(plan.bandClass, power < modes ? power : modes - 1);
}

void CC2kAgcClass::CalibrateSubbands(uint32_t bandClass, uint32_t pathCode) {
    // Code 1 sets the first flag, code 2 the second and code 3 both. The flags choose the tables
    // corrected and the instrument calls used.
    const bool main = pathCode != kPathCodeDiversity;
    const bool diversity = pathCode != kPathCodeMain;
    C2kRxGainTable& mainTable = TableOf(bandClass, kMainPath);
    C2kRxGainTable& diversityTable = TableOf(bandClass, kDiversityPath);
    // Main's channels lead whenever main is measured; the diversity table's own list counts only
    // when it is measured alone.
    C2kRxGainTable& leading = main ? mainTable : diversityTable;
    const uint32_t modes = GetLnaModeCount(bandClass);
    const double min = m_minLossDb[bandClass];
    const double max = m_maxLossDb[bandClass];
    auto zeroFrom = [&](C2kRxGainTable& table, uint32_t first) {
        for (uint32_t rest = first; rest < kC2kRxSubbandCount; ++rest) {
            table.subbands[rest].maxChannel = 0;
            for (uint32_t m = 0; m < modes; ++m) {
                table.subbands[rest].compensationDb[m] = 0.0;
            }
        }
    };
    // A loss out of its limits throws past the SwitchReceiver(false) at the end of the loop, so on
    // that exit the receiver depends on this wrapper.
    WithReceiverOffAfter([&] {
        for (uint32_t s = 0; s < kC2kRxSubbandCount; ++s) {
            m_owner->CheckIfUserTerminate();
            const uint16_t channel = leading.subbands[s].maxChannel;
            if (channel == 0) {
                zeroFrom(leading, s);
                if (main && diversity) {
                    zeroFrom(diversityTable, s);
                }
                break;
            }
            if (main && diversity) {
                // Stored before the measurement, so the diversity compensation belongs to the
                // channel it was measured on.
                diversityTable.subbands[s].maxChannel = channel;
            }
            if (main) {
                TesterChangeChannel(channel);
            } else {
                TesterChangeChannel_RxD(channel);
            }
            SwitchReceiver(true, pathCode, bandClass, channel);
            for (uint32_t m = 0; m < modes; ++m) {
                AddReportLine(C2kText("LNA mode( %d )", m));
                const double power = GetPowerPoint(bandClass, m);
                if (main) {
                    TesterChangePower(power);
                } else {
                    TesterChangePower_RxD(power);
                }
                // The gain is forced to mode m, with the cell power now sent, before the RSSI is
                // read; otherwise the reading could not be assigned to this mode.
                Calls().QUOR_C2K_RxAgcSetGain_r(static_cast<int>(m_handleId), kTimeoutMs, 1, 1,
                                                pathCode, m, power);
                double mainDbm = 0.0;
                double diversityDbm = 0.0;
                DutRssiMeasurement(m_rssiCount, &mainDbm, &diversityDbm);
                double& mainLoss = mainTable.subbands[s].compensationDb[m];
                double& diversityLoss = diversityTable.subbands[s].compensationDb[m];
                if (main) {
                    // Adds to the value held: 2.0 with a cell at -70.0 and an RSSI of -71.25
                    // becomes 3.25. The table must therefore still hold what the phone was loaded
                    // with.
                    mainLoss += power - mainDbm;
                    AddReportLine(
                        C2kText("[Channel.%u, LNA mode.%u, Loss (%f)]", channel, m, mainLoss));
                }
                if (diversity) {
                    diversityLoss += power - diversityDbm;
                    AddReportLine(C2kText("[Div Channel.%u, LNA mode.%u, Loss (%f)]", channel, m,
                                          diversityLoss));
                }
                // Negating the whole range test makes a loss equal to a limit fail, and a NaN too.
                // Main is tested first, so its detail is the one reported when both paths fail.
                if (main && !(min < mainLoss && mainLoss < max)) {
                    LogError(m_handleId, "Loss: %f, Min: %f, Max: %f", mainLoss, min, max);
                    m_errorStatus.SetError(kRfPerformanceFailed, "pathloss");
                    throw m_errorStatus;
                }
                if (diversity && !(min < diversityLoss && diversityLoss < max)) {
                    LogError(m_handleId, "Div Loss: %f, Min: %f, Max: %f", diversityLoss, min, max);
                    m_errorStatus.SetError(kRfPerformanceFailed, "pathloss(div)");
                    throw m_errorStatus;
                }
            }
            // The index test comes first and keeps s + 1 inside the table. After the last sub-band
            // the gain call is repeated with 0 where 1 forced a mode, for both paths whatever was
            // measured.
            if (s + 1 == kC2kRxSubbandCount || leading.subbands[s + 1].maxChannel == 0) {
                Calls().QUOR_C2K_RxAgcSetGain_r(static_cast<int>(m_handleId), kTimeoutMs, 0, 1,
                                                kPathCodeBoth, 0, kReleasedCellDbm);
            }
            SwitchReceiver(false, pathCode, bandClass, channel);
        }
    });
    // Reached only when no loss was refused. The loop above touched the configured modes alone, so
    // the remaining ones are cleared here for the measured paths.
    for (C2kRxGainTable* table :
         {main ? &mainTable : nullptr, diversity ? &diversityTable : nullptr}) {
        if (table == nullptr) {
            continue;
        }
        for (auto& subband : table->subbands) {
            for (uint32_t m = modes; m < kC2kRxLnaModeCount; ++m) {
                subband.compensationDb[m] = 0.0;
            }
        }
    }
}

void CC2kAgcClass::MeasureMain(uint32_t bandClass) {
    CalibrateSubbands(bandClass, kPathCodeMain);
}

void CC2kAgcClass::MeasureMainWithRxd(uint32_t bandClass) {
    CalibrateSubbands(bandClass, kPathCodeBoth);
}

// The instrument is driven through its _RxD calls, and the main table is neither read nor changed.
void CC2kAgcClass::MeasureThroughRxdPort(uint32_t bandClass) {
    CalibrateSubbands(bandClass, kPathCodeDiversity);
}

// ---- Check ----

bool CC2kAgcClass::CheckSubbandCompensation(uint32_t bandClass, uint32_t path, uint32_t subband,
                                            uint32_t lnaMode, double value) {
    const bool main = path == kMainPath;
    const double min = m_minLossDb[bandClass];
    const double max = m_maxLossDb[bandClass];
    const uint16_t channel = TableOf(bandClass, path).subbands[subband].maxChannel;
    Log(m_handleId,
        main ? "CC2kAgcClass::CheckSubbandCompensation(): band: %d, LNA Mode: %d, freqIdx: %d, "
               "UARFCN: %d, compensation: %f, (Min: %f, Max: %f)"
             : "CC2kAgcClass::CheckSubbandCompensation_RxD(): band: %d, LNA Mode: %d, freqIdx: "
               "%d, UARFCN: %d, compensation: %f, (Min: %f, Max: %f)",
        bandClass, lnaMode, subband, channel, value, min, max);
    const bool pass = ReportLossCheck(bandClass, path, channel, lnaMode, value, min, max);
    AddReportLine(
        C2kText("band: %d, freqIdx: %d, UARFCN: %d, compensation: %f, (Min: %f, Max: %f), %s",
                bandClass, subband, channel, value, min, max, pass ? "PASS" : "FAIL"));
    return pass;
}

// Walks the sub-bands mode by mode, ending at the first channel of 0. The first failure throws, so
// later values get no report line.
void CC2kAgcClass::CheckPathValues(uint32_t bandClass, uint32_t path) {
    const C2kRxGainTable& table = TableOf(bandClass, path);
    for (uint32_t m = 0; m < GetLnaModeCount(bandClass); ++m) {
        AddReportLine(C2kText("[LNA mode %d]", m));
        for (uint32_t k = 0; k < kC2kRxSubbandCount && table.subbands[k].maxChannel != 0; ++k) {
            if (!CheckSubbandCompensation(bandClass, path, k, m,
                                          table.subbands[k].compensationDb[m])) {
                throw m_errorStatus;
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
