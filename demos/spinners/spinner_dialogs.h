#pragma once

// Dialog resource numbers and control ids of the binomial and spinner demonstrations.
namespace demos {

enum SpinnerDialogId : int {
    IDD_LEFTPROB = 118,   // "Choose Probability of Left"
};

enum SpinnerControlId : int {
    IDC_PROBLEFT = 1002,
};

}  // namespace demos
