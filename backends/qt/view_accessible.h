#pragma once
#include <QAccessibleWidget>
#include <functional>

namespace qtui {

class ViewWidget;

// What a screen reader learns of a demonstration window: its title as the name and the
// view's description of its picture, as it stands now, as the description.
class ViewAccessible : public QAccessibleWidget {
public:
    explicit ViewAccessible(ViewWidget* view);

    QString text(QAccessible::Text t) const override;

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
