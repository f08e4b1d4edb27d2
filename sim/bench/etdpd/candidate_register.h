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
