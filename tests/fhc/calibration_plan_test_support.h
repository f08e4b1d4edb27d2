#pragma once
// The surroundings of an arrangement in the plan tests: the configuration (bypassed carkits,
// calibration-frequency selections, trigger mode), the calibration-data handler's TPC step
// counts and record versions, a translator that turns every counted instrument step of a
// round into one instrument step of its kind, and calibration units the test describes.

#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "fhc/arrangement_sources.h"
#include "fhc/basic_calibration_unit.h"
#include "fhc/calibration_plan_arrangement.h"
#include "handle_view/target_information.h"
#include "quorsim/capability.h"
#include "quorsim/dynamic.h"

namespace QUORCalibrationLibrary {
namespace plan_testing {

class TestConfig final : public IArrangementConfigView {
  public:
    bool IsRxTriggerMode() const override { return rxTrigger; }
    bool IsBypassCarkit(uint8_t carkit) const override { return bypassed.count(carkit) != 0; }
    std::vector<int8_t> GetTxCalFrequencyIdx(uint16_t band, uint16_t cid, uint8_t,
                                             uint8_t) const override {
        const auto it = txSelection.find({band, cid});
        return it != txSelection.end() ? it->second : std::vector<int8_t>{};
    }
    std::vector<int8_t> GetRxCalFrequencyIdx(uint16_t band, uint16_t cid,
                                             const std::vector<uint8_t>&) const override {
        const auto it = rxSelection.find({band, cid});
        return it != rxSelection.end() ? it->second : std::vector<int8_t>{};
    }

    bool rxTrigger = false;
    std::set<uint8_t> bypassed;
    std::map<std::pair<uint16_t, uint16_t>, std::vector<int8_t>> txSelection;
    std::map<std::pair<uint16_t, uint16_t>, std::vector<int8_t>> rxSelection;
};

class TestHandler final : public IArrangementDataHandler {
  public:
    uint32_t GetCalDataVersion(uint32_t type) const override {
        const auto it = versions.find(type);
        return it != versions.end() ? it->second : 100;
    }
    bool GetTpcSettingIniOringinalData(uint32_t, uint16_t, uint16_t unitIndex,
                                       TpcStepSetting* setting) override {
        const auto it = tpc.find(unitIndex);
        if (it == tpc.end()) {
            return false;
        }
        *setting = it->second;
        return true;
    }

    std::map<uint32_t, uint32_t> versions;
    std::map<uint16_t, TpcStepSetting> tpc;  // by unit index
};

// One instrument step per counted step of each unit, of the unit's direction.
class StepComposer final : public IInstInstructionComposer {
  public:
    void ComposeInstInstructionV8(const ArrangementRound& round,
                                  std::vector<FhcInstrumentStep>* steps, bool) override {
        Compose(round, steps);
    }
    void ComposeInstInstructionV9(const ArrangementRound& round,
                                  std::vector<FhcInstrumentStep>* steps, bool) override {
        Compose(round, steps);
    }
    size_t composed = 0;

  private:
    void Compose(const ArrangementRound& round, std::vector<FhcInstrumentStep>* steps) {
        ++composed;
        for (const CBasicArrangementUnit* unit : round) {
            const bool tx = IsTxCalDataType(unit->m_pCalUnit->RouteKey().type);
            for (uint32_t i = 0; i < unit->instStep; ++i) {
                FhcInstrumentStep step{};
                step.type = tx ? kFhcStepTx : kFhcStepRx;
                if (!tx) {
                    step.rx.portCount = 2;
                }
                steps->push_back(step);
            }
        }
    }
};

// The handle's phone answers as an LTE modem of that generation, with or without the V9r
// form (the word of MMRF capability item 85: bit 0, and the extra first and next steps from
// bits 2 and 10).
inline void SetLteGeneration(int handle, uint8_t generation, uint32_t v9rWord = 0) {
    quorsim::capability::CapabilityProfile caps = quorsim::capability::Profile(handle);
    caps.mmrf[quorsim::capability::kMmrfFirstItem + 85] = v9rWord;
    caps.mmrf[quorsim::capability::kMmrfFirstItem + kMmrfItemRatmapSupportWm] =
        quorsim::capability::Capable(0x30);
    caps.lte[quorsim::capability::kLteFirstCalibrationItem + kLteItemGenerationVersion] =
        quorsim::capability::Capable(generation);
    quorsim::capability::SetProfile(handle, caps);
}

// The simulated V8 (generation 6) or V9 (generation 7) phone as such an LTE modem.
inline void UseLtePhone(int handle, uint8_t generation, uint32_t v9rWord = 0) {
    if (generation == 7) {
        quorsim::dynamic::UseElvaPhone(handle);
    } else {
        quorsim::dynamic::UseDornPhone(handle);
    }
    SetLteGeneration(handle, generation, v9rWord);
}

// A plan and its arrangement over the test's configuration, handler and translator.
struct ArrangementRig {
    void Make(IItemHandle& handle, CQuorErrorStatus* status, CCalibrationUnit* table,
              const std::vector<CBasicCalibrationUnit*>& units) {
        plan = std::make_unique<CCalibrationPlan>(handle, handle.GetHandleId(), 0);
        plan->pStatus = status;
        arrangement =
            std::make_unique<CCalibrationPlanArrangement>(handle, handle.GetHandleId(), 0);
        arrangement->SetDelegator(&config);
        arrangement->SetTranslator(&composer);
        arrangement->SetErrorStatus(status);
        arrangement->SetCalDataHandler(&handler);
        arrangement->SetCalibrationUnit(table);
        arrangement->SetCalUnitList(units);
    }

    TestConfig config;
    TestHandler handler;
    StepComposer composer;
    std::unique_ptr<CCalibrationPlan> plan;
    std::unique_ptr<CCalibrationPlanArrangement> arrangement;
};

// Calibration units the test describes; the list is their order.
struct UnitSet {
    CTxCalibrationUnit* Tx(uint16_t number, uint16_t band, uint8_t carkit, size_t freqs,
                           uint32_t type = CAL_DATA_TX) {
        auto unit = type == CAL_DATA_TX_MULTI_COUPLER
                        ? std::unique_ptr<CTxCalibrationUnit>(new CTxMultiCplCalibrationUnit)
                        : std::make_unique<CTxCalibrationUnit>();
        CalUnitRouteKey& k = unit->MutableRouteKey();
        k.type = type;
        k.unitNumber = number;
        k.band = band;
        k.calIndex = static_cast<uint16_t>(100 + number);
        k.carkits = {carkit};
        for (size_t i = 0; i < freqs; ++i) {
            k.frequencies.push_back(static_cast<uint32_t>(1920000 + 1000 * i + 100 * number));
            unit->m_prfByFreq.push_back(
                {static_cast<int16_t>(736 - 32 * i), static_cast<int16_t>(640 - 32 * i), 320});
        }
        CTxCalibrationUnit* raw = unit.get();
        Keep(std::move(unit));
        return raw;
    }
    CRxCalibrationUnit* Rx(uint16_t number, uint16_t band, uint32_t type, uint8_t rxm, uint8_t rxd,
                           size_t freqs, std::vector<uint32_t> sx = {1, 2}) {
        auto unit = std::make_unique<CRxCalibrationUnit>();
        CalUnitRouteKey& k = unit->MutableRouteKey();
        k.type = type;
        k.unitNumber = number;
        k.band = band;
        k.calIndex = static_cast<uint16_t>(200 + number);
        k.feUnit = 1;
        k.carkits = {rxm, rxd};
        k.sxOrRfRouteList = std::move(sx);
        for (size_t i = 0; i < freqs; ++i) {
            k.frequencies.push_back(static_cast<uint32_t>(2110000 + 1000 * i));
        }
        CRxCalibrationUnit* raw = unit.get();
        Keep(std::move(unit));
        return raw;
    }
    void Keep(std::unique_ptr<CBasicCalibrationUnit> unit) {
        list.push_back(unit.get());
        owned.push_back(std::move(unit));
    }

    std::vector<std::unique_ptr<CBasicCalibrationUnit>> owned;
    std::vector<CBasicCalibrationUnit*> list;
};

}  // namespace plan_testing
}  // namespace QUORCalibrationLibrary
