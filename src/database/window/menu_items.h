#pragma once
// The program-made items of the database and query menus: each stands for a name (a
// database file or a product label), kept as the item's data and shown as it is.
#include <QAction>
#include <QMenu>
#include <QString>

namespace talvenor {

// A menu item shows a name as it is: an "&" in it is no access key.
inline QString menuText(const QString& name)
{
    QString text = name;
    return text.replace(u'&', QStringLiteral("&&"));
}

// The name (database file or product label) a menu item stands for.
inline QString itemName(const QAction* item) { return item ? item->data().toString() : QString(); }

inline QAction* addNamedItem(QMenu* menu, const QString& name)
{
    QAction* item = menu->addAction(menuText(name));
    item->setData(name);
    return item;
}

}  // namespace talvenor
