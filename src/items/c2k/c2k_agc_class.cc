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
constexpr int32_t kMostReadings = 20;
constexpr uint32_t kPathCodeMain = 1;
constexpr uint32_t kPathCodeDiversity = 2;
constexpr uint32_t kPathCodeBoth = 3;
constexpr double kReleasedCellDbm = -95.0;
constexpr int32_t kInvalidCfgValue = 1002;
constexpr int32_t kRfPerformanceFailed = 4000;
constexpr const char kQualifiedPrefix[] = "QUORCalibrationLibrary::CC2kAgcClass::";

std::string Qualified(const char* operation) {
    return std::string(kQualifiedPrefix) + operation;
}

std::string BandName(uint32_t bandClass) {
    return "BC" + std::to_string(bandClass);
}

std::string SectionName(uint32_t bandClass, uint32_t path) {
    return C2kText(path == CC2kAgcClass::kMainPath ? "C2K BC%u RX" : "C2K BC%u Div RX", bandClass);
}

std::string JoinReals(const double* values, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += (i != 0 ? "," : "") + C2kText("%.5lf", values[i]);
    }
    return text;
}

}  // namespace

CC2kAgcClass::CC2kAgcClass(IItemHandle* owner, uint32_t handleId)
    : IC2kAgcInterface(owner, handleId), m_tables(new C2kRxGainTable[kC2kBandClassCount * 2]()) {
    m_startBanner = "-------------- C2K AGC start --------------";
    m_endBanner = "--------------- C2K AGC end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4020);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4022);
    m_displayName = "[C2K AGC Calibration]";
    SetUpC2kFhcReporting();
}

CC2kAgcClass::~CC2kAgcClass() = default;

C2kRxGainTable& CC2kAgcClass::TableOf(uint32_t bandClass, uint32_t path) {
    return m_tables[(bandClass % kC2kBandClassCount) * 2 + (path & 1u)];
}

const C2kRxGainTable& CC2kAgcClass::Table(uint32_t bandClass, uint32_t path) const {
    return m_tables[(bandClass % kC2kBandClassCount) * 2 + (path & 1u)];
}

bool CC2kAgcClass::IsBandEnabled(uint32_t bandClass) {
    return IsBandSupported(m_handleId, bandClass, GetConfiguredBandMask());
}

bool CC2kAgcClass::IsDiversityApplied(uint32_t bandClass) {
    return IsBandSupported_RxD(m_handleId, bandClass, GetConfiguredBandMask()) &&
           m_owner->GetStartConfig().Flag(START_FLAG_C2K_RXD_CHECK);
}

bool CC2kAgcClass::IsTwoPortOn() const {
    return m_owner->GetStartConfig().Flag(START_FLAG_C2K_RXD_TWO_PORT);
}

void CC2kAgcClass::AddReportLine(const std::string& line) {
    m_owner->AddReportLine(m_displayName, line);
}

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

double CC2kAgcClass::GetPowerPoint(uint32_t bandClass, uint32_t point) const {
    return m_powerPointsDbm[bandClass % kC2kBandClassCount][point % kC2kRxLnaModeCount];
}

// ---- Configuration ----

void CC2kAgcClass::ParseCalibrationConfig() {
    RunLoggingFailures(m_handleId, Qualified("ParseCalibrationConfig").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "CC2kAgcClass::ParseCalibrationConfig()");
        ParseC2kCalibrationConfig(m_handleId, m_owner->GetCfg());
        ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
        // An LNA mode count the tables cannot hold is a CFG value the item refuses as such.
        ConfigReader countReader(m_owner->GetCfg(), m_errorStatus, kInvalidCfgValue);
        m_cellPowerDbm = reader.Real(mmc2k_rx_rows::kCellPower);
        m_pichDb = reader.Real(mmc2k_rx_rows::kPichLevel);
        m_syncDb = reader.Real(mmc2k_rx_rows::kSyncLevel);
        m_pchDb = reader.Real(mmc2k_rx_rows::kPchLevel);
        m_fchDb = reader.Real(mmc2k_rx_rows::kFchLevel);
        m_rssiCount = reader.Integer(rows::kRssiCount);
        for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
            if (!IsBandEnabled(band)) {
                continue;
            }
            const std::vector<double> points =
                reader.RealList(rows::kPowerPoints, nullptr, kC2kRxLnaModeCount);
            for (uint32_t m = 0; m < kC2kRxLnaModeCount; ++m) {
                m_powerPointsDbm[band][m] = m < points.size() ? points[m] : 0.0;
            }
            m_lnaModes[band] = static_cast<uint32_t>(countReader.Integer(rows::kLnaModeCount));
            const std::string name = BandName(band);
            m_maxLossDb[band] = reader.Real(rows::kMaxLoss, name.c_str());
            m_minLossDb[band] = reader.Real(rows::kMinLoss, name.c_str());
            RefuseMaximumBelowMinimum(reader, rows::kMaxLoss, name.c_str(), m_maxLossDb[band],
                                      m_minLossDb[band]);
        }
        m_csvEnabled = reader.Flag(c2k_rows::kCsvLog);
        m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, m_csvEnabled);
        m_reportManager.PrintReportTypeInformation();
    });
}

// ---- Tables: the initial values, the phone and the calibration-data file ----

void CC2kAgcClass::ParseRxAgcInitialValues(TIniFile& ini, uint32_t bandClass, uint32_t path) {
    Log(m_handleId,
        path == kMainPath ? "CC2kAgcClass::ParseRxAgcInitialValues() %d"
                          : "CC2kAgcClass::ParseRxAgcInitialValues_RxD() %d",
        bandClass);
    const std::string section = SectionName(bandClass, path);
    ConfigReader reader(&ini, m_errorStatus);
    C2kRxGainTable& table = TableOf(bandClass, path);
    table = C2kRxGainTable{};
    const std::vector<int32_t> channels = reader.IntegerList(
        InSection(rows::kSubbandChannels, section.c_str()), nullptr, kC2kRxSubbandCount);
    for (size_t k = 0; k < channels.size(); ++k) {
        table.subbands[k].maxChannel = static_cast<uint16_t>(channels[k]);
    }
    for (uint32_t m = 0; m < kC2kRxLnaModeCount; ++m) {
        const std::string mode = std::to_string(m);
        const std::vector<double> values = reader.RealList(
            InSection(rows::kCompensation, section.c_str()), mode.c_str(), kC2kRxSubbandCount);
        for (size_t k = 0; k < values.size(); ++k) {
            table.subbands[k].compensationDb[m] = values[k];
        }
    }
}

void CC2kAgcClass::WriteNvramDataByBand(uint32_t bandClass, uint32_t path) {
    Log(m_handleId,
        path == kMainPath ? "CC2kAgcClass::WriteNvramDataByBand() %d"
                          : "CC2kAgcClass::WriteNvramDataByBand_RxD() %d",
        bandClass);
    const C2kRxGainTable& table = TableOf(bandClass, path);
    Calls().QUOR_C2K_WriteNvram_r(
        static_cast<int>(m_handleId), kTimeoutMs, bandClass,
        path == kMainPath ? kC2kRxMainRecordType : kC2kRxDiversityRecordType,
        reinterpret_cast<const unsigned char*>(&table), sizeof table);
}

void CC2kAgcClass::DumpRxAgcCalibrationData(TIniFile& file, uint32_t bandClass, uint32_t path) {
    Log(m_handleId,
        path == kMainPath ? "CC2kAgcClass::DumpRxAgcCalibrationData() %d"
                          : "CC2kAgcClass::DumpRxAgcCalibrationData_RxD() %d",
        bandClass);
    const std::string section = SectionName(bandClass, path);
    const C2kRxGainTable& table = TableOf(bandClass, path);
    std::string channels;
    double values[kC2kRxLnaModeCount][kC2kRxSubbandCount] = {};
    for (size_t k = 0; k < kC2kRxSubbandCount; ++k) {
        channels += (k != 0 ? "," : "") + std::to_string(table.subbands[k].maxChannel);
        for (size_t m = 0; m < kC2kRxLnaModeCount; ++m) {
            values[m][k] = table.subbands[k].compensationDb[m];
        }
    }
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

void CC2kAgcClass::LoadInitialValues() {
    RunLoggingFailures(m_handleId, Qualified("LoadInitialValues").c_str(), m_errorStatus, [&] {
        TIniFile* ini = m_owner->GetIni();
        for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
            if (!IsBandEnabled(band)) {
                continue;
            }
            if (ini == nullptr) {
                m_errorStatus.SetError(2000, ErrorDetailSection("INI").c_str());
                throw m_errorStatus;
            }
            ParseRxAgcInitialValues(*ini, band, kMainPath);
            if (IsDiversityApplied(band)) {
                ParseRxAgcInitialValues(*ini, band, kDiversityPath);
            }
        }
    });
}

void CC2kAgcClass::PopulateInitialValues() {
    RunLoggingFailures(m_handleId, Qualified("PopulateInitialValues").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "CC2kAgcClass::PopulateInitialValues()");
        LoadInitialValues();
        for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
            if (!IsBandEnabled(band)) {
                continue;
            }
            WriteNvramDataByBand(band, kMainPath);
            if (IsDiversityApplied(band)) {
                WriteNvramDataByBand(band, kDiversityPath);
            }
        }
        Calls().QUOR_C2K_CalInitNvram_r(static_cast<int>(m_handleId), kInitTimeoutMs, 0);
    });
}

// ---- Fast-hopping plan ----

void CC2kAgcClass::ArrangeDutCalibrationPlan(C2kFhcBandPlan& plan) {
    const uint32_t band = plan.bandClass;
    Log(m_handleId, "CC2kAgcClass::ArrangeDutCalibrationPlan() band(%d)", band);
    const uint32_t modes = GetLnaModeCount(band);
    const uint32_t channels = GetRxChannelCount(band);
    if (modes == 0) {
        LogError(m_handleId,
                 "RX power step is 0, please check if cfg's [LNA_MODE_NUM=] is correct");
        m_errorStatus.SetError(kInvalidCfgValue, "LNA_MODE_NUM");
        throw m_errorStatus;
    }
    // Without a sub-band there is no channel for the band's Rx steps to copy.
    if (channels == 0) {
        LogError(m_handleId, "RX channel count of band %d is 0, please check the INI file", band);
        m_errorStatus.SetError(2002,
                               ErrorDetailSection(SectionName(band, kMainPath).c_str()).c_str());
        throw m_errorStatus;
    }
    const uint32_t frequencies = plan.frequencySteps;
    const uint32_t powers = plan.powerSteps;
    C2kFhcRequest& request = plan.request;
    request.rxStepCount = static_cast<uint16_t>(frequencies * powers);
    for (uint32_t f = 0; f < frequencies; ++f) {
        for (uint32_t p = 0; p < powers; ++p) {
            C2kFhcRxStep& step = request.rx[f * powers + p];
            step.retune = p + 1 == powers && f + 1 < frequencies ? 1 : 0;
            if (f < channels) {
                step.bandClass = static_cast<uint8_t>(band);
                step.channel = Table(band, kMainPath).subbands[f].maxChannel;
            } else {
                step.bandClass = request.rx[0].bandClass;
                step.channel = request.rx[0].channel;
            }
            if (p < modes) {
                step.lnaMode = static_cast<uint8_t>(p);
                step.cellDbm = GetPowerPoint(band, p);
            } else {
                step.lnaMode = request.rx[f * powers + modes - 1].lnaMode;
                step.cellDbm = request.rx[f * powers + modes - 1].cellDbm;
            }
            if (f == 0) {
                Log(m_handleId, "DUT RX Power Step(%3d): LNA Mode(%d), Cell Power(%.1f)", p + 1,
                    step.lnaMode, step.cellDbm);
            }
        }
        Log(m_handleId, "DUT RX Freq Step(%3d): %6d", f + 1, request.rx[f * powers].channel);
    }
}

void CC2kAgcClass::EvaluateCalibrationResult(C2kFhcBandPlan& plan) {
    const uint32_t band = plan.bandClass;
    const bool diversity = IsDiversityApplied(band) && !IsTwoPortOn();
    Log(m_handleId, " ------ Evaluate RX path loss calibration result ------ ");
    LogNoHeader(m_handleId, " ID, RxD, %6s, %8s, %6s, %10s, %10s, %10s", "UARFCN", "LNA mode",
                "DL Pwr", "RSSI", "INI Loss", "result");
    const uint32_t modes = GetLnaModeCount(band);
    const uint32_t channels = GetRxChannelCount(band);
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
            const uint32_t i = f * plan.powerSteps + p;
            if (i >= kC2kFhcMaxSteps) {
                break;
            }
            const double downlink = plan.instrumentPlan.downlinkDbm[p];
            const uint16_t channel = plan.request.rx[i].channel;
            const double old = main.subbands[f].compensationDb[p];
            const double fresh = old + downlink - plan.confirm.mainRssiDbm[i];
            LogNoHeader(m_handleId, "%3d,    , %6d, %8d, %6.2f, %10.5f, %10.5f, %10.5f", id,
                        channel, p, downlink, plan.confirm.mainRssiDbm[i], old, fresh);
            ++id;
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
        for (uint32_t k = channels; k < kC2kRxSubbandCount; ++k) {
            table->subbands[k].maxChannel = 0;
            for (uint32_t m = 0; m < modes; ++m) {
                table->subbands[k].compensationDb[m] = 0.0;
            }
        }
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
    return plan.request.rx[frequency * plan.powerSteps].channel;
}

double CC2kAgcClass::GetRxPowerOfStep(const C2kFhcBandPlan& plan, uint32_t power) const {
    const uint32_t modes = GetLnaModeCount(plan.bandClass);
    if (power >= plan.powerSteps || modes == 0) {
        return -1.0;
    }
    return GetPowerPoint(plan.bandClass, power < modes ? power : modes - 1);
}

void CC2kAgcClass::WriteCalibrationData() {
    RunLoggingFailures(m_handleId, Qualified("WriteCalibrationData").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "CC2kAgcClass::WriteCalibrationData()");
        TIniFile* file = m_owner->GetCalibrationResult();
        for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
            if (!IsBandEnabled(band)) {
                continue;
            }
            for (uint32_t path : {kMainPath, kDiversityPath}) {
                if (path == kDiversityPath && !IsDiversityApplied(band)) {
                    continue;
                }
                if (file != nullptr) {
                    DumpRxAgcCalibrationData(*file, band, path);
                }
                WriteNvramDataByBand(band, path);
            }
        }
    });
}

// ---- Instrument ----

void CC2kAgcClass::TesterPreSetting() {
    RunLoggingFailures(m_handleId, Qualified("TesterPreSetting").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "CC2kAgcClass::TesterPreSetting()");
        const C2kAgcPreSetting setting{0, 0, m_cellPowerDbm, m_pichDb, m_syncDb, m_pchDb, m_fchDb};
        Calls().VANTIX_C2K_AGC_PreSetting_r(static_cast<int>(m_handleId), &setting);
    });
}

void CC2kAgcClass::TesterChangeBand(int32_t bandClass) {
    RunLoggingFailures(m_handleId, Qualified("TesterChangeBand").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "CC2kAgcClass::TesterChangeBand() %d", bandClass);
        Calls().VANTIX_C2K_AGC_ChangeCellBand_r(static_cast<int>(m_handleId),
                                                static_cast<unsigned int>(bandClass));
    });
}

void CC2kAgcClass::TesterChangeChannel(uint16_t channel) {
    RunLoggingFailures(m_handleId, Qualified("TesterChangeChannel").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "CC2kAgcClass::TesterChangeChannel() %d", channel);
        Calls().VANTIX_C2K_AGC_ChangeChannel_r(static_cast<int>(m_handleId), channel);
    });
}

void CC2kAgcClass::TesterChangePower(double powerDbm) {
    RunLoggingFailures(m_handleId, Qualified("TesterChangePower").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "CC2kAgcClass::TesterChangePower() %f", powerDbm);
        Calls().VANTIX_C2K_AGC_ChangeCellPower_r(static_cast<int>(m_handleId), powerDbm);
    });
}

void CC2kAgcClass::TesterPreSetting_RxD() {
    RunLoggingFailures(m_handleId, Qualified("TesterPreSetting_RxD").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "CC2kAgcClass::TesterPreSetting_RxD()");
        const C2kAgcPreSetting setting{0, 0, m_cellPowerDbm, m_pichDb, m_syncDb, m_pchDb, m_fchDb};
        Calls().VANTIX_C2K_AGC_RXD_PreSetting_r(static_cast<int>(m_handleId), &setting);
    });
}

void CC2kAgcClass::TesterChangeBand_RxD(int32_t bandClass) {
    RunLoggingFailures(m_handleId, Qualified("TesterChangeBand_RxD").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "CC2kAgcClass::TesterChangeBand_RxD() %d", bandClass);
        Calls().VANTIX_C2K_AGC_RXD_ChangeCellBand_r(static_cast<int>(m_handleId),
                                                    static_cast<unsigned int>(bandClass));
    });
}

void CC2kAgcClass::TesterChangeChannel_RxD(uint16_t channel) {
    RunLoggingFailures(
        m_handleId, Qualified("TesterChangeChannel_RxD").c_str(), m_errorStatus, [&] {
            Log(m_handleId, "CC2kAgcClass::TesterChangeChannel_RxD() %d", channel);
            Calls().VANTIX_C2K_AGC_RXD_ChangeChannel_r(static_cast<int>(m_handleId), channel);
        });
}

void CC2kAgcClass::TesterChangePower_RxD(double powerDbm) {
    RunLoggingFailures(m_handleId, Qualified("TesterChangePower_RxD").c_str(), m_errorStatus, [&] {
        Log(m_handleId, "CC2kAgcClass::TesterChangePower_RxD() %f", powerDbm);
        Calls().VANTIX_C2K_AGC_RXD_ChangeCellPower_r(static_cast<int>(m_handleId), powerDbm);
    });
}

// ---- Measurement ----

void CC2kAgcClass::SwitchReceiver(bool on, uint32_t pathCode, uint32_t bandClass,
                                  uint16_t channel) {
    if (on) {
        Calls().QUOR_C2K_ReceiverCtrl_r(static_cast<int>(m_handleId), kTimeoutMs, 1, 1, pathCode,
                                        bandClass, channel);
        m_receiverOn = true;
        m_receiverPath = pathCode;
        m_receiverBand = bandClass;
        m_receiverChannel = channel;
        return;
    }
    m_receiverOn = false;
    Calls().QUOR_C2K_ReceiverCtrl_r(static_cast<int>(m_handleId), kTimeoutMs, 0, 1, pathCode,
                                    bandClass, channel);
}

void CC2kAgcClass::DutRssiMeasurement(int32_t count, double* mainDbm, double* diversityDbm) {
    const int id = static_cast<int>(m_handleId);
    const int32_t readings = std::clamp<int32_t>(count, 1, kMostReadings);
    C2kRssiReading records[kMostReadings] = {};
    Calls().QUOR_C2K_EnableRxTxSpy_r(id, kTimeoutMs, 1);
    try {
        Calls().QUOR_C2K_Rssi_r(id, kTimeoutMs, static_cast<unsigned int>(readings), records);
    } catch (...) {
        // The spy goes off with the failed reading; the reading's failure stays the item's.
        const CQuorErrorStatus first = m_errorStatus;
        try {
            Calls().QUOR_C2K_EnableRxTxSpy_r(id, kTimeoutMs, 0);
        } catch (...) {
            LogError(m_handleId, "the RSSI spy could not be switched off after a failure");
        }
        m_errorStatus = first;
        throw;
    }
    double main = 0.0;
    double diversity = 0.0;
    for (int32_t i = 0; i < readings; ++i) {
        main += records[i].mainDbm;
        diversity += records[i].diversityDbm;
    }
    *mainDbm = main / readings;
    *diversityDbm = diversity / readings;
    Calls().QUOR_C2K_EnableRxTxSpy_r(id, kTimeoutMs, 0);
    Log(m_handleId, "CC2kAgcClass::DutRssiMeasurement() main_ant = %f, div_ant = %f", *mainDbm,
        *diversityDbm);
}

void CC2kAgcClass::CalibrateSubbands(uint32_t bandClass, uint32_t pathCode) {
    const bool main = pathCode != kPathCodeDiversity;
    const bool diversity = pathCode != kPathCodeMain;
    C2kRxGainTable& mainTable = TableOf(bandClass, kMainPath);
    C2kRxGainTable& diversityTable = TableOf(bandClass, kDiversityPath);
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
    try {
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
                Calls().QUOR_C2K_RxAgcSetGain_r(static_cast<int>(m_handleId), kTimeoutMs, 1, 1,
                                                pathCode, m, power);
                double mainDbm = 0.0;
                double diversityDbm = 0.0;
                DutRssiMeasurement(m_rssiCount, &mainDbm, &diversityDbm);
                double& mainLoss = mainTable.subbands[s].compensationDb[m];
                double& diversityLoss = diversityTable.subbands[s].compensationDb[m];
                if (main) {
                    mainLoss += power - mainDbm;
                    AddReportLine(
                        C2kText("[Channel.%u, LNA mode.%u, Loss (%f)]", channel, m, mainLoss));
                }
                if (diversity) {
                    diversityLoss += power - diversityDbm;
                    AddReportLine(C2kText("[Div Channel.%u, LNA mode.%u, Loss (%f)]", channel, m,
                                          diversityLoss));
                }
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
            if (s + 1 == kC2kRxSubbandCount || leading.subbands[s + 1].maxChannel == 0) {
                Calls().QUOR_C2K_RxAgcSetGain_r(static_cast<int>(m_handleId), kTimeoutMs, 0, 1,
                                                kPathCodeBoth, 0, kReleasedCellDbm);
            }
            SwitchReceiver(false, pathCode, bandClass, channel);
        }
    } catch (...) {
        // The receiver goes off on every way out. An off that fails then is logged; the failure
        // that ended the pass stays the item's.
        if (m_receiverOn) {
            const CQuorErrorStatus first = m_errorStatus;
            try {
                SwitchReceiver(false, m_receiverPath, m_receiverBand, m_receiverChannel);
            } catch (...) {
                LogError(m_handleId, "the receiver could not be switched off after a failure");
            }
            m_errorStatus = first;
        }
        throw;
    }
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

void CC2kAgcClass::StartLnaCalibration_Main(uint32_t bandClass) {
    RunLoggingFailures(m_handleId, Qualified("StartLnaCalibration_Main").c_str(), m_errorStatus,
                       [&] { CalibrateSubbands(bandClass, kPathCodeMain); });
}

void CC2kAgcClass::StartLnaCalibration_Div(uint32_t bandClass) {
    RunLoggingFailures(m_handleId, Qualified("StartLnaCalibration_Div").c_str(), m_errorStatus,
                       [&] { CalibrateSubbands(bandClass, kPathCodeDiversity); });
}

void CC2kAgcClass::StartLnaCalibration_Main_Div(uint32_t bandClass) {
    RunLoggingFailures(m_handleId, Qualified("StartLnaCalibration_Main_Div").c_str(), m_errorStatus,
                       [&] { CalibrateSubbands(bandClass, kPathCodeBoth); });
}

void CC2kAgcClass::StartLnaCalibration(uint32_t bandClass) {
    Log(m_handleId, "CC2kAgcClass::StartLnaCalibration(): Band: %d", bandClass);
    AddReportLine(C2kText("[AGC Band Class (%d)]", bandClass));
    if (IsDiversityApplied(bandClass) && !IsTwoPortOn()) {
        StartLnaCalibration_Main_Div(bandClass);
    } else {
        StartLnaCalibration_Main(bandClass);
    }
}

void CC2kAgcClass::StartCalibration() {
    Log(m_handleId, "CC2kAgcClass::StartCalibration()");
    TesterPreSetting();
    for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        SwitchAndConfigRxPort(RF_PORT_TYPE_RX, band);
        TesterChangeBand(static_cast<int32_t>(band));
        StartLnaCalibration(band);
    }
    if (!m_owner->GetStartConfig().Flag(START_FLAG_C2K_RXD_CHECK) || !IsTwoPortOn()) {
        return;
    }
    TesterPreSetting_RxD();
    for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
        if (!IsBandEnabled(band) || !IsDiversityApplied(band)) {
            continue;
        }
        SwitchAndConfigRxPort(RF_PORT_TYPE_RXD, band);
        TesterChangeBand_RxD(static_cast<int32_t>(band));
        StartLnaCalibration_Div(band);
    }
}

// ---- Check ----

bool CC2kAgcClass::CheckSubbandCompensation(uint32_t bandClass, uint32_t path, uint32_t subband,
                                            uint32_t lnaMode, double value) {
    const bool main = path == kMainPath;
    const double min = m_minLossDb[bandClass];
    const double max = m_maxLossDb[bandClass];
    const uint16_t channel = TableOf(bandClass, path).subbands[subband].maxChannel;
    Log(m_handleId,
        "%s(): band: %d, LNA Mode: %d, freqIdx: %d, UARFCN: %d, compensation: %f, (Min: %f, "
        "Max: %f)",
        main ? "CC2kAgcClass::CheckSubbandCompensation"
             : "CC2kAgcClass::CheckSubbandCompensation_RxD",
        bandClass, lnaMode, subband, channel, value, min, max);
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(0, "C2K");
    m_reportManager.SetProperty(2, bandClass);
    m_reportManager.SetProperty(3, channel);
    const std::string item = C2kText("%s-LNA%u-PathLoss", main ? "RxM" : "RxD", lnaMode);
    const bool pass = m_reportManager.CheckAndReport(item.c_str(), "dB", value, max, min);
    AddReportLine(
        C2kText("band: %d, freqIdx: %d, UARFCN: %d, compensation: %f, (Min: %f, Max: %f), %s",
                bandClass, subband, channel, value, min, max, pass ? "PASS" : "FAIL"));
    if (!pass) {
        m_errorStatus.SetError(kRfPerformanceFailed, main ? "path loss(RXM)" : "path loss(RXD)");
    }
    return pass;
}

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

void CC2kAgcClass::StartValueCheck(uint32_t bandClass) {
    Log(m_handleId, "CC2kAgcClass::StartValueCheck() %d", bandClass);
    AddReportLine("[Main Path]");
    CheckPathValues(bandClass, kMainPath);
}

void CC2kAgcClass::StartValueCheck_RxD(uint32_t bandClass) {
    Log(m_handleId, "CC2kAgcClass::StartValueCheck_RxD() %d", bandClass);
    AddReportLine("[Diversity Path]");
    CheckPathValues(bandClass, kDiversityPath);
}

void CC2kAgcClass::StartCheck() {
    Log(m_handleId, "CC2kAgcClass::StartCheck()");
    AddReportLine("[C2K AGC CHECK]");
    for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        AddReportLine(C2kText("[AGC Band Class (%d)]", band));
        StartValueCheck(band);
        if (IsDiversityApplied(band)) {
            StartValueCheck_RxD(band);
        }
    }
}

}  // namespace QUORCalibrationLibrary
