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

    void applyKeys(QAction& action, const ActionSpec& spec)
    {
        action.setShortcuts(UserKeys::keys(spec));
    }

    // Whether the keys of two areas can meet in one key press: one holds the other.
    bool areasMeet(const QString& a, const QString& b)
    {
        const auto inside = [](const QString& inner, const QString& outer) {
            return inner == outer || inner.startsWith(outer + u'/');
        };
        return inside(a, b) || inside(b, a);
    }

    bool rowsMeet(const ActionTable& ta, const ActionSpec& a, const ActionTable& tb, const ActionSpec& b)
    {
        if (!areasMeet(ta.area(), tb.area()))
            return false;
        if (ta.area() != tb.area() || !a.part || !b.part)
            return true;
        return qstrcmp(a.part, b.part) == 0;
    }

    // Keeps an action enabled while its button is, so that the keys of a button that is off
    // do nothing either.
    class EnabledFollower final : public QObject {
    public:
        EnabledFollower(QAction* action, QAbstractButton* button)
            : QObject(button)
            , m_action(action)
        {
            button->installEventFilter(this);
            action->setEnabled(button->isEnabled());
        }

        bool eventFilter(QObject* watched, QEvent* event) override
        {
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
    if (found == m_all.end())
        qFatal("no action %s in the table", name);
    return *found;
}

ActionTable::ActionTable(const char* id, const char* title, const char* area, std::initializer_list<ActionSpec> specs)
    : m_id(id)
    , m_title(title)
    , m_area(area)
    , m_specs(specs)
{
}

void ActionTable::use(const QList<const ActionTable*>& list)
{
    QSet<QLatin1StringView> names;
    for (const ActionTable* table : list) {
        for (const ActionSpec& spec : table->m_specs) {
            if (names.contains(QLatin1StringView(spec.name)))
                qFatal("the action %s is in two tables", spec.name);
            names.insert(QLatin1StringView(spec.name));
        }
    }
    tables() = list;
}

Actions ActionTable::create(QWidget& owner, const QHash<QString, QWidget*>& parts) const
{
    Actions made;
    for (const ActionSpec& spec : m_specs) {
        auto* action = new QAction(text(spec), &owner);
        action->setObjectName(QString::fromLatin1(spec.name));
        applyKeys(*action, spec);
        if (spec.ownKeyHandler) {
            // Added to no widget, the keys reach the owner's key handler and no shortcut.
            action->setShortcutContext(Qt::WidgetShortcut);
        } else {
            action->setShortcutContext(spec.context);
            QWidget* target = spec.part ? parts.value(QString::fromLatin1(spec.part), &owner) : &owner;
            target->addAction(action);
        }
        liveActions().append(action);
        made.m_all.append(action);
    }
    liveActions().removeIf([](const QPointer<QAction>& a) { return a.isNull(); });
    return made;
}

const QList<const ActionTable*>& ActionTable::all()
{
    return tables();
}

std::pair<const ActionTable*, const ActionSpec*> ActionTable::find(const QString& name)
{
    for (const ActionTable* table : tables()) {
        for (const ActionSpec& spec : table->m_specs) {
            if (name == QLatin1StringView(spec.name))
                return { table, &spec };
        }
    }
    return { nullptr, nullptr };
}

void UserKeys::load(const SettingsStore& store)
{
    Map keys;
    for (const ActionTable* table : ActionTable::all()) {
        for (const ActionSpec& spec : table->specs()) {
            const QString name = QString::fromLatin1(spec.name);
            const QString stored = store.value(settingsKey(name)).trimmed();
            if (stored.isEmpty())
                continue;
            QList<QKeySequence> read;
            if (stored != noKeys) {
                for (const QKeySequence& key : QKeySequence::listFromString(stored, QKeySequence::PortableText)) {
                    // A name Qt does not know reads as no key, not as a key nobody can press.
                    if (!key.isEmpty() && key[0].key() != Qt::Key_unknown)
                        read.append(key);
                }
                if (read.isEmpty())
                    continue;
            }
            keys.insert(name, read);
        }
    }
    userMap() = keys;
    for (const QPointer<QAction>& action : liveActions()) {
        if (action) {
            if (const auto [table, spec] = ActionTable::find(action->objectName()); spec)
                applyKeys(*action, *spec);
        }
    }
}

void UserKeys::save(SettingsStore& store, const Map& keys)
{
    Map own;
    for (const ActionTable* table : ActionTable::all()) {
        for (const ActionSpec& spec : table->specs()) {
            const QString name = QString::fromLatin1(spec.name);
            const auto found = keys.constFind(name);
            const bool changed = found != keys.constEnd() && *found != spec.keys;
            QString value;
            if (changed) {
                own.insert(name, *found);
                value = found->isEmpty() ? noKeys : QKeySequence::listToString(*found, QKeySequence::PortableText);
            }
            if (value != store.value(settingsKey(name)))
                store.setValue(settingsKey(name), value);
        }
    }
    userMap() = own;
    for (const QPointer<QAction>& action : liveActions()) {
        if (action) {
            if (const auto [table, spec] = ActionTable::find(action->objectName()); spec)
                applyKeys(*action, *spec);
        }
    }
}

QList<QKeySequence> UserKeys::keys(const ActionSpec& spec)
{
    const Map& user = userMap();
    const auto found = user.constFind(QString::fromLatin1(spec.name));
    return found == user.constEnd() ? spec.keys : *found;
}

UserKeys::Map UserKeys::current()
{
    Map keys;
    for (const ActionTable* table : ActionTable::all()) {
        for (const ActionSpec& spec : table->specs())
            keys.insert(QString::fromLatin1(spec.name), UserKeys::keys(spec));
    }
    return keys;
}

UserKeys::Map UserKeys::defaults()
{
    Map keys;
    for (const ActionTable* table : ActionTable::all()) {
        for (const ActionSpec& spec : table->specs())
            keys.insert(QString::fromLatin1(spec.name), spec.keys);
    }
    return keys;
}

QList<KeyClash> keyClashes(const UserKeys::Map& keys)
{
    struct Row {
        const ActionTable* table;
        const ActionSpec* spec;
        QList<QKeySequence> keys;
    };
    QList<Row> rows;
    for (const ActionTable* table : ActionTable::all()) {
        for (const ActionSpec& spec : table->specs())
            rows.append({ table, &spec, keys.value(QString::fromLatin1(spec.name), spec.keys) });
    }
    QList<KeyClash> clashes;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        for (qsizetype j = i + 1; j < rows.size(); ++j) {
            const Row& a = rows[i];
            const Row& b = rows[j];
            if (!rowsMeet(*a.table, *a.spec, *b.table, *b.spec))
                continue;
            for (const QKeySequence& key : a.keys) {
                if (b.keys.contains(key))
                    clashes.append({ key, QString::fromLatin1(a.spec->name), QString::fromLatin1(b.spec->name) });
            }
        }
    }
    return clashes;
}

QString textWithKeys(const QAction& action)
{
    QString text = action.text();
    text.remove(u'&');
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
        return QKeySequence(QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key())));
    }
}

bool answers(const QAction& action, const QKeySequence& key)
{
    return !key.isEmpty() && action.shortcuts().contains(key);
}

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
        if (button->accessibleName().isEmpty() && button->text().trimmed().size() <= 1)
            button->setAccessibleName(action->text().remove(u'&'));
    };
    hint();
    QObject::connect(action, &QAction::changed, button, hint);
    QObject::connect(action, &QAction::triggered, button, [button] {
        if (button->isEnabled())
            button->click();
    });
    new EnabledFollower(action, button);
}

} // namespace melodrix
