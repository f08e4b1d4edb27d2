#pragma once
// The phone's candidate register (quorsim/candidate_register.h has the rule): the candidate sets
// of the routes of a set query and the registers and code words of the candidates asked for.

#include <cstdint>
#include <vector>

#include "platform/quor_core_records.h"
#include "quorsim/candidate_register.h"

namespace quorsim {
namespace etdpd {

// What the phone holds of its register: the knobs and the routes (indexes into the truth) of
// the last set query.
struct CandidateRegisterPhone {
    CandidateRegisterKnobs knobs;
    std::vector<int> queriedRoutes;
};

struct EtDpdPhone;
struct RouteTruth;

// The route whose PA set {block, data} the last set query listed (the first that has it), or
// none; the address `k` of a LUT of its six, and word `k` of a candidate (< kBiasCandidates) on it.
const RouteTruth* PaSetRoute(const EtDpdPhone& phone, unsigned blockIdx, unsigned dataIdx);
std::uint16_t PaSetAddress(const RouteTruth& route, int lut, int k);
std::uint16_t PaSetWord(const RouteTruth& route, int candidate, int lut, int k);

// The command's result: ok, or an invalid argument (nothing answered) as the rule says. The
// callers have checked the pointers and zeroed the answers.
int AnswerCandidateSets(int handle, const QUORCalibrationLibrary::DpdEtCandidateSetReq& request,
                        QUORCalibrationLibrary::DpdEtCandidateSetCnf* confirm,
                        QUORCalibrationLibrary::DpdEtCandidateSetBody* sets);
int AnswerCandidateResults(int handle, QUORCalibrationLibrary::DpdCandidateResultHeader* header,
                           const QUORCalibrationLibrary::DpdCandidateResultReqBody& ranges,
                           QUORCalibrationLibrary::CandidateResultCnfBody* result);

}  // namespace etdpd
}  // namespace quorsim
