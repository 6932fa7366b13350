/*
 * Adds a search through the lyric texts to the catalogue page's title search. btnSearchClick()
 * chooses between them; startLyricSearch() gathers the input, hands it to a worker and receives
 * the finds in batches through a watcher. m_search is set while such a search runs. It ends either
 * in SBLWorkComplete(), with a message, or in abortSearchAndWait(), silently. A second job may
 * prepare an index for later searches. Both jobs read the archive that the lists hold, so both
 * must have ended before the lists are released.
 */
#include "LyricPage.h"

#include "core/archive/ArchiveReader.h"
#include "core/base/Error.h"
#include "core/base/Identity.h"
#include "core/search/LyricSearchJob.h"
#include "gui/catalogue/TitleListModel.h"
#include "gui/common/Dialogs.h"
#include "gui/common/GuardedConnect.h"
#include "gui/viewer/ViewerTools.h"
#include "platform/DataPaths.h"
#include "ui_CataloguePage.h"
#include "ui_SearchModes.h"

namespace melodrix {

// Static, because the constructor needs the traits for the base class before this object exists.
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
    // The names are matched by position, so their order must follow the fields of the names
    // structure.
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
    // The index only ever saves time: an index that cannot be built leaves the search
    // reading every lyric, and says nothing.
    m_modes->indexLabel->hide();
    connect(&m_indexJob, &QFutureWatcherBase::progressValueChanged, this,
        [this](int done) { showIndexProgress(done, m_indexJob.progressMaximum()); });
    connect(&m_indexJob, &QFutureWatcherBase::finished, this, [this] { m_modes->indexLabel->hide(); });
}

// The jobs stop before the lists they read go.
LyricPage::~LyricPage()
{
    abortSearchAndWait();
    // cancel() only asks the worker to stop; the wait makes sure that it no longer uses m_index or
    // the archive.
    m_indexJob.cancel();
    m_indexJob.waitForFinished();
}

void LyricPage::lookUpSearch()
{
    // setChecked() does not emit clicked, so the handler is called by hand. With rbAT checked,
    // btnSearchClick() then takes the title search.
    m_modes->rbAT->setChecked(true);
    rbATClick(SearchCue::ArtistAndTitle);
    btnSearchClick();
}

void LyricPage::showTitle(const Request& request)
{
    // Asked first: if the user stays with the edit, a running search goes on undisturbed.
    if (!confirmLeavingEdit())
        return;
    if (isSearching())
        abortSearchAndWait();
    CataloguePage::showTitle(request);
}

void LyricPage::rbATClick(SearchCue cue)
{
    // E and R follow the button that is checked, not the cue; the cue decides the hint alone.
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
    // Done for a start and for an abort alike, so the finds of an aborted search disappear at
    // once.
    clearViewer();
    setListing(Listing::TextFinds);
    titleModel().clear();
    if (isSearching()) {
        ui().searchButton->setText(tr("SEARCH"));
        // Results and progress still on their way are ignored from here on. m_search stays set
        // until the worker has ended, when SBLWorkComplete() shows the message and gives the
        // controls back.
        m_abortRequested = true;
        m_search->cancel();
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
    // In the list's own order, so that finds come in where the list ends and the first
    // screenful is filled by the first lyrics read.
    input.titles = lists().sortedAll();
    if (const std::optional<Language> language = selectedLanguage()) {
        input.languageName = language->folderName;
        input.userTitles = catalogue().sharedUserTitles(*language);
        input.userFolder = catalogue().userFolderOf(*language);
    }
    // The archive must be set before useIndex(), which reads its generation and digest.
    if (!input.titles.isEmpty() && catalogue().archiveExists()) {
        input.archive = &lists().archive();
        if (const std::optional<Language> language = selectedLanguage())
            useIndex(input, *language);
    }
    auto search = std::make_shared<const FullTextSearch>(std::move(input));

    auto* watcher = new QFutureWatcher<LyricSearchBatch>(this);
    m_search = watcher;
    // Everything ready is taken at the first call; the calls for what was taken go by.
    m_batchesTaken = 0;
    // The finds are positions in the list that was searched, so the handler keeps that list with
    // it.
    connect(watcher, &QFutureWatcherBase::resultsReadyAt, this, [this, watcher, titles = search->titles()] {
        if (m_abortRequested)
            return;
        QList<qsizetype> found;
        // If three batches are ready at the first call, all three are taken and m_batchesTaken
        // becomes 3; the later calls for the second and third find nothing left to take.
        for (const int ready = watcher->future().resultCount(); m_batchesTaken < ready; ++m_batchesTaken) {
            const LyricSearchBatch batch = watcher->resultAt(m_batchesTaken);
            found += batch.finds;
            if (!batch.error.isEmpty())
                m_searchError = batch.error;
        }
        if (!found.isEmpty())
            addFinds(titles, found);
    });
    connect(watcher, &QFutureWatcherBase::progressValueChanged, this, [this](int searched) {
        if (!m_abortRequested)
            showProgress(searched);
    });
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] { SBLWorkComplete(watcher); });
    m_abortRequested = false;
    // Read before the next line moves the pointer away.
    m_searchTotal = search->titles().size();
    // Set after the connections, so that no result is missed. The namespace is needed because the
    // member function of the same name hides the free one.
    watcher->setFuture(melodrix::startLyricSearch(std::move(search)));
    showProgress(0);
    ui().searchButton->setText(tr("ABORT"));
    setSearchControlsEnabled(false);
}

void LyricPage::addFinds(const TitleList& titles, const QList<qsizetype>& found)
{
    titleModel().addTitles(titles, found);
    // The count of searched titles is unchanged; the label is written again for the new number of
    // finds.
    showProgress(m_searched);
}

void LyricPage::useIndex(FullTextSearch::Input& input, const Language& language)
{
    // The index numbers the titles of the language's catalogue title list as the archive
    // is now: it serves a search of exactly those.
    const std::shared_ptr<const TitleArena> titles = catalogue().sharedCatalogueTitles(language);
    // The list is compared by identity, not by content. The generations differ when the archive
    // has changed since the lists took it, and the search then runs without the index.
    if (titles->isEmpty() || input.titles.catalogueArena() != titles.get()
        || catalogue().archiveGeneration() != input.archive->generation())
        return;
    LyricIndex::Source source;
    try {
        source = { language.folderName, input.archive->digest(), titles->size() };
    } catch (const Error&) {
        return; // the search meets the damage and says so
    }
    // The search gets a pointer to the page's own index, so the page must not go while the search
    // runs.
    input.index = &m_index;
    input.indexSource = source;
    prepareIndex(source, titles, catalogue().archiveGeneration());
}

void LyricPage::prepareIndex(const LyricIndex::Source& source, std::shared_ptr<const TitleArena> titles,
    quint64 generation)
{
    // One index at a time, and each language and state of the catalogue looked at once a
    // run: an index that cannot be built is not tried at every search.
    const QString key = source.languageName + u'/' + QString::number(source.archiveDigest);
    // While another index is being built the key is not recorded, so a later search for this
    // language can still start its index.
    if (m_indexJob.isRunning() || m_indexesLookedAt.contains(key))
        return;
    m_indexesLookedAt.insert(key);
    const ArchiveReader* archive = &lists().archive();
    // The shared pointer keeps the titles alive for the worker, but the archive is a plain pointer
    // into the lists: that is why releaseLists() waits for this job.
    m_indexJob.setFuture(startIndexPreparation(m_index, source, [archive, titles, source, generation](qsizetype title) {
        return archive->extract(Catalogue::entryName(source.languageName, titles->title(title)), generation,
            ArchiveReader::Freshness::Throttled);
    }));
}

void LyricPage::showIndexProgress(qsizetype done, qsizetype total)
{
    QLabel* label = m_modes->indexLabel;
    // 50 of 200 gives 25%. A total of 0 gives 100% without dividing, and the label is then hidden,
    // as it is once done reaches the total.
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

void LyricPage::SBLWorkComplete(QFutureWatcher<LyricSearchBatch>* watcher)
{
    // Deleted later, because this runs inside the watcher's own finished signal.
    watcher->deleteLater();
    if (watcher != m_search)
        return; // ended and let go without a message
    // Cleared before the messages, so the page no longer counts as searching while they are open.
    m_search = nullptr;
    bool cancelled = watcher->isCanceled() || m_abortRequested;
    if (!m_searchError.isEmpty()) {
        // The stored error is emptied as it is shown, so the next search starts without it. An
        // error also makes the closing message say ABORTED.
        showError(this, std::exchange(m_searchError, {}));
        cancelled = true;
    }
    endSearch();
    // A search that ended before it saw ABORT was aborted all the same: its finds are gone.
    Dialogs::message(this, QMessageBox::NoIcon, QString::fromLatin1(productName),
        cancelled ? tr("Searching process ABORTED!") : tr("Searching process Completed!"));
    setSearchControlsEnabled(true);
}

void LyricPage::setSearchControlsEnabled(bool enabled)
{
    // The list's type is spelled out because the controls are of different classes, from which it
    // could not be deduced.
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
    return m_search != nullptr;
}

void LyricPage::abortSearchAndWait()
{
    if (!isSearching())
        return;
    QFutureWatcher<LyricSearchBatch>* watcher = m_search;
    // Let go before the wait: if the finished signal still arrives, SBLWorkComplete() sees a
    // watcher that is not m_search and returns without a message.
    m_search = nullptr;
    watcher->cancel();
    // Blocks the window's thread until the worker has stopped, so the caller may change the lists
    // right after.
    watcher->waitForFinished();
    watcher->deleteLater();
    // An error of the ended search is dropped; otherwise the next search would report it as its
    // own.
    m_searchError.clear();
    endSearch();
    setSearchControlsEnabled(true);
    rbATClick(SearchCue::Unchanged); // E and R follow the mode
}

void LyricPage::releaseLists()
{
    // Both jobs must be over before the base class lets go of the lists and their archive.
    abortSearchAndWait();
    m_indexJob.cancel();
    m_indexJob.waitForFinished();
    CataloguePage::releaseLists();
}

} // namespace melodrix
