#pragma once
#include <QDialog>
#include <QFont>
#include <map>
#include <vector>

#include "fw/dialog.h"

namespace qtui {

// Dialog units to pixels for a dialog font, as the original platform measures them: the
// average width of the 52 letters and the line height.
struct DialogBaseUnits {
    int x = 6, y = 13;
    static DialogBaseUnits Of(const QFont& font);
    QRect Map(int x, int y, int w, int h) const;
};

// The font dialogs are laid out in: an 8-point sans face like MS Sans Serif.
QFont DialogFont();

// A modal dialog presenting an fw::Dialog: the model decides every check, text and end;
// this window shows the controls, passes clicks, edits and F1 back, and shows the model
// again after each of them.
class DialogWindow : public QDialog {
    Q_OBJECT
public:
    DialogWindow(fw::Dialog& dialog, QWidget* parent);

    // Shows the model's state in the controls.
    void SyncFromModel();
    // The widget presenting control `id` (nullptr when none).
    QWidget* ControlWidget(int id) const;
    // From now on nothing reaches the model: it is about to go, though this window may
    // still be deleted later.
    void Detach();

    // The keyboard goes to the first entry in the tab order, all selected, so that a typed
    // number goes in; without one, to the first stop (in a radio group, the checked one).
    void FocusFirstControl();
    // A list box grows to show every line without scrolling (the "New" list's 14), the
    // dialog with it.
    void FitListBoxes();

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    // Each entry field and list gets the text of its label as its accessible name.
    void NameFieldsByTheirLabels();
    void WidenForTitle();
    // Each radio group in a button group of its own, its buttons labelled with its name.
    void GroupRadioButtons();
    // Tab goes through the fields as they stand, left to right and down, a radio group
    // being one stop.
    void OrderTabStops();
    // A radio group's stop follows its checked button.
    void UpdateRadioTabStops();
    QRect FitText(QWidget* w, QRect r, bool leftText) const;
    void Clicked(int id);
    // After the model has acted: end the dialog, or show it again and select the entry it
    // refused.
    void AfterAction(bool selectRefused);
    void SelectControl(int id);
    int ControlId(const QWidget* w) const;
    // An arrow key in a radio group: the next button of the group, chosen.
    bool MoveInRadioGroup(int id, bool forward);

    fw::Dialog& dialog_;
    std::map<int, QWidget*> widgets_;  // by control index
    std::vector<QRect> fields_;        // where the controls other than statics lie
    std::vector<std::vector<int>> radioGroups_;
    std::vector<QWidget*> tabOrder_;  // every control Tab may reach, in its order
    int defaultId_ = fw::IDOK;
    bool detached_ = false;
};

}  // namespace qtui
