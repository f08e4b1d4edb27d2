#pragma once
// The CA Rx path-loss tests: the band-3 phone of the LTE Rx path-loss tests
// (lte_agc_test_support.h) with a CA configuration of four routes, one per CA slot, each of its own
// truth on the bench, and a test-only CA driver that plays each round on the bench: the
// instrument's cell at every listed power, the phone's report of the slot's route
// (quorsim/lte_rx.h) filed into the round's result records. The instrument does not compensate the
// diversity antenna's 1.5 dB cable during the sweep; the item adds the loss the instrument knows
// back.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "items/lte/lte_agc_ca_class.h"
#include "lte_agc_test_support.h"
#include "quorsim/lte_rx.h"

namespace QUORCalibrationLibrary {
namespace lte_testing {

// Test-only driver of the first CA generation's rounds: one round per calibration band.
class TestCaFhcDriver {
  public:
    TestCaFhcDriver(CLteAgcCaClass& item, int handle) : m_item(item), m_handle(handle) {}

    void Arrange(uint16_t slots = 0) {
        m_item.ParseCalibrationConfig();
        m_item.PopulateInitialValues();
        m_item.PreArrangeCalibrationPlan();
        for (uint8_t band : m_item.CalibrationBands()) {
            auto round = std::make_unique<LteFhcCaRound>();
            std::memset(round.get(), 0, sizeof(LteFhcCaRound));
            round->bandIndex = band;
            round->duplexMode = static_cast<uint8_t>(m_item.GetDuplexModeByBandIndex(band));
            round->stepCount = static_cast<uint32_t>(
                std::max<uint32_t>(m_item.GetCalibrationFrequencyCount(band), slots));
            m_item.ArrangeCalibrationPlan(*round);
            m_rounds.push_back(std::move(round));
        }
    }

    void Sweep() {
        ASSERT_EQ(platform::VANTIX_LTE_AGC_PreSetting_r(m_handle), 0);
        for (auto& round : m_rounds) {
            m_item.RfPortHandle().SwitchRxPortAndConfigCableLoss(round->bandIndex, 14, 0, 1, false);
            ASSERT_EQ(platform::VANTIX_LTE_AGC_ChangeCellBand_r(m_handle, round->bandIndex), 0);
            SweepRound(*round);
        }
    }

    void Evaluate() {
        m_item.PreEvaluateCalibrationResult();
        for (const auto& round : m_rounds) {
            m_item.EvaluateCalibrationResult(*round);
        }
        m_item.StartCheck();
        m_item.WriteCalibrationData();
    }

    void Run() {
        Arrange();
        Sweep();
        Evaluate();
    }

    LteFhcCaRound& Round(size_t i) { return *m_rounds.at(i); }

  private:
    static size_t FrequencyCount(const CaRouteBlock& block) {
        size_t count = 0;
        while (count < kLtePathLossFrequencies && block.dlFrequency[count] != 0) {
            ++count;
        }
        return count;
    }

    void Cell(double power) {
        ASSERT_EQ(platform::VANTIX_LTE_AGC_ChangeCellPower_r(m_handle, power), 0);
    }

    void SweepRound(LteFhcCaRound& round) {
        const LteFhcCaInstrumentPart& instrument = round.instrument;
        round.type1Result[0].band = static_cast<uint8_t>(round.dut.band);
        for (uint32_t k = 0; k < instrument.frequencyCount; ++k) {
            const LteFhcCaInstrumentFrequency& entry = instrument.frequency[k];
            const LteDlFrequencyRecord frequency{entry.dlFrequency, entry.frequencyOffset};
            ASSERT_EQ(platform::VANTIX_LTE_AGC_ChangeDlFrequency_r(m_handle, &frequency), 0);
            size_t cursor = 0;
            for (uint8_t s = 0; s < kLteCaSlots; ++s) {
                if (((round.dut.caMask >> s) & 1u) == 0) {
                    continue;
                }
                const auto& element = m_item.Element(round.bandIndex, s);
                const size_t count = FrequencyCount(m_item.RouteBlock(element.route));
                if (s < kLteCaNccaSlot) {
                    LteFhcCaType1Result& result = round.type1Result[s];
                    result.route = element.route;
                    result.frequencyCount = static_cast<uint8_t>(count);
                    const size_t first = cursor;
                    for (size_t m = 0; m < kLteCaLnaModes; ++m) {
                        if (round.dut.type1Gain[s][0][m] == 0) {
                            continue;
                        }
                        Cell(entry.cellPowerDbm[cursor++]);
                        const auto report = quorsim::lte_rx::CaSingleCarrierReport(
                            m_handle, element.route, entry.dlFrequency, static_cast<int>(m), 0,
                            true);
                        ASSERT_TRUE(report.has_value());
                        if (k < count) {
                            result.frequency[k].dlFrequency = entry.dlFrequency;
                            result.frequency[k].mainRssi[m] = report->rssi[0];
                            result.frequency[k].diversityRssi[m] = report->rssi[1];
                        }
                    }
                    // Slot 0 fills its share to ten powers when LNA mode B is on.
                    if (s == 0 && round.dut.type1Gain[0][0][6] != 0) {
                        cursor = std::max(cursor, first + 10);
                    }
                    continue;
                }
                LteFhcCaNccaResult& result = round.nccaResult;
                result.route = element.route;
                result.frequencyCount = static_cast<uint8_t>(count);
                for (int i = 0; i < 6; ++i) {
                    for (int j = 0; j < 6; ++j) {
                        if (round.dut.nccaMainGain[0][i][j] == 0) {
                            continue;
                        }
                        for (int carrier = 0; carrier < 2; ++carrier) {
                            Cell(entry.cellPowerDbm[cursor++]);
                            const auto report = quorsim::lte_rx::CaNccaReport(
                                m_handle, element.route, entry.dlFrequency, carrier, i, j, 0, true);
                            ASSERT_TRUE(report.has_value());
                            if (k < count) {
                                result.frequency[k].dlFrequency = entry.dlFrequency;
                                result.frequency[k].mainRssi[carrier][i][j] = report->rssi[0];
                                result.frequency[k].diversityRssi[carrier][i][j] = report->rssi[1];
                            }
                        }
                    }
                }
            }
            ASSERT_EQ(cursor, entry.powerCount);
        }
    }

    CLteAgcCaClass& m_item;
    int m_handle;
    std::vector<std::unique_ptr<LteFhcCaRound>> m_rounds;
};

}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
