/*
 * Holds the control state of a modal dialog and moves values between it and the dialog's members,
 * checking them on the way. UpdateData makes one pass through DoDataExchange, whose DDX and DDV
 * calls share a DataExchange: Load fills controls from members, Save parses controls into members,
 * Describe only records which field belongs to which control. The first refusal ends the work of
 * the pass. A number too large for its member stays pending, so that a DDV call can refuse it with
 * its own range; the next DDX call or the end of the pass refuses what is still pending. A DDV
 * call must therefore directly follow the exchange it checks.
 */
#include "fw/dialog.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

#include "fw/app.h"
#include "fw/format.h"
#include "fw/i18n.h"

namespace fw {

Dialog::Dialog(const DialogTemplate& tmpl) : tmpl_(tmpl) {
    for (const auto& c : tmpl_.controls) {
        ControlState s;
        s.tmpl = c;
        // Text given to an edit in the template is dropped: edits start empty, and the Load pass
        // fills those bound by DDX_Text.
        s.text = (c.kind == ControlKind::Edit) ? std::string() : c.text;
        s.autoCheck = (c.style & kAuto) != 0;
        controls_.push_back(std::move(s));
    }
}

// The first control with this id wins, which matters for -1, shared by controls without an id. The
// pointer aims into controls_ and lasts only until that vector changes size.
ControlState* Dialog::GetDlgItem(int id) {
    for (auto& c : controls_) {
        if (c.tmpl.id == id) return &c;
    }
    return nullptr;
}

void Dialog::SetDlgItemText(int id, std::string_view text) {
    if (ControlState* c = GetDlgItem(id)) c->text = std::string(text);
}

// An unknown id gives the same empty string as an empty edit.
std::string Dialog::GetDlgItemText(int id) const {
    for (const auto& c : controls_) {
        if (c.tmpl.id == id) return c.text;
    }
    return {};
}

void Dialog::CheckDlgButton(int id, bool checked) {
    if (ControlState* c = GetDlgItem(id)) c->checked = checked;
}

bool Dialog::IsDlgButtonChecked(int id) const {
    for (const auto& c : controls_) {
        if (c.tmpl.id == id) return c.checked;
    }
    return false;
}

// Goes by the numeric id range, both ends included, not by kGroup as RadioGroup does. An `id`
// outside the range leaves everything in it unchecked.
void Dialog::CheckRadioButton(int first, int last, int id) {
    for (auto& c : controls_) {
        if (c.tmpl.id >= first && c.tmpl.id <= last) c.checked = (c.tmpl.id == id);
    }
}

void Dialog::SetAutoCheck(int id, bool autoCheck) {
    if (ControlState* c = GetDlgItem(id)) c->autoCheck = autoCheck;
}

std::vector<int> Dialog::RadioGroup(int id) const {
    // A group runs from a control marked as its start up to the next such control.
    std::vector<int> group;
    // Finding `id` does not end the search, since later buttons of its group are still to come.
    // With 10 (kGroup), 11, 20 (kGroup), 21, asking for 11 collects 10 and 11 and stops at 20;
    // asking for 21 drops them at 20 and returns 20 and 21.
    bool found = false;
    for (const auto& c : controls_) {
        if (c.tmpl.style & kGroup) {
            if (found) break;
            group.clear();
        }
        if (c.tmpl.kind == ControlKind::RadioButton) group.push_back(c.tmpl.id);
        if (c.tmpl.id == id) found = true;
    }
    // Without this, an unknown `id` would return the template's last group.
    if (!found) group.clear();
    return group;
}

// The check marks change before OnCommand, so a handler already sees the new state. An unknown or
// disabled control sends no command at all.
void Dialog::Click(int id) {
    ControlState* c = GetDlgItem(id);
    if (c == nullptr || !c->enabled) return;
    if (c->tmpl.kind == ControlKind::RadioButton && c->autoCheck) {
        for (int other : RadioGroup(id)) CheckDlgButton(other, other == id);
    } else if (c->tmpl.kind == ControlKind::CheckBox && c->autoCheck) {
        c->checked = !c->checked;
    }
    OnCommand(id);
}

void Dialog::Help() {
    if (!OnHelp()) App::Get().WinHelp(App::Get().MainHelpTopic());
}

bool Dialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

// Ids other than OK and Cancel do nothing here; an override that handles more has to pass these
// two on to keep them working.
void Dialog::OnCommand(int id) {
    if (id == IDOK) OnOK();
    else if (id == IDCANCEL) OnCancel();
}

// A refused entry leaves the dialog open.
void Dialog::OnOK() {
    if (UpdateData(true)) EndDialog(IDOK);
}

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

// Returns true even when no App exists, so Help does not go on to the main window's topic.
bool Dialog::OnHelp() {
    if (App::Exists()) App::Get().WinHelp(HelpContextOf(tmpl_.resourceId));
    return true;
}

// A refused Save is not rolled back: fields exchanged before the refused one have already stored
// their new values.
bool Dialog::UpdateData(bool saveAndValidate) {
    DataExchange dx(*this, saveAndValidate ? DataExchange::Mode::Save : DataExchange::Mode::Load);
    lastError_.clear();
    DoDataExchange(dx);
    // The last field has no later DDX call to notice its overflow, so it is caught here, before
    // Failed is read.
    dx.CheckPendingOverflow();
    return !dx.Failed();
}

// Only records the end; controls and members stay readable, and BeginModal clears both marks for
// another opening.
void Dialog::EndDialog(int result) {
    ended_ = true;
    result_ = result;
}

std::vector<std::string> Dialog::MemberNames() {
    DataExchange dx(*this, DataExchange::Mode::Describe);
    DoDataExchange(dx);
    std::vector<std::string> names;
    for (const auto& b : dx.Bindings()) names.push_back(b.member);
    return names;
}

// Values come from the controls, not the members, so edits not yet saved are included. A radio
// group 10, 11, 12 with 11 checked gives "1"; one with nothing checked gives no entry.
std::vector<std::pair<std::string, std::string>> Dialog::MemberValues() {
    DataExchange dx(*this, DataExchange::Mode::Describe);
    DoDataExchange(dx);
    std::vector<std::pair<std::string, std::string>> values;
    for (const auto& b : dx.Bindings()) {
        if (!b.radio) {
            values.emplace_back(b.member, CNumber(GetDlgItemText(b.controlId)));
            continue;
        }
        const std::vector<int> group = RadioGroup(b.controlId);
        for (size_t i = 0; i < group.size(); ++i) {
            if (IsDlgButtonChecked(group[i])) values.emplace_back(b.member, std::to_string(i));
        }
    }
    return values;
}

bool Dialog::SetMember(std::string_view member, std::string_view value, std::string* why) {
    DataExchange dx(*this, DataExchange::Mode::Describe);
    DoDataExchange(dx);
    for (const auto& b : dx.Bindings()) {
        if (b.member != member) continue;
        if (!b.radio) {
            // The text is stored unchecked; the next Save pass parses it and may refuse it.
            SetDlgItemText(b.controlId, value);
            return true;
        }
        int64_t index = 0;
        std::vector<int> group = RadioGroup(b.controlId);
        // Three buttons allow 0 to 2: "3" and "-1" come back as Overflow, "x" as NotANumber, and
        // all are refused.
        if (ParseInteger(value, 0, int64_t(group.size()) - 1, &index) != ParseResult::Ok) {
            if (why) *why = std::string(member) + " must be 0 to " + std::to_string(group.size() - 1);
            return false;
        }
        // Goes through Click so that OnCommand runs as it does for a user. A button without
        // autoCheck is checked only if the handler does it.
        Click(group[size_t(index)]);
        return true;
    }
    return false;
}

// --- Data exchange ------------------------------------------------------------------

void DataExchange::Fail(int controlId, const std::string& message) {
    // The first refusal keeps its message and focus; later ones are ignored.
    if (failed_) return;
    failed_ = true;
    dialog_.focusId_ = controlId;
    dialog_.lastError_ = message;
    if (App::Exists() && !dialog_.quiet_) App::Get().OpenMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

void DataExchange::Bind(FieldName member, int id, bool radio) {
    bindings_.push_back(Binding{member.c_str(), id, radio});
    // DDV functions get no control id, so they refuse the control remembered here.
    lastControl = id;
}

namespace {

// The translated pattern must contain both %1 and %2: if find returns npos, replace throws
// std::out_of_range.
std::string RangeMessage(const char* pattern, const std::string& lo, const std::string& hi) {
    std::string s = Tr(pattern);
    s.replace(s.find("%1"), 2, lo);
    s.replace(s.find("%2"), 2, hi);
    return s;
}

// A bound as a person writes it, as the field shows it.
std::string RangeBound(double value, int digits) { return LocalNumber(FormatDialogReal(value, digits)); }

}  // namespace

void DataExchange::CheckPendingOverflow() {
    // An entry too large for its member with no range check after it: refuse it with
    // the member type's own range.
    if (!failed_ && lastOverflowed && !lastRangeChecked) {
        lastRangeChecked = true;
        Fail(lastControl, overflowMessage);
    }
    lastOverflowed = false;
}

namespace {

// Strips spaces and tabs only, so a line break stays and makes the parsers refuse the entry. The
// result points into the caller's text.
std::string_view Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Parsing is done in 64 bits against the limits of Int, so 40000 for an int16_t is an Overflow
// instead of wrapping. The member changes only on Ok.
template <typename Int>
void ExchangeInteger(DataExchange& dx, int id, Int& value, FieldName member, const char* rangeMsg) {
    if (dx.Failed()) return;
    // Must come before Bind, which overwrites lastControl: the pending overflow belongs to the
    // previous field.
    dx.CheckPendingOverflow();
    if (dx.Failed()) return;
    dx.Bind(member, id, false);
    if (dx.Describing()) return;
    Dialog& dlg = dx.GetDialog();
    if (!dx.Saving()) {
        dlg.SetDlgItemText(id, Format("%lld", static_cast<long long>(value)));
        return;
    }
    int64_t v = 0;
    switch (
        ParseInteger(dlg.GetDlgItemText(id), std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max(), &v)) {
        case ParseResult::NotANumber: dx.Fail(id, Tr(kMsgParseInt)); return;
        case ParseResult::Overflow:
            // Left pending, not refused yet. For 40000 in an int16_t, a following DDV of 1 to 100
            // names 1 and 100; with no DDV the message names -32768 and 32767.
            dx.lastOverflowed = true;
            dx.lastRangeChecked = false;
            dx.overflowMessage = RangeMessage(rangeMsg,
                                              Format("%lld", static_cast<long long>(std::numeric_limits<Int>::min())),
                                              Format("%lld", static_cast<long long>(std::numeric_limits<Int>::max())));
            return;
        case ParseResult::Ok: value = static_cast<Int>(v); return;
    }
}

}  // namespace

void DDX_Text(DataExchange& dx, int id, int16_t& value, FieldName member) {
    ExchangeInteger(dx, id, value, member, kMsgIntRange);
}

void DDX_Text(DataExchange& dx, int id, int32_t& value, FieldName member) {
    ExchangeInteger(dx, id, value, member, kMsgIntRange);
}

namespace {

template <typename Real>
void ExchangeReal(DataExchange& dx, int id, Real& value, FieldName member) {
    if (dx.Failed()) return;
    dx.CheckPendingOverflow();
    if (dx.Failed()) return;
    dx.Bind(member, id, false);
    if (dx.Describing()) return;
    Dialog& dlg = dx.GetDialog();
    // 6 for float and 15 for double: the decimal digits each type is certain to hold. A float
    // widened to double has nothing reliable beyond them.
    constexpr int digits = std::numeric_limits<Real>::digits10;
    if (!dx.Saving()) {
        dlg.SetDlgItemText(id, LocalNumber(FormatDialogReal(double(value), digits)));
        return;
    }
    double v = 0;
    // A language with a decimal comma takes it as well as the point (--set writes the C form).
    const std::string typed = dlg.GetDlgItemText(id);
    ParseResult r = ParseReal(DecimalComma() ? CNumber(typed) : typed, &v);
    // ParseReal yields a double, and converting one beyond float's range is undefined, so 1e39
    // must be caught before the cast below.
    if (r == ParseResult::Ok && std::fabs(v) > double(std::numeric_limits<Real>::max())) {
        r = ParseResult::Overflow;
    }
    switch (r) {
        case ParseResult::NotANumber: dx.Fail(id, Tr(kMsgParseReal)); return;
        case ParseResult::Overflow:
            dx.lastOverflowed = true;
            dx.lastRangeChecked = false;
            dx.overflowMessage = RangeMessage(kMsgRealRange,
                                              RangeBound(-double(std::numeric_limits<Real>::max()), digits),
                                              RangeBound(double(std::numeric_limits<Real>::max()), digits));
            return;
        case ParseResult::Ok: value = static_cast<Real>(v); return;
    }
}

}  // namespace

void DDX_Text(DataExchange& dx, int id, float& value, FieldName member) { ExchangeReal(dx, id, value, member); }

void DDX_Text(DataExchange& dx, int id, double& value, FieldName member) { ExchangeReal(dx, id, value, member); }

// The member holds the index of the checked button within its group, or -1 when none is checked.
// On Load, a value that matches no index unchecks the whole group.
void DDX_Radio(DataExchange& dx, int firstId, int16_t& value, FieldName member) {
    if (dx.Failed()) return;
    dx.CheckPendingOverflow();
    if (dx.Failed()) return;
    dx.Bind(member, firstId, true);
    if (dx.Describing()) return;
    Dialog& dlg = dx.GetDialog();
    std::vector<int> group = dlg.RadioGroup(firstId);
    if (dx.Saving()) {
        value = -1;
        for (size_t i = 0; i < group.size(); ++i) {
            if (dlg.IsDlgButtonChecked(group[i])) value = int16_t(i);
        }
    } else {
        for (size_t i = 0; i < group.size(); ++i) dlg.CheckDlgButton(group[i], int(i) == value);
    }
}

void DDV_MinMaxInt(DataExchange& dx, int32_t value, int32_t min, int32_t max) {
    if (dx.Failed() || !dx.Saving()) return;
    // After an overflow the member still has its old value. With 5 in the member, 40000 typed and
    // a range of 1 to 100, `value` is 5 and would pass, so the flag has to refuse it. Clearing the
    // flag keeps CheckPendingOverflow from handling the same entry again.
    bool overflowed = dx.lastOverflowed;
    dx.lastOverflowed = false;
    dx.lastRangeChecked = true;
    if (overflowed || value < min || value > max) {
        dx.Fail(dx.lastControl, RangeMessage(kMsgIntRange, Format("%d", min), Format("%d", max)));
    }
}

// Works like DDV_MinMaxInt, with both bounds included. The message formats the bounds with
// FLT_DIG, 6 digits, for double members too.
void DDV_MinMaxFloat(DataExchange& dx, double value, double min, double max) {
    if (dx.Failed() || !dx.Saving()) return;
    bool overflowed = dx.lastOverflowed;
    dx.lastOverflowed = false;
    dx.lastRangeChecked = true;
    if (overflowed || value < min || value > max) {
        dx.Fail(dx.lastControl, RangeMessage(kMsgRealRange, RangeBound(min, FLT_DIG), RangeBound(max, FLT_DIG)));
    }
}

// --- Parsers ------------------------------------------------------------------------

ParseResult ParseInteger(std::string_view text, int64_t min, int64_t max, int64_t* out) {
    std::string_view s = Trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Refuses an empty entry, a lone sign, a second sign and blanks between digits. `out` is
    // written only on Ok.
    if (s.empty() || !std::all_of(s.begin(), s.end(), IsDigit)) return ParseResult::NotANumber;
    while (s.size() > 1 && s.front() == '0') s.remove_prefix(1);
    // Any 18 digits fit in an int64_t, so from_chars and the negation below cannot overflow.
    // Leading zeros are gone by now and do not count; the loop above keeps one, so "000" reads as
    // 0.
    if (s.size() > 18) return ParseResult::Overflow;
    int64_t v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    if (negative) v = -v;
    if (v < min || v > max) return ParseResult::Overflow;
    *out = v;
    return ParseResult::Ok;
}

ParseResult ParseReal(std::string_view text, double* out) {
    // Plain decimal notation only: no hex, no inf or nan, no locale separators.
    std::string_view s = Trim(text);
    // The whole shape is checked by hand first, because std::from_chars would accept "inf" and
    // would stop at trailing text without an error.
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    // Digits on both sides of the point are counted together: "5." and ".5" pass, "." does not.
    if (digits == 0) return ParseResult::NotANumber;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < s.size() && IsDigit(s[i])) ++i, ++expDigits;
        if (expDigits == 0) return ParseResult::NotANumber;
    }
    if (i != s.size()) return ParseResult::NotANumber;
    std::string_view number = s;
    // std::from_chars does not accept a leading plus sign.
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    double v = 0;
    auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
    // std::from_chars gives this one code for values too large and too small and leaves v
    // unchanged, so the two are told apart here.
    if (ec == std::errc::result_out_of_range) {
        // Too small to represent is zero; too large is out of every range.
        bool tiny = false;
        size_t e = number.find_first_of("eE");
        if (e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-') tiny = true;
        if (!tiny) return ParseResult::Overflow;
        v = 0.0;
    } else if (ec != std::errc() || ptr != number.data() + number.size()) {
        return ParseResult::NotANumber;
    }
    *out = v;
    return ParseResult::Ok;
}

}  // namespace fw
