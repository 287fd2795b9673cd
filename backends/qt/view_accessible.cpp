/*
 * Gives view widgets a live name and description for screen readers: a factory, installed once,
 * builds a ViewAccessible when Qt asks about such a widget, and its texts are read from the widget
 * at each question.
 */
#include "backends/qt/view_accessible.h"

#include "backends/qt/view_widget.h"
#include "fw/app.h"

namespace qtui {

ViewAccessible::ViewAccessible(ViewWidget* view) : QAccessibleWidget(view, QAccessible::Graphic) {}

// The cast holds because the constructor takes nothing but a ViewWidget.
ViewWidget* ViewAccessible::View() const { return static_cast<ViewWidget*>(widget()); }

QString ViewAccessible::text(QAccessible::Text t) const {
    // Asked afresh each time: a run changes its picture between any two questions.
    if (t == QAccessible::Name) return View()->AccessibleTitle();
    if (t == QAccessible::Description) return View()->AccessibleDescriptionNow();
    return QAccessibleWidget::text(t);
}

namespace {

std::function<void(QAccessibleEvent&)>& Observer() {
    static std::function<void(QAccessibleEvent&)> observer;
    return observer;
}

QAccessibleInterface* ViewFactory(const QString& className, QObject* object) {
    // Qt passes the name with its namespace; null leaves other classes to Qt's remaining
    // factories.
    if (className != QLatin1String("qtui::ViewWidget")) return nullptr;
    auto* view = qobject_cast<ViewWidget*>(object);
    return view != nullptr ? new ViewAccessible(view) : nullptr;
}

}  // namespace

void SendAccessibleEvent(QAccessibleEvent& event) {
    QAccessible::updateAccessibility(&event);
    // The event may live on the sender's stack, so an observer must not keep its address.
    if (Observer()) Observer()(event);
}

void SetAccessibleEventObserver(std::function<void(QAccessibleEvent&)> observer) { Observer() = std::move(observer); }

void InstallViewAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(ViewFactory);
}

}  // namespace qtui
