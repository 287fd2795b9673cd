#pragma once
#include <map>

#include "fw/dialog.h"

// Each subsystem's dialog templates, added to the one table by resource number.
namespace resources {

void AddSamplingDialogs(std::map<int, fw::DialogTemplate>& t);     // dialogs_sampling.cpp
void AddCorrelationDialogs(std::map<int, fw::DialogTemplate>& t);  // dialogs_correlation.cpp
void AddSpinnerDialogs(std::map<int, fw::DialogTemplate>& t);      // dialogs_spinners.cpp
void AddAnovaDialogs(std::map<int, fw::DialogTemplate>& t);        // dialogs_anova.cpp
void AddShellDialogs(std::map<int, fw::DialogTemplate>& t);        // dialogs_shell.cpp
void AddInferenceDialogs(std::map<int, fw::DialogTemplate>& t);    // dialogs_inference.cpp

}  // namespace resources
