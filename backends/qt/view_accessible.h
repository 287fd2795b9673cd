#pragma once
#include <QAccessibleWidget>
#include <functional>

namespace qtui {

class ViewWidget;

// What a screen reader learns of a demonstration window: its title as the name, the view's
// description of its picture as it stands now, and the last announcement as its text (so
// that a text event carries what appeared during a run).
class ViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ViewAccessible(ViewWidget* view);

    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // The announcement, as text.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        return {};
    }

private:
    ViewWidget* View() const;
};

// Hands an event to Qt's accessibility, and to the observer if one is set. Qt drops events
// while no screen reader is attached (always, on the offscreen platform), so the tests
// watch them here.
void SendAccessibleEvent(QAccessibleEvent& event);
void SetAccessibleEventObserver(std::function<void(QAccessibleEvent&)> observer);

// Makes Qt's accessibility ask ViewAccessible for every view widget; once is enough.
void InstallViewAccessibility();

}  // namespace qtui
