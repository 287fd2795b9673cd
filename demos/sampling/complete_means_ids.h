#pragma once

// Resource numbers of the Complete Means demonstration.
namespace demos {

enum CompleteMeansResource : int {
    IDD_COMPLETE_MEANS = 109,   // the parameter dialog
    IDR_COMPLETE_MEANS = 110,   // the document type in the catalogue
};

}  // namespace demos
