#pragma once

// Resource and command numbers of the Correlation and Regression windows.
namespace demos {

enum CorrelationResource : int {
    IDD_PAIRS = 102,              // "How many pairs?"
    IDC_PAIRS_EDIT = 1001,
    ID_OPTIONS_CIRCLES = 32773,
    ID_OPTIONS_LETTERS = 32774,
};

}  // namespace demos
