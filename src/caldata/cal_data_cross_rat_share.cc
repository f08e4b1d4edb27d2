// LTE/NR sharing of Rx calibration routes in the handler base: the share check over the
// units (equal frequency lists on both sides; an offset unit only with its base route), the
// printed share list, the removal of the shared units from the NR handler, and what the
// cross-RAT write needs of the base (its pending units, the NR index of an LTE one).

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "caldata/cal_base_data_handler.h"
#include "caldata/cal_data_capability_items.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

namespace {

const char* ShareTypeName(uint32_t type) {
    static const char* const kNames[] = {
        "TX",         "RX_Type1",       "RX_Type2",     "RX_Type1_Anchor", "RX_Type2_Anchor",
        "TxMultiCpl", "RX_Sx_Off_LMHB", "RX_Sx_Off_CB", "TX_TAS",          "RX_TAS"};
    return type < sizeof kNames / sizeof kNames[0] ? kNames[type] : "";
}

bool IsSxOffset(uint32_t type) {
    return type == CAL_DATA_RX_LMHB || type == CAL_DATA_RX_CB;
}

std::string JoinList(const std::vector<uint32_t>& list, const char* separator) {
    return JoinToString(std::vector<unsigned int>(list.begin(), list.end()), separator);
}

// A unit of the kinds LTE and NR can share; null for any other.
CRxT1CalibrationDataUnit* ShareFamily(const std::unique_ptr<CBaseCalibrationDataUnit>& unit) {
    return unit->IsCrossRatShareCalData() ? dynamic_cast<CRxT1CalibrationDataUnit*>(unit.get())
                                          : nullptr;
}

bool IsSharedUnit(const std::unique_ptr<CBaseCalibrationDataUnit>& unit) {
    const CRxT1CalibrationDataUnit* rx = ShareFamily(unit);
    return rx != nullptr && rx->m_crossRatShared;
}

// The unit and its route carry the shared state together.
void SetShared(CRxT1CalibrationDataUnit* unit, bool shared) {
    unit->m_crossRatShared = shared;
    if (auto* route = dynamic_cast<CRxCalibrationUnit*>(unit->m_pCalibrationUnit)) {
        route->m_isShared = shared ? 1 : 0;
    }
}

struct ShareRow {
    CRxT1CalibrationDataUnit* unit;
    uint16_t lteCid;
    uint16_t nrCid;
    std::vector<uint32_t> lteList;
    std::vector<uint32_t> nrList;
    std::string extra;
    bool shared;
};

}  // namespace

std::map<uint16_t, std::vector<uint32_t>> CCalBaseDataHandler::QuerySharedTuningFrequencies(
    const std::map<uint16_t, uint16_t>& share) {
    std::map<uint16_t, std::vector<uint32_t>> lists;
    auto request = std::make_unique<MmrfTuningGetRequest>();
    auto confirm = std::make_unique<MmrfTuningGetConfirm>();
    const auto send = [&] {
        ExecuteGetTrxTuningDataCmd(*request, confirm.get());
        // The phone's count could name records past the confirm or indexes never asked for.
        const size_t count =
            std::min<size_t>({confirm->recordCount, request->cidCount, kTuningGetIndexes});
        for (size_t i = 0; i < count; ++i) {
            MmrfRxTuningRecord record{};
            std::memcpy(&record, confirm->record[i], sizeof record);
            std::vector<uint32_t>& list = lists[request->calIndex[i]];
            list.clear();
            for (const uint32_t khz : record.subbandFrequencyKhz) {
                if (khz == 0) {
                    break;
                }
                list.push_back(khz);
            }
        }
        request->cidCount = 0;
    };
    request->rat = 1 - m_ratIndex;
    request->trxType = 1;
    for (const auto& [own, other] : share) {
        if (request->cidCount == kTuningGetIndexes) {
            send();
        }
        request->calIndex[request->cidCount++] = other;
    }
    if (request->cidCount != 0) {
        send();
    }
    return lists;
}

void CCalBaseDataHandler::CheckSharedState() {
    const std::string name = BaseQualified("CheckSharedState");
    Log(m_handleId, "%s()", name.c_str());
    if (m_calibrationUnit == nullptr) {
        Fail(3000, name, "%s() no calibration unit", name.c_str());
    }
    const bool lte = m_ratIndex == 0;
    const auto& share =
        lte ? m_calibrationUnit->LteToNrCalIdx() : m_calibrationUnit->NrToLteCalIdx();
    if (share.empty()) {
        return;
    }
    const std::map<uint16_t, uint16_t>* verify = nullptr;
    if (m_modemGeneration == 7) {
        verify =
            lte ? &m_calibrationUnit->LteToNrVerifyIdx() : &m_calibrationUnit->NrToLteVerifyIdx();
        if (verify->empty()) {
            return;
        }
    }
    const bool purify = (CapabilityItem(kMmrfItemCalDataPurifyRfTuningData) & 1u) != 0;
    const std::map<uint16_t, std::vector<uint32_t>> tuned =
        purify ? QuerySharedTuningFrequencies(share) : std::map<uint16_t, std::vector<uint32_t>>{};

    std::vector<ShareRow> rows;
    std::map<uint16_t, bool> baseShared;  // RX_Type1 state per own calibration index
    for (const auto& unit : m_units) {
        CRxT1CalibrationDataUnit* rx = ShareFamily(unit);
        if (rx == nullptr) {
            continue;
        }
        const auto mapped = share.find(rx->m_calIdx);
        if (mapped == share.end() || (verify != nullptr && verify->count(rx->m_verifyIdx) == 0)) {
            continue;
        }
        std::vector<uint32_t> other;
        if (purify) {
            const auto found = tuned.find(mapped->second);
            if (found != tuned.end()) {
                other = found->second;
            }
        } else if (!UnitStep([&] {
                       return rx->ReadDlFrequencyFromFileForCrossRatShare(
                           m_initialIni, 1 - m_ratIndex, mapped->second, &other);
                   })) {
            LogWarning(m_handleId, "Shared section (%s CID%d) not exist in INI file !",
                       lte ? "NR" : "LTE", static_cast<int>(mapped->second));
        }
        ShareRow row{rx,
                     lte ? rx->m_calIdx : mapped->second,
                     lte ? mapped->second : rx->m_calIdx,
                     lte ? rx->m_freqKhzList : other,
                     lte ? other : rx->m_freqKhzList,
                     "",
                     rx->m_freqKhzList == other};
        if (IsSxOffset(rx->m_calDataType)) {
            row.extra = "RF" + JoinList(rx->m_sxIdxList, ",");
        } else if (rx->m_calDataType == CAL_DATA_TAS_RX) {
            row.extra = "carkit(" +
                        JoinToString(std::vector<unsigned int>(rx->m_carkitList.begin(),
                                                               rx->m_carkitList.end()),
                                     ",") +
                        ")";
        }
        SetShared(rx, row.shared);
        if (rx->m_calDataType == CAL_DATA_RX_TYPE1) {
            baseShared[rx->m_calIdx] = row.shared;
        }
        rows.push_back(std::move(row));
    }

    // An offset route goes with its base route; without one it is not listed at all.
    const auto base = [&](const CRxT1CalibrationDataUnit& unit) -> const bool* {
        const auto found = baseShared.find(unit.m_calIdx);
        return found == baseShared.end() ? nullptr : &found->second;
    };
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](ShareRow& row) {
                                  if (!IsSxOffset(row.unit->m_calDataType)) {
                                      return false;
                                  }
                                  const bool* state = base(*row.unit);
                                  row.shared = row.shared && state != nullptr && *state;
                                  return state == nullptr;
                              }),
               rows.end());
    CCalibrationUnit::SharedSxMap sharedSx[2];
    for (const auto& unit : m_units) {
        if (!IsSxOffset(unit->m_calDataType) || !IsSharedUnit(unit)) {
            continue;
        }
        auto* rx = static_cast<CRxT1CalibrationDataUnit*>(unit.get());
        const bool* state = base(*rx);
        if (state == nullptr || !*state || rx->m_sxIdxList.empty()) {
            SetShared(rx, false);
            continue;
        }
        uint16_t nrCid = rx->m_calIdx;
        if (lte) {
            const auto mapped = share.find(rx->m_calIdx);
            if (mapped == share.end()) {
                Fail(3000, name,
                     "Unexpected condition: Failed to get the shared NR calIdx for LTE calIdx %d",
                     static_cast<int>(rx->m_calIdx));
            }
            nrCid = mapped->second;
        }
        sharedSx[rx->m_calDataType == CAL_DATA_RX_CB ? 1 : 0][nrCid].push_back(rx->m_sxIdxList[0]);
    }
    m_calibrationUnit->SetSharedSx(std::move(sharedSx[0]), std::move(sharedSx[1]));

    const size_t sharedCount = static_cast<size_t>(
        std::count_if(rows.begin(), rows.end(), [](const ShareRow& row) { return row.shared; }));
    LogNoHeader(m_handleId, "[Cross Rat Share List]");
    LogNoHeader(m_handleId, "Shared route count = %zu/%zu", sharedCount, rows.size());
    LogNoHeader(m_handleId,
                " ID, Band, LTE(CID), NR(CID),            Type,  Extra Info, Shared, Not Shared "
                "Reason");
    bool partial = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        const ShareRow& row = rows[i];
        const int id = static_cast<int>(i);
        const int band = row.unit->m_band;
        const char* type = ShareTypeName(row.unit->m_calDataType);
        if (row.shared) {
            LogNoHeader(m_handleId, "%3d,%5d,%9d,%8d,%16s,%12s,      O,", id, band, row.lteCid,
                        row.nrCid, type, row.extra.c_str());
            continue;
        }
        partial = true;
        if (row.lteList == row.nrList) {
            LogNoHeader(
                m_handleId, "%3d,%5d,%9d,%8d,%16s,%12s,      X, <%s>", id, band, row.lteCid,
                row.nrCid, type, row.extra.c_str(),
                IsSxOffset(row.unit->m_calDataType) ? "Base route is not shared" : "Unknown");
            continue;
        }
        LogNoHeader(m_handleId,
                    "%3d,%5d,%9d,%8d,%16s,%12s,      X, <Different frequency list between LTE/NR>",
                    id, band, row.lteCid, row.nrCid, type, row.extra.c_str());
        LogNoHeader(m_handleId, "%67s LTE(%s)", "", JoinList(row.lteList, ",").c_str());
        LogNoHeader(m_handleId, "%67s  NR(%s)", "", JoinList(row.nrList, ",").c_str());
    }
    if (partial && m_modemGeneration == 6) {
        Fail(2002, name, "Cross rat partial share is not supported. Please check your ini file.");
    }
}

void CCalBaseDataHandler::RemoveSharedUnit() {
    const std::string name = BaseQualified("RemoveSharedUnit");
    m_units.erase(std::remove_if(m_units.begin(), m_units.end(),
                                 [&](const std::unique_ptr<CBaseCalibrationDataUnit>& unit) {
                                     if (!IsSharedUnit(unit)) {
                                         return false;
                                     }
                                     Log(m_handleId,
                                         "%s() Rx CID_%d %s unit removed for sharing LTE cal data.",
                                         name.c_str(), static_cast<int>(unit->m_calIdx),
                                         ShareTypeName(unit->m_calDataType));
                                     return true;
                                 }),
                  m_units.end());
}

bool CCalBaseDataHandler::HasCrossRatSharedUnit() const {
    return std::any_of(m_units.begin(), m_units.end(), IsSharedUnit);
}

void CCalBaseDataHandler::ResetReadWriteNvramDoneFlagForCrossRatShare() {
    Log(m_handleId, "%s()", BaseQualified("ResetReadWriteNvramDoneFlagForCrossRatShare").c_str());
    for (const auto& unit : m_units) {
        UnitStep([&] { unit->ResetReadWriteNvramDoneFlag(!IsSharedUnit(unit)); });
    }
}

uint16_t CCalBaseDataHandler::CrossRatCalIdx(const std::string& method, uint16_t calIdx) const {
    if (m_calibrationUnit == nullptr) {
        Fail(3000, method, "%s() no calibration unit", method.c_str());
    }
    const auto& share = m_calibrationUnit->LteToNrCalIdx();
    const auto found = share.find(calIdx);
    if (found == share.end()) {
        const std::string text = std::string("Failed to find cross share CID for ") + RatName() +
                                 " CID " + std::to_string(calIdx);
        Status().SetError(4005, text.c_str());
        LogError(m_handleId, "%s() %s", method.c_str(), Status().GetStatusText());
        throw CQuorErrorStatus(Status());
    }
    return found->second;
}

}  // namespace QUORCalibrationLibrary
