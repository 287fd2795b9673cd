#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fw/i18n.h"
#include "fw/platform.h"

namespace fw {

enum class ControlKind { PushButton, DefPushButton, RadioButton, CheckBox, Edit, Static, Icon, ListBox };

// Control style bits.
enum ControlStyle : unsigned {
    kGroup = 0x1,  // starts a group (radio buttons, tab order)
    kTabStop = 0x2,
    kAuto = 0x4,      // radio/check button that checks itself when clicked
    kLeftText = 0x8,  // text left of the button
    kBorder = 0x10,
    kAutoHScroll = 0x20,
    kMultiLine = 0x40,  // an edit of several lines, for numbers pasted one a line
};

struct ControlTemplate {
    ControlKind kind;
    int id;          // -1 for controls without an id
    int x, y, w, h;  // dialog units
    std::string text;
    unsigned style = 0;
};

struct DialogTemplate {
    int resourceId = 0;
    std::string caption;
    int x = 0, y = 0, w = 0, h = 0;  // dialog units
    std::string fontName = "MS Sans Serif";
    int fontSize = 8;
    std::vector<ControlTemplate> controls;
};

// The live state of one control, shared by both backends.
struct ControlState {
    ControlTemplate tmpl;
    std::string text;
    bool checked = false;
    bool enabled = true;
    bool autoCheck = false;  // radio/check buttons: a click checks them
    // List boxes: the entries and the selected one (-1 for none).
    std::vector<std::string> items;
    int selection = -1;
};

// A dialog field's public name: what `kivo-render --set NAME=VALUE`, an events file's
// `dialog ok NAME=VALUE` and the web page's address call it. Written as a literal beside the
// field's exchange, apart from the member that holds the value, so that renaming the member
// leaves what users type as it was. "m_" and then letters, digits and '_': the page tells
// settings in its address from its own parameters by the "m_", and such a name reads the
// same on a command line and in an address. Any other name does not compile.
class FieldName {
public:
    template <size_t N>
    consteval FieldName(const char (&name)[N]) : name_(name) {
        if (N < 4 || name[0] != 'm' || name[1] != '_') throw "a field's public name starts with m_";
        for (size_t i = 2; i + 1 < N; ++i) {
            const char c = name[i];
            const bool plain = c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            if (!plain) throw "a field's public name takes letters, digits and '_' only";
        }
    }
    const char* c_str() const { return name_; }

private:
    const char* name_;
};

class DataExchange;

// A modal dialog: a template, the state of its controls, data exchange and validation.
// The backends present the controls and report clicks and edits back here.
class Dialog {
public:
    explicit Dialog(const DialogTemplate& tmpl);
    virtual ~Dialog() = default;

    // The framework opens it: not ended yet.
    void BeginModal() {
        ended_ = false;
        result_ = 0;
    }
    const DialogTemplate& Template() const { return tmpl_; }

    // Controls.
    std::vector<ControlState>& Controls() { return controls_; }
    ControlState* GetDlgItem(int id);
    void SetDlgItemText(int id, std::string_view text);
    std::string GetDlgItemText(int id) const;
    void CheckDlgButton(int id, bool checked);
    bool IsDlgButtonChecked(int id) const;
    // Checks `id` and unchecks the other buttons of its group.
    void CheckRadioButton(int first, int last, int id);
    // Makes a radio button check itself on a click (auto) or not (plain).
    void SetAutoCheck(int id, bool autoCheck);
    // The group of radio buttons that `id` belongs to, in template order.
    std::vector<int> RadioGroup(int id) const;

    // User actions, from the backends: a button click (an automatic radio button checks
    // itself first), the help key.
    void Click(int id);
    void Help();

    // Handlers.
    virtual bool OnInitDialog();     // default: UpdateData(false)
    virtual void OnCommand(int id);  // default: OK and Cancel
    virtual void OnOK();             // default: UpdateData(true), then EndDialog(IDOK)
    virtual void OnCancel();
    virtual bool OnHelp();  // default: the help topic of its resource number
    virtual void DoDataExchange(DataExchange&) {}

    bool UpdateData(bool saveAndValidate);
    void EndDialog(int result);
    bool IsEnded() const { return ended_; }
    int Result() const { return result_; }

    // The control to select after a refused entry (0 when none), and the message shown.
    int FocusId() const { return focusId_; }
    // A dialog checked without being shown (a lesson's settings) keeps its refusal to itself:
    // no message box, only LastError.
    void SetQuiet(bool quiet) { quiet_ = quiet; }
    const std::string& LastError() const { return lastError_; }

    // The render tool and the web page answer dialogs by the fields' public names (see
    // FieldName): the text of the edit bound to `member`, or for a radio group the index of
    // the button to click. False when no field has that name, or (with `why` set) when a
    // radio group has no button of that index.
    bool SetMember(std::string_view member, std::string_view value, std::string* why = nullptr);
    // The fields' public names, in the order of the exchange.
    std::vector<std::string> MemberNames();
    // Each field's public name with its value as SetMember takes it (a number in the C
    // form, a radio group's index), for an address that opens the same settings again.
    std::vector<std::pair<std::string, std::string>> MemberValues();

private:
    friend class DataExchange;
    DialogTemplate tmpl_;
    std::vector<ControlState> controls_;
    bool ended_ = false;
    int result_ = 0;
    int focusId_ = 0;
    std::string lastError_;
    bool quiet_ = false;
};

// One pass of data exchange between the dialog's members and its controls.
class DataExchange {
public:
    enum class Mode { Load, Save, Describe };
    DataExchange(Dialog& dialog, Mode mode) : dialog_(dialog), mode_(mode) {}

    Dialog& GetDialog() { return dialog_; }
    bool Saving() const { return mode_ == Mode::Save; }
    bool Describing() const { return mode_ == Mode::Describe; }
    bool Failed() const { return failed_; }
    // Refuses the entry of `controlId` with `message`; the rest of the pass is skipped.
    void Fail(int controlId, const std::string& message);

    struct Binding {
        std::string member;  // the field's public name
        int controlId;
        bool radio;
    };
    const std::vector<Binding>& Bindings() const { return bindings_; }

    // Internal to the DDX/DDV functions.
    void Bind(FieldName member, int id, bool radio);
    int lastControl = 0;
    // The last entry was a number too large for its member: the range check that
    // follows refuses it.
    bool lastOverflowed = false;
    bool lastRangeChecked = true;
    std::string overflowMessage;  // the member type's own range, when no check follows
    void CheckPendingOverflow();

private:
    Dialog& dialog_;
    Mode mode_;
    bool failed_ = false;
    std::vector<Binding> bindings_;
};

// Data exchange for edits and radio groups, and range validation, with the framework's
// four messages. `name` is the field's public name.
void DDX_Text(DataExchange& dx, int id, int16_t& value, FieldName name);
void DDX_Text(DataExchange& dx, int id, int32_t& value, FieldName name);
void DDX_Text(DataExchange& dx, int id, float& value, FieldName name);
void DDX_Text(DataExchange& dx, int id, double& value, FieldName name);
void DDX_Radio(DataExchange& dx, int firstId, int16_t& value, FieldName name);
void DDV_MinMaxInt(DataExchange& dx, int32_t value, int32_t min, int32_t max);
void DDV_MinMaxFloat(DataExchange& dx, double value, double min, double max);

// The framework's texts.
inline constexpr const char* kMsgParseInt = N_("Please enter an integer.");
inline constexpr const char* kMsgParseReal = N_("Please enter a number.");
inline constexpr const char* kMsgIntRange = N_("Please enter an integer between %1 and %2.");
inline constexpr const char* kMsgRealRange = N_("Please enter a number between %1 and %2.");

// Parsers used by the exchange: blanks around the entry are allowed, nothing else.
enum class ParseResult { Ok, NotANumber, Overflow };
ParseResult ParseInteger(std::string_view text, int64_t min, int64_t max, int64_t* out);
ParseResult ParseReal(std::string_view text, double* out);

}  // namespace fw
