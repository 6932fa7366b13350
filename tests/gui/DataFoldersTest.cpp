#include "core/songs/SongList.h"
#include "gui/common/Dialogs.h"
#include "gui/lyrics/LyricPage.h"
#include "gui/shell/TMyLibFrm.h"
#include "gui/songs/SongPage.h"
#include "platform/DataPaths.h"
#include "support/Controls.h"
#include "support/Fixtures.h"
#include "support/GuiFixture.h"
#include "support/PageDriver.h"

#include <QDirIterator>
#include <QLabel>
#include <QStatusBar>

using namespace melodrix;
using namespace melodrix::test;

namespace {

// Every file and folder below a folder, relative to it.
QStringList contentOf(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(QDir(folder).relativeFilePath(it.next()));
    out.sort();
    return out;
}

// An installed program under a temporary root: a program folder that holds the catalogues
// but cannot be written, and a home with an empty data folder. Root writes through
// permission bits, so the writability check is told the answer as well.
struct Installation {
    QTemporaryDir root;
    const QString program = root.filePath("opt/Melodrix");
    const QString appData = root.filePath("home/.local/share/Melodrix");
    QString oldCurrent = QDir::currentPath();
    DataPaths paths;

    Installation()
    {
        QDir().mkpath(program);
        makeCatalogue(program + "/Lyric.db",
            { { "English", { { "Amazing Grace", lyricText("Amazing Grace", "how sweet") } } } });
        makeCatalogue(program + "/Chord.db",
            { { "English", { { "Amazing Grace", lyricText("Amazing Grace", "G C") } } } });
        QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
        const DataPathsInput input { program, root.filePath("usr/share/melodrix"), {}, appData, root.path(),
            root.filePath("home/.cache/Melodrix") };
        paths = resolveDataPaths(input, [](const QString&) { return false; });
        createUserFolders(paths);
        QDir::setCurrent(paths.outputBase); // as the program's start does
    }
    ~Installation()
    {
        QDir::setCurrent(oldCurrent);
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString user(const QString& relative) const { return QDir(appData).filePath(relative); }
};

} // namespace

class DataFoldersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        Dialogs::setTestMode(true);
        presetSetting("Support/10", "0");
    }

    // Installed, the window reads the catalogues where they were installed and keeps the
    // user's lyrics, song lists and exports in the user's data folder.
    void installedProgramKeepsTheUsersFilesInTheDataFolder()
    {
        Installation installed;
        QCOMPARE(installed.paths.mode, DataPaths::Mode::Installed);
        const QStringList programFiles = contentOf(installed.program);
        TestPlatform p;
        TMyLibFrm w(p.platform, installed.paths);
        w.show();

        PageDriver lyrics(*w.lyricPage());
        lyrics.pick("CmbCat", 0);
        lyrics.click("Button2"); // SHOW ALL
        QCOMPARE(lyrics.titles("Judul"), QStringList { "Amazing Grace" });
        QVERIFY(lyrics.clickTitle("Judul", "Amazing Grace"));
        lyrics.click("BitBtn1"); // export
        QVERIFY(QFileInfo(installed.user("Output/Amazing Grace.txt")).isFile());
        // The folder is hidden: the window says where the file went, to screen readers too.
        const QString notice = "Saved as "
            + QDir::toNativeSeparators(QFileInfo(installed.user("Output/Amazing Grace.txt")).absoluteFilePath());
        QCOMPARE(w.statusBar()->currentMessage(), notice);
        QCOMPARE(w.statusBar()->accessibleName(), notice);

        lyrics.click("btnAdd");
        lyrics.typeTitle("Info", "Mine");
        lyrics.click("btnSave");
        QVERIFY(QFileInfo(installed.user("MyLyric/English/Mine.txt")).isFile());

        w.showPage(SidePage::Songs);
        auto* songLanguage = child<QComboBox>(w.songPage(), "cmbSL");
        songLanguage->setCurrentIndex(0);
        Q_EMIT songLanguage->activated(0);
        const QString song = installed.root.filePath("music/Tune.mp3");
        writeFile(song, "ID3");
        Dialogs::setNextFileNames({ song });
        clickOn(w.songPage(), "btnAddS");
        QCOMPARE(readSongList(installed.user("MySong/English.dat")).size(), size_t(1));

        QTest::mouseDClick(child<QLabel>(&w, "Label2"), Qt::LeftButton);
        QCOMPARE(p.desktop.paths, QStringList { installed.paths.userFolder });
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1); // the file dialog, no error
        QCOMPARE(shown[0].title, QString("Add Song(s)"));
        QCOMPARE(contentOf(installed.program), programFiles);
    }
};

MELODRIX_GUI_TEST_MAIN(DataFoldersTest)
#include "DataFoldersTest.moc"
