/*
 * Turns a dialog template, laid out in font-relative units, into a fixed-size Qt window and keeps
 * its widgets in step with the model behind it. Building places the widgets first, then widens for
 * the title, names the fields, groups the radio buttons and sets the Tab order, since these later
 * steps look up widgets already made. A click goes to the model and then through AfterAction,
 * which closes the window or copies the model's state back into the widgets; typed text and list
 * selections are written to the model straight from their signals. Edits, check marks and list
 * lines stay empty until SyncFromModel runs, so it must come before FitListBoxes. The model is
 * held by reference, so Detach must run before it is destroyed.
 */
#include "backends/qt/dialog_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDatabase>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "backends/qt/qt_images.h"
#include "resources/dialogs.h"
#include "resources/images.h"

namespace qtui {

namespace {

// Rounds to the nearest whole number, halves away from zero: MulDiv(7, 6, 4) is (42 + 2) / 4 = 11
// and MulDiv(-7, 6, 4) is -11. The sign is taken from a alone, so b and c must be positive. The
// product is formed in 64 bits and cannot overflow before the division.
int MulDiv(int a, int b, int c) { return int((int64_t(a) * b + (a >= 0 ? c / 2 : -c / 2)) / c); }

QString FromUtf8(const std::string& s) { return QString::fromStdString(s); }

// A static's text without its mnemonic marks, for a static with no control to give the
// focus to.
QString WithoutMnemonic(QString text) {
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        // Steps over the mark and copies whatever follows as it is, so "&Name" gives "Name" and "A
        // && B" gives "A & B". A mark at the very end has nothing after it and is kept.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

}  // namespace

// Returns the rectangle the widget should get, and for a label may also turn off its wrapping and
// shrink its font. Build must have set the dialog's width, the widget's text and fields_ before
// calling it. Widgets of other kinds leave need at 0 and get r back unchanged.
QRect DialogWindow::FitText(QWidget* w, QRect r, bool leftText) const {
    // This style's check marks and radio dots are larger than the original's: a button
    // grows away from its text's side rather than cut its text off.
    const int limit = width();
    int need = 0;
    if (qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w)) {
        need = w->sizeHint().width();
    } else if (auto* l = qobject_cast<QLabel*>(w); l != nullptr && l->pixmap().isNull()) {
        // A one-line static keeps its text on one line, and out from under the fields
        // beside it: it grows into the free room on either side, and what still does not
        // fit is set a little smaller.
        if (r.height() < 2 * l->fontMetrics().height()) {
            need = l->fontMetrics().horizontalAdvance(l->text()) + 2;
            if (need <= r.width()) return r;
            l->setWordWrap(false);
            // The free strip runs from one side of the dialog to the other until a field on the
            // same rows cuts it short. A field that overlaps the label across is on neither side
            // and sets no limit.
            int leftEnd = 0, rightEnd = limit;
            for (const QRect& f : fields_) {
                if (f.bottom() < r.top() || f.top() > r.bottom()) continue;
                if (f.left() >= r.right()) rightEnd = std::min(rightEnd, f.left() - 1);
                else if (f.right() <= r.left()) leftEnd = std::max(leftEnd, f.right() + 1);
            }
            const int room = rightEnd - leftEnd;
            QFont font = l->font();
            // From 8 points this takes at most four steps: 7.5, 7, 6.5 and 6. Text still too wide
            // at 6 points is cut to the room there is.
            while (need > room && font.pointSizeF() > 6.0) {
                font.setPointSizeF(font.pointSizeF() - 0.5);
                l->setFont(font);
                need = QFontMetrics(font).horizontalAdvance(l->text()) + 2;
            }
            // Grows to the right first and takes only the rest from the left. With r from 10 to 59
            // (50 wide), a field starting at 70 and a text of 68: rightEnd is 69, grow is 18, the
            // right edge stops at 69, which gives 60, so the left edge moves to 69 - 68 + 1 = 2.
            const int grow = std::min(need, room) - r.width();
            if (grow <= 0) return r;
            const int right = std::min(rightEnd, r.right() + grow);
            r.setRight(right);
            if (r.width() < std::min(need, room)) r.setLeft(std::max(leftEnd, r.right() - std::min(need, room) + 1));
            return r;
        }
    }
    if (need <= r.width()) return r;
    const int extra = need - r.width();
    // The edge where the mark sits stays put, so marks in a column remain aligned: the right edge
    // when the text is on the left, otherwise the left edge. The dialog's own edges limit the
    // growth, so a button can end up narrower than it asked for.
    if (leftText) r.setLeft(std::max(0, r.left() - extra));
    else r.setRight(std::min(limit - 1, r.right() + extra));
    return r;
}

DialogBaseUnits DialogBaseUnits::Of(const QFont& font) {
    QFontMetrics fm(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    DialogBaseUnits u;
    // Adding half of 52 rounds the average to the nearest pixel: a total advance of 340 gives 366
    // / 52 = 7, where plain division would give 6.
    u.x = (fm.horizontalAdvance(letters) + 26) / 52;
    u.y = fm.height();
    // A unit of 0 would collapse every control to nothing in Map.
    if (u.x < 1) u.x = 1;
    if (u.y < 1) u.y = 1;
    return u;
}

// With x = 6, a control at 7 and 7 wide runs from 11 to 21 pixels, and its neighbour at 14 starts
// at 21. Rounding the width by itself would give 11 and end at 22, one pixel into the neighbour.
QRect DialogBaseUnits::Map(int x0, int y0, int w, int h) const {
    // Edges rounded, not sizes: controls that meet in dialog units meet on the screen
    // rather than overlap by a pixel.
    const int left = MulDiv(x0, x, 4), top = MulDiv(y0, y, 8);
    return QRect(left, top, MulDiv(x0 + w, x, 4) - left, MulDiv(y0 + h, y, 8) - top);
}

// Base units are measured from this font, so changing its family or size rescales the dialogs laid
// out with it, not just their text. Without the named family the application's default font is
// used at the same size.
QFont DialogFont() {
    QFont font = QFontDatabase::hasFamily(QStringLiteral("Liberation Sans")) ? QFont(QStringLiteral("Liberation Sans"))
                                                                             : QFont();
    font.setPointSize(8);
    return font;
}

DialogWindow::DialogWindow(fw::Dialog& dialog, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      dialog_(dialog) {
    setWindowTitle(FromUtf8(dialog.Template().caption));
    // Must come before Build, which measures font() for its units and creates children that
    // inherit it.
    setFont(DialogFont());
    Build();
}

void DialogWindow::Build() {
    const DialogBaseUnits units = DialogBaseUnits::Of(font());
    const fw::DialogTemplate& t = dialog_.Template();
    // FitText reads width() as its limit, so the size has to be set before the first control is
    // placed.
    setFixedSize(units.Map(0, 0, t.w, t.h).size());
    auto& controls = dialog_.Controls();
    QLabel* pendingBuddy = nullptr;
    fields_.clear();
    // Collected ahead of the main loop because a label has to keep clear of fields that come after
    // it in the template too.
    for (const auto& c : controls) {
        if (c.tmpl.kind != fw::ControlKind::Static && c.tmpl.kind != fw::ControlKind::Icon) {
            fields_.push_back(units.Map(c.tmpl.x, c.tmpl.y, c.tmpl.w, c.tmpl.h));
        }
    }
    for (size_t i = 0; i < controls.size(); ++i) {
        const fw::ControlTemplate& c = controls[i].tmpl;
        const int id = c.id;
        const bool tabStop = (c.style & fw::kTabStop) != 0;
        QWidget* w = nullptr;
        switch (c.kind) {
            case fw::ControlKind::PushButton:
            case fw::ControlKind::DefPushButton: {
                auto* b = new QPushButton(FromUtf8(c.text), this);
                if (c.kind == fw::ControlKind::DefPushButton) {
                    b->setDefault(true);
                    defaultId_ = id;
                }
                // The clicked signal comes from the user's action and not from setChecked, so
                // showing the model's check marks in SyncFromModel does not send a click back to
                // it.
                connect(b, &QPushButton::clicked, this, [this, id] { Clicked(id); });
                b->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
                w = b;
                break;
            }
            case fw::ControlKind::RadioButton:
            case fw::ControlKind::CheckBox: {
                QAbstractButton* b = nullptr;
                if (c.kind == fw::ControlKind::RadioButton) {
                    b = new QRadioButton(FromUtf8(c.text), this);
                } else {
                    b = new QCheckBox(FromUtf8(c.text), this);
                }
                if (c.style & fw::kLeftText) b->setLayoutDirection(Qt::RightToLeft);
                // Arrow keys in a radio group are taken over in eventFilter, so that the model is
                // told of the move.
                if (c.kind == fw::ControlKind::RadioButton) b->installEventFilter(this);
                connect(b, &QAbstractButton::clicked, this, [this, id] { Clicked(id); });
                w = b;
                break;
            }
            case fw::ControlKind::Edit: {
                if (c.style & fw::kMultiLine) {
                    auto* e = new QPlainTextEdit(this);
                    e->setTabChangesFocus(true);
                    const size_t index = i;
                    // This signal also fires for setPlainText, so a sync that changes the text
                    // writes the same text back to the model. The QLineEdit below uses textEdited,
                    // which fires for the user's edits only.
                    connect(e, &QPlainTextEdit::textChanged, this,
                            [this, index, e] { dialog_.Controls()[index].text = e->toPlainText().toStdString(); });
                    e->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
                    w = e;
                    break;
                }
                auto* e = new QLineEdit(this);
                e->setFrame((c.style & fw::kBorder) != 0);
                const size_t index = i;
                connect(e, &QLineEdit::textEdited, this,
                        [this, index](const QString& text) { dialog_.Controls()[index].text = text.toStdString(); });
                e->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
                w = e;
                break;
            }
            case fw::ControlKind::Static: {
                auto* l = new QLabel(this);
                // Keeps text that happens to look like markup from being rendered as rich text.
                l->setTextFormat(Qt::PlainText);
                l->setWordWrap(true);
                l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                l->setText(FromUtf8(c.text));
                if (c.text.find('&') != std::string::npos) pendingBuddy = l;
                w = l;
                break;
            }
            case fw::ControlKind::Icon: {
                auto* l = new QLabel(this);
                l->setPixmap(ToIcon(resources::ApplicationIcon()).pixmap(32, 32));
                l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                w = l;
                break;
            }
            case fw::ControlKind::ListBox: {
                auto* list = new QListWidget(this);
                const size_t index = i;
                connect(list, &QListWidget::currentRowChanged, this,
                        [this, index](int row) { dialog_.Controls()[index].selection = row; });
                // Double-clicking a line acts as the default button. The id is read at the time of
                // the click, so a default button that comes later in the template still counts.
                connect(list, &QListWidget::itemDoubleClicked, this, [this] { Clicked(defaultId_); });
                list->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
                w = list;
                break;
            }
        }
        QRect r = units.Map(c.x, c.y, c.w, c.h);
        // The picture has a fixed pixel size, so its box must not scale with the dialog font as
        // the other boxes do.
        if (c.kind == fw::ControlKind::Icon) r.setSize(QSize(32, 32));
        w->setGeometry(FitText(w, r, (c.style & fw::kLeftText) != 0));
        if (pendingBuddy != nullptr && pendingBuddy != w && c.kind != fw::ControlKind::Static) {
            // A static's mnemonic gives the focus to the control after it.
            pendingBuddy->setBuddy(w);
            pendingBuddy = nullptr;
        }
        widgets_[int(i)] = w;
    }
    // No control followed the last marked static. A QLabel without a buddy would show the mark as
    // a plain character, so it is taken out.
    if (pendingBuddy != nullptr) pendingBuddy->setText(WithoutMnemonic(pendingBuddy->text()));
    WidenForTitle();
    NameFieldsByTheirLabels();
    // Fills radioGroups_, which UpdateRadioTabStops goes through below; in the other order no
    // group would be reduced to one stop.
    GroupRadioButtons();
    OrderTabStops();
    UpdateRadioTabStops();
}

void DialogWindow::WidenForTitle() {
    // The window manager cuts a title longer than the title bar ("How m...pairs?"): room for
    // it in the title bar's font, with its icon and buttons, the controls centred across.
    const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
    const int need = title.horizontalAdvance(windowTitle()) + 4 * title.height() + 24;
    if (need <= width()) return;
    // A title 200 wide in a font 16 high needs 200 + 64 + 24 = 288; a dialog of 240 then moves its
    // controls right by 24. Only direct children are moved, since anything nested goes with its
    // parent. fields_ keeps the places from before the shift, so this has to follow the last
    // FitText call.
    const int shift = (need - width()) / 2;
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->move(w->x() + shift, w->y());
    setFixedSize(need, height());
}

// Works on the template's dialog units and not on widget geometry, which FitText and WidenForTitle
// may have changed. A field with no matching static gets no accessible name.
void DialogWindow::NameFieldsByTheirLabels() {
    // A field is read with the statics on its left that share its rows ("Number of Samples
    // (1000-50000)"), or else with the nearest one above it: where the templates put labels.
    const auto& controls = dialog_.Controls();
    for (size_t i = 0; i < controls.size(); ++i) {
        const fw::ControlTemplate& f = controls[i].tmpl;
        if (f.kind != fw::ControlKind::Edit && f.kind != fw::ControlKind::ListBox) continue;
        std::vector<const fw::ControlTemplate*> left, above;
        for (const auto& other : controls) {
            const fw::ControlTemplate& l = other.tmpl;
            if (l.kind != fw::ControlKind::Static || l.text.empty()) continue;
            const bool sharesRows = l.y < f.y + f.h && f.y < l.y + l.h;
            // A label may run up to two units into its field and still count as left of it: one
            // ending at 67 belongs to a field starting at 66. A static on the field's rows that
            // reaches further in counts as neither left nor above.
            if (sharesRows && l.x + l.w <= f.x + 2) left.push_back(&l);
            else if (l.y + l.h <= f.y && l.x < f.x + f.w && f.x < l.x + l.w) above.push_back(&l);
        }
        // Top to bottom, then left to right, so that a label made of several statics is read in
        // its natural order.
        std::sort(left.begin(), left.end(), [](auto* a, auto* b) { return a->y != b->y ? a->y < b->y : a->x < b->x; });
        QStringList words;
        for (const fw::ControlTemplate* l : left) words << WithoutMnemonic(FromUtf8(l->text)).simplified();
        if (words.isEmpty() && !above.empty()) {
            // The nearest is the one whose bottom edge lies lowest; of several equally low, the
            // first in the template.
            const auto* nearest = *std::max_element(above.begin(), above.end(),
                                                    [](auto* a, auto* b) { return a->y + a->h < b->y + b->h; });
            words << WithoutMnemonic(FromUtf8(nearest->text)).simplified();
        }
        auto it = widgets_.find(int(i));
        if (it != widgets_.end() && !words.isEmpty()) it->second->setAccessibleName(words.join(' '));
    }
}

// Where several controls share an id, the first in the template is the one found.
QWidget* DialogWindow::ControlWidget(int id) const {
    const auto& controls = dialog_.Controls();
    for (size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].tmpl.id == id) {
            auto it = widgets_.find(int(i));
            return it == widgets_.end() ? nullptr : it->second;
        }
    }
    return nullptr;
}

int DialogWindow::ControlId(const QWidget* w) const {
    for (const auto& [index, widget] : widgets_) {
        if (widget == w) return dialog_.Controls()[size_t(index)].tmpl.id;
    }
    // 0 stands for no control, and eventFilter tests for it.
    return 0;
}

void DialogWindow::FocusFirstControl() {
    // In the order Tab goes: the first entry, or else the first stop.
    QWidget* first = nullptr;
    for (QWidget* w : tabOrder_) {
        // Radio buttons that are not their group's current stop have click focus only and drop out
        // here, which is how the checked button of a group gets chosen. That relies on
        // UpdateRadioTabStops having run after the last change.
        if (!w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) continue;
        // A single-line entry wins over stops that come before it; a multi-line edit counts as an
        // ordinary stop.
        if (qobject_cast<QLineEdit*>(w) != nullptr) {
            first = w;
            break;
        }
        if (first == nullptr) first = w;
    }
    if (first == nullptr) return;
    first->setFocus(Qt::TabFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(first)) e->selectAll();
}

// Needs the lists already filled. With 14 lines of 15 pixels and a frame of 1, need is 210 + 2 + 2
// = 214; a list 150 high grows by 64, and both the widgets below it and the dialog's bottom edge
// move down by 64. Widgets beside the list stay where they are, and a list with enough height is
// left alone.
void DialogWindow::FitListBoxes() {
    for (QListWidget* list : findChildren<QListWidget*>()) {
        if (list->count() == 0) continue;
        const int need = list->sizeHintForRow(0) * list->count() + 2 * list->frameWidth() + 2;
        const int delta = need - list->height();
        if (delta <= 0) continue;
        // Read before the resize, since the new bottom edge would lie past widgets that still have
        // to move.
        const int below = list->geometry().bottom();
        for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w != list && w->y() > below) w->move(w->x(), w->y() + delta);
        }
        list->resize(list->width(), need);
        setFixedSize(width(), height() + delta);
    }
}

// Returns false when there is nowhere to go, so that the key gets its usual handling. The new
// button is not checked here: Clicked tells the model, and the sync that follows shows the result.
bool DialogWindow::MoveInRadioGroup(int id, bool forward) {
    const std::vector<int> group = dialog_.RadioGroup(id);
    const auto at = std::find(group.begin(), group.end(), id);
    if (group.size() < 2 || at == group.end()) return false;
    const int n = int(group.size());
    int i = int(at - group.begin());
    // Round the group, past buttons that are off.
    for (int step = 1; step < n; ++step) {
        // The second modulo brings a negative remainder back into range: going back from index 0
        // in a group of 3 gives (-1 + 3) % 3 = 2. The step stays below n, so the search ends
        // before it reaches the starting button again.
        const int next = group[size_t(((i + (forward ? step : -step)) % n + n) % n)];
        const fw::ControlState* c = dialog_.GetDlgItem(next);
        QWidget* w = ControlWidget(next);
        if (c == nullptr || !c->enabled || w == nullptr) continue;
        w->setFocus(Qt::TabFocusReason);
        Clicked(next);
        return true;
    }
    return false;
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && !detached_) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        const bool arrow = k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Left || k == Qt::Key_Right;
        // Arrows from the numeric keypad carry the keypad modifier and are accepted; with Shift,
        // Ctrl or Alt held the key is passed on.
        if (arrow && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            const int id = ControlId(qobject_cast<QWidget*>(watched));
            // Returning true keeps the key from the button, whose own arrow handling would move
            // the focus a second time.
            if (id != 0 && MoveInRadioGroup(id, k == Qt::Key_Down || k == Qt::Key_Right)) return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Writes to a widget only where it differs from the model. Setting the same text again would move
// the cursor in the field the user is typing in.
void DialogWindow::SyncFromModel() {
    auto& controls = dialog_.Controls();
    for (size_t i = 0; i < controls.size(); ++i) {
        const fw::ControlState& s = controls[i];
        QWidget* w = widgets_[int(i)];
        if (w == nullptr) continue;
        w->setEnabled(s.enabled);
        const QString text = FromUtf8(s.text);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (e->text() != text) e->setText(text);
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
            if (p->toPlainText() != text) p->setPlainText(text);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->text() != text) b->setText(text);
            if (b->isCheckable() && b->isChecked() != s.checked) b->setChecked(s.checked);
        } else if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && label->pixmap().isNull()) {
            // A static the dialog has written to since it was built.
            if (s.text != s.tmpl.text && label->text() != text) label->setText(text);
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            QStringList items;
            for (const auto& item : s.items) items << FromUtf8(item);
            QStringList shown;
            for (int r = 0; r < list->count(); ++r) shown << list->item(r)->text();
            if (shown != items) {
                // Clearing the list would emit currentRowChanged with -1, and the handler set in
                // Build would store that as the model's selection before it is read below.
                QSignalBlocker block(list);
                list->clear();
                list->addItems(items);
            }
            if (list->currentRow() != s.selection) {
                QSignalBlocker block(list);
                list->setCurrentRow(s.selection);
            }
        }
    }
    // Both the checked button and the enabled ones may just have changed, and the group's stop
    // depends on them.
    UpdateRadioTabStops();
}

void DialogWindow::GroupRadioButtons() {
    for (const auto& control : dialog_.Controls()) {
        const fw::ControlTemplate& c = control.tmpl;
        if (c.kind != fw::ControlKind::RadioButton) continue;
        const std::vector<int> ids = dialog_.RadioGroup(c.id);
        // A group comes up once for each of its buttons; only its first button builds it.
        if (ids.empty() || ids.front() != c.id) continue;
        // Qt gives a button the radio-button role only while it is auto-exclusive; in a
        // group that is not exclusive Qt unchecks nothing, and the model decides.
        auto* group = new QButtonGroup(this);
        // Being non-exclusive also lets SyncFromModel clear a checked button before another is
        // checked, which an exclusive group would refuse.
        group->setExclusive(false);
        const QString name = FromUtf8(std::string(resources::RadioGroupName(dialog_.Template().resourceId, c.id)));
        for (int id : ids) {
            auto* b = qobject_cast<QRadioButton*>(ControlWidget(id));
            if (b == nullptr) continue;
            group->addButton(b);
            if (name.isEmpty()) continue;
            // A screen reader reads a button's group from the label that labels it: one
            // for each button, never shown.
            auto* label = new QLabel(name, this);
            label->setGeometry(0, 0, 0, 0);
            label->hide();
            label->setBuddy(b);
        }
        radioGroups_.push_back(ids);
    }
}

namespace {

// Whether `a` comes before `b` as they stand: left of it on the same rows, or above it in
// the same columns. Neither, for fields apart both ways.
bool StandsBefore(const QRect& a, const QRect& b) {
    // QRect edges are inclusive, hence the <=. Rectangles that really overlap share both rows and
    // columns, so neither comes first.
    const bool rows = a.top() <= b.bottom() && b.top() <= a.bottom();
    const bool columns = a.left() <= b.right() && b.left() <= a.right();
    if (rows && !columns) return a.left() < b.left();
    if (columns && !rows) return a.top() < b.top();
    return false;
}

}  // namespace

void DialogWindow::OrderTabStops() {
    // The units Tab goes through: each field and button, a radio group as one.
    struct Unit {
        QRect place;
        std::vector<QWidget*> widgets;
    };
    std::vector<Unit> units;
    const auto& controls = dialog_.Controls();
    for (size_t i = 0; i < controls.size(); ++i) {
        const fw::ControlTemplate& c = controls[i].tmpl;
        if (c.kind == fw::ControlKind::Static || c.kind == fw::ControlKind::Icon) continue;
        Unit unit;
        if (c.kind == fw::ControlKind::RadioButton) {
            std::vector<int> ids = dialog_.RadioGroup(c.id);
            // A radio button that belongs to no group becomes a unit of its own.
            if (ids.empty()) ids = {c.id};
            if (ids.front() != c.id) continue;
            for (int id : ids) {
                const fw::ControlState* b = dialog_.GetDlgItem(id);
                if (b == nullptr) continue;
                // Uniting with the initial null rectangle gives the button's own, so the place
                // ends as the box around the whole group.
                unit.place |= QRect(b->tmpl.x, b->tmpl.y, b->tmpl.w, b->tmpl.h);
                if (QWidget* w = ControlWidget(id)) unit.widgets.push_back(w);
            }
        } else {
            unit.place = QRect(c.x, c.y, c.w, c.h);
            if (auto it = widgets_.find(int(i)); it != widgets_.end()) unit.widgets.push_back(it->second);
        }
        if (!unit.widgets.empty()) units.push_back(std::move(unit));
    }
    // Next, the first in the template's order that no unit left stands before; where the
    // layout leaves none, the first left.
    std::vector<bool> placed(units.size(), false);
    tabOrder_.clear();
    // Four fields in a square, listed as bottom right, top right, bottom left, top left, come out
    // as top left, top right, bottom left, bottom right: in each round a field waits while one
    // above it or to its left is still unplaced.
    for (size_t n = 0; n < units.size(); ++n) {
        size_t pick = units.size();
        for (size_t i = 0; i < units.size() && pick == units.size(); ++i) {
            if (placed[i]) continue;
            bool free = true;
            for (size_t j = 0; j < units.size() && free; ++j) {
                free = placed[j] || j == i || !StandsBefore(units[j].place, units[i].place);
            }
            if (free) pick = i;
        }
        // With no unit free, pick is still units.size(). Taking the first unplaced one means each
        // round places a unit, so none is lost from the Tab order.
        if (pick == units.size()) pick = size_t(std::find(placed.begin(), placed.end(), false) - placed.begin());
        placed[pick] = true;
        for (QWidget* w : units[pick].widgets) tabOrder_.push_back(w);
    }
    // setTabOrder links just two widgets, so the chain is built pair by pair from the front.
    // Writing k + 1 < size() also covers an empty list, where size() - 1 would wrap around.
    for (size_t k = 0; k + 1 < tabOrder_.size(); ++k) setTabOrder(tabOrder_[k], tabOrder_[k + 1]);
}

void DialogWindow::UpdateRadioTabStops() {
    // One stop for a group: its checked button, or else its first that is on.
    for (const std::vector<int>& ids : radioGroups_) {
        int stop = 0;
        // The first pass accepts only a button both checked and enabled, the second any enabled
        // one. If 102 of 101, 102, 103 is checked but disabled, 101 becomes the stop. With the
        // whole group disabled stop remains 0, and Tab passes the group by.
        for (int pass = 0; pass < 2 && stop == 0; ++pass) {
            for (int id : ids) {
                const fw::ControlState* c = dialog_.GetDlgItem(id);
                if (c != nullptr && c->enabled && (pass == 1 || c->checked)) {
                    stop = id;
                    break;
                }
            }
        }
        for (int id : ids) {
            if (QWidget* w = ControlWidget(id)) w->setFocusPolicy(id == stop ? Qt::StrongFocus : Qt::ClickFocus);
        }
    }
}

void DialogWindow::Detach() {
    if (detached_) return;
    detached_ = true;
    // Edits and list selections write to the model straight from their signals.
    for (QWidget* w : findChildren<QWidget*>()) disconnect(w, nullptr, this, nullptr);
    blockSignals(true);
}

void DialogWindow::SelectControl(int id) {
    QWidget* w = ControlWidget(id);
    if (w == nullptr) return;
    w->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
}

void DialogWindow::AfterAction(bool selectRefused) {
    if (dialog_.IsEnded()) {
        done(dialog_.Result());
        return;
    }
    // Has to come before the selection, because setting an entry's text would drop it.
    SyncFromModel();
    if (selectRefused && !dialog_.LastError().empty() && dialog_.FocusId() != 0) SelectControl(dialog_.FocusId());
}

void DialogWindow::Clicked(int id) {
    dialog_.Click(id);
    // OK validates the entries; a refusal leaves its message in the model.
    AfterAction(id == fw::IDOK || id == defaultId_);
}

// Does not call the base class: the window closes only if the model has ended by the time
// AfterAction looks, so a model can stay open after Cancel.
void DialogWindow::reject() {
    if (detached_) return;
    // Esc and the close box are Cancel, as a command even where no Cancel button exists.
    if (dialog_.GetDlgItem(fw::IDCANCEL) != nullptr) dialog_.Click(fw::IDCANCEL);
    else dialog_.OnCommand(fw::IDCANCEL);
    AfterAction(false);
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
    // The base class turns Enter into a click on the default button and Esc into reject, so after
    // Detach keys are dropped before they get there.
    if (detached_) return;
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        dialog_.Help();
        AfterAction(false);
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace qtui
