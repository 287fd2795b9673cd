#include "app/file_names.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <map>
#include <span>
#include <string_view>
#include <utility>

#include "app/catalogue.h"
#include "fw/i18n.h"

namespace app {

namespace {

// A setting's value in a file name: whole numbers as they are, single-precision values in
// their own shortest form (0.3, not 0.30000001192092896).
class SettingNames : public fw::FieldWriter {
public:
    explicit SettingNames(std::vector<std::string> members) : members_(std::move(members)) {}
    std::map<std::string, std::string> values;

    void Int(std::string_view name, int64_t value) override { Keep(name, std::to_string(value)); }
    void Real(std::string_view name, double value) override {
        char buffer[64];
        const float f = float(value);
        const auto end = double(f) == value ? std::to_chars(buffer, buffer + sizeof buffer, f).ptr
                                            : std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        Keep(name, std::string(buffer, end));
    }
    void Text(std::string_view, std::string_view) override {}
    void IntArray(std::string_view, std::span<const int64_t>) override {}
    void RealArray(std::string_view, std::span<const double>) override {}
    void Null(std::string_view) override {}

private:
    void Keep(std::string_view name, std::string value) {
        if (std::find(members_.begin(), members_.end(), name) != members_.end())
            values[std::string(name)] = std::move(value);
    }
    std::vector<std::string> members_;
};

// The settings its dialog asks for, in the dialog's order, as the document keeps them.
std::vector<std::pair<std::string, std::string>> SettingsOf(const CatalogueEntry& entry, const fw::Frame& frame) {
    std::vector<std::pair<std::string, std::string>> out;
    if (!entry.makeDialog) return out;
    const std::vector<std::string> members = entry.makeDialog()->MemberNames();
    SettingNames settings(members);
    frame.GetDocument().DescribeState(settings);
    for (const std::string& m : members) {
        const auto it = settings.values.find(m);
        if (it != settings.values.end()) out.emplace_back(m, it->second);
    }
    return out;
}

}  // namespace

std::string SuggestedFileName(const fw::Frame& frame, const std::string& extension) {
    const CatalogueEntry* entry = FindByResource(frame.GetTemplate().ResourceId());
    if (entry == nullptr) return frame.GetDocument().GetTitle() + "." + extension;
    std::string name = entry->renderName;
    for (const auto& [member, value] : SettingsOf(*entry, frame)) name += "-" + value;
    return name + "." + extension;
}

std::vector<std::string> PrintHeading(const fw::Frame& frame, int64_t calendarSeconds) {
    const CatalogueEntry* entry = FindByResource(frame.GetTemplate().ResourceId());
    std::vector<std::string> lines = {entry ? entry->Title() : frame.GetDocument().GetTitle()};
    std::string settings;
    if (entry) {
        for (const auto& [member, value] : SettingsOf(*entry, frame)) {
            settings.append(settings.empty() ? "" : ", ").append(member).append(" = ").append(value);
        }
    }
    lines.push_back(settings.empty() ? std::string(_("No settings")) : _("Settings: ") + settings);
    const std::time_t t = std::time_t(calendarSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    lines.push_back(_("Printed ") + std::string(date));
    return lines;
}

}  // namespace app
