#include "gui/common/Actions.h"
#include "gui/common/Dialogs.h"
#include "gui/dialogs/KeysDialog.h"
#include "gui/lyrics/LyricPage.h"
#include "gui/shell/TMyLibFrm.h"
#include "gui/stage/PerformanceView.h"
#include "gui/stage/SetsPage.h"
#include "gui/viewer/SheetViewer.h"
#include "support/Fixtures.h"
#include "support/GuiFixture.h"
#include "support/PageDriver.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTreeWidget>

using namespace melodrix;
using namespace melodrix::test;

namespace {

QByteArray numberedLines(int count)
{
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += "long line " + QByteArray::number(i) + "\r\n";
    return text;
}

// Where the user's keys for an action would go: the control it was added to, or a control
// inside it that takes the focus and has no use of its own for keys.
QWidget* keyTarget(const QAction& action)
{
    QWidget* where = nullptr;
    for (QObject* object : action.associatedObjects()) {
        if ((where = qobject_cast<QWidget*>(object)))
            break;
    }
    if (!where)
        return nullptr;
    if (where->focusPolicy() != Qt::NoFocus)
        return where;
    for (QWidget* inside : where->findChildren<QWidget*>()) {
        const bool typing = qobject_cast<QLineEdit*>(inside) || qobject_cast<QAbstractSpinBox*>(inside)
            || qobject_cast<QComboBox*>(inside);
        if (!typing && inside->isVisible() && inside->isEnabled() && (inside->focusPolicy() & Qt::TabFocus))
            return inside;
    }
    return nullptr;
}

QTreeWidgetItem* itemOf(QTreeWidget* tree, const QString& name)
{
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        for (int i = 0; i < tree->topLevelItem(g)->childCount(); ++i) {
            if (tree->topLevelItem(g)->child(i)->data(0, Qt::UserRole).toString() == name)
                return tree->topLevelItem(g)->child(i);
        }
    }
    qFatal("no command %s in the dialog", qPrintable(name));
}

} // namespace

// The commands' keys: every default key works where its table says, and the Keys dialog
// changes, learns, clears and restores them, with the settings keeping the user's choice.
class KeysTest : public QObject {
    Q_OBJECT

private:
    struct Window : TestWindow {
        Window()
        {
            makeCatalogue(folder.file("Lyric.db"), { { "English", { { "Long Song", numberedLines(90) } } } });
            makeCatalogue(folder.file("Chord.db"), { { "English", { { "Amazing", "G  C  G\r\ngrace\r\n" } } } });
            openWindow();
        }
        PageDriver showLyric()
        {
            w->showPage(SidePage::Lyrics);
            PageDriver d(*w->lyricPage());
            d.pick("CmbCat", 0);
            d.click("Button2");
            if (!d.clickTitle("Judul", "Long Song"))
                qFatal("no such lyric title");
            return d;
        }
        // The performance view of the shown lyric, active.
        PerformanceView* stage()
        {
            // A view that was left is deleted at the next turn of the event loop.
            (void)QTest::qWaitFor([this] {
                PerformanceView* view = w->setsPage()->performanceView();
                return !view || view->isVisible();
            });
            if (!w->setsPage()->performanceView()) {
                showLyric();
                if (!triggerAction(w->lyricPage(), "actPerformShown"))
                    return nullptr;
            }
            PerformanceView* view = w->setsPage()->performanceView();
            QApplication::setActiveWindow(view);
            return view;
        }
        void leaveStage()
        {
            if (PerformanceView* view = w->setsPage()->performanceView())
                view->close();
            QTRY_VERIFY(!w->setsPage()->performanceView());
        }
        KeysDialog* openKeys()
        {
            if (!triggerAction(w.get(), "actKeys"))
                return nullptr;
            return w->findChild<KeysDialog*>(QStringLiteral("KeysDialog"));
        }
    };

    // Leaves the settings and every action at the defaults for the next test.
    static void restoreDefaults(SettingsStore& store) { UserKeys::save(store, UserKeys::defaults()); }

private Q_SLOTS:
    void init()
    {
        Dialogs::setTestMode(true);
        presetSetting("Support/10", "0");
    }

    // Each default key of each table, pressed where the table says it works (with the focus
    // there, in the active window), runs its action and no other.
    void everyDefaultKeyFiresFromItsPage()
    {
        Window f;
        f.showLyric();
        f.w->chordPage();
        f.w->setsPage();
        QStringList tried;
        for (const ActionTable* table : ActionTable::all()) {
            const bool onStage = table->area() == QStringLiteral("stage");
            for (const ActionEntry& entry : table->entries()) {
                for (const QKeySequence& key : entry.keys) {
                    const QString what = QStringLiteral("%1 (%2)").arg(QLatin1String(entry.name), key.toString());
                    QList<QAction*> actions;
                    QWidget* where = nullptr;
                    if (onStage) {
                        PerformanceView* view = f.stage();
                        QVERIFY(view);
                        actions = { child<QAction>(view, entry.name) };
                        where = child(view, "stageViewer");
                    } else {
                        f.leaveStage();
                        actions = f.w->findChildren<QAction*>(QLatin1String(entry.name));
                    }
                    QVERIFY2(!actions.isEmpty(), qPrintable(what + " is made nowhere"));
                    for (QAction* action : actions) {
                        // The page the action was made on is the one shown.
                        for (QObject* up = action->parent(); up; up = up->parent()) {
                            if (auto* page = qobject_cast<QWidget*>(up); page && f.w->pages()->indexOf(page) >= 0)
                                f.w->pages()->setCurrentWidget(page);
                        }
                        QWidget* target = where ? where : keyTarget(*action);
                        QVERIFY2(target, qPrintable(what + " has no place to press it"));
                        const bool enabled = action->isEnabled();
                        action->setEnabled(true);
                        QSignalSpy fired(action, &QAction::triggered);
                        pressKey(target, key[0].key(), key[0].keyboardModifiers());
                        QVERIFY2(fired.count() == 1, qPrintable(what + " did not run its action"));
                        action->setEnabled(enabled);
                        tried.append(what);
                    }
                }
            }
        }
        QVERIFY(tried.size() > 20);
    }

    // Add by learning, change, clear; a clash is named and holds Save back; saved keys work
    // at once, are kept in the settings and read back by the next window; the defaults
    // come back.
    void theKeysDialogChangesLearnsAndRestoresKeys()
    {
        Window f;
        PageDriver lyrics = f.showLyric();
        KeysDialog* dialog = f.openKeys();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        auto* tree = child<QTreeWidget>(dialog, "treeKeys");
        auto* save = child<QDialogButtonBox>(dialog, "keyButtons")->button(QDialogButtonBox::Save);
        auto* clashes = child<QLabel>(dialog, "lblKeyClashes");
        const auto learnFor = [&](const char* name, const char* how, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
            tree->setCurrentItem(itemOf(tree, QLatin1String(name)));
            clickOn(dialog, how);
            QVERIFY(dialog->isLearning());
            pressKey(tree, key, mods);
            QVERIFY(!dialog->isLearning());
        };
        // A pedal that sends B turns pages too; the line below names what it does on stage.
        learnFor("actStageNextPage", "btnKeyAdd", Qt::Key_B);
        QCOMPARE(itemOf(tree, "actStageNextPage")->text(1), "PgDown, Down, Right, Space, B");
        QCOMPARE(child<QLabel>(dialog, "lblLastKey")->text(), "Last key received: B (on stage: Next page)");
        learnFor("actPerformShown", "btnKeyChange", Qt::Key_F5);
        QCOMPARE(itemOf(tree, "actPerformShown")->text(1), "F5");
        tree->setCurrentItem(itemOf(tree, "actZoomReset"));
        clickOn(dialog, "btnKeyClear");
        QCOMPARE(itemOf(tree, "actZoomReset")->text(1), "");
        // Ctrl+L opens the set lists from anywhere in the window: Find may not have it too.
        learnFor("actFind", "btnKeyAdd", Qt::Key_L, Qt::ControlModifier);
        QVERIFY(clashes->isVisibleTo(dialog));
        QVERIFY2(clashes->text().contains("\u201CSet lists\u201D"), qPrintable(clashes->text()));
        QVERIFY(!save->isEnabled());
        learnFor("actFind", "btnKeyChange", Qt::Key_F, Qt::ControlModifier);
        QVERIFY(!clashes->isVisibleTo(dialog));
        QVERIFY(save->isEnabled());
        save->click();
        QTRY_VERIFY(!f.w->findChild<KeysDialog*>(QStringLiteral("KeysDialog")));

        QCOMPARE(f.p.settings.value("Keys/actPerformShown"), "F5");
        QCOMPARE(f.p.settings.value("Keys/actZoomReset"), "none");
        QCOMPARE(f.p.settings.value("Keys/actFind"), ""); // its defaults again: nothing of its own
        auto* viewer = lyrics.get<SheetViewer>("Info");
        pressKey(viewer, Qt::Key_F11);
        QVERIFY(!f.w->setsPage()->performanceView());
        pressKey(viewer, Qt::Key_F5);
        PerformanceView* view = f.w->setsPage()->performanceView();
        QVERIFY(view);
        auto* text = child<SheetViewer>(view, "stageViewer");
        pressKey(text, Qt::Key_B);
        QVERIFY(view->firstLineInView() > 0);
        f.leaveStage();
        {
            Window next;
            QCOMPARE(child<QAction>(next.w->lyricPage(), "actPerformShown")->shortcuts(),
                QList<QKeySequence>({ QKeySequence(Qt::Key_F5) }));
            QVERIFY(child<QAction>(next.w->lyricPage(), "actZoomReset")->shortcuts().isEmpty());
        }

        dialog = f.openKeys();
        QVERIFY(dialog);
        clickOn(dialog, "btnKeyDefaults");
        QCOMPARE(itemOf(child<QTreeWidget>(dialog, "treeKeys"), "actPerformShown")->text(1), "F11");
        child<QDialogButtonBox>(dialog, "keyButtons")->button(QDialogButtonBox::Save)->click();
        QCOMPARE(f.p.settings.value("Keys/actPerformShown"), "");
        QCOMPARE(f.p.settings.value("Keys/actZoomReset"), "");
        QCOMPARE(child<QAction>(f.w->lyricPage(), "actPerformShown")->shortcuts(),
            QList<QKeySequence>({ QKeySequence(Qt::Key_F11) }));
    }

    // A caption or hint that names keys names the player's own.
    void captionsAndHintsNameThePlayersKeys()
    {
        Window f;
        auto* caption = child<QLabel>(f.w->setsPage(), "lblSetEntries");
        QCOMPARE(caption->text(), "Songs of the set (drag, or Ctrl+Up and Ctrl+Down, to reorder) :");
        child<QAction>(f.w->setsPage(), "actEntryUp")->setShortcuts({ QKeySequence(Qt::ALT | Qt::Key_U) });
        QCOMPARE(caption->text(), "Songs of the set (drag, or Alt+U and Ctrl+Down, to reorder) :");
        child<QAction>(f.w->setsPage(), "actEntryDown")->setShortcuts({});
        QCOMPARE(caption->text(), "Songs of the set (drag to reorder) :");
        // The find bar's arrows, as the search mark keys.
        auto* next = child<QAbstractButton>(f.w->lyricPage(), "btnFindNext");
        QCOMPARE(next->toolTip(), "Next (F3)");
        child<QAction>(f.w->lyricPage(), "actFindNext")->setShortcuts({ QKeySequence(Qt::Key_F4) });
        QCOMPARE(next->toolTip(), "Next (F4)");
        QCOMPARE(next->accessibleName(), "Next (F4)");
    }

    // The list of commands opens tall enough to read a good part of it, within the screen,
    // and a clash named under it takes room from the dialog, not from the list.
    void theKeysDialogShowsAGoodPartOfItsList()
    {
        Window f;
        f.showLyric();
        KeysDialog* dialog = f.openKeys();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto* tree = child<QTreeWidget>(dialog, "treeKeys");
        const auto rowsInView
            = [&] { return tree->viewport()->height() / tree->visualItemRect(tree->topLevelItem(0)).height(); };
        QVERIFY2(rowsInView() >= 12, qPrintable(QString::number(rowsInView())));
        QVERIFY(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()));
        tree->setCurrentItem(itemOf(tree, "actFind"));
        clickOn(dialog, "btnKeyAdd");
        pressKey(tree, Qt::Key_L, Qt::ControlModifier);
        QVERIFY(child<QLabel>(dialog, "lblKeyClashes")->isVisibleTo(dialog));
        QTRY_VERIFY2(rowsInView() >= 12, qPrintable(QString::number(rowsInView())));
        dialog->reject();
    }

    // The pedal and clicker profile: the media keys and Enter turn pages; a held key, which
    // repeats, turns one page.
    void aPedalProfileTurnsPagesAndAHeldKeyTurnsOnce()
    {
        Window f;
        f.showLyric();
        KeysDialog* dialog = f.openKeys();
        QVERIFY(dialog);
        clickOn(dialog, "btnKeyPedals");
        child<QDialogButtonBox>(dialog, "keyButtons")->button(QDialogButtonBox::Save)->click();
        PerformanceView* view = f.stage();
        QVERIFY(view);
        auto* text = child<SheetViewer>(view, "stageViewer");
        const auto line = [text] { return text->verticalScrollBar()->value(); };
        pressKey(text, Qt::Key_MediaNext);
        const int page = line();
        QVERIFY(page > 1);
        pressKey(text, Qt::Key_Return);
        QCOMPARE(line(), 2 * page);
        pressKey(text, Qt::Key_MediaPrevious);
        QCOMPARE(line(), page);
        // Held: one press and its repeats, marked as such, sent as presses alone, or as a
        // release and a press at one instant (as X sends them); then the release. The next
        // press turns again.
        quint64 now = 1000;
        const auto send = [text](QEvent::Type type, bool repeat, quint64 at) {
            QKeyEvent key(type, Qt::Key_PageDown, Qt::NoModifier, QString(), repeat);
            key.setTimestamp(at);
            QApplication::sendEvent(text, &key);
        };
        send(QEvent::KeyPress, false, now);
        for (int i = 0; i < 3; ++i) {
            send(QEvent::KeyRelease, true, now += 40);
            send(QEvent::KeyPress, true, now);
        }
        for (int i = 0; i < 3; ++i)
            send(QEvent::KeyPress, false, now += 40);
        for (int i = 0; i < 3; ++i) {
            send(QEvent::KeyRelease, false, now += 40);
            send(QEvent::KeyPress, false, now);
        }
        send(QEvent::KeyRelease, false, now += 40);
        QCOMPARE(line(), 2 * page);
        send(QEvent::KeyPress, false, now += 200);
        send(QEvent::KeyRelease, false, now += 90);
        QCOMPARE(line(), 3 * page);
        f.leaveStage();
        restoreDefaults(f.p.settings);
    }

    // What the settings hold is read with care: "none" takes every key away, a name no key
    // has is dropped, nothing readable leaves the defaults; clashes count only where keys meet.
    void storedKeysAreReadWithCareAndClashesCountWhereKeysMeet()
    {
        ActionTable::use(TMyLibFrm::actionTables());
        TestPlatform p;
        p.settings.setValue("Keys/actZoomIn", "Ctrl+Q; Frobnicate+Key");
        p.settings.setValue("Keys/actStageClose", "none");
        p.settings.setValue("Keys/actFind", "Gibberish");
        UserKeys::load(p.settings);
        const UserKeys::Map now = UserKeys::current();
        QCOMPARE(now.value("actZoomIn"), QList<QKeySequence>({ QKeySequence(Qt::CTRL | Qt::Key_Q) }));
        QVERIFY(now.value("actStageClose").isEmpty());
        QCOMPARE(now.value("actFind"), QList<QKeySequence>({ QKeySequence(Qt::CTRL | Qt::Key_F) }));
        restoreDefaults(p.settings);

        const struct {
            const char* name;
            QKeySequence key;
            const char* clashesWith; // nullptr: none
        } cases[] = {
            { "actStageAutoScroll", QKeySequence(Qt::Key_P), "actStagePalette" }, // one table
            { "actPerformShown", QKeySequence(Qt::CTRL | Qt::Key_L), "actShowSets" }, // a page in the window
            { "actEntryRemove", QKeySequence(Qt::Key_F3), nullptr }, // two pages
            { "actClearSearch", QKeySequence(Qt::CTRL | Qt::Key_S), nullptr }, // two parts of a page
            { "actStageClose", QKeySequence(Qt::CTRL | Qt::Key_L), nullptr }, // another window
        };
        for (const auto& c : cases) {
            UserKeys::Map keys = UserKeys::defaults();
            keys.insert(QLatin1String(c.name), { c.key });
            const QList<KeyClash> found = keyClashes(keys);
            QStringList names;
            for (const KeyClash& clash : found)
                names << clash.first << clash.second;
            if (c.clashesWith) {
                QVERIFY2(found.size() == 1 && names.contains(QLatin1String(c.clashesWith)), c.name);
            } else {
                QVERIFY2(found.isEmpty(), qPrintable(QLatin1String(c.name) + names.join(u' ')));
            }
        }
        QVERIFY(keyClashes(UserKeys::defaults()).isEmpty());
    }
};

MELODRIX_GUI_TEST_MAIN(KeysTest)
#include "KeysTest.moc"
