#include "bench/nsft/lte_nsft_settings.h"

#include <cstdlib>
#include <map>

#include "bench/model/per_handle_store.h"

namespace quorsim {

namespace Q = QUORCalibrationLibrary;

namespace {

PerHandleStore<LteNsftInstrumentSettings>& Store() {
    static PerHandleStore<LteNsftInstrumentSettings> store;
    return store;
}

struct KeyRow {
    unsigned long high;
    // Where the value goes; a 16-bit field takes the wide form.
    std::uint8_t LteNsftInstrumentSettings::*narrow;
    std::uint16_t LteNsftInstrumentSettings::*wide;
    std::uint8_t (LteNsftInstrumentSettings::*array)[5];
    int index;
};

const std::map<std::string, KeyRow>& Keys() {
    using S = LteNsftInstrumentSettings;
    static const std::map<std::string, KeyRow> kKeys = [] {
        std::map<std::string, KeyRow> keys = {
            {"NsftLteFddToTddSwitchMs", {255, &S::fddToTddSwitchMs, nullptr, nullptr, 0}},
            {"NsftLteFrequencySwitchMs.FDD", {255, &S::fddFrequencySwitchMs, nullptr, nullptr, 0}},
            {"NsftLteFrequencySwitchMs.TDD", {255, &S::tddFrequencySwitchMs, nullptr, nullptr, 0}},
            {"NsftLteBandSwitchMs.FDD", {255, &S::fddBandSwitchMs, nullptr, nullptr, 0}},
            {"NsftLteBandSwitchMs.TDD", {255, &S::tddBandSwitchMs, nullptr, nullptr, 0}},
            {"NsftLteDownlinkSyncMs.FDD", {65535, nullptr, &S::fddDownlinkSyncMs, nullptr, 0}},
            {"NsftLteDownlinkSyncMs.TDD", {65535, nullptr, &S::tddDownlinkSyncMs, nullptr, 0}},
            {"NsftLteListMode", {1, &S::listMode, nullptr, nullptr, 0}},
            {"NsftLteMixedMcs", {1, &S::mixedMcs, nullptr, nullptr, 0}},
            {"NsftLteRouteOverheadA", {1, &S::routeOverheadA, nullptr, nullptr, 0}},
            {"NsftLteRouteOverheadB", {1, &S::routeOverheadB, nullptr, nullptr, 0}},
            {"NsftLteDuplexChange", {1, &S::duplexChange, nullptr, nullptr, 0}},
            {"NsftLteCombine", {1, &S::combine, nullptr, nullptr, 0}},
            {"NsftLteOnePortDownlink", {1, &S::onePortDownlink, nullptr, nullptr, 0}},
        };
        const char* const bandwidths[] = {"1.4", "3_5", "10", "15", "20"};
        for (int k = 0; k < 5; ++k) {
            keys[std::string("NsftLteStepWidthMs.FDD.") + bandwidths[k]] = {255, nullptr, nullptr,
                                                                            &S::fddStepWidthMs, k};
            keys[std::string("NsftLteStepWidthMs.TDD.") + bandwidths[k]] = {255, nullptr, nullptr,
                                                                            &S::tddStepWidthMs, k};
        }
        return keys;
    }();
    return kKeys;
}

}  // namespace

NsftKeyOutcome ApplyLteNsftSettingsKey(int handle, const std::string& key,
                                       const std::string& text) {
    const auto row = Keys().find(key);
    if (row == Keys().end()) {
        return NsftKeyOutcome::kNotNsft;
    }
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || end != text.c_str() + text.size() || value < 0 ||
        static_cast<unsigned long>(value) > row->second.high) {
        return NsftKeyOutcome::kRefused;
    }
    const KeyRow& r = row->second;
    Store().Update(handle, [&](LteNsftInstrumentSettings& settings) {
        if (r.narrow != nullptr) {
            settings.*r.narrow = static_cast<std::uint8_t>(value);
        } else if (r.wide != nullptr) {
            settings.*r.wide = static_cast<std::uint16_t>(value);
        } else {
            (settings.*r.array)[r.index] = static_cast<std::uint8_t>(value);
        }
    });
    return NsftKeyOutcome::kApplied;
}

void FillLteNsftSettings(int handle, Q::LteFhcSpecificSettings& record) {
    const LteNsftInstrumentSettings s = Store().Get(handle);
    for (int k = 0; k < 5; ++k) {
        record.nsftFddStepWidthMs[k] = s.fddStepWidthMs[k];
        record.nsftTddStepWidthMs[k] = s.tddStepWidthMs[k];
    }
    record.nsftFddToTddSwitchMs = s.fddToTddSwitchMs;
    record.nsftFddFrequencySwitchMs = s.fddFrequencySwitchMs;
    record.nsftTddFrequencySwitchMs = s.tddFrequencySwitchMs;
    record.nsftFddBandSwitchMs = s.fddBandSwitchMs;
    record.nsftTddBandSwitchMs = s.tddBandSwitchMs;
    record.nsftFddDownlinkSyncMs = s.fddDownlinkSyncMs;
    record.nsftTddDownlinkSyncMs = s.tddDownlinkSyncMs;
    record.nsftListMode = s.listMode;
    record.nsftMixedMcs = s.mixedMcs;
}

void FillLteNsftSettings(int handle, Q::LteNsftSpecificSettings& record) {
    const LteNsftInstrumentSettings s = Store().Get(handle);
    for (int k = 0; k < 5; ++k) {
        record.fddStepWidthMs[k] = s.fddStepWidthMs[k];
        record.tddStepWidthMs[k] = s.tddStepWidthMs[k];
    }
    record.routeOverheadA = s.routeOverheadA;
    record.routeOverheadB = s.routeOverheadB;
    record.duplexChange = s.duplexChange;
    record.fddToTddSwitchMs = s.fddToTddSwitchMs;
    record.fddFrequencySwitchMs = s.fddFrequencySwitchMs;
    record.tddFrequencySwitchMs = s.tddFrequencySwitchMs;
    record.fddBandSwitchMs = s.fddBandSwitchMs;
    record.tddBandSwitchMs = s.tddBandSwitchMs;
    record.fddDownlinkSyncMs = s.fddDownlinkSyncMs;
    record.tddDownlinkSyncMs = s.tddDownlinkSyncMs;
    record.listMode = s.listMode;
    record.mcsCheckBypass = s.mixedMcs;
    record.combine = s.combine;
}

void ResetLteNsftSettings() {
    Store().Reset();
}

namespace nsft {

void SetLteInstrumentSettings(int handle, const LteNsftInstrumentSettings& settings) {
    Store().Set(handle, settings);
}

LteNsftInstrumentSettings LteInstrumentSettings(int handle) {
    return Store().Get(handle);
}

}  // namespace nsft
}  // namespace quorsim
