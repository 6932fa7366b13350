/*
 * Brings songs from files, folders and backups into the user's folders, and writes those folders
 * out as one ZIP. An import takes a single SongImport through fixed stages: a worker reads the
 * paths, a dialog shows what was found, conflicts are put to the user, a worker writes, and a
 * summary closes it. Both worker stages go through runJob(), which holds the caller in a local
 * event loop until the job is over. Export runs straight through on the calling thread.
 */
#include "SongTransfer.h"

#include "core/base/Identity.h"
#include "core/formats/SongBackup.h"
#include "gui/common/Dialogs.h"
#include "gui/formats/TfrmImport.h"
#include "gui/formats/TfrmImportSummary.h"
#include "gui/formats/TfrmTitleExists.h"

#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QProgressDialog>

namespace melodrix {

namespace {

    // The last suffix counts, in any case: "old.ZIP" is a backup. A folder called "old.zip" is
    // not, so it needs a language like other folders.
    bool isBackupName(const QString& path)
    {
        const QFileInfo info(path);
        return !info.isDir() && info.suffix().compare(QStringLiteral("zip"), Qt::CaseInsensitive) == 0;
    }

} // namespace

SongTransfer::SongTransfer(const DataPaths& paths, QObject* parent)
    : QObject(parent)
    , m_folders(songFolders(paths))
{
}

SongFolders SongTransfer::songFolders(const DataPaths& paths)
{
    const QDir user(paths.userFolder);
    return { user.filePath(QStringLiteral("MyLyric")), user.filePath(QStringLiteral("MyChord")),
        user.filePath(QStringLiteral("MySong")), lyricLanguages(), chordLanguages() };
}

QString SongTransfer::importFilter()
{
    // OpenSong's songs have no extension: the first filter takes every file, and the
    // import tells songs by their content.
    return tr("All song files (*);;ChordPro (*.cho *.chordpro *.chopro *.crd *.pro);;OpenLyrics (*.xml);;"
              "Text (*.txt);;Song backups (*.zip)");
}

bool SongTransfer::runJob(QWidget* parent, const QString& label, const QFuture<void>& job, const SongImport& import)
{
    // The range 0 to 0 shows a busy bar until the job reports a range of its own.
    QProgressDialog progress(label, tr("Cancel"), 0, 0, parent);
    progress.setObjectName(QStringLiteral("frmImportProgress"));
    progress.setWindowTitle(tr("Importing songs"));
    progress.setWindowModality(Qt::WindowModal);
    // Left on, these would hide or reset the dialog when the value reaches its maximum; here the
    // job's end decides.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(300);
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    connect(&watcher, &QFutureWatcher<void>::progressRangeChanged, &progress, &QProgressDialog::setRange);
    connect(&watcher, &QFutureWatcher<void>::progressValueChanged, &progress, &QProgressDialog::setValue);
    connect(&progress, &QProgressDialog::canceled, &watcher, &QFutureWatcher<void>::cancel);
    connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    // Set after the connections, so that a quick job's signals are not missed.
    watcher.setFuture(job);
    if (!watcher.isFinished())
        loop.exec();
    // An exception that ended the job is thrown again here, on the caller's thread.
    watcher.waitForFinished();
    // The job says whether it stopped: a cancel that came after its last step changed nothing.
    return !import.canceled();
}

void SongTransfer::importPaths(QWidget* parent, const QStringList& paths, const std::optional<Language>& language)
{
    if (paths.isEmpty())
        return;
    // Songs from files go into the shown language's folders; a backup's own places are
    // in it.
    if (!language && !std::all_of(paths.begin(), paths.end(), isBackupName)) {
        // One path that is no backup is enough to get here: without a language, "a.zip" alone goes
        // on, while "a.zip" with "b.cho" stops before anything is read.
        Dialogs::message(parent, QMessageBox::Information, QString::fromLatin1(productName),
            tr("Pick a song language first: the songs go into its folders."));
        return;
    }
    // Carries the songs from stage to stage. It can live on the stack because runJob() returns
    // only after its job has ended, cancelled or not.
    SongImport songs(m_folders);
    if (!runJob(parent, tr("Reading the songs..."), songs.startReading(paths, language), songs))
        return;
    {
        TfrmImport plan(songs, language, parent);
        if (Dialogs::exec(&plan) != QDialog::Accepted)
            return;
    }
    // Comes after the dialog, whose choice of kind can change where songs go. The question must
    // outlive its exec(), as reply() still reads its check box.
    songs.plan([parent](const ImportConflict& conflict) {
        TfrmTitleExists question(conflict, parent);
        return question.reply(Dialogs::exec(&question));
    });
    if (!runJob(parent, tr("Writing the songs..."), songs.startWriting(), songs))
        return;
    const ImportSummary& summary = songs.summary();
    {
        TfrmImportSummary report(summary, parent);
        Dialogs::exec(&report);
    }
    // The pages list their folders anew once the user has read what came in.
    if (!summary.imported.isEmpty())
        Q_EMIT songsImported();
}

void SongTransfer::importFiles(QWidget* parent, const std::optional<Language>& language)
{
    const QStringList files = Dialogs::getOpenFileNames(parent, tr("Import songs"), importFilter());
    importPaths(parent, files, language);
}

void SongTransfer::exportSongs(QWidget* parent)
{
    const QString offered = QStringLiteral("Output/%1 songs %2.zip")
                                .arg(QString::fromLatin1(productName), QDate::currentDate().toString(Qt::ISODate));
    QString file = Dialogs::getSaveFileName(parent, tr("Export my songs"), QDir::current().filePath(offered),
        tr("ZIP archives (*.zip)"));
    if (file.isEmpty())
        return;
    // "songs" becomes "songs.zip"; a name that has a suffix, such as "songs.bak", stays as typed.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".zip");
    const int files = writeSongBackup(m_folders, file);
    Dialogs::message(parent, QMessageBox::Information, QString::fromLatin1(productName),
        tr("%n file(s) of your songs are in %1. Import... brings them back.", nullptr, files)
            .arg(QDir::toNativeSeparators(file)));
}

} // namespace melodrix
