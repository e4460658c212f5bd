// Lets Qt's accessibility bridge describe a control of ours through an interface of our own.
#pragma once

#include <QAccessible>
#include <QString>

namespace redcode::controls {

// Makes an Accessible for each Widget the bridge asks about (Qt asks for each class in the
// widget's ancestry, most derived first).
template <class Widget, class Accessible>
QAccessibleInterface* MakeAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(Widget::staticMetaObject.className()) && object &&
        object->isWidgetType()) {
        return new Accessible(static_cast<Widget*>(object));
    }
    return nullptr;
}

// Installs that factory once per program; each control calls it when made.
template <class Widget, class Accessible> void InstallAccessibleFactory() {
    static const bool installed =
        (QAccessible::installFactory(&MakeAccessible<Widget, Accessible>), true);
    Q_UNUSED(installed);
}

} // namespace redcode::controls
