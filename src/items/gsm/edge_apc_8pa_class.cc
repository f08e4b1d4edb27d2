/*
 * Extends the EDGE APC item with a table of PA oct levels per GSM band, each level holding a PCL,
 * a Vbias and a PA gain. Configuration supplies the gain and weighting limits, and the initial
 * file fills the table, after which a gain from the GGE item may replace the file's gains and
 * NVRAM is read for a partial update. The accessors and the final write to the result file work on
 * that same table. Gains are kept in 1/32 dB as 16-bit fields that hold negative values in two's
 * complement. Most overriding steps run the base class step first.
 */
#include "items/gsm/edge_apc_8pa_class.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/gsm/edge_apc_step_guard.h"
#include "items/gsm/edge_apc_tables.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr auto kEdgeApcStart = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1472);
constexpr auto kEdgeApcDone = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1474);
constexpr int kLevels = static_cast<int>(kEpskPaOctLevelCount);

constexpr char kZeroGains[] = "0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0";
// Fifteen PCLs, one fewer than the high-band list; levels beyond the listed PCLs are marked -1 in
// ParsingInitialFile.
constexpr char kLowBandVbiasPcls[] = "5,6,7,8,9,10,11,12,13,14,15,16,17,18,19";
constexpr char kHighBandVbiasPcls[] = "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15";
constexpr char kDefaultVbias[] = "5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5";

// `format` must hold exactly one %s, for the band name. `band` indexes the name table unchecked,
// and a key longer than 95 characters would be cut.
std::string BandKey(const char* format, uint32_t band) {
    char key[96] = {};
    std::snprintf(key, sizeof key, format, kEpskBandNames[band]);
    return key;
}

// 1/32 dB from dB, truncated toward zero into the 16-bit field.
uint16_t ThirtySecondsOfDb(double dB) {
    // The step through int32_t matters for negative gains, since converting a negative double
    // straight to an unsigned type is undefined. -1.5 dB becomes -48 and is stored as 65488, which
    // reads back as -48 through int16_t.
    return static_cast<uint16_t>(static_cast<int32_t>(std::trunc(dB * 32.0)));
}

// What `value` returns goes through snprintf's variable arguments, so its type must match
// `format`: int for "%d", double for "%.5lf".
template <typename Value, typename Format>
std::string JoinLevels(const EpskPaOctLevel* levels, Value value, Format format) {
    std::string text;
    for (int k = 0; k < kLevels; ++k) {
        char part[32] = {};
        std::snprintf(part, sizeof part, format, value(levels[k]));
        text += (k == 0 ? "" : ",") + std::string(part);
    }
    return text;
}

}  // namespace

CEDGEApc8PaClass::CEDGEApc8PaClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CEdgeApcClass(owner, handleId, mostDerived) {
    m_startBanner = "-------------- EDGE APC (8-level PA control) start --------------";
    m_endBanner = "--------------- EDGE APC (8-level PA control) end ---------------";
    m_startStatusCode = kEdgeApcStart;
    m_endStatusCode = kEdgeApcDone;
    m_displayName = "[EDGE 8-Level APC Calibration]";
    m_reportManager.SetReportSection(m_displayName);
}

CEDGEApc8PaClass::~CEDGEApc8PaClass() = default;

// Both low bits must be set for the item to count as present; the bits above them carry the gain.
// An item of 0x33 passes the test and gives 0x33 >> 2, or 12 dB.
bool CEDGEApc8PaClass::HasGainRfPaGain() const {
    return (GgeItem(kGgeItemGainRfCal) & 0x3u) == 0x3u;
}

double CEDGEApc8PaClass::GainRfPaGainDb() const {
    return static_cast<double>(GgeItem(kGgeItemGainRfCal) >> 2);
}

bool CEDGEApc8PaClass::HasTwoPclSubband() const {
    return (GgeItem(kGgeItemLowPclSubbandCal) & 0x3u) == 0x3u;
}

bool CEDGEApc8PaClass::HasTxDataPaPath() const {
    return TxDataCommandsSupported();
}

// The table has no row for a band below 850, so rows start at band - 1. Any band outside
// 850..PCS1900 falls back to row 0, so the result is never null but may belong to another band;
// callers that write must check the band first.
EpskPaOctLevel* CEDGEApc8PaClass::BandLevels(uint32_t band) {
    const uint32_t block = band >= kGsmBand850 && band <= kGsmBandPcs1900 ? band - 1 : 0;
    return m_paOctLevelTable.level[block];
}

// Refuses a negative level and one at or past kLevels alike, recording the error in m_errorStatus
// and throwing a copy of it. The accessors call it before they index a row.
void CEDGEApc8PaClass::CheckLevelIndex(int32_t level) {
    if (level < 0 || level >= kLevels) {
        LogError(GetHandleId(), "oct_level_index cannot be negative");
        m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("oct_level_index").c_str());
        throw CQuorErrorStatus(m_errorStatus);
    }
}

int16_t CEDGEApc8PaClass::GetOctLevelPcl(uint32_t band, int32_t level) {
    CheckLevelIndex(level);
    return BandLevels(band)[level].pcl;
}

uint16_t CEDGEApc8PaClass::GetOctLevelPaGain(uint32_t band, int32_t level) {
    CheckLevelIndex(level);
    return BandLevels(band)[level].paGain;
}

void CEDGEApc8PaClass::SetOctLevelPaGain(uint32_t band, int32_t level, uint16_t value) {
    CheckLevelIndex(level);
    // Without this test a write for an unknown band would land in row 0. Such a call is ignored
    // silently, though a bad level still throws beforehand.
    if (band >= kGsmBand850 && band <= kGsmBandPcs1900) {
        BandLevels(band)[level].paGain = value;
    }
}

void CEDGEApc8PaClass::ParseCalibrationConfig() {
    GuardItemStep(
        *this, "QUORCalibrationLibrary::CEDGEApc8PaClass::ParseCalibrationConfig", [this] {
            Log(GetHandleId(), "CEDGEApc8PaClass::ParseCalibrationConfig ()");
            CEdgeApcClass::ParseCalibrationConfig();
            ConfigReader reader(Owner().GetCfg(), m_errorStatus);
            auto gains = [&reader](const std::string& key, uint16_t* out) {
                const std::vector<double> values =
                    reader.RealList(gsm_rows::kPaGainLimits, key.c_str(), kLevels, kZeroGains);
                // Only the entries the reader returned are stored; with a shorter list the
                // remaining limits keep their earlier values.
                for (size_t k = 0; k < values.size(); ++k) {
                    out[k] = ThirtySecondsOfDb(values[k]);
                }
            };
            for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
                gains(BandKey("%s EDGE TPC PA GAIN MAX", band), m_paGainMax[band]);
                gains(BandKey("%s EDGE TPC PA GAIN MIN", band), m_paGainMin[band]);
                m_weightingLimitMin[band] =
                    reader.Real(gsm_rows::kMinEpskWeightingLimit, kEpskBandNames[band]);
                m_weightingLimitMax[band] =
                    reader.Real(gsm_rows::kMaxEpskWeightingLimit, kEpskBandNames[band]);
            }
        });
}

void CEDGEApc8PaClass::ParsingInitialFile() {
    GuardItemStep(*this, "QUORCalibrationLibrary::CEDGEApc8PaClass::ParsingInitialFile", [this] {
        Log(GetHandleId(), "CEDGEApc8PaClass::ParsingInitialFile()");
        // The qualified name is essential: this class's own PopulateInitialValues calls
        // ParsingInitialFile, so an unqualified call would recurse without end.
        CEdgeApcClass::PopulateInitialValues();
        ConfigReader reader(Owner().GetIni(), m_errorStatus);
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            EpskPaOctLevel* levels = BandLevels(band);
            int16_t pcls[kEpskPaOctLevelCount] = {};
            const std::vector<int32_t> pclsRead = reader.IntegerList(
                InSection(gsm_rows::kVbiasPcls[band], kPaVbiasSection), nullptr, kLevels,
                band <= kGsmBand900 ? kLowBandVbiasPcls : kHighBandVbiasPcls);
            std::copy(pclsRead.begin(), pclsRead.end(), pcls);
            const auto listed = static_cast<int>(pclsRead.size());
            int used = 0;
            // A -1 closes the list even when more values follow: "5,6,-1,8" uses two levels, drops
            // the 8 and sets the count to 2. The loop below then marks the rest -1, so no PCL from
            // an earlier read survives.
            while (used < listed && pcls[used] != -1) {
                levels[used].pcl = pcls[used];
                ++used;
            }
            m_octLevelCount[band] = used;
            for (int k = used; k < kLevels; ++k) {
                levels[k].pcl = -1;
            }
            const std::vector<int32_t> vbias =
                reader.IntegerList(InSection(gsm_rows::kVbias[band], kPaVbiasSection), nullptr,
                                   kLevels, kDefaultVbias);
            // Vbias and gain are stored for every entry read, not just for the levels in use.
            for (size_t k = 0; k < vbias.size(); ++k) {
                levels[k].vbias = static_cast<uint8_t>(vbias[k]);
            }
            const std::vector<double> gains =
                reader.RealList(InSection(gsm_rows::kVbiasGain[band], kPaVbiasSection), nullptr,
                                kLevels, kZeroGains);
            for (size_t k = 0; k < gains.size(); ++k) {
                levels[k].paGain = ThirtySecondsOfDb(gains[k]);
            }
        }
    });
}

void CEDGEApc8PaClass::PopulateInitialValues() {
    Log(GetHandleId(), "CEDGEApc8PaClass::PopulateInitialValues()");
    // The file must be read first, since the GainRF gain overwrites the gains it supplies. The
    // NVRAM read follows both, and UpdatePaDataToTarget runs last, on the finished values.
    ParsingInitialFile();
    if (HasGainRfPaGain()) {
        SetPaGainForGainRfCal();
    }
    ReadNvramForPartialUpdate();
    UpdatePaDataToTarget(0);
}

void CEDGEApc8PaClass::SetPaGainForGainRfCal() {
    Log(GetHandleId(), "CEDGEApc8PaClass::SetPaGainForGainRfCal()");
    // One gain, converted once, goes to every level of all the bands, including levels whose PCL
    // is -1.
    const uint16_t gain = ThirtySecondsOfDb(GainRfPaGainDb());
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        for (int k = 0; k < kLevels; ++k) {
            BandLevels(band)[k].paGain = gain;
        }
    }
}

void CEDGEApc8PaClass::GetInitialValues(EpskPaOctLevelTable* buffer) {
    Log(GetHandleId(), "CEDGEApc8PaClass::GetInitialValues()");
    if (buffer == nullptr) {
        return;
    }
    for (size_t b = 0; b < kEpskPaOctLevelBands; ++b) {
        for (size_t k = 0; k < kEpskPaOctLevelCount; ++k) {
            // Only the Vbias is copied; the PCL and PA gain in the caller's buffer stay as they
            // were.
            buffer->level[b][k].vbias = m_paOctLevelTable.level[b][k].vbias;
        }
    }
}

void CEDGEApc8PaClass::WriteCalibrationData() {
    GuardItemStep(*this, "QUORCalibrationLibrary::CEDGEApc8PaClass::WriteCalibrationData", [this] {
        Log(GetHandleId(), "CEDGEApc8PaClass::WriteCalibrationData()");
        CEdgeApcClass::WriteCalibrationData();
        TIniFile* result = Owner().GetCalibrationResult();
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            // A missing result file or a disabled band skips only the table output; the chip ID
            // and NVRAM steps after the loop still run.
            if (result == nullptr || !IsBandEnabled(band)) {
                continue;
            }
            // Every level is written, with -1 as the PCL of an unused one, which ends the list
            // again when ParsingInitialFile reads it.
            const EpskPaOctLevel* levels = BandLevels(band);
            result->WriteString(
                kPaVbiasSection, gsm_rows::kVbiasPcls[band].key,
                JoinLevels(
                    levels, [](const EpskPaOctLevel& e) { return int{e.pcl}; }, "%d")
                    .c_str());
            result->WriteString(
                kPaVbiasSection, gsm_rows::kVbias[band].key,
                JoinLevels(
                    levels, [](const EpskPaOctLevel& e) { return int{e.vbias}; }, "%d")
                    .c_str());
            // Signed, so that a gain below 0 dB reads back as itself.
            result->WriteString(kPaVbiasSection, gsm_rows::kVbiasGain[band].key,
                                JoinLevels(
                                    levels,
                                    [](const EpskPaOctLevel& e) {
                                        // 0.03125 is 1/32, the inverse of ThirtySecondsOfDb: a
                                        // stored 65488 is -48 as int16_t and is written as
                                        // -1.50000. Five decimals hold such a step exactly.
                                        return static_cast<int16_t>(e.paGain) * 0.03125;
                                    },
                                    "%.5lf")
                                    .c_str());
        }
        OutputRfChipId(kPaVbiasSection);
        WriteNvram();
        Log(GetHandleId(), "GSM APC EDGE 8 PA is done.");
    });
}

}  // namespace QUORCalibrationLibrary
