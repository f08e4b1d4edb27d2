// The delegator's frequency settings: the central frequencies of Tx and Rx LMHB routes, the
// fixed CB frequency pairs and the calibration-frequency masks.

#include <algorithm>
#include <cmath>

#include "fhc/calibration_delegator.h"
#include "fhc/fhc_config_rows.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "target/cfg_key_text.h"

namespace QUORCalibrationLibrary {

// Two chained look-ups under the one "LTE Common" section, which serves whichever word RatWord()
// gives. The band-wide value is read first and then handed over as the default of the CID key, so
// the more specific key wins. With a fallback of 1950, a band value of 1940 and no CID value, the
// result is 1940; with neither key set it is 1950.
uint32_t CCalibrationDelegator::ReadCentralFreq(const ConfigRow& lteRow, uint16_t band,
                                                uint16_t calIdx, uint32_t fallback) {
    const std::string section = Section("LTE Common");
    const ConfigRow row = InSection(lteRow, section.c_str());
    const std::string bandName = std::string(RatWord()) + "_" + BandPrefix() + std::to_string(band);
    const std::string cidName = bandName + "_CID" + std::to_string(calIdx);
    ConfigReader reader = Reader();
    const int32_t bandValue = reader.Integer(row, bandName.c_str(), static_cast<int32_t>(fallback));
    return static_cast<uint32_t>(reader.Integer(row, cidName.c_str(), bandValue));
}

// Fills the two central-frequency maps that GetTxCentralFreq and GetRxCentralFreq search, so it
// has to run before them. Units sharing band and calIndex share an entry, and the last one in
// m_unitList decides its value.
void CCalibrationDelegator::ParseCentralFreqInfo() {
    Wrapped("ParseCentralFreqInfo", "%s() %s", "Parse up link central channel failed", true, [&] {
        Log(m_handleId, "CCalibrationDelegator::ParseCentralFreqInfo ()");
        // Only 0 and 1 pass; the check stands before the loop so that no entry is written for a
        // bad value.
        if (m_rat > 1) {
            LogError(m_handleId, "RAT parameter error m_rat(%d) is over 1",
                     static_cast<int>(m_rat));
            Raise(3000, Qualified("ParseCentralFreqInfo"));
        }
        for (const CBasicCalibrationUnit* unit : m_unitList) {
            const CalUnitRouteKey& key = unit->RouteKey();
            // The middle of the route's range serves when the configuration names no frequency.
            // Adding as doubles keeps the sum from wrapping, and trunc drops a half: 1920 and 1981
            // give 1950.5, stored as 1950.
            const auto mid =
                static_cast<uint32_t>(std::trunc((static_cast<double>(key.lowerFrequency) +
                                                  static_cast<double>(key.upperFrequency)) /
                                                 2.0));
            const std::pair<uint16_t, uint16_t> at{key.band, key.calIndex};
            // Plain, multi-coupler and TAS Tx units share the Tx map. On the Rx side only LMHB
            // units get an entry; other types are passed over and their look-ups answer 0.
            if (key.type == CAL_DATA_TX || key.type == CAL_DATA_TX_MULTI_COUPLER ||
                key.type == CAL_DATA_TAS_TX) {
                m_txCentralFreq[at] =
                    ReadCentralFreq(fhc_rows::kTxCentralFreq, key.band, key.calIndex, mid);
            } else if (key.type == CAL_DATA_RX_LMHB) {
                m_rxCentralFreq[at] =
                    ReadCentralFreq(fhc_rows::kRxCentralFreq, key.band, key.calIndex, mid);
            }
        }
    });
}

// Answers 0 when no Tx unit was parsed for the pair, so callers must read 0 as "no entry" and not
// as a frequency.
uint32_t CCalibrationDelegator::GetTxCentralFreq(uint16_t band, uint16_t calIndex) const {
    const auto it = m_txCentralFreq.find({band, calIndex});
    return it != m_txCentralFreq.end() ? it->second : 0;
}

uint32_t CCalibrationDelegator::GetRxCentralFreq(uint16_t band, uint16_t calIndex) const {
    const auto it = m_rxCentralFreq.find({band, calIndex});
    return it != m_rxCentralFreq.end() ? it->second : 0;
}

// On false the outputs are left untouched, so the caller must test the result before using them.
// Both pointers must be valid whenever the band has a pair.
bool CCalibrationDelegator::GetRxCbFrequency(uint16_t band, uint32_t* first,
                                             uint32_t* second) const {
    const auto it = m_rxCbFrequency.find(band);
    if (it == m_rxCbFrequency.end()) {
        return false;
    }
    *first = it->second.first;
    *second = it->second.second;
    return true;
}

namespace {

// Used both as the count asked of the reader and as the length of the default text, which keeps
// the two in step.
constexpr size_t kMaskEntries = 64;
// A Tx or Type1 Rx mask as read: key, length, entries.
constexpr const char* kMaskLine = "%s (len=%d): %s ";

// Builds the default mask text "1,1,...,1," with a comma after the last entry too. As a default it
// selects every frequency, so an unset mask restricts nothing.
std::string AllOnes() {
    std::string text;
    for (size_t i = 0; i < kMaskEntries; ++i) {
        text += "1,";
    }
    return text;
}

}  // namespace

// Reads one mask for both Tx and Rx keys. A null logFormat keeps it silent, for callers that log
// themselves; any other format must take a string, an int and a string, in that order.
std::vector<int8_t> CCalibrationDelegator::ReadMask(const ConfigRow& row, const std::string& key,
                                                    const char* logFormat) {
    const ConfigRow keyed = WithKey(row, key.c_str());
    const std::vector<int32_t> values =
        Reader().IntegerList(keyed, nullptr, kMaskEntries, AllOnes().c_str());
    // Each number keeps its low byte: 257 and 200 (-56) select a frequency as 1 does, 256
    // (0) leaves it out.
    std::vector<int8_t> mask;
    for (const int32_t value : values) {
        mask.push_back(static_cast<int8_t>(static_cast<uint8_t>(value & 0xFF)));
    }
    if (logFormat != nullptr) {
        Log(m_handleId, logFormat, key.c_str(), static_cast<int>(mask.size()),
            JoinToString(mask, ", ").c_str());
    }
    return mask;
}

// Gives each Tx, TAS Tx, Type1 Rx and TAS Rx unit its frequency mask; other types are skipped. The
// map keys built here must match the ones GetTxCalFrequencyIdx and GetRxCalFrequencyIdx search
// with.
void CCalibrationDelegator::ParseCalFreqIndex() {
    Wrapped("ParseCalFreqIndex", "%s() %s", "%s() %s", false, [&] {
        Log(m_handleId, "CCalibrationDelegator::ParseCalFreqIndex(), m_unitList.size = %d",
            static_cast<int>(m_unitList.size()));
        m_rxCalFreqIdx.clear();
        const std::string fhcSection = Section("LTE FHC");
        const ConfigRow fhcRow = InSection(fhc_rows::kCalFrequencyMask, fhcSection.c_str());
        const ConfigRow tasRow = InSection(fhc_rows::kCalFrequencyMask, TasMaskSection());
        for (const CBasicCalibrationUnit* unit : m_unitList) {
            const CalUnitRouteKey& key = unit->RouteKey();
            // The bandwidth index exists only on the Tx unit class; for any other class the cast
            // gives null and index 0 is used in both the key name and the map key.
            const auto* tx = dynamic_cast<const CTxCalibrationUnit*>(unit);
            const uint8_t bwIdx = tx != nullptr ? tx->m_bwIdx : 0;
            const bool tasTx = key.type == CAL_DATA_TAS_TX;
            if (key.type == CAL_DATA_TX || tasTx) {
                // A Tx route is reached through one car kit; a unit without one is no route.
                if (key.carkits.empty()) {
                    // The code below indexes carkits[0], so it relies on Raise not returning.
                    Raise(3000, Qualified("ParseCalFreqIndex"));
                }
                // A TAS Tx mask is configured per car kit, a plain Tx mask is not. The map key
                // holds the car kit in both cases, so two plain Tx units differing only in car kit
                // read the same setting into two entries.
                const std::string name =
                    tasTx
                        ? CfgKeyText("%s_%s%d_CID%d_BW%d_carkit%d_TX_CAL_Frequency_Idx", RatWord(),
                                     BandPrefix(), key.band, key.calIndex, bwIdx, key.carkits[0])
                        : CfgKeyText("%s_%s%d_CID%d_BW%d_TX_CAL_Frequency_Idx", RatWord(),
                                     BandPrefix(), key.band, key.calIndex, bwIdx);
                m_txCalFreqIdx[{key.band, key.calIndex, bwIdx, key.carkits[0]}] =
                    ReadMask(tasTx ? tasRow : fhcRow, name, kMaskLine);
            } else if (key.type == CAL_DATA_RX_TYPE1) {
                const std::string name = CfgKeyText("%s_%s%d_CID%d_RX_CAL_Frequency_Idx", RatWord(),
                                                    BandPrefix(), key.band, key.calIndex);
                // The whole car kit list is part of the key and its order counts: {1, 2} and {2,
                // 1} are different entries.
                m_rxCalFreqIdx[{key.band, key.calIndex, key.carkits}] =
                    ReadMask(fhcRow, name, kMaskLine);
            } else if (key.type == CAL_DATA_TAS_RX) {
                MergeTasRxMask(*unit);
            }
        }
    });
}

// Builds the mask of a TAS Rx route from the lists of its RXM and RXD car kits, leaving out a side
// that uses its default car kit. Errors carry the name of ParseCalFreqIndex, the method that calls
// it.
void CCalibrationDelegator::MergeTasRxMask(const CBasicCalibrationUnit& unit) {
    const std::string qualified = Qualified("ParseCalFreqIndex");
    const CalUnitRouteKey& key = unit.RouteKey();
    // An RXM and an RXD car kit make a TAS Rx route.
    if (key.carkits.size() < 2) {
        Raise(3000, qualified);
    }
    const ConfigRow row = InSection(fhc_rows::kCalFrequencyMask, TasMaskSection());
    const uint8_t rxm = key.carkits[0];
    const uint8_t rxd = key.carkits[1];
    const std::string rxmName = CfgKeyText("%s_%s%d_CID%d_carkit%u_RXM_CAL_Frequency_Idx",
                                           RatWord(), BandPrefix(), key.band, key.calIndex, rxm);
    const std::string rxdName = CfgKeyText("%s_%s%d_CID%d_carkit%u_RXD_CAL_Frequency_Idx",
                                           RatWord(), BandPrefix(), key.band, key.calIndex, rxd);
    uint8_t defaults[2] = {};
    // The defaults are looked up by verifyIndex, whereas the keys and logs use calIndex. The null
    // test must come first, as it guards the call.
    if (m_pCalibrationUnit == nullptr ||
        !m_pCalibrationUnit->GetDefaultRxCarkits(key.verifyIndex, &defaults[0], &defaults[1])) {
        LogError(m_handleId, "%s() Failed to get default carkit, m_calIdx = %d", qualified.c_str(),
                 key.calIndex);
        Raise(3000, qualified);
    }
    // Each side is compared with its own default only. With defaults 1 and 2, car kits 3 and 2 use
    // the RXM list alone, 3 and 4 use both, and 1 and 2 use neither and end in the error below.
    // The single-Rx marker also rules its side out.
    const bool useRxm = rxm != defaults[0] && rxm != kCarkitSpecificRouteSingleRx;
    const bool useRxd = rxd != defaults[1] && rxd != kCarkitSpecificRouteSingleRx;
    if (!useRxm) {
        Log(m_handleId, "%s() Avoid to use Rxm default carkit %d cal freq list", qualified.c_str(),
            defaults[0]);
    }
    if (!useRxd) {
        Log(m_handleId, "%s() Avoid to use Rxd default carkit %d cal freq list", qualified.c_str(),
            defaults[1]);
    }
    std::vector<int8_t> mask;
    if (useRxm && useRxd) {
        const std::vector<int8_t> a = ReadMask(row, rxmName, nullptr);
        const std::vector<int8_t> b = ReadMask(row, rxdName, nullptr);
        // The result is as long as the longer list, and the shorter one counts as 0 past its end:
        // 1,0,0 and 0,0,1,1 merge to 1,0,1,1. Merged entries are only 0 or 1, while a single list
        // keeps its bytes as read.
        mask.resize(std::max(a.size(), b.size()));
        for (size_t i = 0; i < mask.size(); ++i) {
            const bool on = (i < a.size() && a[i] != 0) || (i < b.size() && b[i] != 0);
            mask[i] = on ? 1 : 0;
        }
        // ReadMask was silent for these two, so the configured text is logged here, before the
        // merged result.
        ConfigReader reader = Reader();
        Log(m_handleId, "%s (len=%d) %s", rxmName.c_str(), static_cast<int>(a.size()),
            reader.Raw(WithKey(row, rxmName.c_str()), nullptr, AllOnes().c_str()).c_str());
        Log(m_handleId, "%s (len=%d) %s", rxdName.c_str(), static_cast<int>(b.size()),
            reader.Raw(WithKey(row, rxdName.c_str()), nullptr, AllOnes().c_str()).c_str());
    } else if (useRxm || useRxd) {
        // One list alone is logged without the Tx lines' colon.
        mask = ReadMask(row, useRxm ? rxmName : rxdName, "%s (len=%d) %s ");
    } else {
        LogError(m_handleId, "%s() ERROR RX TAS carkit info. m_calIdx = %d, carkit = %s",
                 qualified.c_str(), key.calIndex, JoinToString(key.carkits, ", ").c_str());
        Raise(3000, qualified);
    }
    Log(m_handleId, "%s_%s%d_CID%d_carkit%u&%u_RX_CAL_Frequency_Idx (len=%d) %s", RatWord(),
        BandPrefix(), key.band, key.calIndex, rxm, rxd, static_cast<int>(mask.size()),
        JoinToString(mask, ", ").c_str());
    // Shares the map with the Type1 Rx masks, so GetRxCalFrequencyIdx serves both kinds.
    m_rxCalFreqIdx[{key.band, key.calIndex, key.carkits}] = mask;
}

// An empty result means no mask was parsed for this key, which differs from a mask of zeros. The
// carkit must be the first one of the unit's list, since that is what the parser stores under.
std::vector<int8_t> CCalibrationDelegator::GetTxCalFrequencyIdx(uint16_t band, uint16_t calIndex,
                                                                uint8_t bwIdx,
                                                                uint8_t carkit) const {
    const auto it = m_txCalFreqIdx.find({band, calIndex, bwIdx, carkit});
    return it != m_txCalFreqIdx.end() ? it->second : std::vector<int8_t>{};
}

// Needs the car kits in the order the unit's route key holds them; a reordered list finds nothing
// and gives an empty mask.
std::vector<int8_t> CCalibrationDelegator::GetRxCalFrequencyIdx(
    uint16_t band, uint16_t calIndex, const std::vector<uint8_t>& carkits) const {
    const auto it = m_rxCalFreqIdx.find({band, calIndex, carkits});
    return it != m_rxCalFreqIdx.end() ? it->second : std::vector<int8_t>{};
}

}  // namespace QUORCalibrationLibrary
