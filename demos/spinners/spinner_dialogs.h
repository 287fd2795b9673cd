#pragma once

// Dialog resource numbers and control ids of the binomial and spinner demonstrations.
namespace demos {

enum SpinnerDialogId : int {
    IDD_SLIM = 113,         // Central Spinner's "Choose Parameters"
    IDD_CHOOSEPROB = 115,   // Binomial Spinner's "Choose Probability"
    IDD_LEFTPROB = 118,     // "Choose Probability of Left"
};

enum SpinnerControlId : int {
    IDC_PROBLEFT = 1002,
    IDC_SLIM_SAMPLES = 1002,
    IDC_SLIM_UNIFORM = 1003,
    IDC_SLIM_VSHAPED = 1004,
    IDC_PROB_HALF = 1003,
    IDC_PROB_THREEQUARTERS = 1004,
};

}  // namespace demos
