#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

class QAbstractButton;
class QAction;
class QKeyEvent;
class QWidget;

namespace melodrix {

class SettingsStore;

// Every command the user can give is a QAction made from a row of a table: the table
// is data (name, text, default keys, where the keys work), the widget that owns the
// commands makes the actions once and connects them to its handlers.
//
// Adding a command:
//
//   const ActionTable setsActions("SetsPage", QT_TRANSLATE_NOOP("melodrix::ActionTable", "Set lists"),
//       "main/sets", {
//           { "actSetUndo", QT_TRANSLATE_NOOP("melodrix::ActionTable", "Undo"), { QKeySequence::Undo } },
//       });
//   ...
//   const Actions actions = setsActions.create(*this);
//   connectGuarded(actions["actSetUndo"], &QAction::triggered, this, &SetsPage::undo);
//
// The action's object name is its name (tests trigger it by that name, the settings keep
// the user's keys under it); names are unique across all tables. A table lives in its
// owner's source file, made on first use (a function-local static), and the owner's class
// hands it out (PerformanceView::actionTable()); the main window lists every table once
// (TMyLibFrm::actionTables()): a new table joins that list to reach the Keys dialog.
//
// Where keys may clash: a table's `area` is a path. The keys of two tables can reach the
// same key press when one area is the other or lies inside it ("main" holds the whole main
// window, "main/catalogue" one catalogue page, "stage" the performance view); within one
// area, two rows clash unless both name different parts of the owner (see ActionEntry::part).
struct ActionEntry {
    const char* name; // the action's object name
    const char* text; // QT_TRANSLATE_NOOP("melodrix::ActionTable", ...)
    QList<QKeySequence> keys = {}; // the defaults
    Qt::ShortcutContext context = Qt::WidgetWithChildrenShortcut;
    // The child of the owner the keys work in ("viewer", "search"), handed to create() by
    // that word; none: the owner itself.
    const char* part = nullptr;
    // The owner reads the keys in its own key handler (page turning, where a held key must
    // count once): the action gets the keys but no shortcut of its own.
    bool ownKeyHandler = false;
};

// The actions one owner made from its table, by name.
class Actions {
public:
    // The action of that name; a name not in the table is a programming error (qFatal).
    QAction* operator[](const char* name) const;
    const QList<QAction*>& all() const { return m_all; }

private:
    friend class ActionTable;
    QList<QAction*> m_all;
};

class ActionTable {
    Q_DECLARE_TR_FUNCTIONS(melodrix::ActionTable)

public:
    // `title` names the table in the Keys dialog.
    ActionTable(const char* id, const char* title, const char* area, std::initializer_list<ActionEntry> entries);
    ActionTable(const ActionTable&) = delete;
    ActionTable& operator=(const ActionTable&) = delete;

    // Makes the table's actions, children of `owner` and added to it (or to the named part),
    // with the user's keys where the user set any. A row whose part is not handed in goes to
    // the owner.
    Actions create(QWidget& owner, const QHash<QString, QWidget*>& parts = {}) const;

    QString id() const { return QString::fromLatin1(m_id); }
    QString title() const { return tr(m_title); }
    QString area() const { return QString::fromLatin1(m_area); }
    const QList<ActionEntry>& entries() const { return m_entries; }
    static QString text(const ActionEntry& entry) { return tr(entry.text); }

    // The program's tables, handed over once by the main window before any action is made.
    static void use(const QList<const ActionTable*>& tables);
    static const QList<const ActionTable*>& all();
    // The row of that name, with its table; {nullptr, nullptr} when there is none.
    static std::pair<const ActionTable*, const ActionEntry*> find(const QString& name);

private:
    const char* m_id;
    const char* m_title;
    const char* m_area;
    QList<ActionEntry> m_entries;
};

// The user's keys: for each action the user changed, the keys that replace its defaults
// (an empty list: no key at all). They live in the settings under "Keys/<action name>".
// Changing them reaches every action made from the tables, also those already made.
class UserKeys {
public:
    using Map = QHash<QString, QList<QKeySequence>>;

    // Reads the user's keys from the store, replacing what was read before.
    static void load(const SettingsStore& store);
    // Keeps `keys` as the user's keys, in the store and in every action. An action whose keys
    // equal its defaults is stored as having none of its own. Throws Error when the store
    // refuses a value.
    static void save(SettingsStore& store, const Map& keys);
    // The keys an action has now (the user's, else its defaults).
    static QList<QKeySequence> keys(const ActionEntry& entry);
    // Every action's keys now, by name.
    static Map current();
    static Map defaults();
};

// Two actions that would answer the same key press.
struct KeyClash {
    QKeySequence key;
    QString first; // action names
    QString second;
};
// The clashes among `keys` (by action name; an action missing from the map has its defaults).
QList<KeyClash> keyClashes(const UserKeys::Map& keys);

// The key a key press stands for, as the tables write keys: the keypad's own Enter and
// arrows read as the main ones; a press of a modifier alone is no key (empty).
QKeySequence keyOf(const QKeyEvent& event);
// Whether the action answers that key.
bool answers(const QAction& action, const QKeySequence& key);

// The action's text and keys as a control's hint ("Perform (F11)"), kept as they change.
QString textWithKeys(const QAction& action);
// The button runs the action's command: a click on the button and the action's keys do
// the same thing. The action is enabled while the button is. With `hint`, the button's hint
// is the action's text and keys (a button whose hint is its own keeps it).
enum class ButtonHint { FromAction, Own };
void bindButton(QAction* action, QAbstractButton* button, ButtonHint hint = ButtonHint::FromAction);

} // namespace melodrix
