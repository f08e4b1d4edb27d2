#include "nsft/tas/tas_sequence.h"

#include "nsft/tas/step_order.h"

namespace QUORCalibrationLibrary {
namespace {

// The keys the order reads, lifted out of a step's FR1 parameters, and where the step was.
struct OrderView {
    uint32_t testType;
    const TestcaseHead* testcase;
    uint8_t bandwidth;
    uint32_t ulFrequency;
    int32_t dlFrequency;
    uint32_t route;
    uint8_t antennaMask, txCarkit, rxmCarkit, rxdCarkit, txState, rxState;
    uint16_t instPortNo, switchPortNo;
    size_t position;
};

}  // namespace

void OrderTasSteps(TestSteps& steps, bool rxBroadcast) {
    static const TestcaseHead kNoCase;
    std::vector<OrderView> views;
    views.reserve(steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        const TestStep& s = steps[i];
        views.push_back(OrderView{s.testType, s.testcase ? s.testcase : &kNoCase, s.bandwidth,
                                  s.fr1Param.ulFrequency, s.fr1Param.dlFrequency, s.fr1Param.route,
                                  s.fr1Param.antennaMask, s.fr1Param.txCarkit, s.fr1Param.rxmCarkit,
                                  s.fr1Param.rxdCarkit, s.txState, s.rxState, s.instPortNo,
                                  s.switchPortNo, i});
    }
    ApplyTasStepOrder(views, rxBroadcast);
    TestSteps ordered;
    ordered.reserve(steps.size());
    for (const OrderView& view : views)
        ordered.push_back(steps[view.position]);
    steps.swap(ordered);
}

}  // namespace QUORCalibrationLibrary
