/*
 * Turns tables of commands into QActions and keeps their keys in step with the user's choices.
 * Three lists are shared by the whole program: the tables in use, the live actions and the keys
 * the user changed. The tables must be handed to use() first, since lookups, loading and saving go
 * through them. An action is tied to its row by its object name alone, so loading or saving keys
 * can find the row again and set the shortcuts anew; that change in turn refreshes the hints of
 * bound buttons.
 */
#include "Actions.h"

#include "platform/Settings.h"
#include "platform/SettingsStore.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <algorithm>

namespace melodrix {

namespace {

    // Held as a function-local static, so the list is built at the first call, whatever order the
    // globals of other source files are initialised in.
    QList<const ActionTable*>& tables()
    {
        static QList<const ActionTable*> all;
        return all;
    }

    // Every action made from a table and still alive, for keys changed after it was made.
    QList<QPointer<QAction>>& liveActions()
    {
        static QList<QPointer<QAction>> all;
        return all;
    }

    UserKeys::Map& userMap()
    {
        static UserKeys::Map keys;
        return keys;
    }

    QString settingsKey(const QString& name)
    {
        return QStringLiteral("Keys/") + name;
    }

    // A stored value that is not empty and names no key: the user took every key away.
    constexpr QLatin1StringView noKeys("none");

    // An empty list takes all shortcuts away. A change of shortcuts makes the action emit
    // changed(), which is what renews the hint set up in bindButton().
    void applyKeys(QAction& action, const ActionEntry& entry)
    {
        action.setShortcuts(UserKeys::keys(entry));
    }

    // Whether the keys of two areas can meet in one key press: one holds the other.
    bool areasMeet(const QString& a, const QString& b)
    {
        // The slash keeps the match to whole path steps: "main/sets" lies inside "main", but
        // "mainframe" does not, and "main/sets" and "main/catalogue" lie apart.
        const auto inside = [](const QString& inner, const QString& outer) {
            return inner == outer || inner.startsWith(outer + u'/');
        };
        return inside(a, b) || inside(b, a);
    }

    bool rowsMeet(const ActionTable& ta, const ActionEntry& a, const ActionTable& tb, const ActionEntry& b)
    {
        if (!areasMeet(ta.area(), tb.area()))
            return false;
        // Parts are compared just within one area, as part names belong to one owner. A row
        // without a part works in the whole owner and so meets every row of its area.
        if (ta.area() != tb.area() || !a.part || !b.part)
            return true;
        // Compares the characters, not the pointers: two tables may hold the same word at
        // different addresses.
        return qstrcmp(a.part, b.part) == 0;
    }

    // Keeps an action enabled while its button is, so that the keys of a button that is off
    // do nothing either.
    class EnabledFollower final : public QObject {
    public:
        // The button is the parent, so the follower lives as long as the button and nobody needs
        // to delete it.
        EnabledFollower(QAction* action, QAbstractButton* button)
            : QObject(button)
            , m_action(action)
        {
            button->installEventFilter(this);
            action->setEnabled(button->isEnabled());
        }

        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // Qt sends this event after the state has changed, also when a parent widget is
            // switched off, so isEnabled() gives the new state. The action may be deleted before
            // the button, hence the guarded pointer.
            if (event->type() == QEvent::EnabledChange && m_action)
                m_action->setEnabled(static_cast<QWidget*>(watched)->isEnabled());
            return QObject::eventFilter(watched, event);
        }

    private:
        QPointer<QAction> m_action;
    };

} // namespace

QAction* Actions::operator[](const char* name) const
{
    const QLatin1StringView wanted(name);
    const auto found
        = std::find_if(m_all.begin(), m_all.end(), [&](const QAction* a) { return a->objectName() == wanted; });
    // Stops the program rather than returning null, so callers can connect the result without a
    // test.
    if (found == m_all.end())
        qFatal("no action %s in the table", name);
    return *found;
}

ActionTable::ActionTable(const char* id, const char* title, const char* area,
    std::initializer_list<ActionEntry> entries)
    : m_id(id)
    , m_title(title)
    , m_area(area)
    , m_entries(entries)
{
}

// Names must differ across all tables because find(), the settings and the key maps go by name
// alone. The list holds pointers, so the tables have to outlive their use here.
void ActionTable::use(const QList<const ActionTable*>& list)
{
    QSet<QLatin1StringView> names;
    for (const ActionTable* table : list) {
        for (const ActionEntry& entry : table->m_entries) {
            if (names.contains(QLatin1StringView(entry.name)))
                qFatal("the action %s is in two tables", entry.name);
            names.insert(QLatin1StringView(entry.name));
        }
    }
    tables() = list;
}

Actions ActionTable::create(QWidget& owner, const QHash<QString, QWidget*>& parts) const
{
    Actions made;
    for (const ActionEntry& entry : m_entries) {
        auto* action = new QAction(text(entry), &owner);
        // Must be set for later key changes to reach the action: load() and save() look up its row
        // by this name.
        action->setObjectName(QString::fromLatin1(entry.name));
        applyKeys(*action, entry);
        if (entry.ownKeyHandler) {
            // Added to no widget, the keys reach the owner's key handler and no shortcut.
            action->setShortcutContext(Qt::WidgetShortcut);
        } else {
            action->setShortcutContext(entry.context);
            // A part the caller did not hand in falls back to the owner, so the keys then work in
            // the owner's wider range.
            QWidget* target = entry.part ? parts.value(QString::fromLatin1(entry.part), &owner) : &owner;
            target->addAction(action);
        }
        liveActions().append(action);
        made.m_all.append(action);
    }
    // Drops the entries of actions deleted with their owners, so the list does not keep growing as
    // widgets are made and closed.
    liveActions().removeIf([](const QPointer<QAction>& a) { return a.isNull(); });
    return made;
}

const QList<const ActionTable*>& ActionTable::all()
{
    return tables();
}

// The entry points into the table's own list and stays valid as long as the table does. Callers
// test it for null, since an action may outlast a change of tables.
std::pair<const ActionTable*, const ActionEntry*> ActionTable::find(const QString& name)
{
    for (const ActionTable* table : tables()) {
        for (const ActionEntry& entry : table->m_entries) {
            if (name == QLatin1StringView(entry.name))
                return { table, &entry };
        }
    }
    return { nullptr, nullptr };
}

// Builds a fresh map, so a key removed from the store falls back to its default. It may run before
// or after the actions are made: create() reads the map, and live actions are updated at the end.
void UserKeys::load(const SettingsStore& store)
{
    Map keys;
    for (const ActionTable* table : ActionTable::all()) {
        for (const ActionEntry& entry : table->entries()) {
            const QString name = QString::fromLatin1(entry.name);
            const QString stored = store.value(settingsKey(name)).trimmed();
            // Nothing stored means the defaults apply, so the action gets no entry in the map; an
            // empty list there would mean no key at all.
            if (stored.isEmpty())
                continue;
            QList<QKeySequence> read;
            if (stored != noKeys) {
                for (const QKeySequence& key : QKeySequence::listFromString(stored, QKeySequence::PortableText)) {
                    // A name Qt does not know reads as no key, not as a key nobody can press.
                    if (!key.isEmpty() && key[0].key() != Qt::Key_unknown)
                        read.append(key);
                }
                // Text without one readable key leaves the defaults in force, unlike the stored
                // word for no keys, which skips this branch and inserts an empty list.
                if (read.isEmpty())
                    continue;
            }
            keys.insert(name, read);
        }
    }
    // Has to come before the loop, because applyKeys() takes the keys from this map.
    userMap() = keys;
    for (const QPointer<QAction>& action : liveActions()) {
        if (action) {
            if (const auto [table, entry] = ActionTable::find(action->objectName()); entry)
                applyKeys(*action, *entry);
        }
    }
}

// The store is written before the map and the actions, so an Error from the store leaves the
// running actions with the keys they had.
void UserKeys::save(SettingsStore& store, const Map& keys)
{
    Map own;
    for (const ActionTable* table : ActionTable::all()) {
        for (const ActionEntry& entry : table->entries()) {
            const QString name = QString::fromLatin1(entry.name);
            const auto found = keys.constFind(name);
            // Lists are compared in order, so the default keys in another order count as a change.
            // A name missing from the map counts as unchanged and goes back to its defaults.
            const bool changed = found != keys.constEnd() && *found != entry.keys;
            QString value;
            if (changed) {
                own.insert(name, *found);
                value = found->isEmpty() ? noKeys : QKeySequence::listToString(*found, QKeySequence::PortableText);
            }
            // An unchanged action has an empty value here. If the store held keys for it, they are
            // overwritten with that empty text, which load() reads as the defaults; equal values
            // are not written again.
            if (value != store.value(settingsKey(name)))
                store.setValue(settingsKey(name), value);
        }
    }
    userMap() = own;
    for (const QPointer<QAction>& action : liveActions()) {
        if (action) {
            if (const auto [table, entry] = ActionTable::find(action->objectName()); entry)
                applyKeys(*action, *entry);
        }
    }
}

QList<QKeySequence> UserKeys::keys(const ActionEntry& entry)
{
    const Map& user = userMap();
    const auto found = user.constFind(QString::fromLatin1(entry.name));
    return found == user.constEnd() ? entry.keys : *found;
}

UserKeys::Map UserKeys::current()
{
    Map keys;
    for (const ActionTable* table : ActionTable::all()) {
        for (const ActionEntry& entry : table->entries())
            keys.insert(QString::fromLatin1(entry.name), UserKeys::keys(entry));
    }
    return keys;
}

UserKeys::Map UserKeys::defaults()
{
    Map keys;
    for (const ActionTable* table : ActionTable::all()) {
        for (const ActionEntry& entry : table->entries())
            keys.insert(QString::fromLatin1(entry.name), entry.keys);
    }
    return keys;
}

// Each pair of rows is looked at once, as j starts after i. A key shared by three rows that all
// meet therefore gives three clashes.
QList<KeyClash> keyClashes(const UserKeys::Map& keys)
{
    struct Row {
        const ActionTable* table;
        const ActionEntry* entry;
        QList<QKeySequence> keys;
    };
    QList<Row> rows;
    for (const ActionTable* table : ActionTable::all()) {
        for (const ActionEntry& entry : table->entries())
            rows.append({ table, &entry, keys.value(QString::fromLatin1(entry.name), entry.keys) });
    }
    QList<KeyClash> clashes;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        for (qsizetype j = i + 1; j < rows.size(); ++j) {
            const Row& a = rows[i];
            const Row& b = rows[j];
            if (!rowsMeet(*a.table, *a.entry, *b.table, *b.entry))
                continue;
            for (const QKeySequence& key : a.keys) {
                if (b.keys.contains(key))
                    clashes.append({ key, QString::fromLatin1(a.entry->name), QString::fromLatin1(b.entry->name) });
            }
        }
    }
    return clashes;
}

QString textWithKeys(const QAction& action)
{
    QString text = action.text();
    text.remove(u'&');
    // Three typed dots are three characters and the ellipsis sign is one. "&Open..." with Ctrl+O
    // ends as "Open (Ctrl+O)".
    if (text.endsWith(QStringLiteral("...")) || text.endsWith(QChar(0x2026)))
        text.chop(text.endsWith(QChar(0x2026)) ? 1 : 3);
    if (action.shortcuts().isEmpty())
        return text;
    return QStringLiteral("%1 (%2)").arg(text,
        QKeySequence::listToString(action.shortcuts(), QKeySequence::NativeText));
}

QKeySequence keyOf(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_unknown:
        return {};
    default:
        // The keypad flag is cleared because it would make the sequence differ from the tables'
        // keys: Ctrl and a keypad arrow then equals Ctrl and the main arrow.
        return QKeySequence(QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key())));
    }
}

bool answers(const QAction& action, const QKeySequence& key)
{
    // An empty key is turned away first, so a press of Shift alone cannot match an empty sequence
    // among the shortcuts.
    return !key.isEmpty() && action.shortcuts().contains(key);
}

// Control runs from action to button: a trigger clicks the button, whose own handlers do the work.
// The enabled state runs the other way, from button to action. The button is the receiver of each
// connection, so they end when it is deleted.
void bindButton(QAction* action, QAbstractButton* button, ButtonHint own)
{
    if (own == ButtonHint::Own) {
        QObject::connect(action, &QAction::triggered, button, [button] {
            if (button->isEnabled())
                button->click();
        });
        new EnabledFollower(action, button);
        return;
    }
    const auto hint = [action, button] {
        button->setToolTip(textWithKeys(*action));
        // A button with at most one character of text, such as a sign, says little to a screen
        // reader, so it takes the action's text. Once set, the name is no longer empty and later
        // changes leave it alone.
        if (button->accessibleName().isEmpty() && button->text().trimmed().size() <= 1)
            button->setAccessibleName(action->text().remove(u'&'));
    };
    // Called once by hand, since changed() reports just what happens from now on.
    hint();
    QObject::connect(action, &QAction::changed, button, hint);
    QObject::connect(action, &QAction::triggered, button, [button] {
        if (button->isEnabled())
            button->click();
    });
    new EnabledFollower(action, button);
}

} // namespace melodrix
