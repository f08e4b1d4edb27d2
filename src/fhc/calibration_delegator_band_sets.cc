// The delegator's band sets and TAS bypass lists: sorted number sets per RAT and kind, read
// from the CFG file (or, for the calibration bands, from the phone).

#include <cstdlib>

#include "fhc/calibration_delegator.h"
#include "fhc/fhc_config_rows.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "target/lte_band_records.h"
#include "target/quor_get_mmrf_dynamic_md_band_info_helper.h"

namespace QUORCalibrationLibrary {

namespace {

struct UserConfigPattern {
    const char* section;
    const char* key;
    const char* defaultText;
};

constexpr UserConfigPattern kUserConfigPatterns[4] = {
    {"%s Common", "%s_BAND", "1,2,3,4,5"},
    {"EN TAS", "%s_BAND", ""},
    {"EN TAS", "%s_TAS_TX_BYPASS_CID", ""},
    {"EN TAS", "%s_TAS_RX_BYPASS_CID", ""},
};

std::string WithWord(const char* pattern, const char* word) {
    std::string text = pattern;
    const size_t at = text.find("%s");
    if (at != std::string::npos) {
        text.replace(at, 2, word);
    }
    return text;
}

// The numbers of a free-text list: every character that is no digit, sign, point or exponent
// letter separates, and a piece without a digit ("none") is no number.
std::vector<std::string> NumberPieces(const std::string& text) {
    std::vector<std::string> pieces;
    std::string current;
    const auto close = [&] {
        if (current.find_first_of("0123456789") != std::string::npos) {
            pieces.push_back(current);
        }
        current.clear();
    };
    for (const char c : text) {
        const bool numberChar =
            (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
        if (numberChar) {
            current.push_back(c);
        } else {
            close();
        }
    }
    close();
    return pieces;
}

}  // namespace

bool CCalibrationDelegator::GetUserConfigSet(uint32_t rat, UserConfigType kind) {
    const UserConfigPattern& pattern = kUserConfigPatterns[kind & 3];
    const std::string section = WithWord(pattern.section, RatWordOf(rat));
    const std::string key = WithWord(pattern.key, RatWordOf(rat));
    std::set<uint16_t>& set = m_userConfigSets[rat & 1][kind & 3];
    const std::string line = "Parse [" + section + "] " + key + " failed";
    return WrappedBool("GetUserConfigSet", line.c_str(), [&] {
        Log(m_handleId, "%s() rat=%d, type=%d", Qualified("GetUserConfigSet").c_str(),
            static_cast<int>(rat), static_cast<int>(kind));
        TIniFile* cfg = m_handle.GetCfg();
        const std::string text =
            cfg != nullptr ? cfg->ReadString(section.c_str(), key.c_str(), pattern.defaultText)
                           : std::string(pattern.defaultText);
        // A list that fills the buffer may have been cut: read it again into a larger one.
        const std::vector<std::string> pieces = NumberPieces(text);
        bool complete = false;
        for (size_t capacity = 128; capacity <= 2048 && !complete; capacity *= 2) {
            complete = pieces.size() < capacity;
        }
        if (!complete) {
            return false;
        }
        Log(m_handleId, "[CFG] [%s] %s = %s", section.c_str(), key.c_str(), text.c_str());
        const ConfigRow row =
            InSection(WithKey(fhc_rows::kUserConfigNumber, key.c_str()), section.c_str());
        std::vector<uint16_t> values;
        for (const std::string& piece : pieces) {
            // A band or CID is 16 bits: a larger number is no band, not a wrapped one.
            const long long value = std::atoll(piece.c_str());
            if (value < 0 || value > 65535) {
                set.clear();
                Reader().Refuse(row, nullptr, text, "outside 0..65535, a 16-bit band or CID");
            }
            values.push_back(static_cast<uint16_t>(value));
        }
        set.clear();
        set.insert(values.begin(), values.end());
        return true;
    });
}

bool CCalibrationDelegator::GetCalibrationBandFromCfg() {
    return WrappedBool("GetCalibrationBandFromCfg", "Parse calibration band failed", [&] {
        const std::string qualified = Qualified("GetCalibrationBandFromCfg");
        Log(m_handleId, "%s()", qualified.c_str());
        if (!GetUserConfigSet(m_rat, USER_CONFIG_CAL_BAND)) {
            LogError(m_handleId, "%s() Band count in configuration file is more than expected",
                     qualified.c_str());
            return false;
        }
        const std::set<uint16_t>& bands = UserConfigSet(m_rat, USER_CONFIG_CAL_BAND);
        Log(m_handleId, "User configure Band: %s", JoinToString(bands, ",").c_str());
        if (bands.empty()) {
            LogError(m_handleId, "%s() User did not configure calibration band", qualified.c_str());
            return false;
        }
        if (m_crossRatShare) {
            GetUserConfigSet(1 - m_rat, USER_CONFIG_CAL_BAND);
        }
        return true;
    });
}

bool CCalibrationDelegator::GetCalibrationBandFromDut() {
    return WrappedBool("GetCalibrationBandFromDut", "Parse calibration band failed", [&] {
        Log(m_handleId, "%s()", Qualified("GetCalibrationBandFromDut").c_str());
        std::set<uint16_t>& bands = m_userConfigSets[m_rat & 1][USER_CONFIG_CAL_BAND];
        bands.clear();
        // The band list's rows start with the band number for both RATs.
        std::vector<S_LTE_EXTRA_BAND_RECORD_T> reported;
        const bool ok = m_rat <= 1 && QueryDynamicMdBandInfo(m_handle, m_rat, 0, &reported);
        if (!ok) {
            LogError(m_handleId, "Not supported rat or generation");
            return false;
        }
        for (const S_LTE_EXTRA_BAND_RECORD_T& record : reported) {
            bands.insert(record.band);
        }
        return true;
    });
}

void CCalibrationDelegator::ParseCalBand(bool fromDut) {
    Wrapped("ParseCalBand", "%s() %s", "%s() %s", false, [&] {
        Log(m_handleId, "%s()", Qualified("ParseCalBand").c_str());
        const bool ok = fromDut ? GetCalibrationBandFromDut() : GetCalibrationBandFromCfg();
        const std::string detail =
            fromDut ? std::string("No ") + RatWord() + " calibration bands from DUT"
                    : std::string("Section: [") + RatWord() + " Common], Keyword: \"" + RatWord() +
                          "_BAND\", Value: ";
        if (ok && !UserConfigSet(m_rat, USER_CONFIG_CAL_BAND).empty()) {
            return;
        }
        LogError(m_handleId,
                 "No calibration bands (The intersection of target supported bands and user "
                 "config bands is empty)");
        Raise(1002, detail);
    });
}

bool CCalibrationDelegator::GetTasCalibrationBandFromCfg(uint32_t rat) {
    return WrappedBool("GetTasCalibrationBandFromCfg", "Parse TAS calibration band failed", [&] {
        const std::string qualified = Qualified("GetTasCalibrationBandFromCfg");
        Log(m_handleId, "%s()", qualified.c_str());
        std::set<uint16_t>& calBands = m_userConfigSets[rat & 1][USER_CONFIG_CAL_BAND];
        if (calBands.empty()) {
            GetCalibrationBandFromCfg();
        }
        if (!GetUserConfigSet(rat, USER_CONFIG_TAS_CAL_BAND)) {
            LogError(m_handleId, "%s() Band count in configuration file is more than expected",
                     qualified.c_str());
            return false;
        }
        std::set<uint16_t>& tasBands = m_userConfigSets[rat & 1][USER_CONFIG_TAS_CAL_BAND];
        if (tasBands.empty()) {
            Log(m_handleId, "%s() User did not configure TAS calibration band", qualified.c_str());
            tasBands = calBands;
            return true;
        }
        for (auto it = tasBands.begin(); it != tasBands.end();) {
            if (calBands.count(*it) == 0) {
                LogWarning(m_handleId,
                           "%s() TAS cal band(%d) is not specified in CFG [%s] %s_BAND. Will "
                           "ignore this band for TAS calibration",
                           qualified.c_str(), *it, rat == 0 ? "LTE Common" : "NR Common",
                           RatWordOf(rat));
                it = tasBands.erase(it);
            } else {
                ++it;
            }
        }
        return true;
    });
}

bool CCalibrationDelegator::GetTasCalibrationBand() {
    return WrappedBool("GetTasCalibrationBand", "Parse TAS calibration band failed", [&] {
        Log(m_handleId, "%s()", Qualified("GetTasCalibrationBand").c_str());
        GetTasCalibrationBandFromCfg(m_rat);
        Log(m_handleId, "Final band list for TAS calibration: %s",
            JoinToString(UserConfigSet(m_rat, USER_CONFIG_TAS_CAL_BAND), ",").c_str());
        if (m_crossRatShare) {
            GetTasCalibrationBandFromCfg(1 - m_rat);
        }
        return true;
    });
}

void CCalibrationDelegator::ParseTasCalBand(bool useCalBands) {
    Wrapped("ParseTasCalBand", "%s() %s", "%s() %s", false, [&] {
        Log(m_handleId, "%s()", Qualified("ParseTasCalBand").c_str());
        if (useCalBands) {
            m_userConfigSets[m_rat & 1][USER_CONFIG_TAS_CAL_BAND] =
                UserConfigSet(m_rat, USER_CONFIG_CAL_BAND);
            return;
        }
        if (!GetTasCalibrationBand() || UserConfigSet(m_rat, USER_CONFIG_TAS_CAL_BAND).empty()) {
            LogError(m_handleId, "No TAS calibration bands");
            Raise(1002,
                  std::string("Section: [EN TAS], Keyword: \"") + RatWord() + "_BAND\", Value: ");
        }
    });
}

bool CCalibrationDelegator::GetTasBypassCidFromCfg(uint32_t rat) {
    bool result = true;
    Wrapped("GetTasBypassCidFromCfg", "%s() %s", "%s() %s", false, [&] {
        const std::string qualified = Qualified("GetTasBypassCidFromCfg");
        Log(m_handleId, "%s()", qualified.c_str());
        if (!GetUserConfigSet(rat, USER_CONFIG_TAS_TX_BYPASS_CID)) {
            LogError(m_handleId,
                     "%s() Bypass TAS TX CID count in configuration file is more than expected",
                     qualified.c_str());
            result = false;
            return;
        }
        if (!GetUserConfigSet(rat, USER_CONFIG_TAS_RX_BYPASS_CID)) {
            LogError(m_handleId,
                     "%s() Bypass TAS RX CID count in configuration file is more than expected",
                     qualified.c_str());
            result = false;
        }
    });
    return result;
}

void CCalibrationDelegator::ParseTasBypassCid() {
    Wrapped("ParseTasBypassCid", "%s() %s", "%s() %s", false, [&] {
        Log(m_handleId, "%s()", Qualified("ParseTasBypassCid").c_str());
        GetTasBypassCidFromCfg(m_rat);
        const std::set<uint16_t>& tx = UserConfigSet(m_rat, USER_CONFIG_TAS_TX_BYPASS_CID);
        const std::set<uint16_t>& rx = UserConfigSet(m_rat, USER_CONFIG_TAS_RX_BYPASS_CID);
        if (!tx.empty()) {
            Log(m_handleId, "User bypass TAS TX CID: %s", JoinToString(tx, ",").c_str());
        }
        if (!rx.empty()) {
            Log(m_handleId, "User bypass TAS RX CID: %s", JoinToString(rx, ",").c_str());
        }
        if (m_crossRatShare) {
            GetTasBypassCidFromCfg(1 - m_rat);
        }
    });
}

bool CCalibrationDelegator::IsInUserConfigSet(uint16_t value, uint8_t kind, uint32_t rat) const {
    return rat <= 1 && kind <= 3 && m_userConfigSets[rat][kind].count(value) != 0;
}

bool CCalibrationDelegator::IsTasTxBypassCid(uint16_t calIndex) const {
    return IsInUserConfigSet(calIndex, USER_CONFIG_TAS_TX_BYPASS_CID);
}

bool CCalibrationDelegator::IsTasRxBypassCid(uint16_t calIndex) const {
    return IsInUserConfigSet(calIndex, USER_CONFIG_TAS_RX_BYPASS_CID);
}

bool CCalibrationDelegator::IsCalibrationBand(uint32_t rat, uint16_t band, uint32_t kind) const {
    return IsInUserConfigSet(
        band, static_cast<uint8_t>(kind == 0 ? USER_CONFIG_CAL_BAND : USER_CONFIG_TAS_CAL_BAND),
        rat);
}

bool CCalibrationDelegator::IsTasTxCidBypassed(uint32_t rat, uint16_t calIndex) const {
    return IsInUserConfigSet(calIndex, USER_CONFIG_TAS_TX_BYPASS_CID, rat);
}

bool CCalibrationDelegator::IsTasRxCidBypassed(uint32_t rat, uint16_t calIndex) const {
    return IsInUserConfigSet(calIndex, USER_CONFIG_TAS_RX_BYPASS_CID, rat);
}

}  // namespace QUORCalibrationLibrary
