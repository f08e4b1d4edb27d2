// The Rx gain attribute side of the route table: filling the attributes from the phone's Rx
// calibration information, the CFG downlink-power offsets per CID, and the checked getters.
#include <algorithm>
#include <array>
#include <set>

#include "fhc/calibration_unit.h"
#include "fhc/rx_power_offset_settings.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {

namespace {

// These match the name counts set in InitRxAttributeDefaults: 9 eLNA names times 3 iLNA names give
// 27 type-1 combinations, and 8 eLNA names times 3 names on each of two iLNA positions give 72
// type-2 combinations. The position arithmetic in the base-gain predicates depends on the same
// layout, so the counts, these sizes and the factor 3 must change together.
constexpr uint32_t kV8Type1GainModes = 27;
constexpr uint32_t kV8Type2GainModes = 72;
// Bounds the nv index of the steps that may take a configured power offset: indexes 0 to 8 take
// part, and a step with 9 or more is passed over in ParseRxPowerOffsetByCid.
constexpr uint8_t kRxPathLossRows = 9;

// Entry `step` of a gain table; a step beyond it fails with the operation's qualified name.
template <typename Step, typename Fail>
Step StepAt(const std::vector<Step>& steps, uint8_t step, const char* method, Fail fail) {
    // The caller's `fail` has to throw, because the indexing below runs without a second check.
    // The getters pass a lambda around Fail, since a free function has no access to that private
    // member.
    if (step >= steps.size()) {
        fail(std::string(method));
    }
    return steps[step];
}

// Makes `index` valid without ever shrinking the list: index 2 on an empty list gives three
// entries, and a list that is long enough is left alone. Growing can move the elements, so a
// reference into the list has to be taken after this call.
template <typename T>
void GrowTo(std::vector<T>* list, size_t index) {
    if (list->size() <= index) {
        list->resize(index + 1);
    }
}

}  // namespace

// Overwrites the pair if the index is already in use, and default-fills the indexes before it if
// it is not. The index is the attribute index, so m_rxElnaTypes runs parallel to m_rxAttributes.
void CCalibrationUnit::SetRxElnaType(uint8_t rxm, uint8_t rxd, uint16_t index) {
    GrowTo(&m_rxElnaTypes, index);
    m_rxElnaTypes[index] = {rxm, rxd};
}

// Creates attribute 0 and gives it its gain-name counts, which GetGainNameCountByType later
// returns. It has to run before InitRxAttributeV8, which takes references to entry 0 of both lists
// without growing them. A generation other than 6 or 7 ends in Fail.
void CCalibrationUnit::InitRxAttributeDefaults() {
    if (m_generation == 6) {
        GrowTo(&m_rxAttributes, 0);
        GrowTo(&m_gbgAttributes, 0);
        m_rxAttributes[0].m_elnaGainNameCount = 9;
        m_rxAttributes[0].m_ilnaGainNameCount = 3;
        m_gbgAttributes[0].m_elnaGainNameCount = 8;
        m_gbgAttributes[0].m_ilnaGainNameCount = 3;
    } else if (m_generation == 7) {
        GrowTo(&m_rxAttributes, 0);
        m_rxAttributes[0].m_elnaGainNameCount = 9;
        // With the PD gear extension the phone has one more iLNA gain name, so the count is 4
        // instead of 3. Generation 7 sets up no type-2 attribute here, which is why type-2 queries
        // must be ready to find none.
        m_rxAttributes[0].m_ilnaGainNameCount = HasPdGearExtension() ? 4 : 3;
    } else {
        Fail(3000, "Unexpected generation");
    }
}

// Fills the single generation-6 type-1 and type-2 attributes in four passes: base steps, anchor
// steps, gain names, then the LPM combinations that are used without being calibrated. The last
// pass compares against the base steps of the first, so their order matters. Both attributes must
// exist already, as InitRxAttributeDefaults leaves them.
void CCalibrationUnit::InitRxAttributeV8() {
    const std::string name = "QUORCalibrationLibrary::CCalibrationUnit::InitRxAttributeV8";
    Log(m_logHandle, "%s(): start", name.c_str());
    // Generation 6 has one attribute and no phone-supplied eLNA pair, so index 0 gets the fixed
    // pair (0, 0).
    SetRxElnaType(0, 0, 0);
    // These references stay valid through the whole method because nothing below grows either
    // attribute list.
    RxAttribute& sc = m_rxAttributes[0];
    GbgAttribute& gbg = m_gbgAttributes[0];
    // Assigning replaces whatever an earlier run left, and gives each table one empty step list
    // per power mode. That makes indexing by mode valid in the loops below and lets CheckedMode
    // accept those modes even where the phone reports no steps.
    sc.m_baseGain.assign(kRxPowerModeCount, {});
    sc.m_baseDlPower.assign(kRxPowerModeCount, {});
    sc.m_baseUsedStep.assign(kRxPowerModeCount, {});
    sc.m_anchorGain.assign(kRxPowerModeCount, {});
    sc.m_anchorDlPower.assign(kRxPowerModeCount, {});
    sc.m_anchorUsedStep.assign(kRxPowerModeCount, {});
    sc.m_gainNameInfo.assign(kRxPowerModeCount, {});
    gbg.m_baseGain.assign(kRxPowerModeCount, {});
    gbg.m_baseDlPower.assign(kRxPowerModeCount, {});
    gbg.m_baseUsedStep.assign(kRxPowerModeCount, {});
    gbg.m_anchorGain.assign(kRxPowerModeCount, {});
    gbg.m_anchorDlPower.assign(kRxPowerModeCount, {});
    gbg.m_anchorUsedStep.assign(kRxPowerModeCount, {});
    gbg.m_gainNameInfo.assign(kRxPowerModeCount, {});
    // A field the agent cannot give for a step inside the count the phone reported is a phone
    // fault: such a step would be calibrated at 0 dBm with gain 0.
    const auto read = [&](bool ok) {
        if (!ok) {
            LogError(m_logHandle, "%s() Rx calibration information incomplete", name.c_str());
            Fail(4005, "Invalid info");
        }
    };
    // The counts are fetched for both step kinds before the loops that use them. As used below,
    // words 0 and 1 are the type-1 and type-2 base counts, and words 2 and 3 the type-1 and type-2
    // anchor counts.
    std::array<RxGainStepCounts, kRxPowerModeCount> counts{};
    for (uint32_t mode = 0; mode < kRxPowerModeCount; ++mode) {
        read(m_pUeRxInfo->GetStepCounts(mode, 0, &counts[mode]));
    }
    // Reads one field of a type-1 step or stops the run through `read`. The keys used on step
    // entries here are 0 for the downlink power, 4 for the base step an anchor refers to, and 5
    // and 6 for the eLNA and iLNA values.
    const auto t1 = [&](uint32_t mode, uint16_t step, int32_t key) {
        uint16_t value = 0;
        read(m_pUeRxInfo->GetType1StepAttribute(mode, step, key, &value));
        return value;
    };
    // The type-2 counterpart of `t1`. Keys 0 and 4 have the same role, but the gain is spread over
    // three keys: 5 for the eLNA, 7 and 8 for the two iLNA values.
    const auto t2 = [&](uint32_t mode, uint16_t step, int32_t key) {
        uint16_t value = 0;
        read(m_pUeRxInfo->GetType2StepAttribute(mode, step, key, &value));
        return value;
    };
    // Generation 6 uses two of the four gain bytes and leaves the others 0. The search for derived
    // LPM gains compares whole steps, so it relies on those zeros being the same on both sides.
    const auto scStep = [&](uint32_t mode, uint16_t s) {
        return ScGainStep{static_cast<uint8_t>(t1(mode, s, 5)),
                          static_cast<uint8_t>(t1(mode, s, 6)), 0, 0};
    };
    const auto gbgStep = [&](uint32_t mode, uint16_t s) {
        return GbgGainStep{static_cast<uint8_t>(t2(mode, s, 5)),
                           static_cast<uint8_t>(t2(mode, s, 7)),
                           static_cast<uint8_t>(t2(mode, s, 8))};
    };
    const auto header = [&](const char* title, const char* mode, uint16_t n) {
        LogNoHeader(m_logHandle, title, mode);
        LogNoHeader(m_logHandle, "Step Num = %d", n);
    };
    // Base steps.
    for (uint32_t mode = 0; mode < kRxPowerModeCount; ++mode) {
        const char* pm = RxPowerModeName(mode);
        header("[RX Type1 %s Base Gain Power Info]", pm, counts[mode].words[0]);
        LogNoHeader(m_logHandle, "%10s,%10s,%10s,%5s,%5s,%15s", "Type", "PowerMode", "UsedStep",
                    "Elna", "ILna", "DL Power");
        for (uint16_t s = 0; s < counts[mode].words[0]; ++s) {
            // The agent hands out unsigned 16-bit values while powers are signed, in units of 1/32
            // dBm. A raw 63776 becomes -1760 through the cast, which the log shows as -55.000.
            const auto power = static_cast<int16_t>(t1(mode, s, 0));
            const ScGainStep gain = scStep(mode, s);
            // The used step, power and gain lists grow together, one entry per step, so the same
            // position in each of them describes the same step. The step counters read the length
            // of the power list and rely on this.
            sc.m_baseUsedStep[mode].push_back(s);
            sc.m_baseDlPower[mode].push_back(power);
            sc.m_baseGain[mode].push_back(gain);
            LogNoHeader(m_logHandle, "%10s,%10s,%10d,%5d,%5d,%10d(%5.3f)", "T1_Base", pm, s,
                        gain.b0, gain.b1, power, power * 0.03125);
        }
        header("[RX Type2 %s Base Gain Power Info]", pm, counts[mode].words[1]);
        LogNoHeader(m_logHandle, "%10s,%10s,%10s,%5s,%5s,%5s,%15s", "Type", "PowerMode", "UsedStep",
                    "Elna", "I0Lna", "I1Lna", "DL Power");
        for (uint16_t s = 0; s < counts[mode].words[1]; ++s) {
            // Same signed conversion and same parallel lists as for type 1, kept in the type-2
            // attribute.
            const auto power = static_cast<int16_t>(t2(mode, s, 0));
            const GbgGainStep gain = gbgStep(mode, s);
            gbg.m_baseUsedStep[mode].push_back(s);
            gbg.m_baseDlPower[mode].push_back(power);
            gbg.m_baseGain[mode].push_back(gain);
            LogNoHeader(m_logHandle, "%10s,%10s,%10d,%5d,%5d,%5d,%10d(%5.3f)", "T2_Base", pm, s,
                        gain.eLna, gain.i0Lna, gain.i1Lna, power, power * 0.03125);
        }
    }
    // Anchor steps: each names the base step it uses.
    for (uint32_t mode = 0; mode < kRxPowerModeCount; ++mode) {
        const char* pm = RxPowerModeName(mode);
        header("[RX Type1 %s Anchor Gain Power Info]", pm, counts[mode].words[2]);
        LogNoHeader(m_logHandle, "%10s,%10s,%10s,%10s,%5s,%5s,%15s", "Type", "PowerMode",
                    "Sequence", "UsedStep", "Elna", "ILna", "DL Power");
        for (uint16_t j = 0; j < counts[mode].words[2]; ++j) {
            // An anchor entry has no power or gain of its own. If anchor 2 names base step 5, the
            // power and gain are read from step 5, and 5 is what goes into the used-step list, so
            // the position in the anchor lists and the stored step number usually differ.
            const uint16_t b = t1(mode, j, 4);
            const auto power = static_cast<int16_t>(t1(mode, b, 0));
            const ScGainStep gain = scStep(mode, b);
            sc.m_anchorUsedStep[mode].push_back(b);
            sc.m_anchorDlPower[mode].push_back(power);
            sc.m_anchorGain[mode].push_back(gain);
            LogNoHeader(m_logHandle, "%10s,%10s,%10d,%10d,%5d,%5d,%10d(%5.3f)", "T1_Anchor", pm, b,
                        j, gain.b0, gain.b1, power, power * 0.03125);
        }
        header("[RX Type2 %s Anchor Gain Power Info]", pm, counts[mode].words[3]);
        LogNoHeader(m_logHandle, "%10s,%10s,%10s,%10s,%5s,%5s,%5s,%15s", "Type", "PowerMode",
                    "Sequence", "UsedStep", "Elna", "I0Lna", "I1Lna", "DL Power");
        for (uint16_t j = 0; j < counts[mode].words[3]; ++j) {
            // As for type 1, `j` runs over the anchor sequence while `b` addresses the base step
            // whose power and gain are copied.
            const uint16_t b = t2(mode, j, 4);
            const auto power = static_cast<int16_t>(t2(mode, b, 0));
            const GbgGainStep gain = gbgStep(mode, b);
            gbg.m_anchorUsedStep[mode].push_back(b);
            gbg.m_anchorDlPower[mode].push_back(power);
            gbg.m_anchorGain[mode].push_back(gain);
            LogNoHeader(m_logHandle, "%10s,%10s,%10d,%10d,%5d,%5d,%5d,%10d(%5.3f)", "T2_Anchor", pm,
                        b, j, gain.eLna, gain.i0Lna, gain.i1Lna, power, power * 0.03125);
        }
    }
    // Gain names of every gain mode.
    for (uint32_t mode = 0; mode < kRxPowerModeCount; ++mode) {
        const char* pm = RxPowerModeName(mode);
        LogNoHeader(m_logHandle, "[RX Type1 %s Gain Name Info]", pm);
        LogNoHeader(m_logHandle, "Gain Mode Num = %d", static_cast<int>(kV8Type1GainModes));
        LogNoHeader(m_logHandle, "%10s,%10s,%10s,%10s,%15s,%15s", "Type", "PowerMode", "Sequence",
                    "UseValid", "ElnaGainName", "ILnaGainName");
        // The table is filled for all 27 positions, used or not, because the lookups compute a
        // position from the gain indexes. Leaving out unused entries would shift everything after
        // them.
        for (uint16_t k = 0; k < kV8Type1GainModes; ++k) {
            uint8_t values[3] = {};
            // Maps agent keys to slots of `values`: slot 0 is the used flag, slots 1 and 2 the
            // eLNA and iLNA name indexes. The first pair spells out its type so that the list's
            // element type can be deduced and the others can be plain braces.
            for (const auto& [key, slot] : {std::pair<int32_t, int>{0, 0}, {5, 1}, {6, 2}}) {
                read(m_pUeRxInfo->GetType1UsedAttribute(mode, k, key, &values[slot]));
            }
            // The name array has four places for generation 7; here the last two stay 0.
            // GetScGainNameIdx reads places 0 and 1.
            sc.m_gainNameInfo[mode].push_back({values[0], {values[1], values[2], 0, 0}});
            if (values[0] != 0) {
                LogNoHeader(m_logHandle, "%10s,%10s,%10d,%10s,%15d,%15d", "T1", pm, k, "True",
                            values[1], values[2]);
            } else {
                LogNoHeader(m_logHandle, "%10s,%10s,%10d,%10s,%15s,%15s", "T1", pm, k, "False", "-",
                            "-");
            }
        }
        LogNoHeader(m_logHandle, "[RX Type2 %s Gain Name Info]", pm);
        LogNoHeader(m_logHandle, "Gain Mode Num = %d", static_cast<int>(kV8Type2GainModes));
        LogNoHeader(m_logHandle, "%10s,%10s,%10s,%10s,%15s,%15s,%15s", "Type", "PowerMode",
                    "Sequence", "UseValid", "ElnaGainName", "I0LnaGainName", "I1LnaGainName");
        // As with type 1, unused positions are stored too, so that position (eLNA * 3 + I0) * 3 +
        // I1 keeps pointing at its own combination.
        for (uint16_t k = 0; k < kV8Type2GainModes; ++k) {
            uint8_t values[4] = {};
            for (const auto& [key, slot] :
                 {std::pair<int32_t, int>{0, 0}, {5, 1}, {7, 2}, {8, 3}}) {
                read(m_pUeRxInfo->GetType2UsedAttribute(mode, k, key, &values[slot]));
            }
            // Three names are stored, in the order eLNA, first iLNA, second iLNA, which is the
            // order GetGbgGainNameIdx hands them out.
            gbg.m_gainNameInfo[mode].push_back({values[0], {values[1], values[2], values[3], 0}});
            if (values[0] != 0) {
                LogNoHeader(m_logHandle, "%10s,%10s,%10d,%10s,%15d,%15d,%15d", "T2", pm, k, "True",
                            values[1], values[2], values[3]);
            } else {
                LogNoHeader(m_logHandle, "%10s,%10s,%10d,%10s,%15s,%15s,%15s", "T2", pm, k, "False",
                            "-", "-", "-");
            }
        }
    }
    // LPM combinations the phone uses but does not calibrate, in gain-mode order.
    sc.m_lpmDerivedGain.clear();
    // The derived lists are appended to below and are not reset by the assignments at the top, so
    // without clearing a repeated initialisation would list the same combinations twice.
    gbg.m_lpmDerivedGain.clear();
    LogNoHeader(m_logHandle, "[RX Type1 LPM Derived Info]");
    LogNoHeader(m_logHandle, "%10s,%10s,%5s,%5s,%5s,%12s", "Type", "PowerMode", "Step", "Elna",
                "ILna", "Cal/Derived");
    // Mode 1 is LPM. The calibrated steps are logged first, then the derived ones with a numbering
    // that starts again at 0.
    for (size_t s = 0; s < sc.m_baseGain[1].size(); ++s) {
        LogNoHeader(m_logHandle, "%10s,%10s,%5d,%5d,%5d,%12s", "T1", "LPM", static_cast<int>(s),
                    sc.m_baseGain[1][s].b0, sc.m_baseGain[1][s].b1, "Cal");
    }
    for (uint16_t k = 0; k < kV8Type1GainModes; ++k) {
        uint8_t used = 0;
        uint8_t e = 0;
        uint8_t i = 0;
        // Here keys 1 and 2 are read, not the name keys 5 and 6 of the gain-name pass: the values
        // are compared with the gains of the calibrated steps, not shown as names.
        read(m_pUeRxInfo->GetType1UsedAttribute(1, k, 0, &used));
        read(m_pUeRxInfo->GetType1UsedAttribute(1, k, 1, &e));
        read(m_pUeRxInfo->GetType1UsedAttribute(1, k, 2, &i));
        const ScGainStep step{e, i, 0, 0};
        const auto& calibrated = sc.m_baseGain[1];
        // A combination is derived when the phone uses it in LPM but no LPM base step has it. With
        // calibrated steps (0,0) and (1,0), a used entry (1,0) is dropped and a used entry (2,1)
        // is appended as derived step 0 if it is the first such entry.
        if (used == 1 &&
            std::find(calibrated.begin(), calibrated.end(), step) == calibrated.end()) {
            sc.m_lpmDerivedGain.push_back(step);
            LogNoHeader(m_logHandle, "%10s,%10s,%5d,%5d,%5d,%12s", "T1", "LPM",
                        static_cast<int>(sc.m_lpmDerivedGain.size() - 1), e, i, "Derived");
        }
    }
    LogNoHeader(m_logHandle, "[RX Type2 LPM Derived Info]");
    LogNoHeader(m_logHandle, "%10s,%10s,%5s,%5s,%5s,%5s,%12s", "Type", "PowerMode", "Step", "Elna",
                "I0Lna", "I1Lna", "Cal/Derived");
    for (size_t s = 0; s < gbg.m_baseGain[1].size(); ++s) {
        const GbgGainStep& step = gbg.m_baseGain[1][s];
        LogNoHeader(m_logHandle, "%10s,%10s,%5d,%5d,%5d,%5d,%12s", "T2", "LPM", static_cast<int>(s),
                    step.eLna, step.i0Lna, step.i1Lna, "Cal");
    }
    for (uint16_t k = 0; k < kV8Type2GainModes; ++k) {
        uint8_t used = 0;
        uint8_t e = 0;
        uint8_t i0 = 0;
        uint8_t i1 = 0;
        // The type-2 gain values sit under keys 1, 3 and 4, so the key numbers of the type-1 loop
        // cannot be reused here.
        read(m_pUeRxInfo->GetType2UsedAttribute(1, k, 0, &used));
        read(m_pUeRxInfo->GetType2UsedAttribute(1, k, 1, &e));
        read(m_pUeRxInfo->GetType2UsedAttribute(1, k, 3, &i0));
        read(m_pUeRxInfo->GetType2UsedAttribute(1, k, 4, &i1));
        const GbgGainStep step{e, i0, i1};
        const auto& calibrated = gbg.m_baseGain[1];
        // Same rule as for type 1, with all three gain values compared: a combination that differs
        // from each calibrated step in just one iLNA value still counts as derived.
        if (used == 1 &&
            std::find(calibrated.begin(), calibrated.end(), step) == calibrated.end()) {
            gbg.m_lpmDerivedGain.push_back(step);
            LogNoHeader(m_logHandle, "%10s,%10s,%5d,%5d,%5d,%5d,%12s", "T2", "LPM",
                        static_cast<int>(gbg.m_lpmDerivedGain.size() - 1), e, i0, i1, "Derived");
        }
    }
}

// Builds one attribute per eLNA pair the phone reports. It first checks that HPM and LPM report
// the same pairs, then links the Rx units to the attributes, reads steps, bounds and names, adds
// the TAS steps and finally applies the configured power offsets. The unit list must be complete
// before the call, because units are given their attribute index here.
void CCalibrationUnit::InitRxAttributeV9() {
    const std::string name = "QUORCalibrationLibrary::CCalibrationUnit::InitRxAttributeV9";
    Log(m_logHandle, "%s(): start", name.c_str());
    const uint32_t hpmCount = m_pUeRxInfo->GetGainInfoHeadCount(0);
    const uint32_t lpmCount = m_pUeRxInfo->GetGainInfoHeadCount(1);
    // One attribute holds the tables of both power modes, so the two lists of gain information
    // have to line up. A different number of entries ends the run.
    if (hpmCount != lpmCount) {
        LogError(m_logHandle,
                 "%s() HPM gm info count=%d != LPM gm info count=%d. Not handle this case, failed",
                 name.c_str(), static_cast<int>(hpmCount), static_cast<int>(lpmCount));
        Fail(3000, name);
    }
    // Filled from the LPM heads, but the check below makes it equal to the HPM heads as well. It
    // later serves to find the LPM record of an attribute and the attribute of a TAS gain set.
    std::vector<ElnaTypePair> lpmPairs;
    for (uint32_t i = 0; i < hpmCount; ++i) {
        std::array<uint8_t, 2> hpm{};
        std::array<uint8_t, 2> lpm{};
        if (!m_pUeRxInfo->GetGainInfoHead(0, i, &hpm)) {
            LogError(m_logHandle, "%s() get HPM index = %d ENLA Type failed", name.c_str(),
                     static_cast<int>(i));
            Fail(3000, name);
        }
        if (!m_pUeRxInfo->GetGainInfoHead(1, i, &lpm)) {
            LogError(m_logHandle, "%s() get LPM index = %d ENLA Type failed", name.c_str(),
                     static_cast<int>(i));
            Fail(3000, name);
        }
        Log(m_logHandle, "[HPM] idx=%d RXM ELNA Type:%d, RXD ELNA Type:%d", static_cast<int>(i),
            hpm[0], hpm[1]);
        Log(m_logHandle, "[LPM] idx=%d RXM ELNA Type:%d, RXD ELNA Type:%d", static_cast<int>(i),
            lpm[0], lpm[1]);
        // Compared index by index, so the same pairs in a different order are refused too: HPM
        // (1,2),(3,4) against LPM (3,4),(1,2) fails at index 0.
        if (hpm != lpm) {
            LogError(m_logHandle, "%s() HPM ELNA != LPM ELNA. Not handle this case, failed",
                     name.c_str());
            Fail(3000, name);
        }
        lpmPairs.push_back({lpm[0], lpm[1]});
    }
    // Written in a second loop so that m_rxElnaTypes is untouched unless all heads were read and
    // agreed.
    for (uint32_t i = 0; i < hpmCount; ++i) {
        SetRxElnaType(lpmPairs[i].rxm, lpmPairs[i].rxd, static_cast<uint16_t>(i));
    }
    // The CIDs per attribute, for the log. A set is used because several units can carry the same
    // CID, and it also sorts them.
    std::vector<std::set<uint16_t>> cidsOf(hpmCount);
    for (CBasicCalibrationUnit* unit : m_calUnitList) {
        auto* rx = dynamic_cast<CRxCalibrationUnit*>(unit);
        // Tx units make the cast return null, and Rx units that do not use a type-1 attribute are
        // left out by the type check. Both keep their attribute index as it was.
        if (!IsRxType1AttributeUser(unit->RouteKey().type) || rx == nullptr) {
            continue;
        }
        // Without any gain-mode entry such a unit would be calibrated with no gain table.
        if (hpmCount == 0) {
            LogError(m_logHandle, "%s() no Rx gain mode information for CID %d", name.c_str(),
                     unit->RouteKey().calIndex);
            Fail(4005, "Invalid info");
        }
        const ElnaTypePair pair{rx->m_rxmElnaType, rx->m_rxdElnaType};
        const auto at = std::find(m_rxElnaTypes.begin(), m_rxElnaTypes.end(), pair);
        // The position of the unit's eLNA pair in the table is its attribute index. With pairs
        // (1,1),(2,1), a unit with (2,1) gets 1; a unit whose pair is not in the table falls back
        // to attribute 0.
        rx->m_rxAttrIdx =
            at == m_rxElnaTypes.end() ? 0 : static_cast<uint16_t>(at - m_rxElnaTypes.begin());
        // GetAttributeIndexByCalIdx answers from this map. Units that share a CID write the same
        // key, and the last one in the list decides.
        m_gainInfoIdxByCid[unit->RouteKey().calIndex] = rx->m_rxAttrIdx;
        cidsOf[rx->m_rxAttrIdx].insert(unit->RouteKey().calIndex);
    }
    // The lambdas below start their result at 0, so a refused field that went unnoticed would
    // enter the tables as a real zero. Ending the run here prevents that.
    const auto read = [&](bool ok) {
        if (!ok) {
            LogError(m_logHandle, "%s() Rx calibration information incomplete", name.c_str());
            Fail(4005, "Invalid info");
        }
    };
    // The permitted power windows, indexed by attribute, power mode and step exactly like the
    // power tables. They are local because just the offset parsing at the end needs them.
    std::vector<PerPowerMode<RxDlPowerBound>> baseBounds(hpmCount);
    std::vector<PerPowerMode<RxDlPowerBound>> sxBounds(hpmCount);
    for (uint32_t i = 0; i < hpmCount; ++i) {
        Log(m_logHandle, "[ELNA Type] (RXM ELNA Type:%d, RXD ELNA Type:%d)", m_rxElnaTypes[i].rxm,
            m_rxElnaTypes[i].rxd);
        const std::set<uint16_t>& cids = cidsOf[i];
        for (const std::string& line : CidLines({cids.begin(), cids.end()})) {
            LogNoHeader(m_logHandle, "CID: %s", line.c_str());
        }
        // Growing may move the attributes, so the reference is taken afterwards and again for each
        // index instead of being kept across iterations.
        GrowTo(&m_rxAttributes, i);
        RxAttribute& attr = m_rxAttributes[i];
        // The record to read per power mode, HPM first, so this array must have as many entries as
        // kRxPowerModeCount. HPM uses the index itself and LPM the first record with the same eLNA
        // pair. With distinct pairs both are equal; if pairs 0 and 1 were the same, attribute 1
        // would read HPM record 1 and LPM record 0. The search cannot miss, since the table was
        // just filled from lpmPairs.
        const uint32_t records[2] = {
            i, static_cast<uint32_t>(std::find(lpmPairs.begin(), lpmPairs.end(), m_rxElnaTypes[i]) -
                                     lpmPairs.begin())};
        // Starts each table afresh with one list per power mode. The RXD tables are separate
        // because generation 7 gives the main and diversity paths their own gains for the same
        // step.
        attr.m_baseUsedStep.assign(kRxPowerModeCount, {});
        attr.m_baseDlPower.assign(kRxPowerModeCount, {});
        attr.m_baseGain.assign(kRxPowerModeCount, {});
        attr.m_baseGainRxd.assign(kRxPowerModeCount, {});
        attr.m_anchorUsedStep.assign(kRxPowerModeCount, {});
        attr.m_anchorDlPower.assign(kRxPowerModeCount, {});
        attr.m_anchorGain.assign(kRxPowerModeCount, {});
        attr.m_anchorGainRxd.assign(kRxPowerModeCount, {});
        attr.m_gainNameInfo.assign(kRxPowerModeCount, {});
        attr.m_gainNameInfoRxd.assign(kRxPowerModeCount, {});
        baseBounds[i].assign(kRxPowerModeCount, {});
        sxBounds[i].assign(kRxPowerModeCount, {});
        for (uint32_t mode = 0; mode < kRxPowerModeCount; ++mode) {
            const uint32_t record = records[mode];
            RxGainStepCounts counts{};
            read(m_pUeRxInfo->GetStepCounts(mode, record, &counts));
            // Base steps are the type-1 steps, "Sx Offset" steps the second step list.
            for (int sx = 0; sx < 2; ++sx) {
                // Word 0 counts the base steps and word 2 the SX offset steps; the other two words
                // are not used for this generation.
                const uint16_t n = counts.words[sx == 0 ? 0 : 2];
                // Both step lists are read with the same keys; `sx` just selects the agent call.
                // The type-2 call serves the SX offset steps here, so it has a different meaning
                // than in InitRxAttributeV8.
                const auto field = [&](uint16_t step, int32_t key) {
                    uint16_t value = 0;
                    read(sx == 0
                             ? m_pUeRxInfo->GetType1StepAttribute(mode, step, key, &value, record)
                             : m_pUeRxInfo->GetType2StepAttribute(mode, step, key, &value, record));
                    return value;
                };
                // The base heading appears even with no steps, while the SX offset heading is left
                // out when the phone has none.
                if (n > 0 || sx == 0) {
                    LogNoHeader(m_logHandle,
                                sx == 0 ? "[RX %s Base Gain Power Info]"
                                        : "[RX %s Sx Offset Gain Power Info]",
                                RxPowerModeName(mode));
                    LogNoHeader(m_logHandle, "Step Num = %d", n);
                    LogNoHeader(m_logHandle,
                                sx == 0 ? "%10s,%10s,%10s,%15s, RXM(%4s, %4s,%5s,%6s,%14s), "
                                          "RXD(%4s, %4s,%5s,%6s,%14s)"
                                        : "%10s,%10s,%10s,%15s, RXM(%5s, %5s,%5s,%6s,%14s), "
                                          "RXD(%5s, %5s,%5s,%6s,%14s)",
                                "Type", "PowerMode", "UsedStep", "DL Power", "nvIdx", "mLna",
                                "iLna", "aeLna", "GearName", "nvIdx", "mLna", "iLna", "aeLna",
                                "GearName");
                }
                // Each turn appends once to the used-step, power, RXM gain, RXD gain and bound
                // lists, which keeps position `s` common to all of them. Unlike a generation-6
                // anchor, an SX offset step carries its own power and gains, so its used-step
                // entry is its own number and not that of a base step.
                for (uint16_t s = 0; s < n; ++s) {
                    const auto byte = [&](int32_t key) {
                        return static_cast<uint8_t>(field(s, key));
                    };
                    const int16_t power = static_cast<int16_t>(field(s, 0));
                    // Keys 1 and 2 give the lower and upper limit that a shifted power is checked
                    // against. They are signed like the power itself, so they need the same cast.
                    const RxDlPowerBound bound{static_cast<int16_t>(field(s, 1)),
                                               static_cast<int16_t>(field(s, 2))};
                    // The four bytes come from scattered keys: mLNA, iLNA, aeLNA and finally the
                    // nv index, as the log columns show. RXM takes keys 5, 6, 16 and 3, RXD keys
                    // 14, 15, 17 and 13.
                    const ScGainStep rxm{byte(5), byte(6), byte(16), byte(3)};
                    const ScGainStep rxd{byte(14), byte(15), byte(17), byte(13)};
                    (sx == 0 ? attr.m_baseUsedStep : attr.m_anchorUsedStep)[mode].push_back(s);
                    (sx == 0 ? attr.m_baseDlPower : attr.m_anchorDlPower)[mode].push_back(power);
                    (sx == 0 ? attr.m_baseGain : attr.m_anchorGain)[mode].push_back(rxm);
                    (sx == 0 ? attr.m_baseGainRxd : attr.m_anchorGainRxd)[mode].push_back(rxd);
                    (sx == 0 ? baseBounds : sxBounds)[i][mode].push_back(bound);
                    LogNoHeader(m_logHandle,
                                sx == 0 ? "%10s,%10s,%10d,%6d(%7.3f),    (%5d,%5d,%5d,%6d,%14s),  "
                                          "  (%5d,%5d,%5d,%6d,%14s)"
                                        : "%10s,%10s,%10d,%6d(%7.3f),    (%4d,%4d,%5d,%6d,%16s),  "
                                          "  (%4d,%4d,%5d,%6d,%16s)",
                                sx == 0 ? "Base" : "Sx Offset", RxPowerModeName(mode), s, power,
                                power * 0.03125, rxm.nvIdx, rxm.b0, rxm.b1, rxm.b2,
                                GearName(rxm).c_str(), rxd.nvIdx, rxd.b0, rxd.b1, rxd.b2,
                                GearName(rxd).c_str());
                }
            }
            // Generation 7 asks the phone how many gain modes there are instead of assuming 27, so
            // positions in this table are plain sequence numbers.
            const uint32_t modes = m_pUeRxInfo->GetType1UsedCount(mode, record);
            LogNoHeader(m_logHandle, "[RX %s Gain Name Info]", RxPowerModeName(mode));
            LogNoHeader(m_logHandle, "Gain Mode Num = %d", static_cast<int>(modes));
            LogNoHeader(m_logHandle, "%10s,%10s,RXM(%5s,%15s,%15s,%15s),RXD(%5s,%15s,%15s,%15s)",
                        "PowerMode", "Sequence", "Used", "mLnaGainName", "iLnaGainName",
                        "aeLnaGainName", "Used", "mLnaGainName", "iLnaGainName", "aeLnaGainName");
            for (uint16_t k = 0; k < modes; ++k) {
                const auto used = [&](int32_t key) {
                    uint8_t value = 0;
                    read(m_pUeRxInfo->GetType1UsedAttribute(mode, k, key, &value, record));
                    return value;
                };
                // Key 0 is the used flag of the whole gain mode, so RXM and RXD share it and
                // differ in their names. The fourth name is stored but does not appear in the log
                // line.
                const RxGainNameInfo rxm{used(0), {used(1), used(2), used(9), used(10)}};
                const RxGainNameInfo rxd{used(0), {used(11), used(12), used(13), used(14)}};
                attr.m_gainNameInfo[mode].push_back(rxm);
                attr.m_gainNameInfoRxd[mode].push_back(rxd);
                LogNoHeader(m_logHandle,
                            "%10s,%10d,    %5d,%15d,%15d,%15d ,    %5d,%15d,%15d,%15d ",
                            RxPowerModeName(mode), k, rxm.used, rxm.name[0], rxm.name[1],
                            rxm.name[2], rxd.used, rxd.name[0], rxd.name[1], rxd.name[2]);
            }
        }
    }
    // TAS Rx steps: each gain set names its attribute by the eLNA pair of its last item.
    for (uint32_t set = 0; set < m_pUeRxInfo->GetTasCalGainListCount(); ++set) {
        const uint32_t items = m_pUeRxInfo->GetTasCalGainCount(set);
        // A set without items has no last item to name an attribute, so it is skipped before
        // `last` is looked at.
        if (items == 0) {
            continue;
        }
        std::vector<TasRxStep> steps;
        uint8_t last[2] = {};
        for (uint16_t item = 0; item < items; ++item) {
            uint8_t fields[4] = {};
            for (int32_t key = 0; key < 4; ++key) {
                read(m_pUeRxInfo->GetTasCalGainAttribute(set, item, key, &fields[key]));
            }
            // Fields 2 and 3 form the step, fields 0 and 1 the eLNA pair. The pair is overwritten
            // on each item, so the one left after the loop decides where all steps of the set go.
            steps.push_back({fields[2], fields[3]});
            last[0] = fields[0];
            last[1] = fields[1];
        }
        const auto at = std::find(lpmPairs.begin(), lpmPairs.end(), ElnaTypePair{last[0], last[1]});
        // A set whose pair no attribute has is left out without an error. If two sets end in the
        // same pair, the later one replaces the steps of the earlier. The index is within
        // m_rxAttributes because the loop above grew it to cover each entry of lpmPairs.
        if (at != lpmPairs.end()) {
            m_rxAttributes[static_cast<size_t>(at - lpmPairs.begin())].m_tasRxStep = steps;
        }
    }
    LogNoHeader(m_logHandle, "[Gain Info Index By CID]");
    LogNoHeader(m_logHandle, "%5s,%15s", "CID", "Gain Info Index");
    for (const CBasicCalibrationUnit* unit : m_calUnitList) {
        const auto* rx = dynamic_cast<const CRxCalibrationUnit*>(unit);
        if (rx != nullptr && IsRxType1AttributeUser(unit->RouteKey().type)) {
            LogNoHeader(m_logHandle, "%5d,%15d", unit->RouteKey().calIndex, rx->m_rxAttrIdx);
        }
    }
    // In route-only mode no per-CID power tables are built, so the configured offsets and their
    // window check have no part in such a run.
    if (!m_routeOnlyMode) {
        ParseRxPowerOffsets(baseBounds, sxBounds);
    }
}

// Derives the per-CID power tables from the phone's defaults and the configured offsets. The old
// tables are dropped first, so an offset that has been removed from the configuration has no
// effect after the next run.
void CCalibrationUnit::ParseRxPowerOffsets(
    const std::vector<PerPowerMode<RxDlPowerBound>>& baseBounds,
    const std::vector<PerPowerMode<RxDlPowerBound>>& sxBounds) {
    LogNoHeader(m_logHandle, "[Parse RX Power Offset By CID]");
    for (RxAttribute& attr : m_rxAttributes) {
        attr.m_baseDlPowerByCid.clear();
        attr.m_anchorDlPowerByCid.clear();
    }
    // Remembers which CID has been handled, separately for base and SX offset. Several units can
    // share both, and parsing them again would repeat the same work and log lines.
    std::set<std::pair<uint16_t, bool>> parsed;
    bool outOfWindow = false;
    for (const CBasicCalibrationUnit* unit : m_calUnitList) {
        const uint32_t type = unit->RouteKey().type;
        const auto* rx = dynamic_cast<const CRxCalibrationUnit*>(unit);
        if (rx == nullptr ||
            (type != CAL_DATA_RX_TYPE1 && type != CAL_DATA_RX_LMHB && type != CAL_DATA_RX_CB)) {
            continue;
        }
        // RX_LMHB and RX_CB units draw on the same SX offset table, so for one CID the first of
        // them in the list settles it for both.
        const bool sx = type != CAL_DATA_RX_TYPE1;
        // The index check protects the lookup in the bounds, which have one entry per attribute of
        // this run. The insertion comes first in the condition, so the CID is marked even when its
        // index is then refused.
        if (!parsed.insert({unit->RouteKey().calIndex, sx}).second ||
            rx->m_rxAttrIdx >= baseBounds.size()) {
            continue;
        }
        // The call stands left of `||` on purpose: once outOfWindow is true, the reverse order
        // would skip the remaining units, and their tables and log lines would be missing.
        outOfWindow = ParseRxPowerOffsetByCid(*rx, (sx ? sxBounds : baseBounds)[rx->m_rxAttrIdx]) ||
                      outOfWindow;
    }
    // Thrown after the loop, so the log already shows every offending entry when the run stops.
    // ParseRxPowerOffsetByCid has put the error into the status copied here.
    if (outOfWindow) {
        throw CQuorErrorStatus(*m_pErrorStatus);
    }
}

// Applies the configured offsets to a copy of the attribute's powers and stores the copy for this
// CID if at least one step has an offset. Returns true if a shifted power was refused. The
// attribute's own powers stay unchanged, because other CIDs with the same eLNA pair use them too.
bool CCalibrationUnit::ParseRxPowerOffsetByCid(const CRxCalibrationUnit& unit,
                                               const PerPowerMode<RxDlPowerBound>& bounds) {
    const CalUnitRouteKey& key = unit.RouteKey();
    const bool sx = key.type == CAL_DATA_RX_TYPE1_ANCHOR || key.type == CAL_DATA_RX_TYPE2_ANCHOR ||
                    key.type == CAL_DATA_RX_LMHB || key.type == CAL_DATA_RX_CB;
    RxAttribute& attr = m_rxAttributes[unit.m_rxAttrIdx];
    // Just the RXM gains are consulted: the nv index and gear name of the RXM step select the
    // offset, while the power being shifted applies to the step as a whole.
    const PerPowerMode<ScGainStep>& gains = sx ? attr.m_anchorGain : attr.m_baseGain;
    PerPowerMode<int16_t> copy = sx ? attr.m_anchorDlPower : attr.m_baseDlPower;
    RxPowerOffsetSettings settings(m_handle.GetCfg(), m_ratIndex, key.band, key.calIndex);
    // Read once, since it is the same for each step of the CID, and handed to every gear lookup
    // below.
    const double cidValue = settings.CidOffset(m_pErrorStatus);
    bool result = false;
    bool any = false;
    for (uint32_t mode = 0; mode < gains.size() && mode < copy.size(); ++mode) {
        for (size_t s = 0; s < gains[mode].size() && s < copy[mode].size(); ++s) {
            const ScGainStep& step = gains[mode][s];
            // Steps outside the nv rows keep the phone's default power and do not appear in the
            // log.
            if (step.nvIdx >= kRxPathLossRows) {
                continue;
            }
            const std::string gear = GearName(step);
            // The offset is converted to the 1/32 units of the power table: 16 stands for 0.5 dB
            // and turns a power of -1760 (-55.0) into -1744 (-54.5).
            const int32_t offset = DlPowerOffset(
                settings.GearOffset(RxPowerModeName(mode), gear, cidValue, m_pErrorStatus));
            if (offset == 0) {
                continue;
            }
            // The heading is written at the first real offset, so a CID without offsets leaves no
            // trace in the log. The same flag later decides whether the table is stored.
            if (!any) {
                LogNoHeader(m_logHandle, "RAT:%s, Band:%d, CID:%d, Type:%10s", RatName(), key.band,
                            key.calIndex, sx ? "Sx Offset" : "Base");
                LogNoHeader(m_logHandle, "%10s, %16s, %21s, %21s, %17s, %17s, %17s", "PowerMode",
                            "GearName", "DefaultPower", "PowerOffset", "Power", "LowerBound",
                            "UpperBound");
                any = true;
            }
            const int16_t old = copy[mode][s];
            // Falls back to a default-constructed bound if the two tables do not reach as far as
            // the gains, which keeps the lookup within range.
            const RxDlPowerBound bound = mode < bounds.size() && s < bounds[mode].size()
                                             ? bounds[mode][s]
                                             : RxDlPowerBound{};
            int16_t shifted = old;
            std::string message;
            // A refused shift leaves the phone's default in the copy and records the section and
            // keyword to correct. The loop goes on, so one run reports all wrong entries of the
            // CID.
            if (!ShiftDlPower(old, offset, bound, &shifted)) {
                result = true;
                const std::string named = settings.NamedKey(RxPowerModeName(mode), gear);
                message = "Invalid Value!! Keyword: \"" + named + "\"";
                m_pErrorStatus->SetError(
                    1002,
                    ("Section: [" + settings.Section() + "], Keyword: \"" + named + "\"").c_str());
            } else {
                copy[mode][s] = shifted;
            }
            // Added in 32 bits so that the log can show the requested power even when it was
            // refused or would not fit into 16 bits.
            const int32_t shown = static_cast<int32_t>(old) + offset;
            LogNoHeader(m_logHandle,
                        "%10s, %16s, %10d (%8.3f), %10d (%8.3f), %6d (%8.3f), %6d (%8.3f), %6d "
                        "(%8.3f)       %s",
                        RxPowerModeName(mode), gear.c_str(), old, old * 0.03125, offset,
                        offset * 0.03125, shown, shown * 0.03125, bound.lower,
                        bound.lower * 0.03125, bound.upper, bound.upper * 0.03125, message.c_str());
        }
    }
    // Without an entry for the CID the power list getters use the attribute's default list, so
    // storing an unchanged copy would serve no purpose.
    if (any) {
        (sx ? attr.m_anchorDlPowerByCid : attr.m_baseDlPowerByCid)[key.calIndex] = copy;
    }
    return result;
}

// Gives access to an attribute or ends in Fail, which does not return, so callers can use the
// reference without checking. The reference holds until the attribute list grows.
RxAttribute& CCalibrationUnit::CheckedRxAttribute(uint16_t attrIdx) {
    if (attrIdx >= m_rxAttributes.size()) {
        Fail(3000, ErrorDetailIndexOutOfRange("attrIdx"));
    }
    return m_rxAttributes[attrIdx];
}

GbgAttribute& CCalibrationUnit::CheckedGbgAttribute(uint16_t gbgIdx) {
    if (gbgIdx >= m_gbgAttributes.size()) {
        // The error detail names the index attrIdx for type 2 as well, so the message alone does
        // not tell the two attribute lists apart.
        Fail(3000, ErrorDetailIndexOutOfRange("attrIdx"));
    }
    return m_gbgAttributes[gbgIdx];
}

// Returns a reference into the caller's table, not a copy, so the table must outlive its use. It
// also fails for a table that was not set up for the current generation, since such a table has no
// modes.
template <typename T>
const std::vector<T>& CCalibrationUnit::CheckedMode(const PerPowerMode<T>& table,
                                                    uint32_t rxPowerMode) {
    if (rxPowerMode >= table.size()) {
        Fail(3000, ErrorDetailIndexOutOfRange("rxPowerMode"));
    }
    return table[rxPowerMode];
}

// DlPowerByStep checks its step against this count and then indexes the list from
// GetRxAttributeList. Both are virtual, so a class that overrides one has to keep the two in
// agreement.
uint32_t CCalibrationUnit::GetScGainStepCount(bool anchor, const uint16_t& rxPowerMode,
                                              uint16_t attrIdx) {
    return anchor ? GetScAnchorGainStepCount(rxPowerMode, attrIdx)
                  : GetScBaseGainStepCount(rxPowerMode, attrIdx);
}

void CCalibrationUnit::GetRxAttributeList(std::vector<int16_t>* list, bool anchor,
                                          const uint16_t& rxPowerMode, uint16_t cid,
                                          uint16_t attrIdx) {
    if (anchor) {
        GetScAnchorDlPowerList(list, rxPowerMode, cid, attrIdx);
    } else {
        GetScBaseDlPowerList(list, rxPowerMode, cid, attrIdx);
    }
}

// The step numbers are the same for all CIDs of an attribute, as offsets change powers and not
// steps. That is why there is no CID parameter here, unlike in GetRxAttributeList.
void CCalibrationUnit::GetRxAttributeStepList(std::vector<uint16_t>* list, bool anchor,
                                              const uint16_t& rxPowerMode, uint16_t attrIdx) {
    const RxAttribute& attr = CheckedRxAttribute(attrIdx);
    *list = CheckedMode(anchor ? attr.m_anchorUsedStep : attr.m_baseUsedStep, rxPowerMode);
}

// Counts the attribute's default powers. A per-CID list is a shifted copy of them and has the same
// length, so the count holds for every CID.
uint32_t CCalibrationUnit::GetScBaseGainStepCount(const uint16_t& rxPowerMode, uint16_t attrIdx) {
    return static_cast<uint32_t>(
        CheckedMode(CheckedRxAttribute(attrIdx).m_baseDlPower, rxPowerMode).size());
}

uint32_t CCalibrationUnit::GetScAnchorGainStepCount(const uint16_t& rxPowerMode, uint16_t attrIdx) {
    return static_cast<uint32_t>(
        CheckedMode(CheckedRxAttribute(attrIdx).m_anchorDlPower, rxPowerMode).size());
}

uint32_t CCalibrationUnit::GetGbgBaseGainStepCount(const uint16_t& rxPowerMode, uint16_t gbgIdx) {
    return static_cast<uint32_t>(
        CheckedMode(CheckedGbgAttribute(gbgIdx).m_baseDlPower, rxPowerMode).size());
}

uint32_t CCalibrationUnit::GetGbgAnchorGainStepCount(const uint16_t& rxPowerMode, uint16_t gbgIdx) {
    return static_cast<uint32_t>(
        CheckedMode(CheckedGbgAttribute(gbgIdx).m_anchorDlPower, rxPowerMode).size());
}

void CCalibrationUnit::GetScBaseDlPowerList(std::vector<int16_t>* list, const uint16_t& rxPowerMode,
                                            uint16_t cid, uint16_t attrIdx) {
    const RxAttribute& attr = CheckedRxAttribute(attrIdx);
    // Called for its check alone. It rejects a bad power mode in the same way whether or not the
    // CID has its own list, and it makes the unchecked indexing of the default list below valid.
    CheckedMode(attr.m_baseDlPower, rxPowerMode);
    const auto byCid = attr.m_baseDlPowerByCid.find(cid);
    *list = byCid != attr.m_baseDlPowerByCid.end() ? CheckedMode(byCid->second, rxPowerMode)
                                                   : attr.m_baseDlPower[rxPowerMode];
}

void CCalibrationUnit::GetScAnchorDlPowerList(std::vector<int16_t>* list,
                                              const uint16_t& rxPowerMode, uint16_t cid,
                                              uint16_t attrIdx) {
    const RxAttribute& attr = CheckedRxAttribute(attrIdx);
    // As in the base form, this validates the mode before the default list is indexed directly.
    CheckedMode(attr.m_anchorDlPower, rxPowerMode);
    const auto byCid = attr.m_anchorDlPowerByCid.find(cid);
    *list = byCid != attr.m_anchorDlPowerByCid.end() ? CheckedMode(byCid->second, rxPowerMode)
                                                     : attr.m_anchorDlPower[rxPowerMode];
}

int16_t CCalibrationUnit::GetScBaseDlPowerByStep(uint32_t rxPowerMode, uint8_t step, uint16_t cid,
                                                 uint16_t attrIdx) {
    return DlPowerByStep(false, rxPowerMode, step, cid, attrIdx);
}

int16_t CCalibrationUnit::GetScAnchorDlPowerByStep(uint32_t rxPowerMode, uint8_t step, uint16_t cid,
                                                   uint16_t attrIdx) {
    return DlPowerByStep(true, rxPowerMode, step, cid, attrIdx);
}

// Fetches the whole list for one value, so a caller that walks over all steps does less work with
// the list getter.
int16_t CCalibrationUnit::DlPowerByStep(bool anchor, uint32_t rxPowerMode, uint8_t step,
                                        uint16_t cid, uint16_t attrIdx) {
    // The list getters take a 16-bit mode. Clamping keeps an oversized mode invalid: 0x10001
    // becomes 0xFFFF and is rejected, whereas a plain cast would turn it into 1 and return LPM
    // data.
    const uint16_t mode = static_cast<uint16_t>(std::min<uint32_t>(rxPowerMode, 0xFFFF));
    if (step >= GetScGainStepCount(anchor, mode, attrIdx)) {
        Fail(3000, ErrorDetailIndexOutOfRange("rxStepIndex"));
    }
    std::vector<int16_t> list;
    GetRxAttributeList(&list, anchor, mode, cid, attrIdx);
    return list[step];
}

ScGainStep CCalibrationUnit::GetScBaseGainByStep(uint32_t rxPowerMode, uint8_t step,
                                                 uint16_t attrIdx, bool isRxm) {
    const RxAttribute& attr = CheckedRxAttribute(attrIdx);
    // InitRxAttributeV9 fills the RXD tables and InitRxAttributeV8 does not, so isRxm has to be
    // true for a generation-6 attribute.
    const auto& steps = CheckedMode(isRxm ? attr.m_baseGain : attr.m_baseGainRxd, rxPowerMode);
    return StepAt(steps, step, "QUORCalibrationLibrary::CCalibrationUnit::GetScBaseGainByStep",
                  [this](const std::string& detail) { Fail(3000, detail); });
}

ScGainStep CCalibrationUnit::GetScAnchorGainByStep(uint32_t rxPowerMode, uint8_t step,
                                                   uint16_t attrIdx, bool isRxm) {
    const RxAttribute& attr = CheckedRxAttribute(attrIdx);
    // For generation 7 these are the SX offset steps, for generation 6 the gains copied from the
    // base steps that the anchors name.
    const auto& steps = CheckedMode(isRxm ? attr.m_anchorGain : attr.m_anchorGainRxd, rxPowerMode);
    return StepAt(steps, step, "QUORCalibrationLibrary::CCalibrationUnit::GetScAnchorGainByStep",
                  [this](const std::string& detail) { Fail(3000, detail); });
}

GbgGainStep CCalibrationUnit::GetGbgBaseGainByStep(uint32_t rxPowerMode, uint8_t step,
                                                   uint16_t gbgIdx) {
    const auto& steps = CheckedMode(CheckedGbgAttribute(gbgIdx).m_baseGain, rxPowerMode);
    return StepAt(steps, step, "QUORCalibrationLibrary::CCalibrationUnit::GetGbgBaseGainByStep",
                  [this](const std::string& detail) { Fail(3000, detail); });
}

void CCalibrationUnit::GetScBaseUsedStepList(std::vector<uint16_t>* list,
                                             const uint16_t& rxPowerMode, uint16_t attrIdx) {
    GetRxAttributeStepList(list, false, rxPowerMode, attrIdx);
}

void CCalibrationUnit::GetScAnchorUsedStepList(std::vector<uint16_t>* list,
                                               const uint16_t& rxPowerMode, uint16_t attrIdx) {
    GetRxAttributeStepList(list, true, rxPowerMode, attrIdx);
}

void CCalibrationUnit::GetGbgBaseDlPowerList(std::vector<int16_t>* list,
                                             const uint16_t& rxPowerMode, uint16_t gbgIdx) {
    *list = CheckedMode(CheckedGbgAttribute(gbgIdx).m_baseDlPower, rxPowerMode);
}

void CCalibrationUnit::GetGbgAnchorDlPowerList(std::vector<int16_t>* list,
                                               const uint16_t& rxPowerMode, uint16_t gbgIdx) {
    *list = CheckedMode(CheckedGbgAttribute(gbgIdx).m_anchorDlPower, rxPowerMode);
}

void CCalibrationUnit::GetGbgBaseUsedStepList(std::vector<uint16_t>* list,
                                              const uint16_t& rxPowerMode, uint16_t gbgIdx) {
    *list = CheckedMode(CheckedGbgAttribute(gbgIdx).m_baseUsedStep, rxPowerMode);
}

void CCalibrationUnit::GetGbgAnchorUsedStepList(std::vector<uint16_t>* list,
                                                const uint16_t& rxPowerMode, uint16_t gbgIdx) {
    *list = CheckedMode(CheckedGbgAttribute(gbgIdx).m_anchorUsedStep, rxPowerMode);
}

// Unlike the type-1 form there is no CID parameter, because configured offsets are kept for type-1
// attributes and not for type 2.
int16_t CCalibrationUnit::GetGbgBaseDlPowerByStep(uint32_t rxPowerMode, uint8_t step) {
    const auto& powers = CheckedMode(CheckedGbgAttribute(0).m_baseDlPower, rxPowerMode);
    if (step >= powers.size()) {
        Fail(3000, ErrorDetailIndexOutOfRange("rxStepIndex"));
    }
    return powers[step];
}

int16_t CCalibrationUnit::GetGbgAnchorDlPowerByStep(uint32_t rxPowerMode, uint8_t step) {
    const auto& powers = CheckedMode(CheckedGbgAttribute(0).m_anchorDlPower, rxPowerMode);
    if (step >= powers.size()) {
        Fail(3000, ErrorDetailIndexOutOfRange("rxStepIndex"));
    }
    return powers[step];
}

GbgGainStep CCalibrationUnit::GetGbgAnchorGainByStep(uint32_t rxPowerMode, uint8_t step,
                                                     uint16_t gbgIdx) {
    const auto& steps = CheckedMode(CheckedGbgAttribute(gbgIdx).m_anchorGain, rxPowerMode);
    return StepAt(steps, step, "QUORCalibrationLibrary::CCalibrationUnit::GetGbgAnchorGainByStep",
                  [this](const std::string& detail) { Fail(3000, detail); });
}

// The step counts within the derived list, not among the base steps: 0 is the first LPM
// combination found to be used but not calibrated. InitRxAttributeV8 fills the list and
// InitRxAttributeV9 does not.
ScGainStep CCalibrationUnit::GetScLpmCalcGainByStep(uint8_t step, uint16_t attrIdx) {
    const auto& steps = CheckedRxAttribute(attrIdx).m_lpmDerivedGain;
    return StepAt(steps, step, "QUORCalibrationLibrary::CCalibrationUnit::GetScLpmCalcGainByStep",
                  [this](const std::string& detail) { Fail(3000, detail); });
}

GbgGainStep CCalibrationUnit::GetGbgLpmCalcGainByStep(uint8_t step, uint16_t gbgIdx) {
    const auto& steps = CheckedGbgAttribute(gbgIdx).m_lpmDerivedGain;
    return StepAt(steps, step, "QUORCalibrationLibrary::CCalibrationUnit::GetGbgLpmCalcGainByStep",
                  [this](const std::string& detail) { Fail(3000, detail); });
}

namespace {

// The gain-name entry at a position of a power mode's table; null outside it.
template <typename Attribute>
const RxGainNameInfo* NameAt(const std::vector<Attribute>& records, uint16_t attrIdx,
                             uint32_t rxPowerMode, uint8_t position) {
    // Returns null instead of failing, since the callers are const queries for which an unknown
    // index is an ordinary answer. This also covers a type-2 query when no type-2 attribute was
    // set up.
    if (attrIdx >= records.size() || rxPowerMode >= records[attrIdx].m_gainNameInfo.size()) {
        return nullptr;
    }
    const auto& names = records[attrIdx].m_gainNameInfo[rxPowerMode];
    // The pointer leads into the attribute's own table and must not be kept beyond a new
    // initialisation.
    return position < names.size() ? &names[position] : nullptr;
}

template <typename Step, typename Attribute, typename Match>
bool AnyStep(const std::vector<Attribute>& records, uint16_t attrIdx, uint32_t rxPowerMode,
             PerPowerMode<Step> Attribute::*table, Match match) {
    // The member pointer picks the table, so one set of range checks serves type 1 and type 2 as
    // well as base and anchor. An index outside the table gives false, in contrast to the getters,
    // which fail.
    if (attrIdx >= records.size() || rxPowerMode >= (records[attrIdx].*table).size()) {
        return false;
    }
    const auto& steps = (records[attrIdx].*table)[rxPowerMode];
    return std::any_of(steps.begin(), steps.end(), match);
}

}  // namespace

// Looks the combination up in the gain-name table instead of searching the steps. eLNA 7 with both
// iLNA values at 2 gives (7 * 3 + 2) * 3 + 2 = 71, the last of the 72 entries. The iLNA values
// have to lie between 0 and 2 for the position to belong to one combination.
bool CCalibrationUnit::IsGbgBaseGainCalibrated(const uint32_t& rxPowerMode, const uint8_t& eLna,
                                               const uint8_t& i0Lna, const uint8_t& i1Lna,
                                               uint16_t gbgIdx) const {
    const RxGainNameInfo* info = NameAt(m_gbgAttributes, gbgIdx, rxPowerMode,
                                        static_cast<uint8_t>((eLna * 3 + i0Lna) * 3 + i1Lna));
    return info != nullptr && info->used != 0;
}

// Uses the type-1 position eLNA * 3 + iLNA. The outputs are written for unused entries too, so a
// caller that cares about the used flag has to ask IsScBaseGainCalibrated.
void CCalibrationUnit::GetScGainNameIdx(const uint32_t& rxPowerMode, uint8_t eLna, uint8_t iLna,
                                        uint8_t* eName, uint8_t* iName, uint16_t attrIdx) const {
    if (const RxGainNameInfo* info =
            NameAt(m_rxAttributes, attrIdx, rxPowerMode, static_cast<uint8_t>(eLna * 3 + iLna))) {
        *eName = info->name[0];
        *iName = info->name[1];
    }
}

void CCalibrationUnit::GetGbgGainNameIdx(const uint32_t& rxPowerMode, uint8_t eLna, uint8_t i0Lna,
                                         uint8_t i1Lna, uint8_t* eName, uint8_t* i0Name,
                                         uint8_t* i1Name, uint16_t gbgIdx) const {
    if (const RxGainNameInfo* info = NameAt(m_gbgAttributes, gbgIdx, rxPowerMode,
                                            static_cast<uint8_t>((eLna * 3 + i0Lna) * 3 + i1Lna))) {
        *eName = info->name[0];
        *i0Name = info->name[1];
        *i1Name = info->name[2];
    }
}

// Anchors have no name table of their own, so the gains of the anchor steps are searched. The
// arguments are therefore compared with the gain values of a step and are not turned into a table
// position.
bool CCalibrationUnit::IsScAnchorGainCalibrated(const uint32_t& rxPowerMode, const uint8_t& eLna,
                                                const uint8_t& iLna, uint16_t attrIdx) const {
    return AnyStep(m_rxAttributes, attrIdx, rxPowerMode, &RxAttribute::m_anchorGain,
                   [&](const ScGainStep& s) { return s.b0 == eLna && s.b1 == iLna; });
}

bool CCalibrationUnit::IsGbgAnchorGainCalibrated(const uint32_t& rxPowerMode, const uint8_t& eLna,
                                                 const uint8_t& i0Lna, const uint8_t& i1Lna,
                                                 uint16_t gbgIdx) const {
    return AnyStep(m_gbgAttributes, gbgIdx, rxPowerMode, &GbgAttribute::m_anchorGain,
                   [&](const GbgGainStep& s) {
                       return s.eLna == eLna && s.i0Lna == i0Lna && s.i1Lna == i1Lna;
                   });
}

// Answers the four RXM/RXD and base/anchor questions by choosing the table and comparing nv
// indexes. Generation-6 steps are stored with an nv index of 0, so the answer carries information
// for generation 7 only.
bool CCalibrationUnit::IsNvIdxCalibrated(bool anchor, bool rxm, const uint32_t& rxPowerMode,
                                         const uint8_t& nvIdx, uint16_t attrIdx) const {
    auto table = anchor ? (rxm ? &RxAttribute::m_anchorGain : &RxAttribute::m_anchorGainRxd)
                        : (rxm ? &RxAttribute::m_baseGain : &RxAttribute::m_baseGainRxd);
    return AnyStep(m_rxAttributes, attrIdx, rxPowerMode, table,
                   [&](const ScGainStep& s) { return s.nvIdx == nvIdx; });
}

bool CCalibrationUnit::IsRxmBaseNvIdxCalibrated(const uint32_t& rxPowerMode, const uint8_t& nvIdx,
                                                uint16_t attrIdx) const {
    return IsNvIdxCalibrated(false, true, rxPowerMode, nvIdx, attrIdx);
}

bool CCalibrationUnit::IsRxdBaseNvIdxCalibrated(const uint32_t& rxPowerMode, const uint8_t& nvIdx,
                                                uint16_t attrIdx) const {
    return IsNvIdxCalibrated(false, false, rxPowerMode, nvIdx, attrIdx);
}

bool CCalibrationUnit::IsRxmAnchorNvIdxCalibrated(const uint32_t& rxPowerMode, const uint8_t& nvIdx,
                                                  uint16_t attrIdx) const {
    return IsNvIdxCalibrated(true, true, rxPowerMode, nvIdx, attrIdx);
}

bool CCalibrationUnit::IsRxdAnchorNvIdxCalibrated(const uint32_t& rxPowerMode, const uint8_t& nvIdx,
                                                  uint16_t attrIdx) const {
    return IsNvIdxCalibrated(true, false, rxPowerMode, nvIdx, attrIdx);
}

// Translates name indexes, such as those from GetScGainNameIdx, into text. It ends in Fail for
// unknown indexes, whereas the index lookup leaves its outputs alone, so the result of a lookup
// that found nothing should not be passed on.
void CCalibrationUnit::GetScGainName(uint8_t elnaGainNameIdx, uint8_t ilnaGainNameIdx,
                                     std::string* eName, std::string* iName) {
    if (!ScGainNameV8(elnaGainNameIdx, ilnaGainNameIdx, eName, iName)) {
        Fail(3000, ErrorDetailIndexOutOfRange("elnaGainNameIdx or ilnaGainNameIdx"));
    }
}

void CCalibrationUnit::GetGbgGainName(uint8_t elna, uint8_t ilnaP0, uint8_t ilnaP1,
                                      std::string* eName, std::string* i0Name,
                                      std::string* i1Name) {
    if (!GbgGainNameV8(elna, ilnaP0, ilnaP1, eName, i0Name, i1Name)) {
        Fail(3000, ErrorDetailIndexOutOfRange(
                       "elnaGainNameIdx or ilnaP0GainNameIdx or ilnaP1GainNameIdx"));
    }
}

// Zero means that no TAS gain set ended in this attribute's eLNA pair, which is a regular case; an
// attribute index outside the list ends in Fail instead.
uint32_t CCalibrationUnit::GetTasRxStepCount(uint16_t attrIdx) {
    return static_cast<uint32_t>(CheckedRxAttribute(attrIdx).m_tasRxStep.size());
}

bool CCalibrationUnit::IsScBaseGainCalibrated(const uint32_t& rxPowerMode, const uint8_t& eLna,
                                              const uint8_t& iLna, uint16_t attrIdx) const {
    if (attrIdx >= m_rxAttributes.size() ||
        rxPowerMode >= m_rxAttributes[attrIdx].m_gainNameInfo.size()) {
        return false;
    }
    const auto& names = m_rxAttributes[attrIdx].m_gainNameInfo[rxPowerMode];
    // The same position rule as when the table was filled: eLNA 8 with iLNA 2 gives 26, the last
    // of the 27 generation-6 entries. The iLNA index has to stay between 0 and 2, because 3 would
    // address the entry of the next eLNA index.
    const uint8_t position = static_cast<uint8_t>(eLna * 3 + iLna);
    return position < names.size() && names[position].used != 0;
}

// Selects the attribute list by data type, so attrIdx is a type-1 index in one case and a type-2
// index in the other. Other data types and indexes outside the lists give 0, which makes a loop
// over the names run zero times. A nonzero isIlna asks for the iLNA count.
uint32_t CCalibrationUnit::GetGainNameCountByType(const uint32_t& calDataType,
                                                  const uint32_t& isIlna, uint16_t attrIdx) const {
    if (calDataType == CAL_DATA_RX_TYPE1 || calDataType == CAL_DATA_RX_TYPE1_ANCHOR ||
        calDataType == CAL_DATA_RX_LMHB || calDataType == CAL_DATA_RX_CB) {
        if (attrIdx >= m_rxAttributes.size()) {
            return 0;
        }
        const RxAttribute& a = m_rxAttributes[attrIdx];
        return isIlna != 0 ? a.m_ilnaGainNameCount : a.m_elnaGainNameCount;
    }
    if (calDataType == CAL_DATA_RX_TYPE2 || calDataType == CAL_DATA_RX_TYPE2_ANCHOR) {
        if (attrIdx >= m_gbgAttributes.size()) {
            return 0;
        }
        const GbgAttribute& a = m_gbgAttributes[attrIdx];
        return isIlna != 0 ? a.m_ilnaGainNameCount : a.m_elnaGainNameCount;
    }
    return 0;
}

void CCalibrationUnit::GetTxPdGearExtensionCalInfoV9r(std::vector<int16_t>* first,
                                                      std::vector<int16_t>* second) {
    const std::string name =
        "QUORCalibrationLibrary::CCalibrationUnit::GetTxPdGearExtensionCalInfoV9r";
    Log(m_logHandle, "%s()", name.c_str());
    // Returns without touching either list, so a caller that has to recognise a phone without the
    // extension must pass them in empty.
    if (!HasPdGearExtension() || !m_pUeTxInfo) {
        return;
    }
    std::vector<uint16_t> a;
    std::vector<uint16_t> b;
    if (!m_pUeTxInfo->GetTxPdExtensionPrf(&a, &b)) {
        LogError(m_logHandle, "%s() Unexcepted error to GetTxPdExtensionPrf, failed", name.c_str());
        Fail(4005, name);
    }
    // Replaces the old content of the target and reads the agent's unsigned words as signed
    // values, so 0xFFF0 becomes -16.
    const auto toPrf = [](const std::vector<uint16_t>& from, std::vector<int16_t>* to) {
        to->clear();
        for (const uint16_t value : from) {
            to->push_back(static_cast<int16_t>(value));
        }
    };
    toPrf(a, first);
    toPrf(b, second);
}

}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {

// Depends on the map InitRxAttributeV9 fills while it links units to attributes. When it returns
// false, attrIdx is left as the caller set it.
bool CCalibrationUnit::GetAttributeIndexByCalIdx(uint16_t calIdx, uint16_t* attrIdx) const {
    const auto it = m_gainInfoIdxByCid.find(calIdx);
    if (it == m_gainInfoIdxByCid.end()) {
        return false;
    }
    *attrIdx = it->second;
    return true;
}

// Translates the check's terms into those of the tables: an offset unit looks in the anchor
// tables, and the diversity path is RXD, hence the negation.
bool CCalibrationUnit::IsScGainStepCalibratedV9(bool offsetUnit, bool diversity,
                                                uint32_t rxPowerMode, uint8_t nvIdx,
                                                uint16_t attrIdx) const {
    return IsNvIdxCalibrated(offsetUnit, !diversity, rxPowerMode, nvIdx, attrIdx);
}

// Without the mapping both outputs stay as they were, so the return value has to be checked before
// they are used.
bool CCalibrationUnit::GetDefaultRxCarkits(uint16_t verifyIdx, uint8_t* rxm, uint8_t* rxd) const {
    if (m_pCarkitMapping == nullptr) {
        return false;
    }
    *rxm = m_pCarkitMapping->GetRxmCarkitByIndex(verifyIdx);
    *rxd = m_pCarkitMapping->GetRxdCarkitByIndex(verifyIdx);
    return true;
}

}  // namespace QUORCalibrationLibrary
