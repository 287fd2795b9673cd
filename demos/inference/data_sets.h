#pragma once
#include <string>
#include <vector>

#include "core/data_set.h"

// The data sets Bootstrap and Randomization Test bring with them, small enough to see every
// value; the help describes each.
namespace demos {

// Bootstrap's, by the dialog's index: symmetric, skewed, one with an outlier, and 0s and 1s.
const std::vector<core::DataSet>& OneSampleDataSets();
// The Randomization Test's two groups, by the dialog's index: with an effect, and without.
const std::vector<core::DataSet>& TwoGroupDataSets();

// Every value is 0 or 1: the data of a proportion.
bool ZeroOneData(const core::DataSet& data);

// The groups' labels in the order they first appear; the difference is the second's
// statistic less the first's.
std::vector<std::string> GroupLabels(const core::DataSet& data);
// Each value's group, 0 or 1, by those labels.
std::vector<uint8_t> GroupIndices(const core::DataSet& data);

// The Randomization Test compares exactly two groups: false otherwise, naming those found.
bool TwoGroups(const core::DataSet& data, std::string* error);

// A two-group data set as the dialog's text shows it: a header of its name, then each value
// and its group, a tab between them, as a spreadsheet pastes them.
std::string GroupedDataText(const core::DataSet& data);

}  // namespace demos
