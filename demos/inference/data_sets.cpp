/*
 * Supplies the built-in samples and answers questions about how a data set is divided into groups.
 * A one-sample set leaves its list of groups empty, while a two-group set carries one label beside
 * each value. The order in which labels first appear decides which group is 0 and which is 1, so
 * the check for two groups, the indices and the sign of a later difference all go back to that one
 * list of labels. The text form walks the same values and groups side by side.
 */
#include "demos/inference/data_sets.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/data_reader.h"
#include "fw/data_table.h"
#include "fw/format.h"
#include "fw/i18n.h"

namespace demos {

const std::vector<core::DataSet>& OneSampleDataSets() {
    // Built on the first call and kept for the program's life, so the reference stays good. The
    // order matters: the dialog's index picks a set by its place here.
    static const std::vector<core::DataSet> sets = {
        // Near normal: heights of a class, around 172 cm.
        {N_("Heights (cm)"),
         {170, 163, 177, 172, 168, 181, 166, 174, 171, 158, 175, 169, 186,
          173, 161, 179, 170, 165, 176, 172, 183, 167, 173, 178, 171},
         {}},
        // Right skewed: most commute briefly, a few for long.
        {N_("Commute (minutes)"),
         {12, 8, 25, 15, 5, 40, 10, 18, 7,  30, 13, 9,  22, 60, 11,
          16, 6, 33, 14, 8, 19, 45, 10, 12, 28, 15, 36, 20, 9,  52},
         {}},
        // Laps of one runner, the last one after a fall.
        {N_("Lap times (s)"),
         {62.3, 61.8, 63.1, 62.7, 64.0, 62.5, 63.4, 61.2, 63.8, 62.9, 64.5, 63.0, 62.0, 64.9, 63.6, 65.2, 64.3, 65.8,
          94.6},
         {}},
        // One student in six or seven is left-handed.
        {N_("Left-handed (1 = yes)"),
         {0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0,
          0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},
         {}},
    };
    return sets;
}

const std::vector<core::DataSet>& TwoGroupDataSets() {
    // Labels stand at the same positions as the values: 8 plants without fertiliser, then 8 with
    // it. The label that comes first is the one subtracted, so the growth means 10.675 and 11.875
    // give a difference of +1.2, and swapping the blocks would turn its sign.
    static const std::vector<core::DataSet> sets = {
        // A fertiliser that helps: plants grow about 1.2 cm more in a week.
        {N_("Plant growth (cm)"),
         {10.2, 11.5, 9.8, 12.1, 10.9, 11.0, 9.5, 10.4, 11.5, 11.0, 12.7, 12.1, 10.4, 13.2, 11.8, 12.3},
         {N_("no fertiliser"), N_("no fertiliser"), N_("no fertiliser"), N_("no fertiliser"), N_("no fertiliser"),
          N_("no fertiliser"), N_("no fertiliser"), N_("no fertiliser"), N_("fertiliser"), N_("fertiliser"),
          N_("fertiliser"), N_("fertiliser"), N_("fertiliser"), N_("fertiliser"), N_("fertiliser"), N_("fertiliser")}},
        // Coffee makes no difference here: reaction times alike in both groups.
        {N_("Reaction time (ms)"),
         {312, 285, 340, 298, 325, 305, 290, 331, 318, 276, 301, 322, 288, 305, 296, 310, 279, 327, 306, 315},
         {N_("water"),  N_("water"),  N_("water"),  N_("water"),  N_("water"),  N_("water"),  N_("water"),
          N_("water"),  N_("water"),  N_("water"),  N_("coffee"), N_("coffee"), N_("coffee"), N_("coffee"),
          N_("coffee"), N_("coffee"), N_("coffee"), N_("coffee"), N_("coffee"), N_("coffee")}},
    };
    return sets;
}

bool ZeroOneData(const core::DataSet& data) {
    // all_of holds for an empty range, so without the first test a set with no values would pass
    // as a proportion.
    return !data.values.empty() &&
           std::all_of(data.values.begin(), data.values.end(), [](double v) { return v == 0.0 || v == 1.0; });
}

std::vector<std::string> GroupLabels(const core::DataSet& data) {
    std::vector<std::string> labels;
    for (const std::string& g : data.groups) {
        // A linear search keeps the order of first appearance; a sorted container would change
        // which group is subtracted from which.
        if (std::find(labels.begin(), labels.end(), g) == labels.end()) labels.push_back(g);
    }
    return labels;
}

std::vector<uint8_t> GroupIndices(const core::DataSet& data) {
    const std::vector<std::string> labels = GroupLabels(data);
    std::vector<uint8_t> index;
    index.reserve(data.groups.size());
    // Whatever is not the first label becomes 1: b, a, b gives 0, 1, 0. A third label would be
    // merged into group 1, so the indices mean two groups only where TwoGroups holds.
    for (const std::string& g : data.groups) index.push_back(labels.empty() || g == labels[0] ? 0 : 1);
    return index;
}

bool TwoGroups(const core::DataSet& data, std::string* error) {
    const std::vector<std::string> labels = GroupLabels(data);
    if (labels.size() == 2) return true;
    std::string found;
    // At most six labels are named, each passed through Printable with 30, so a column of numbers
    // taken for groups cannot flood the message.
    for (size_t i = 0; i < labels.size() && i < 6; ++i) {
        if (i > 0) found += ", ";
        found += "\"" + fw::Printable(labels[i], 30) + "\"";
    }
    if (labels.size() > 6) found += ", ...";
    // The error is written only on refusal; a caller that gets true finds its string as it was.
    if (labels.empty()) *error = fw::Format("The data has no groups: give each value its group.");
    else if (labels.size() == 1) *error = fw::Format("The data has one group, %s: the test compares two.", found.c_str());
    else *error = fw::Format("The data has %ld groups, %s: the test compares exactly two.", long(labels.size()), found.c_str());
    return false;
}

std::string GroupedDataText(const core::DataSet& data) {
    // The name heads the value column unless it would read as a value.
    const std::string header = data.name + "\t" + fw::Tr(N_("Group")) + "\n";
    core::ReadOptions options;
    options.decimalComma = fw::DecimalComma();
    core::DataSet named;
    std::string ignored;
    // A trial settles it: the header over two made-up rows must parse, and the name must come back
    // unchanged. Only the outcome counts, so the parser's message is dropped.
    const bool heads = !data.name.empty() &&
                       core::ParseGroupedText(header + "1\ta\n2\tb\n", "", options, &named, &ignored) &&
                       named.name == data.name;
    std::string text = heads ? header : std::string();
    for (size_t i = 0; i < data.values.size(); ++i) {
        // A value beyond the end of the groups still gets its line, with nothing after the tab.
        text += fw::LocalNumber(fw::NumberText(data.values[i])) + "\t" + (i < data.groups.size() ? data.groups[i] : "") +
                "\n";
    }
    return text;
}

}  // namespace demos
