#include "app/file_names.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <map>
#include <span>
#include <string_view>
#include <utility>

#include "app/catalogue.h"
#include "fw/dialog.h"
#include "fw/i18n.h"
#include "resources/dialogs.h"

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
        // A value that survives the trip through float is written as a float: 0.30000001192092896
        // gives "0.3". Any other value is written as a double, so no digits are lost.
        const auto end = double(f) == value ? std::to_chars(buffer, buffer + sizeof buffer, f).ptr
                                            : std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        Keep(name, std::string(buffer, end));
    }
    // Texts, arrays and nulls are dropped, so a setting of such a kind does not show in names or
    // headings.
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

// A label's words as shown: no mnemonic, no colon at the end, blanks made single.
std::string Shown(std::string text) {
    std::erase(text, '&');
    std::string out;
    for (char ch : text) {
        if (ch == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += ch;
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == ':')) out.pop_back();
    return out;
}

// What labels the edit `field` in its dialog: the statics on its left that share its rows,
// or else the nearest above it, as the dialogs lay them out; a range in brackets
// ("(1-20)") is no part of the name.
std::string EditLabel(fw::Dialog& dialog, const fw::ControlTemplate& f) {
    std::vector<const fw::ControlTemplate*> left, above;
    for (const fw::ControlState& other : dialog.Controls()) {
        const fw::ControlTemplate& l = other.tmpl;
        if (l.kind != fw::ControlKind::Static || Shown(l.text).empty() || Shown(l.text).front() == '(') continue;
        const bool sharesRows = l.y < f.y + f.h && f.y < l.y + l.h;
        if (sharesRows && l.x + l.w <= f.x + 2) left.push_back(&l);
        else if (l.y + l.h <= f.y && l.x < f.x + f.w && f.x < l.x + l.w) above.push_back(&l);
    }
    std::sort(left.begin(), left.end(), [](auto* a, auto* b) { return a->y != b->y ? a->y < b->y : a->x < b->x; });
    std::string words;
    for (const fw::ControlTemplate* l : left) words.append(words.empty() ? "" : " ").append(Shown(l->text));
    if (words.empty() && !above.empty()) {
        words = Shown((*std::max_element(above.begin(), above.end(), [](auto* a, auto* b) {
                          return a->y + a->h < b->y + b->h;
                      }))->text);
    }
    return words;
}

struct DialogSetting {
    std::string member;  // the field's public name
    std::string value;   // as the document keeps it, in the C form
    std::string label;   // what the dialog calls it, in the program's language
    std::string shown;   // the value as the dialog shows it: a number, or the button chosen
};

// The settings its dialog asks for, in the dialog's order (its fields from the top, then
// from the left), as the document keeps them.
std::vector<DialogSetting> SettingsOf(const CatalogueEntry& entry, const fw::Frame& frame) {
    std::vector<DialogSetting> out;
    if (!entry.makeDialog) return out;
    const std::unique_ptr<fw::Dialog> dialog = entry.makeDialog();
    fw::DataExchange dx(*dialog, fw::DataExchange::Mode::Describe);
    dialog->DoDataExchange(dx);
    std::vector<std::string> members;
    for (const auto& b : dx.Bindings()) members.push_back(b.member);
    SettingNames settings(members);
    frame.GetDocument().DescribeState(settings);
    struct Placed {
        int y, x;
        DialogSetting setting;
    };
    std::vector<Placed> placed;
    for (const auto& b : dx.Bindings()) {
        const auto it = settings.values.find(b.member);
        const fw::ControlState* control = dialog->GetDlgItem(b.controlId);
        if (it == settings.values.end() || control == nullptr) continue;
        DialogSetting s{b.member, it->second, {}, fw::LocalNumber(it->second)};
        if (b.radio) {
            s.label = std::string(resources::RadioGroupName(dialog->Template().resourceId, b.controlId));
            const std::vector<int> group = dialog->RadioGroup(b.controlId);
            int index = -1;
            std::from_chars(it->second.data(), it->second.data() + it->second.size(), index);
            if (index >= 0 && size_t(index) < group.size()) {
                if (const fw::ControlState* chosen = dialog->GetDlgItem(group[size_t(index)]))
                    s.shown = Shown(chosen->tmpl.text);
            }
        } else {
            s.label = EditLabel(*dialog, control->tmpl);
        }
        placed.push_back(Placed{control->tmpl.y, control->tmpl.x, std::move(s)});
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    for (Placed& p : placed) out.push_back(std::move(p.setting));
    return out;
}

}  // namespace

std::string SuggestedFileName(const fw::Frame& frame, const std::string& extension) {
    const CatalogueEntry* entry = FindByResource(frame.GetTemplate().ResourceId());
    if (entry == nullptr) return frame.GetDocument().GetTitle() + "." + extension;
    std::string name = entry->renderName;
    for (const DialogSetting& setting : SettingsOf(*entry, frame)) name += "-" + setting.value;
    return name + "." + extension;
}

std::vector<std::string> PrintHeading(const fw::Frame& frame, int64_t calendarSeconds) {
    const CatalogueEntry* entry = FindByResource(frame.GetTemplate().ResourceId());
    std::vector<std::string> lines = {entry ? entry->Title() : frame.GetDocument().GetTitle()};
    std::string settings;
    if (entry) {
        // In the dialog's words and the language's numbers: "Sample Size = 9", "Tails =
        // Two-tailed", "Linke Wahrscheinlichkeit = 0,3".
        for (const DialogSetting& s : SettingsOf(*entry, frame)) {
            settings.append(settings.empty() ? "" : ", ");
            if (s.label.empty()) settings.append(s.shown);
            else settings.append(s.label).append(" = ").append(s.shown);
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
