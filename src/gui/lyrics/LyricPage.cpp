#include "LyricPage.h"

#include "core/archive/ArchiveReader.h"
#include "core/base/Error.h"
#include "core/base/Identity.h"
#include "gui/catalogue/TitleListModel.h"
#include "gui/common/Dialogs.h"
#include "gui/common/GuardedConnect.h"
#include "gui/viewer/ViewerTools.h"
#include "platform/DataPaths.h"
#include "ui_CataloguePage.h"
#include "ui_SearchModes.h"

#include <QElapsedTimer>
#include <QMutex>

#include <pthread.h>
#include <sched.h>

namespace melodrix {

namespace {

    // How often a running search tells how far it has got.
    constexpr qint64 progressEveryMs = 100;

    // Work that only saves time later runs when nothing else wants the processor.
    void runInBackground()
    {
        const sched_param none {};
        pthread_setschedparam(pthread_self(), SCHED_IDLE, &none);
    }

} // namespace

CataloguePageTraits LyricPage::pageTraits()
{
    CataloguePageTraits traits;
    traits.archiveFile = QStringLiteral("Lyric.db");
    traits.userFolder = QStringLiteral("MyLyric");
    traits.languages = lyricLanguages();
    traits.countSuffix = tr(" Lyric(s)");
    traits.lazyText = tr("Don't load Lyric(s) until I Search It");
    traits.lazyDefault = true;
    traits.listCaption = tr("Lyric List :");
    traits.deleteQuestion = tr("Are you sure you want to Delete this Lyric?");
    traits.missingArchiveHint = tr("No lyric catalogue found: Lyric.db is missing beside the program");
    traits.utf16 = true;
    traits.batchViewerUpdate = true;
    traits.settingsGroup = QStringLiteral("LyricPage");
    traits.names = { QStringLiteral("CmbCat"), QStringLiteral("chkDS"), QStringLiteral("Judul"), QStringLiteral("JJ"),
        QStringLiteral("Info"), QStringLiteral("WW"), QStringLiteral("BitBtn1"), QStringLiteral("BitBtn2"),
        QStringLiteral("btnWatch"), QStringLiteral("txtSearch"), QStringLiteral("btnSearch"), QStringLiteral("Button2"),
        QStringLiteral("btnAdd"), QStringLiteral("btnDel"), QStringLiteral("btnEdit"), QStringLiteral("btnSave"),
        QStringLiteral("btnCancel") };
    return traits;
}

LyricPage::LyricPage(const DataPaths& paths, Desktop& desktop, QWidget* parent)
    : CataloguePage(pageTraits(), paths, desktop, parent)
    , m_modes(std::make_unique<Ui::SearchModes>())
    , m_index(paths.cacheFolder, pageTraits().archiveFile)
{
    setObjectName(QStringLiteral("shtLL"));
    auto* modes = new QWidget(this);
    m_modes->setupUi(modes);
    addSearchPart(modes);
    connectGuarded(m_modes->rbAT, &QRadioButton::clicked, this, [this] { rbATClick(SearchCue::ArtistAndTitle); });
    connectGuarded(m_modes->rbLyr, &QRadioButton::clicked, this, [this] { rbATClick(SearchCue::Lyric); });
    m_worker.setCompletionHandler([this](bool cancelled) { SBLWorkComplete(cancelled); });
    m_worker.setErrorHandler([this](const QString& message) { showError(this, message); });
    // The index only ever saves time: an index that cannot be built leaves the search
    // reading every lyric, and says nothing.
    m_modes->indexLabel->hide();
    m_indexer.setErrorHandler([](const QString&) {});
    m_indexer.setCompletionHandler([this](bool) { m_modes->indexLabel->hide(); });
}

// The worker stops before the lists it reads go.
LyricPage::~LyricPage() = default;

void LyricPage::lookUpSearch()
{
    m_modes->rbAT->setChecked(true);
    rbATClick(SearchCue::ArtistAndTitle);
    btnSearchClick();
}

void LyricPage::showTitle(const Request& request)
{
    if (!confirmLeavingEdit())
        return;
    if (isSearching())
        abortSearchAndWait();
    CataloguePage::showTitle(request);
}

void LyricPage::rbATClick(SearchCue cue)
{
    const bool lyricMode = m_modes->rbLyr->isChecked();
    m_modes->lrcE->setEnabled(lyricMode);
    m_modes->lrcR->setEnabled(lyricMode);
    switch (cue) {
    case SearchCue::ArtistAndTitle:
        ui().searchBox->setPlaceholderText(tr("Type artist name or song title here!"));
        break;
    case SearchCue::Lyric:
        ui().searchBox->setPlaceholderText(tr("Type song lyric here!"));
        break;
    case SearchCue::Unchanged:
        break;
    }
}

void LyricPage::btnSearchClick()
{
    if (!confirmLeavingEdit())
        return;
    if (m_modes->rbAT->isChecked()) {
        titleSearch();
        return;
    }
    clearViewer();
    setListing(Listing::TextFinds);
    titleModel().clear();
    if (m_worker.isWorking()) {
        ui().searchButton->setText(tr("SEARCH"));
        m_abortRequested = true;
        m_aborts.fetch_add(1);
        m_worker.cancel();
        setCountText();
    } else {
        startLyricSearch();
    }
}

void LyricPage::startLyricSearch()
{
    // Everything the work needs is taken here, on this thread: it reads no control and
    // no list that the page may change while it runs.
    FullTextSearch::Input input;
    input.query = ui().searchBox->text();
    input.exact = m_modes->lrcE->isChecked();
    input.folding = viewerTools().folding();
    viewerTools().searched(input.query, input.exact ? TextQuery::Mode::Phrase : TextQuery::Mode::AllWords);
    input.titles = catalogue().all();
    if (const std::optional<Language> language = selectedLanguage()) {
        input.languageName = language->folderName;
        input.userTitles = catalogue().sharedUserTitles(*language);
        input.userFolder = catalogue().userFolderOf(*language);
    }
    if (!input.titles.isEmpty() && catalogue().archiveExists()) {
        input.archive = &lists().archive();
        if (const std::optional<Language> language = selectedLanguage())
            useIndex(input, *language);
    }
    auto search = std::make_shared<const FullTextSearch>(std::move(input));

    const quint64 aborts = m_aborts.load();
    m_worker.start([this, search, aborts](BackgroundWorker& worker) { SBLWork(worker, *search, aborts); });
    m_abortRequested = false;
    m_searchTotal = catalogue().all().size();
    showProgress(0);
    ui().searchButton->setText(tr("ABORT"));
    setSearchControlsEnabled(false);
}

void LyricPage::SBLWork(BackgroundWorker& worker, const FullTextSearch& search, quint64 aborts)
{
    // The search never calls `stop` and `found` at the same time, so what they share
    // needs no lock of its own. A find goes to the page at once; finds made while the page
    // has not yet taken the ones before wait for it and go together, so that the list
    // takes many in one pass when they come quickly, and none waits on a slow lyric.
    struct PendingFinds {
        QMutex lock;
        QList<qsizetype> finds;
        quint64 aborts = 0; // the ABORT count the held finds were made under
        bool posted = false; // a call that takes them is on its way to the page
    };
    const auto pending = std::make_shared<PendingFinds>();
    pending->aborts = aborts;
    quint64 seen = aborts; // the ABORT count at the last look before a title
    qsizetype begun = 0;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    const std::function<bool(qsizetype)> stop = [&](qsizetype next) {
        seen = m_aborts.load();
        if (seen != aborts || worker.cancellationPending()) {
            worker.acceptCancellation();
            return true;
        }
        begun = next + 1;
        if (sinceProgress.hasExpired(progressEveryMs)) {
            sinceProgress.restart();
            worker.post([this, begun, aborts] {
                if (aborts == m_aborts.load())
                    showProgress(begun);
            });
        }
        return false;
    };
    const auto found = [&](qsizetype title) {
        QMutexLocker locker(&pending->lock);
        if (seen != pending->aborts) {
            // Finds made before an ABORT are dropped by the page anyway.
            pending->finds.clear();
            pending->aborts = seen;
        }
        pending->finds.append(title);
        if (pending->posted)
            return;
        pending->posted = true;
        worker.post([this, titles = search.titles(), pending] {
            QList<qsizetype> taken;
            quint64 sent;
            {
                QMutexLocker locker(&pending->lock);
                taken = std::exchange(pending->finds, {});
                sent = pending->aborts;
                pending->posted = false;
            }
            addFinds(titles, taken, sent);
        });
    };
    search.run(stop, found);
}

void LyricPage::addFinds(const TitleList& titles, const QList<qsizetype>& found, quint64 aborts)
{
    if (aborts != m_aborts.load())
        return;
    titleModel().addTitles(titles, found);
    if (m_abortRequested)
        setCountText();
    else
        showProgress(m_searched);
}

void LyricPage::useIndex(FullTextSearch::Input& input, const Language& language)
{
    // The index numbers the titles of the language's catalogue title list as the archive
    // is now: it serves a search of exactly those.
    const std::shared_ptr<const TitleArena> titles = catalogue().sharedCatalogueTitles(language);
    if (titles->isEmpty() || input.titles.catalogueArena() != titles.get()
        || catalogue().archiveGeneration() != input.archive->generation())
        return;
    LyricIndex::Source source;
    try {
        source = { language.folderName, input.archive->digest(), titles->size() };
    } catch (const Error&) {
        return; // the search meets the damage and says so
    }
    input.index = &m_index;
    input.indexSource = source;
    buildIndex(source, titles, catalogue().archiveGeneration());
}

void LyricPage::buildIndex(const LyricIndex::Source& source, std::shared_ptr<const TitleArena> titles,
    quint64 generation)
{
    // One index at a time, and each language and state of the catalogue looked at once a
    // run: an index that cannot be built is not tried at every search.
    const QString key = source.languageName + u'/' + QString::number(source.archiveDigest);
    if (m_indexer.isWorking() || m_indexesLookedAt.contains(key))
        return;
    m_indexesLookedAt.insert(key);
    const ArchiveReader* archive = &lists().archive();
    m_indexer.start([this, index = &m_index, source, titles, archive, generation](BackgroundWorker& worker) {
        runInBackground();
        if (index->state(source) != LyricIndex::State::Missing)
            return;
        QElapsedTimer sinceProgress;
        sinceProgress.start();
        index->build(
            source,
            [&](qsizetype title) {
                return archive->extract(Catalogue::entryName(source.languageName, titles->title(title)), generation,
                    ArchiveReader::Freshness::Throttled);
            },
            [&](qsizetype done, qsizetype total) {
                if (worker.cancellationPending()) {
                    worker.acceptCancellation();
                    return false;
                }
                if (done == 0 || sinceProgress.hasExpired(progressEveryMs)) {
                    sinceProgress.restart();
                    worker.post([this, done, total] { showIndexProgress(done, total); });
                }
                return true;
            });
    });
}

void LyricPage::showIndexProgress(qsizetype done, qsizetype total)
{
    QLabel* label = m_modes->indexLabel;
    label->setText(tr("Preparing quick lyric search: %1%").arg(total > 0 ? done * 100 / total : 100));
    label->setVisible(done < total);
}

void LyricPage::showProgress(qsizetype searched)
{
    m_searched = searched;
    ui().countLabel->setText(
        tr("Searched %1 of %2: %3 found").arg(searched).arg(m_searchTotal).arg(titleModel().rowCount()));
}

void LyricPage::endSearch()
{
    ui().searchButton->setText(tr("SEARCH"));
    setCountText();
}

void LyricPage::SBLWorkComplete(bool cancelled)
{
    endSearch();
    // A search that ended before it saw ABORT was aborted all the same: its finds are gone.
    Dialogs::message(this, QMessageBox::NoIcon, QString::fromLatin1(productName),
        cancelled || m_abortRequested ? tr("Searching process ABORTED!") : tr("Searching process Completed!"));
    setSearchControlsEnabled(true);
}

void LyricPage::setSearchControlsEnabled(bool enabled)
{
    for (QWidget* control : std::initializer_list<QWidget*> { ui().languageBox, ui().showAllButton, ui().titleList,
             m_modes->lrcE, m_modes->lrcR })
        control->setEnabled(enabled);
}

void LyricPage::userTitlesChanged()
{
    if (!isSearching())
        CataloguePage::userTitlesChanged();
}

bool LyricPage::isSearching() const
{
    return m_worker.isWorking();
}

void LyricPage::abortSearchAndWait()
{
    if (!m_worker.cancelAndWait())
        return;
    endSearch();
    setSearchControlsEnabled(true);
    rbATClick(SearchCue::Unchanged); // E and R follow the mode
}

void LyricPage::releaseLists()
{
    abortSearchAndWait();
    m_indexer.cancelAndWait();
    CataloguePage::releaseLists();
}

} // namespace melodrix
