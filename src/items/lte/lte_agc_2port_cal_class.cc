#include "items/lte/lte_agc_2port_cal_class.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/lte/lte_path_loss_tables.h"
#include "platform/sibling_calls.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr char kClass[] = "QUORCalibrationLibrary::CLteAgc2PortCalClass::";
constexpr unsigned int kTimeoutMs = 5000;

std::string Qualified(const char* operation) {
    return std::string(kClass) + operation;
}

}  // namespace

CLteAgc2PortCalClass::CLteAgc2PortCalClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CLteAgcClass(owner, handleId, mostDerived) {
    ICommonInterface::m_startBanner =
        "-------------- LTE AGC 2-port calibration start --------------";
    ICommonInterface::m_endBanner =
        "--------------- LTE AGC 2-port calibration end ---------------";
    m_reportHeader = "[LTE AGC 2-port Calibration]";
    ICommonInterface::m_displayName = m_reportHeader;
}

void CLteAgc2PortCalClass::StartCalibration() {
    Log(ItemHandleId(), "CLteAgc2PortCalClass::StartCalibration ()");
    // Every band's port switch selects the RXD port.
    m_diversityPort = true;
    CLteAgcClass::StartCalibration();
}

void CLteAgc2PortCalClass::PopulateInitialValues() {
    Log(ItemHandleId(), "CLteAgc2PortCalClass::PopulateInitialValues()");
    RunLoggingFailures(ItemHandleId(), Qualified("PopulateInitialValues").c_str(), ItemStatus(),
                       [&] {
                           for (uint8_t band : m_calibrationBandList) {
                               ParsePathLossDataInitialValues(band);
                               GetMainPathNvramDataByBand(band);
                               WriteNvramDataByBand(band);
                           }
                       });
}

void CLteAgc2PortCalClass::GetMainPathNvramDataByBand(uint8_t bandIndex) {
    const uint16_t number = BandNumber(bandIndex);
    Log(ItemHandleId(), "CLteAgc2PortCalClass::GetMainPathNvramDataByBand() %d", number);
    auto confirm = std::make_unique<LtePathLossBlock>();
    *confirm = LtePathLossBlock{};
    Calls().QUOR_ERf_GetPathLossSetting_r(static_cast<int>(ItemHandleId()),
                                          static_cast<unsigned char>(number), kTimeoutMs,
                                          confirm.get());
    std::memcpy(m_blocks[bandIndex].mainLoss, confirm->mainLoss, sizeof confirm->mainLoss);
}

void CLteAgc2PortCalClass::WriteCalibrationData() {
    Log(ItemHandleId(), "CLteAgc2PortCalClass::WriteCalibrationData()");
    RunLoggingFailures(
        ItemHandleId(), Qualified("WriteCalibrationData").c_str(), ItemStatus(), [&] {
            for (uint8_t band : m_calibrationBandList) {
                Log(ItemHandleId(), "Apply Rx path temperature offset to calibration result");
                if (!ApplyTemperatureOffset(m_blocks[band], m_temperatureIndex,
                                            m_temperatureOffset[band])) {
                    FailLogged(4000, "WriteCalibrationData", "AGC gain offset");
                }
                DumpPathLossDataCalibrationData(band);
                WriteNvramDataByBand(band);
            }
        });
}

void CLteAgc2PortCalClass::StartCheck() {
    for (uint8_t band : m_calibrationBandList) {
        StartDiversityValueCheck(band);
    }
}

void CLteAgc2PortCalClass::StartDiversityValueCheck(uint8_t bandIndex) {
    Log(ItemHandleId(), "CLteAgc2PortCalClass::StartValueCheck() Diversity");
    const LtePathLossBlock& block = m_blocks[bandIndex];
    for (uint32_t f = 0; f < LeadingFrequencyCount(block.diversityFrequency); ++f) {
        for (size_t m = 0; m < kModes; ++m) {
            if (m_modeEnabled[m] &&
                !CheckRxLoss(bandIndex, f, block.diversityLoss[m_temperatureIndex][f][m] / 32.0,
                             true)) {
                ItemStatus().SetError(4000, ("path loss (Diversity) mode = " + std::to_string(m) +
                                             ", freqIdx = " + std::to_string(f))
                                                .c_str());
                LogError(ItemHandleId(), "%s() %s", Qualified("StartValueCheck").c_str(),
                         ItemStatus().GetStatusText());
                throw ItemStatus();
            }
        }
    }
}

void CLteAgc2PortCalClass::StartLnaCalibration(uint8_t bandIndex) {
    Log(ItemHandleId(), "CLteAgc2PortCalClass::StartLnaCalibration(): Band: %d",
        BandNumber(bandIndex));
    LtePathLossBlock& block = m_blocks[bandIndex];
    for (size_t m = 0; m < kModes; ++m) {
        if (!m_modeEnabled[m]) {
            continue;
        }
        int16_t previous[kFrequencies] = {};
        int16_t rssi[kFrequencies] = {};
        const double power = m_downlinkPower[m];
        Log(ItemHandleId(), "LNA mode( %d ), P_DL( %.2f ), Gain( %.2f )", static_cast<int>(m),
            power, m_expectedGain[m]);
        TesterChangePower(power);
        for (size_t f = 0; f < kFrequencies; ++f) {
            Owner().CheckIfUserTerminate();
            const uint16_t frequency = block.mainFrequency[f];
            if (frequency == 0) {
                break;
            }
            TesterChangeDlFrequency(frequency);
            int16_t mainRssi = 0;
            DutRssiMeasurement(bandIndex, frequency, static_cast<uint8_t>(m), &mainRssi, &rssi[f]);
            int16_t& diversity = block.diversityLoss[m_temperatureIndex][f][m];
            previous[f] = diversity;
            CorrectEntry(&diversity, power, rssi[f], "StartLnaCalibration", "AGC gain offset RXD");
        }
        const auto line = [&](const char* title, const auto& values) {
            std::string text = title;
            for (size_t f = 0; f < kFrequencies; ++f) {
                text += std::to_string(values[f]) + ", ";
            }
            Owner().AddReportLine(m_reportHeader, text);
        };
        Owner().ReportLine(m_reportHeader, "LNA mode( %d )", static_cast<int>(m));
        line("DL Frequency, ", block.mainFrequency);
        line("RxD Orignal Gain Offset, ", previous);
        line("RxD RSSI Measurement, ", rssi);
    }
}

bool CLteAgc2PortCalClass::WritePathLossDataToFile(TIniFile& file, uint16_t bandNumber,
                                                   const LtePathLossBlock& block) {
    const std::string section = "LTE BAND" + std::to_string(bandNumber) + " RXD loss";
    WriteDlFrequencyToFile(file, section.c_str(), block.diversityFrequency);
    WritePathLossTableToFile(file, section.c_str(), block.diversityLoss);
    return true;
}

void CLteAgc2PortCalClass::WriteNvramDataByBand(uint8_t bandIndex) {
    Log(ItemHandleId(), "CLteAgc2PortCalClass::WriteNvramDataByBand() %d", BandNumber(bandIndex));
    CLteAgcClass::WriteNvramDataByBand(bandIndex);
}

void CLteAgc2PortCalClass::EvaluateCalibrationResult(const LteFhcBandPlan& plan) {
    Log(ItemHandleId(), "CLteAgc2PortCalClass::EvaluateCalibrationResult()");
    const uint8_t band = plan.bandIndex;
    char line[256];
    const auto fail = [&](const char* detail) {
        LogError(ItemHandleId(), "%s", line);
        ItemStatus().SetError(3000, detail);
        throw ItemStatus();
    };
    if (plan.confirmBand != band + 1) {
        std::snprintf(
            line, sizeof line,
            "CLteAgc2PortCalClass::EvaluateCalibrationResult() Band mis-match: %d != %d(Target)",
            band + 1, plan.confirmBand);
        fail("Band mis-match");
    }
    LtePathLossBlock& block = m_blocks[band];
    const uint32_t count = GetCalibrationFrequencyCount(band);
    for (uint32_t f = 0; f < count; ++f) {
        Owner().CheckIfUserTerminate();
        const LteFhcRxConfirmEntry& confirm = plan.rxConfirm[f];
        const uint16_t frequency = block.mainFrequency[f];
        if (confirm.dlFrequency != frequency) {
            std::snprintf(line, sizeof line,
                          "CLteAgc2PortCalClass::EvaluateCalibrationResult() Frequency mis-match: "
                          "%d != %d(Target)",
                          frequency, confirm.dlFrequency);
            fail("Frequency mis-match");
        }
        uint32_t k = 0;
        for (size_t m = 0; m < kModes; ++m) {
            Owner().CheckIfUserTerminate();
            if (!m_modeEnabled[m]) {
                continue;
            }
            Log(ItemHandleId(),
                "CLteAgc2PortCalClass::EvaluateCalibrationResult() Band: %d, Freq: %d, Lna Mode: "
                "%d",
                band + 1, frequency, static_cast<int>(m));
            // A step the phone did not report is never read.
            if (k >= confirm.stepCount || k >= kLteFhcStepsPerEntry) {
                std::snprintf(line, sizeof line,
                              "CLteAgc2PortCalClass::EvaluateCalibrationResult() RSSI step "
                              "mis-match: %d > %d(Target)",
                              k, confirm.stepCount);
                fail("RSSI step mis-match");
            }
            double loss = 0.0;
            Calls().VANTIX_LTE_GetRxCableLoss_r(static_cast<int>(ItemHandleId()), band + 1u,
                                                frequency, &loss);
            const auto rssi =
                static_cast<int16_t>(confirm.diversityRssi[k] + std::trunc(32.0 * loss));
            Log(ItemHandleId(),
                "CLteAgc2PortCalClass::EvaluateCalibrationResult() RXD(%d) = Original(%d) + loss "
                "offset(%f) * %f",
                rssi, confirm.diversityRssi[k], loss, 32.0);
            if (!m_skipRxdPathCheck) {
                if (!m_skipLnaModeCheck && confirm.diversityLnaMode[k] != m) {
                    std::snprintf(line, sizeof line,
                                  "CLteAgc2PortCalClass::EvaluateCalibrationResult() diveristy "
                                  "path LNA MODE mis-match: %d != %d(Target)",
                                  static_cast<int>(m), confirm.diversityLnaMode[k]);
                    fail("diveristy path LNA MODE mis-match");
                }
                CorrectEntry(&block.diversityLoss[m_temperatureIndex][f][m], m_downlinkPower[m],
                             rssi, "EvaluateCalibrationResult", "AGC gain offset RXD");
            }
            ++k;
        }
    }
}

}  // namespace QUORCalibrationLibrary
