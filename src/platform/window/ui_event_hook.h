#pragma once
// A reaction to one kind of event of a widget that has no signal for it (a mouse move
// over a label, a double-click on a caption): the reaction runs and the event goes on to
// the widget as before.
#include <QEvent>
#include <QObject>

#include <functional>
#include <utility>

namespace talvenor {

class EventHook : public QObject {
public:
    EventHook(QObject* watched, QEvent::Type type, std::function<void(QEvent*)> react)
        : QObject(watched), type_(type), react_(std::move(react))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == type_)
            react_(e);
        return QObject::eventFilter(watched, e);
    }

private:
    QEvent::Type type_;
    std::function<void(QEvent*)> react_;
};

// Installs a hook that lives as long as `watched`.
inline void onEvent(QObject* watched, QEvent::Type type, std::function<void(QEvent*)> react)
{
    new EventHook(watched, type, std::move(react));
}

}  // namespace talvenor
