/*
 * Edits a working copy of the key map, taken from UserKeys::current() when the dialog opens, and
 * writes it to the store only in save(). The tree's rows are built once; each later edit changes
 * m_keys and then calls showKeys(), which rewrites the key column, looks for clashes and switches
 * Save on or off. Key presses arrive through an event filter on the whole application. While
 * learning, the filter hands the next key to take(); outside learning it only reports the key in
 * the bottom line and lets the press go on.
 */
#include "KeysDialog.h"

#include "gui/common/GuardedConnect.h"
#include "ui_KeysDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidgetItem>

#include <algorithm>

namespace melodrix {

namespace {

    // Holds the command's name, the key into m_keys, on its row. Group headings carry no such
    // data, which is how chosen() tells them from commands.
    constexpr int nameRole = Qt::UserRole;

    QString keysText(const QList<QKeySequence>& keys)
    {
        QStringList names;
        for (const QKeySequence& key : keys)
            names.append(key.toString(QKeySequence::NativeText));
        return names.join(QStringLiteral(", "));
    }

    QString commandText(const QString& name)
    {
        // A name that no table knows is shown as it stands. The "&" goes because it only marks a
        // shortcut letter in menus.
        const auto [table, entry] = ActionTable::find(name);
        return entry ? ActionTable::text(*entry).remove(u'&') : name;
    }

} // namespace

KeysDialog::KeysDialog(SettingsStore& store, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::KeysDialog>())
    , m_store(store)
    , m_keys(UserKeys::current())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("KeysDialog"));
    const Ui::KeysDialog& ui = *m_ui;
    ui.treeKeys->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    ui.treeKeys->header()->setStretchLastSection(true);
    fillTree();
    // Room for the longest command beside its keys.
    const QFontMetrics metrics(ui.treeKeys->font());
    ui.treeKeys->setMinimumWidth(metrics.averageCharWidth() * 72);
    // Comes after fillTree(), because the height of a row is measured on the tree's first row.
    fitListToScreen();
    ui.lblKeyLearn->hide();
    ui.lblLastKey->setText(tr("Last key received: none yet"));
    connectGuarded(ui.btnKeyAdd, &QPushButton::clicked, this, [this] { learn(Learning::Add); });
    connectGuarded(ui.btnKeyChange, &QPushButton::clicked, this, [this] { learn(Learning::Replace); });
    // Clearing leaves the command in the map with an empty list instead of removing its entry.
    connectGuarded(ui.btnKeyClear, &QPushButton::clicked, this, [this] {
        if (!chosen().isEmpty())
            setKeys(chosen(), {});
    });
    connectGuarded(ui.btnKeyDefaults, &QPushButton::clicked, this, [this] {
        m_keys = UserKeys::defaults();
        showKeys();
    });
    // Replaces the whole key lists of the two page-turn commands and leaves all others alone, so a
    // pedal key that another command already uses can turn up as a clash.
    connectGuarded(ui.btnKeyPedals, &QPushButton::clicked, this, [this] {
        const UserKeys::Map profile = pedalProfile();
        for (auto it = profile.begin(); it != profile.end(); ++it)
            m_keys.insert(it.key(), it.value());
        showKeys();
    });
    connectGuarded(ui.treeKeys, &QTreeWidget::currentItemChanged, this, [this] {
        const bool command = !chosen().isEmpty();
        m_ui->btnKeyAdd->setEnabled(command);
        m_ui->btnKeyChange->setEnabled(command);
        m_ui->btnKeyClear->setEnabled(command);
    });
    connectGuarded(ui.keyButtons, &QDialogButtonBox::accepted, this, &KeysDialog::save);
    connectGuarded(ui.keyButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Done after the connections, so that the handler above sets the three buttons for the first
    // command. It expects at least one table in the tree.
    ui.treeKeys->setCurrentItem(ui.treeKeys->topLevelItem(0)->child(0));
    // Keys pressed anywhere in the dialog are seen before any control takes them.
    qApp->installEventFilter(this);
}

// Defined here because the unique_ptr can only delete Ui::KeysDialog where that type is complete.
KeysDialog::~KeysDialog() = default;

UserKeys::Map KeysDialog::pedalProfile()
{
    // Return and Enter are both listed because Qt reports the main key and the one on the number
    // pad as different keys.
    return {
        { QStringLiteral("actStageNextPage"),
            { QKeySequence(Qt::Key_PageDown), QKeySequence(Qt::Key_Right), QKeySequence(Qt::Key_Down),
                QKeySequence(Qt::Key_Space), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter),
                QKeySequence(Qt::Key_MediaNext) } },
        { QStringLiteral("actStagePreviousPage"),
            { QKeySequence(Qt::Key_PageUp), QKeySequence(Qt::Key_Left), QKeySequence(Qt::Key_Up),
                QKeySequence(Qt::Key_MediaPrevious) } },
    };
}

void KeysDialog::fitListToScreen()
{
    // The commands are many: the list takes room for a good part of them at any font,
    // so that a clash named under it makes the dialog taller rather than the list a few
    // rows, but leaves the dialog inside its screen.
    constexpr int wantedRows = 20;
    QTreeWidget* tree = m_ui->treeKeys;
    // A tree without rows reports a negative height; the lower bound keeps the division below
    // valid.
    const int row = std::max(1, tree->sizeHintForRow(0));
    const int chrome = tree->header()->sizeHint().height() + 2 * tree->frameWidth();
    const QScreen* shown = parentWidget() ? parentWidget()->screen() : screen();
    const int room = shown ? shown->availableGeometry().height() - layout()->sizeHint().height() - 60 : 0;
    // The layout's size hint already includes the tree's own, so that is added back before
    // counting rows. With 700 pixels available, a layout of 500, a tree hint of 192, chrome of 30
    // and rows of 20, room is 140 and (140 + 192 - 30) / 20 gives 15 rows, a minimum height of
    // 330. Four rows are kept even where the screen has no room for them.
    const int rows = std::clamp((room + tree->sizeHint().height() - chrome) / row, 4, wantedRows);
    tree->setMinimumHeight(chrome + rows * row);
}

void KeysDialog::fillTree()
{
    QTreeWidget* tree = m_ui->treeKeys;
    // The window's own commands first, the stage's last.
    QList<const ActionTable*> tables = ActionTable::all();
    // Areas compare as text, so the spelling of an area's name decides where its groups land. The
    // stable sort keeps tables of one area in the order ActionTable::all() gives them.
    std::stable_sort(tables.begin(), tables.end(),
        [](const ActionTable* a, const ActionTable* b) { return a->area() < b->area(); });
    for (const ActionTable* table : tables) {
        auto* group = new QTreeWidgetItem(tree, { table->title() });
        // A heading cannot be selected, but being enabled it can still become the current item, so
        // callers of chosen() must expect an empty name.
        group->setFlags(Qt::ItemIsEnabled);
        QFont bold = group->font(0);
        bold.setBold(true);
        group->setFont(0, bold);
        for (const ActionEntry& entry : table->entries()) {
            auto* item = new QTreeWidgetItem(group, { ActionTable::text(entry).remove(u'&') });
            item->setData(0, nameRole, QString::fromLatin1(entry.name));
        }
    }
    tree->expandAll();
    showKeys();
}

void KeysDialog::showKeys()
{
    QTreeWidget* tree = m_ui->treeKeys;
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = tree->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i) {
            QTreeWidgetItem* item = group->child(i);
            item->setText(1, keysText(m_keys.value(item->data(0, nameRole).toString())));
        }
    }
    QStringList clashes;
    for (const KeyClash& clash : keyClashes(m_keys)) {
        // One arg() call with three values fills all places in a single pass, so a "%" in a key's
        // or command's text is never taken for a place marker.
        clashes.append(tr("%1 does both \u201C%2\u201D and \u201C%3\u201D")
                           .arg(clash.key.toString(QKeySequence::NativeText), commandText(clash.first),
                               commandText(clash.second)));
    }
    m_ui->lblKeyClashes->setText(clashes.isEmpty() ? QString() : tr("Clashing keys: %1.").arg(clashes.join(u"; ")));
    m_ui->lblKeyClashes->setVisible(!clashes.isEmpty());
    // Save is judged afresh on each refresh, so removing the last clash enables it again.
    m_ui->keyButtons->button(QDialogButtonBox::Save)->setEnabled(clashes.isEmpty());
}

QString KeysDialog::chosen() const
{
    const QTreeWidgetItem* item = m_ui->treeKeys->currentItem();
    return item ? item->data(0, nameRole).toString() : QString();
}

void KeysDialog::learn(Learning how)
{
    if (chosen().isEmpty())
        return;
    m_learning = how;
    m_ui->lblKeyLearn->setText(tr("Press a key, or a pedal, for \u201C%1\u201D.").arg(commandText(chosen())));
    m_ui->lblKeyLearn->show();
}

void KeysDialog::take(const QKeySequence& key)
{
    // The mode is read before it is switched off, since it decides the starting list. Adding Space
    // to Page Down and Right gives three keys; replacing gives Space alone. A key the command
    // already has is not added twice.
    const Learning how = m_learning;
    m_learning = Learning::Off;
    m_ui->lblKeyLearn->clear();
    m_ui->lblKeyLearn->hide();
    const QString name = chosen();
    QList<QKeySequence> keys = how == Learning::Add ? m_keys.value(name) : QList<QKeySequence>();
    if (!keys.contains(key))
        keys.append(key);
    setKeys(name, keys);
}

void KeysDialog::setKeys(const QString& name, const QList<QKeySequence>& keys)
{
    m_keys.insert(name, keys);
    showKeys();
}

void KeysDialog::save()
{
    // If saving throws, accept() is not reached and the dialog stays open with the edits.
    UserKeys::save(m_store, m_keys);
    accept();
}

bool KeysDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The filter also sees objects that are not widgets, so the type is tested before the cast.
    // Presses in other windows pass untouched.
    const bool ours = watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this;
    if (!ours || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return QDialog::eventFilter(watched, event);
    auto* press = static_cast<QKeyEvent*>(event);
    const QKeySequence key = keyOf(*press);
    if (event->type() == QEvent::ShortcutOverride) {
        // While learning, no shortcut or mnemonic of the dialog takes the key first.
        if (isLearning() && !key.isEmpty()) {
            // Qt asks with ShortcutOverride before it runs a shortcut. Accepting it makes the key
            // come back as an ordinary KeyPress, which the code below learns.
            event->accept();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    bool taken = false;
    // Repeats of a held key are not learned, so a key still down from starting the learning does
    // not become the new one.
    if (isLearning() && !key.isEmpty() && !press->isAutoRepeat()) {
        guarded(this, [&] { take(key); });
        // take() has already ended the learning, so this flag is what keeps the learned key from
        // also working the focused control.
        taken = true;
    }
    // Runs after take(), so a key just learned is reported with its new command.
    if (!key.isEmpty())
        showLastKey(key);
    return taken || isLearning() || QDialog::eventFilter(watched, event);
}

// What the key does on stage, so that a pedal is tried before the gig.
void KeysDialog::showLastKey(const QKeySequence& key)
{
    QStringList does;
    for (const ActionTable* table : ActionTable::all()) {
        if (table->area() != QStringLiteral("stage"))
            continue;
        for (const ActionEntry& entry : table->entries()) {
            // Looks in the dialog's own map, so edits count before they are saved.
            if (m_keys.value(QString::fromLatin1(entry.name)).contains(key))
                does.append(commandText(QString::fromLatin1(entry.name)));
        }
    }
    const QString name = key.toString(QKeySequence::NativeText);
    m_ui->lblLastKey->setText(does.isEmpty()
            ? tr("Last key received: %1 (nothing on stage)").arg(name)
            : tr("Last key received: %1 (on stage: %2)").arg(name, does.join(QStringLiteral(", "))));
}

} // namespace melodrix
