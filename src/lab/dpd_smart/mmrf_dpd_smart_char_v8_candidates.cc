// CMmrfDpdSmartCharV8: the PA-bias candidates the phone keeps in its candidate register. After
// a band's database query the item lists the candidate sets of the band's routes, reads the
// registers and code words of every PA set and dumps both into the band's candidate file, and
// keeps the code words for the KPI lines.

#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/common/file_helpers.h"
#include "foundation/log/quor_log.h"
#include "handle_view/start_config.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v8.h"
#include "lab/smart/smart_candidate_register.h"

namespace QUORCalibrationLibrary {

namespace {

// Closes the band's file on every way out; the file keeps what was written.
struct FileCloser {
    std::FILE* file;
    ~FileCloser() { CloseFile(file); }
};

}  // namespace

void CMmrfDpdSmartCharV8::QueryCandidateDb(size_t bandIdx) {
    const uint32_t id = GetHandleId();
    const dpd_smart::DpdTestBand& band = m_testBands.at(bandIdx);
    Log(id, "%s band: %d", "QUORCalibrationLibrary::CMmrfDpdSmartCharV8::QueryCandidateDb",
        band.band);
    std::vector<uint16_t> cids;
    for (const dpd_smart::DpdTestRoute& route : band.routes) {
        cids.push_back(route.cid);
    }
    const std::optional<DpdEtCandidateSetReq> request =
        smart_char::CandidateSetRequest(m_ratSel, cids);
    if (!request) {
        FailWith(3000, dpd_smart::Format(
                           "band %d has %d routes, more than the candidate query takes (%d)",
                           band.band, static_cast<int>(cids.size()), kCandidateSetCids));
    }
    const smart_char::CandidateSets sets = smart_char::QueryCandidateSets(Calls(), id, *request);

    const StartConfigImage& start = Owner().GetStartConfig();
    const wchar_t* folder = start.Path(StartConfigImage::kResultFolder);
    std::FILE* file =
        OpenFileFormattedW("wt",
                           m_ratSel == 0 ? L"%ls%lcDPD_PA_candidate_LTE_band_%d.csv"
                                         : L"%ls%lcDPD_PA_candidate_NR_band_%d.csv",
                           folder != nullptr ? folder : L"", PathSeparatorChar(), band.band);
    if (file == nullptr) {
        LogError(id, "Create DPD_PA_candidate file failed");
        Fail(3000, "");
    }
    const FileCloser closer{file};

    Log(id, "etm_set_num: %d, pa_set_num: %d", sets.counts.etmSetNum, sets.counts.paSetNum);
    Log(id, "etm_block_idx, etm_gear_idx, etm_candidate_num");
    PrintToFile(file, "etm_block_idx, etm_gear_idx, etm_candidate_num\n");
    for (size_t i = 0; i < sets.EtmCount(); ++i) {
        const DpdEtmCandidateSet& s = sets.body->etm[i];
        Log(id, "%13d, %12d, %17d", s.etmBlockIdx, s.etmGearIdx, s.etmCandidateNum);
        PrintToFile(file, "%d, %d, %d\n", s.etmBlockIdx, s.etmGearIdx, s.etmCandidateNum);
    }
    PrintToFile(file, "\n");
    Log(id, "pa_block_idx, pa_data_idx, pa_candidate_num");
    PrintToFile(file, "pa_block_idx, pa_data_idx, pa_candidate_num\n");
    for (size_t i = 0; i < sets.PaCount(); ++i) {
        const DpdPaCandidateSet& s = sets.body->pa[i];
        Log(id, "%12d, %11d, %16d", s.paBlockIdx, s.paDataIdx, s.paCandidateNum);
        PrintToFile(file, "%d, %d, %d\n", s.paBlockIdx, s.paDataIdx, s.paCandidateNum);
    }
    PrintToFile(file, "\n");
    if (sets.PaCount() == 0) {
        return;  // the code words of the previous band stay
    }
    if (sets.PaCount() > static_cast<size_t>(kPaCandidateRanges)) {
        LogWarning(id, "pa_set_num(%d) exceeds the result query's size(%d): the first %d are read",
                   sets.counts.paSetNum, kPaCandidateRanges, kPaCandidateRanges);
    }

    if (!m_paCandidateResult) {
        m_paCandidateResult = std::make_unique<DpdCandidateResultCnfBody>();
    }
    m_paCandidateSetNum = 0;
    const uint16_t ranges = smart_char::QueryPaCandidateResults(
        Calls(), id, sets.body->pa, sets.PaCount(), m_paCandidateResult.get());
    m_paCandidateSetNum = ranges;

    for (uint16_t i = 0; i < ranges; ++i) {
        const DpdPaCandidateSetResult& s = m_paCandidateResult->sets[i];
        PrintToFile(file,
                    "pa_block_idx: %d, pa_data_idx: %d, pa_candidate_idx, lutIdx, pa_addr[0], "
                    "pa_addr[1], pa_addr[2], pa_addr[3], pa_addr[4]\n",
                    s.paBlockIdx, s.paDataIdx);
        for (int l = 0; l < kPaCandidateLuts; ++l) {
            const uint16_t* a = s.paAddr[l];
            PrintToFile(file, ",,, %d, 0x%X, 0x%X, 0x%X, 0x%X, 0x%X\n", l, a[0], a[1], a[2], a[3],
                        a[4]);
        }
        PrintToFile(file, ",,,, pa_cw[0], pa_cw[1], pa_cw[2], pa_cw[3], pa_cw[4]\n");
        if (s.startIdx >= kPaCandidateIndexes || s.endIdx >= kPaCandidateIndexes) {
            LogError(id,
                     "pa_block_idx: %d, pa_data_idx: %d ==> start_idx(%d), end_idx(%d) exceed "
                     "size(%d)",
                     s.paBlockIdx, s.paDataIdx, s.startIdx, s.endIdx, kPaCandidateIndexes);
            Fail(4005, "");
        }
        for (int c = s.startIdx; c <= s.endIdx; ++c) {
            const DpdPaCandidateResult& r = m_paCandidateResult->candidates[c];
            for (int l = 0; l < kPaCandidateLuts; ++l) {
                const uint16_t* w = r.paCw[l];
                PrintToFile(file, ",, %d, %d, 0x%X, 0x%X, 0x%X, 0x%X, 0x%X\n", r.paCandidateIdx, l,
                            w[0], w[1], w[2], w[3], w[4]);
            }
        }
        PrintToFile(file, "\n");
    }
}

int CMmrfDpdSmartCharV8::GetCandidateCWString(uint32_t groupIdx, uint32_t candidate, uint8_t lutIdx,
                                              char* text, uint32_t textSize) {
    if (text == nullptr || textSize == 0) {
        return -1;
    }
    const std::string line = m_paCandidateResult ? smart_char::CandidateCodeWordText(
                                                       *m_paCandidateResult, m_paCandidateSetNum,
                                                       groupIdx, candidate, lutIdx)
                                                 : std::string("NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,");
    const int written = std::snprintf(text, textSize, "%s", line.c_str());
    if (line.empty() || written < 0 || static_cast<uint32_t>(written) >= textSize) {
        text[0] = '\0';
    }
    return written;
}

}  // namespace QUORCalibrationLibrary
