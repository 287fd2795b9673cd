#pragma once
#include <string>
#include <vector>
namespace core {
// A data set the class brings: numbers with a name, and optionally a group label per value.
struct DataSet {
    std::string name;
    std::vector<double> values;
    std::vector<std::string> groups;  // empty, or one label per value
};
}  // namespace core
