#pragma once
// What the data-unit tests share: the Tx unit's configuration and phone answers as the test
// sets them, and the code a step throws.

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "fhc/rx_data_unit_sources.h"
#include "fhc/tx_data_unit_sources.h"
#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {
namespace fhc_testing {

// A calibration-data file of the given text at `path`, loaded as a unit finds it.
inline std::unique_ptr<TIniFile> WrittenIniFile(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return std::make_unique<TIniFile>(path.c_str());
}

// Power differences within +-12 dB; no back-off when the phone applies its own.
class TxTestSources final : public ITxDataUnitSources {
  public:
    std::vector<int8_t> GetTxCalFrequencyIdx(uint16_t, uint16_t, uint8_t, uint8_t) override {
        return flags;
    }
    bool GetTxCheckCriteria(uint16_t, FhcTxCheckCriteria* out) override {
        out->pwrDiffMin = -12.0;
        out->pwrDiffMax = 12.0;
        return hasCriteria;
    }
    bool IsTpwoSetGetCapable() override { return tpwo; }
    std::optional<std::pair<int16_t, int16_t>> GetPrfUsedBoundary(uint32_t) override {
        if (boundaryFault) {
            throw std::runtime_error("boundary record unreadable");
        }
        return boundary;
    }
    bool IsPcMaxCheckEnabled() override {
        if (capabilityFault) {
            throw std::runtime_error("capability record unreadable");
        }
        return pcMax;
    }
    uint32_t GetTxCentralFreq(uint16_t, uint16_t) override { return centralKhz; }
    bool SetTxFreqList(uint32_t, uint16_t, uint16_t, const std::vector<uint32_t>& list) override {
        routeFrequencies = list;
        return acceptRoute;
    }
    bool SetTxMidChannelIndex(uint32_t, uint16_t, uint16_t, uint8_t index) override {
        routeMid = index;
        return acceptRoute;
    }
    bool SetTxPrfByFreq(uint32_t, uint16_t, uint16_t,
                        const std::vector<std::vector<int16_t>>& prf) override {
        routePrf = prf;
        return acceptRoute && acceptPrf;
    }
    std::optional<TxPdGearCounts> GetPdGearExtension() override {
        if (pdGearFault) {
            throw std::runtime_error("capability record unreadable");
        }
        return pdGears;
    }
    void GetTxPdGearExtensionPrf(std::vector<int16_t>* mid, std::vector<int16_t>* other) override {
        *mid = pdMidPrf;
        *other = pdOtherPrf;
    }
    bool GetTxPrfByFreq(uint32_t, uint16_t, uint16_t,
                        std::vector<std::vector<int16_t>>* prf) override {
        *prf = routePrf;
        return hasRoutePrf;
    }

    std::vector<int8_t> flags;
    bool hasCriteria = true;
    bool tpwo = false;
    std::optional<std::pair<int16_t, int16_t>> boundary;
    bool boundaryFault = false;    // the boundary question fails with a plain exception
    bool capabilityFault = false;  // so does the PC-max capability question
    bool pdGearFault = false;      // and the PD-gear question
    bool pcMax = true;
    uint32_t centralKhz = 0;
    bool acceptRoute = true;
    bool acceptPrf = true;  // the Prf lists alone refused
    std::vector<uint32_t> routeFrequencies;
    int routeMid = -1;
    std::vector<std::vector<int16_t>> routePrf;
    bool IsBypassCarkit(uint8_t carkit) override {
        return std::find(bypassCarkits.begin(), bypassCarkits.end(), carkit) != bypassCarkits.end();
    }

    std::optional<uint16_t> GetCrossShareCalIdx(uint32_t ratIndex, uint16_t calIdx) override {
        const auto found = sharedCids.find({ratIndex, calIdx});
        return found == sharedCids.end() ? std::nullopt : std::optional<uint16_t>(found->second);
    }
    void CheckIfUserTerminate() override {
        if (stopRequested) {
            throw CQuorErrorStatus(6002, "User terminate");
        }
    }

    bool hasRoutePrf = true;
    // (RAT, calibration index) -> the calibration index the other RAT gives the shared route.
    std::map<std::pair<uint32_t, uint16_t>, uint16_t> sharedCids;
    bool stopRequested = false;
    std::vector<uint8_t> bypassCarkits;
    std::optional<TxPdGearCounts> pdGears;
    std::vector<int16_t> pdMidPrf;
    std::vector<int16_t> pdOtherPrf;
};

// A type-2 (GBG) question of a test whose units have none: a test failure.
struct Type2QuestionAnswer {
    operator uint32_t() const { return 0; }
    operator int16_t() const { return 0; }
    operator bool() const { return false; }
    operator GbgGainStep() const { return {}; }
};
inline Type2QuestionAnswer Type2Question() {
    ADD_FAILURE() << "type-2 question";
    return {};
}

// The Rx answers of a generation-6 type-1 test: a phone that shares no route, has no V9r form,
// takes every index map and is never stopped; a type-2 question is a test failure.
class Generation6Type1RxSources : public IRxDataUnitSources {
  public:
    std::optional<uint16_t> GetCrossShareCalIdx(uint32_t, uint16_t) override {
        return std::nullopt;
    }
    bool IsV9rCapable() override { return false; }
    uint8_t GetModemGeneration() override { return 6; }
    std::optional<uint8_t> GetDefaultCarkit(bool, uint16_t) override {
        ADD_FAILURE() << "TAS question";
        return std::nullopt;
    }
    std::vector<TasRxStep> GetTasRxStepList(uint16_t) override {
        ADD_FAILURE() << "TAS question";
        return {};
    }
    std::array<uint8_t, 3> GetGbgGainNaming(uint16_t, uint8_t, uint8_t, uint8_t) override {
        ADD_FAILURE() << "type-2 question";
        return {};
    }
    bool SetRxFreqIndexMap(uint32_t, uint16_t, uint16_t,
                           const std::map<uint32_t, uint8_t>&) override {
        return true;
    }
    void CheckIfUserTerminate() override {}
    uint32_t GetGbgGainStepCount(bool, uint16_t) override { return Type2Question(); }
    int16_t GetGbgDlPowerByStep(bool, uint16_t, uint8_t) override { return Type2Question(); }
    GbgGainStep GetGbgGainByStep(bool, uint16_t, uint8_t) override { return Type2Question(); }
    bool IsGbgGainCalibrated(bool, uint16_t, uint8_t, uint8_t, uint8_t) override {
        return Type2Question();
    }
    uint32_t GetGbgLpmCalcStepCount() override { return Type2Question(); }
    GbgGainStep GetGbgLpmCalcGainByStep(uint8_t) override { return Type2Question(); }
    std::optional<std::vector<std::vector<uint32_t>>> GetRxCalFrequencyGroups(
        bool type2, uint16_t calIndex) override {
        const auto found = frequencyGroups.find({type2, calIndex});
        if (found == frequencyGroups.end()) {
            return std::nullopt;
        }
        return found->second;
    }

    // (type-2 attribute, calibration index) -> the configured frequency groups.
    std::map<std::pair<bool, uint16_t>, std::vector<std::vector<uint32_t>>> frequencyGroups;
};

// The Rx answers of a generation-7 test: the routes LTE and NR share and the phone's V9r form
// as the test sets them; a generation-6 question (the (eLNA, iLNA) forms) is a test failure.
class Generation7RxSources : public IRxDataUnitSources {
  public:
    std::optional<uint16_t> GetCrossShareCalIdx(uint32_t ratIndex, uint16_t calIdx) override {
        const auto it = sharedCids.find({ratIndex, calIdx});
        return it == sharedCids.end() ? std::nullopt : std::optional<uint16_t>(it->second);
    }
    bool IsV9rCapable() override { return v9r; }
    uint8_t GetModemGeneration() override { return 7; }
    std::optional<uint8_t> GetDefaultCarkit(bool diversity, uint16_t) override {
        return defaultCarkits[diversity ? 1 : 0];
    }
    std::vector<TasRxStep> GetTasRxStepList(uint16_t) override { return tasSteps; }
    std::array<uint8_t, 3> GetGbgGainNaming(uint16_t, uint8_t, uint8_t, uint8_t) override {
        ADD_FAILURE() << "type-2 question";
        return {};
    }
    bool SetRxFreqIndexMap(uint32_t, uint16_t, uint16_t,
                           const std::map<uint32_t, uint8_t>& map) override {
        routeIndexMap = map;
        return acceptIndexMap;
    }
    void CheckIfUserTerminate() override {
        if (stopRequested) {
            throw CQuorErrorStatus(6002, "user stop");
        }
    }
    bool IsScGainCalibrated(bool, uint16_t, uint8_t, uint8_t, uint16_t) override {
        ADD_FAILURE() << "generation-6 calibrated-combination question";
        return false;
    }
    std::pair<uint8_t, uint8_t> GetScGainNaming(uint16_t, uint8_t, uint8_t) override {
        ADD_FAILURE() << "generation-6 gain-naming question";
        return {};
    }
    uint32_t GetScLpmCalcStepCount(uint16_t) override {
        ADD_FAILURE() << "generation-6 derived-step question";
        return 0;
    }
    ScGainStep GetScLpmCalcGainByStep(uint8_t, uint16_t) override {
        ADD_FAILURE() << "generation-6 derived-step question";
        return {};
    }
    uint32_t GetGbgGainStepCount(bool, uint16_t) override { return Type2Question(); }
    int16_t GetGbgDlPowerByStep(bool, uint16_t, uint8_t) override { return Type2Question(); }
    GbgGainStep GetGbgGainByStep(bool, uint16_t, uint8_t) override { return Type2Question(); }
    bool IsGbgGainCalibrated(bool, uint16_t, uint8_t, uint8_t, uint8_t) override {
        return Type2Question();
    }
    uint32_t GetGbgLpmCalcStepCount() override { return Type2Question(); }
    GbgGainStep GetGbgLpmCalcGainByStep(uint8_t) override { return Type2Question(); }

    // A generation-7 calibration index has no groups.
    std::optional<std::vector<std::vector<uint32_t>>> GetRxCalFrequencyGroups(bool,
                                                                              uint16_t) override {
        return std::nullopt;
    }

    // (RAT, calibration index) -> the other RAT's calibration index of a shared route.
    std::map<std::pair<uint32_t, uint16_t>, uint16_t> sharedCids;
    bool v9r = false;
    std::map<uint32_t, uint8_t> routeIndexMap;
    bool acceptIndexMap = true;
    bool stopRequested = false;
    // The verify index's default main and diversity carkits (none: no carkit mapping) and
    // the attribute's TAS Rx steps.
    std::optional<uint8_t> defaultCarkits[2] = {std::nullopt, std::nullopt};
    std::vector<TasRxStep> tasSteps;
};

// The code of the status a step throws; 0 when it returns.
inline int CodeOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const CQuorErrorStatus& status) {
        return status.GetCode();
    }
    return 0;
}

}  // namespace fhc_testing
}  // namespace QUORCalibrationLibrary
