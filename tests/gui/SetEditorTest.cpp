#include "gui/stage/SetEditor.h"

#include "core/sets/SetList.h"
#include "gui/catalogue/SheetSource.h"
#include "gui/common/Dialogs.h"
#include "gui/stage/SetsPage.h"
#include "support/Fixtures.h"
#include "support/GuiFixture.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QListView>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <iostream>

using namespace melodrix;
using namespace melodrix::test;

namespace {

// The sheets of one page, as the sets page sees them: titles by language, each text
// counted when it is read.
class FakeSheets final : public SheetSource {
public:
    QHash<QString, QString> texts; // "English\tTitle" -> text
    int textsRead = 0;
    int refreshes = 0;

    std::optional<ShownSheet> shownSheet() const override { return shown; }
    void refreshSheets(const Language&) override { ++refreshes; }
    bool sheetListed(const Language& language, const QString& title) const override
    {
        return texts.contains(language.folderName + u'\t' + title);
    }
    std::optional<QString> sheetText(const Language& language, const QString& title) override
    {
        ++textsRead;
        const auto text = texts.constFind(language.folderName + u'\t' + title);
        return text == texts.constEnd() ? std::nullopt : std::optional(*text);
    }
    SheetMover sheetMover(const Language&, const QString&) override { return {}; }
    std::optional<TextMarks::Search> searchMarks() const override { return std::nullopt; }

    std::optional<ShownSheet> shown;
};

Language english()
{
    return lyricLanguages().first();
}

SetEntry song(const QString& title, SheetKind kind = SheetKind::Lyric)
{
    return { kind, english(), title, 0, 0, 0 };
}

QStringList titles(const SetList& set)
{
    QStringList out;
    for (const SetEntry& e : set.entries)
        out.append(e.title);
    return out;
}

QStringList fileTitles(const SetFolder& folder, const QString& name)
{
    return titles(folder.read(name).value().set);
}

// A program of its own on a set folder, for the test with two processes: it keeps the
// folder's sets in an editor and takes one command a line from its input ("remove <title>",
// "move <title> <row>", "titles"), answering each with the titles of its set as it holds
// them then, on one line. Asked about a conflict, it keeps the other window's set.
int runDriver(const QString& folder)
{
    FakeSheets lyrics;
    FakeSheets chords;
    SetEditor editor(folder, lyrics, chords);
    editor.reload();
    editor.setCurrent(0);
    std::string line;
    const auto answer = [&] {
        const SetList* set = editor.model().set();
        std::cout << (set ? titles(*set).join(u'|').toStdString() : std::string()) << std::endl;
    };
    answer();
    while (std::getline(std::cin, line)) {
        QCoreApplication::processEvents();
        const QStringList words = QString::fromStdString(line).split(u' ');
        const SetList& set = *editor.model().set();
        const auto rowOf = [&](const QString& title) { return int(titles(set).indexOf(title)); };
        if (words[0] == u"remove") {
            const int row = rowOf(words[1]);
            editor.edit(SetEdit::remove(row, set.entries[row]));
        } else if (words[0] == u"move") {
            const int row = rowOf(words[1]);
            editor.edit(SetEdit::move(row, words[2].toInt(), set.entries[row]));
        } else if (words[0] == u"wait") {
            // Until the watcher has told of a save from elsewhere.
            QSignalSpy followed(&editor.model(), &QAbstractItemModel::modelReset);
            followed.wait(5000);
        }
        answer();
    }
    return 0;
}

} // namespace

class SetEditorTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;
    FakeSheets m_lyrics;
    FakeSheets m_chords;

    QString folder() const { return m_home.filePath(QStringLiteral("Sets")); }
    void writeGig(const QStringList& songs)
    {
        SetList set { QStringLiteral("Gig"), {}, 0 };
        for (const QString& title : songs)
            set.entries.append(song(title));
        SetFolder(folder()).save(set);
    }

private Q_SLOTS:
    void init()
    {
        Dialogs::setTestMode(true);
        Dialogs::takeShown();
        QDir(folder()).removeRecursively();
        m_lyrics.texts.clear();
        m_lyrics.textsRead = 0;
        m_lyrics.refreshes = 0;
        for (const char* title : { "A", "B", "C", "D" })
            m_lyrics.texts.insert(QStringLiteral("English\t") + title, title + QStringLiteral(" text\n"));
    }

    // Every change goes through the editor: saved, shown and undone, each step the file
    // and the model agreeing; the songs' texts are never read for it, and each title is
    // looked up once.
    void changesAreSavedShownAndUndone()
    {
        writeGig({ "A", "B", "C", "Gone" });
        SetEditor editor(folder(), m_lyrics, m_chords);
        QAbstractItemModelTester tester(&editor.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        editor.reload();
        editor.setCurrent(0);
        SetEntriesModel& model = editor.model();
        QCOMPARE(model.rowCount(), 4);
        QVERIFY(model.index(3).data(SetEntriesModel::MissingRole).toBool());
        QVERIFY(model.index(3).data().toString().endsWith(u"(missing)"));
        QVERIFY(!model.index(0).data(SetEntriesModel::MissingRole).toBool());

        const SetFolder files(folder());
        const auto set = [&] { return titles(*model.set()); };
        struct Step {
            std::function<void()> edit;
            QStringList after;
        };
        const SetList& shown = *model.set();
        const Step steps[] = {
            { [&] { editor.edit(SetEdit::remove(1, shown.entries[1])); }, { "A", "C", "Gone" } },
            // a drop, as the view makes it: before the row of the old order
            { [&] { QVERIFY(model.moveRow({}, 0, {}, 3)); }, { "C", "Gone", "A" } },
            { [&] { editor.edit(SetEdit::insert(1, song("D"))); }, { "C", "D", "Gone", "A" } },
            { [&] {
                 SetEntry capo = shown.entries[3];
                 capo.capo = 4;
                 editor.edit(SetEdit::change(3, shown.entries[3], capo));
             },
                { "C", "D", "Gone", "A" } },
        };
        QList<QByteArray> saved { readFile(files.filePath("Gig")) };
        for (const Step& step : steps) {
            step.edit();
            QCOMPARE(set(), step.after);
            QCOMPARE(fileTitles(files, "Gig"), step.after);
            saved.append(readFile(files.filePath("Gig")));
        }
        QVERIFY(saved.last().contains("Lyric\tEnglish\tA\t0\t4\t\n"));
        for (int i = int(saved.size()) - 2; i >= 0; --i) {
            editor.undoStack().undo();
            QCOMPARE(readFile(files.filePath("Gig")), saved[i]);
        }
        QCOMPARE(set(), QStringList({ "A", "B", "C", "Gone" }));
        for (int i = 1; i < saved.size(); ++i) {
            editor.undoStack().redo();
            QCOMPARE(readFile(files.filePath("Gig")), saved[i]);
        }
        QCOMPARE(m_lyrics.textsRead, 0);
        QCOMPARE(m_lyrics.refreshes, 1);
        // Titles may have come back meanwhile: asked again, once.
        m_lyrics.texts.insert(QStringLiteral("English\tGone"), QStringLiteral("back\n"));
        model.refreshMissing();
        QVERIFY(!model.index(2).data(SetEntriesModel::MissingRole).toBool());
        QCOMPARE(m_lyrics.refreshes, 2);
    }

    // Two windows on one folder: a change made in one is not undone by the other's next
    // save; the other shows it once its watcher tells; what cannot be merged is asked, and
    // the answer No keeps what the other window saved.
    void twoWindowsLoseNoChange()
    {
        writeGig({ "A", "B", "C" });
        SetEditor one(folder(), m_lyrics, m_chords);
        SetEditor two(folder(), m_lyrics, m_chords);
        for (SetEditor* editor : { &one, &two }) {
            editor->reload();
            editor->setCurrent(0);
        }
        QStringList asked;
        two.setQuestion([&](const QString& text) {
            asked.append(text);
            return false;
        });
        const SetFolder files(folder());
        one.edit(SetEdit::remove(0, one.sets()[0].entries[0]));
        // The second window has not seen it yet and moves C to the top.
        two.edit(SetEdit::move(2, 0, two.sets()[0].entries[2]));
        QCOMPARE(fileTitles(files, "Gig"), QStringList({ "C", "B" }));
        QCOMPARE(titles(two.sets()[0]), QStringList({ "C", "B" }));
        QVERIFY(asked.isEmpty());
        // The first window follows the second's save.
        QTRY_COMPARE(titles(*one.model().set()), QStringList({ "C", "B" }));

        // Both change B: the first one's capo, the second one's shift, unseen.
        one.followFolder();
        two.followFolder();
        SetEntry capo = one.sets()[0].entries[1];
        capo.capo = 2;
        one.edit(SetEdit::change(1, one.sets()[0].entries[1], capo));
        SetEntry shift = two.sets()[0].entries[1];
        shift.transpose = 3;
        two.edit(SetEdit::change(1, two.sets()[0].entries[1], shift));
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].contains("\"Gig\" was changed in another window"), qPrintable(asked[0]));
        const SetEntry kept = files.read("Gig")->set.entries[1];
        QCOMPARE(kept.capo, 2);
        QCOMPARE(kept.transpose, 0);
        QCOMPARE(two.sets()[0].entries[1], kept);
        QCOMPARE(two.undoStack().count(), 1); // the move: the change not made is no step

        // A set deleted in the first window: the second asks before saving it again.
        one.removeSet(0);
        QVERIFY(!QFile::exists(files.filePath("Gig")));
        two.edit(SetEdit::remove(0, two.sets()[0].entries[0]));
        QCOMPARE(asked.size(), 2);
        QVERIFY(!QFile::exists(files.filePath("Gig")));
        QVERIFY(two.sets().isEmpty());
        // Undone in the first, it is back in both.
        one.undoStack().undo();
        QCOMPARE(fileTitles(files, "Gig"), QStringList({ "C", "B" }));
        QTRY_COMPARE(two.sets().size(), 1);
    }

    // A set written over by a file-sync tool is shown as written; a conflict copy that
    // such a tool leaves is told by name once and is no set of its own.
    void aFileSyncToolsChangesAreFollowedAndItsCopiesTold()
    {
        writeGig({ "A", "B" });
        SetEditor editor(folder(), m_lyrics, m_chords);
        QSignalSpy problems(&editor, &SetEditor::problems);
        editor.reload();
        editor.setCurrent(0);
        // Written in place, as some tools do: the folder's entries stay as they were.
        QFile file(SetFolder(folder()).filePath("Gig"));
        QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
        file.write("Name\tGig\nLyric\tEnglish\tD\t0\t0\t\n");
        file.close();
        QTRY_COMPARE(titles(*editor.model().set()), QStringList({ "D" }));
        const QString copy = QDir(folder()).filePath("Gig.sync-conflict-20250105-101010-ABCDEF7.set");
        writeFile(copy, "Name\tGig\nLyric\tEnglish\tA\t0\t0\t\n");
        QTRY_COMPARE(problems.size(), 1);
        QVERIFY2(problems[0][0].toString().contains("Gig.sync-conflict-20250105-101010-ABCDEF7.set"),
            qPrintable(problems[0][0].toString()));
        QCOMPARE(editor.sets().size(), 1);
        editor.followFolder();
        QCOMPARE(problems.size(), 1);
    }

    // The page's Undo and Redo are named actions with their keys, in the songs' menu.
    void thePagesUndoAndRedoAreActionsWithKeys()
    {
        writeGig({ "A", "B" });
        SetsPage page(folder(), m_lyrics, m_chords);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* undo = page.findChild<QAction*>("actSetUndo");
        auto* redo = page.findChild<QAction*>("actSetRedo");
        QVERIFY(undo && redo);
        QCOMPARE(undo->text(), "Undo");
        QCOMPARE(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(redo->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        auto* list = page.findChild<QListView*>("lstSetEntries");
        QVERIFY(list->actions().contains(undo));
        QVERIFY(!undo->isEnabled());
        list->setFocus();
        list->setCurrentIndex(list->model()->index(0, 0));
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(list->model()->rowCount(), 1);
        QVERIFY(undo->isEnabled());
        QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(list->model()->rowCount(), 2);
        QCOMPARE(fileTitles(SetFolder(folder()), "Gig"), QStringList({ "A", "B" }));
        QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(fileTitles(SetFolder(folder()), "Gig"), QStringList({ "B" }));
    }

    // Two programs on one folder, each in a process of its own.
    void twoProgramsOnOneFolderLoseNoChange()
    {
        writeGig({ "A", "B", "C" });
        QProcess one;
        QProcess two;
        for (QProcess* p : { &one, &two }) {
            p->start(QCoreApplication::applicationFilePath(), { QStringLiteral("--set-driver"), folder() });
            QVERIFY(p->waitForReadyRead(10000));
            QCOMPARE(p->readLine().trimmed(), "A|B|C");
        }
        const auto send = [](QProcess& p, const char* line) {
            p.write(QByteArray(line) + '\n');
            if (!p.waitForReadyRead(10000))
                qFatal("the driver did not answer");
            return p.readLine().trimmed();
        };
        QCOMPARE(send(one, "remove A"), "B|C");
        QCOMPARE(send(two, "move C 0"), "C|B");
        QCOMPARE(fileTitles(SetFolder(folder()), "Gig"), QStringList({ "C", "B" }));
        QCOMPARE(send(one, "wait"), "C|B");
        for (QProcess* p : { &one, &two }) {
            p->closeWriteChannel();
            QVERIFY(p->waitForFinished(10000));
            QCOMPARE(p->exitCode(), 0);
        }
    }
};

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && qstrcmp(argv[1], "--set-driver") == 0) {
        QApplication app(argc, argv);
        return runDriver(QString::fromLocal8Bit(argv[2]));
    }
    melodrix::test::prepareGuiTest();
    QApplication app(argc, argv);
    SetEditorTest tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "SetEditorTest.moc"
