#include "LyricPage.h"

#include "core/base/Identity.h"
#include "core/search/FullTextSearch.h"
#include "gui/catalogue/TitleListModel.h"
#include "gui/common/Dialogs.h"
#include "gui/common/GuardedConnect.h"
#include "gui/viewer/ViewerTools.h"
#include "ui_CataloguePage.h"
#include "ui_SearchModes.h"

#include <QElapsedTimer>

namespace melodrix {

namespace {

    // How often a running search tells how far it has got.
    constexpr qint64 progressEveryMs = 100;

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
{
    setObjectName(QStringLiteral("shtLL"));
    auto* modes = new QWidget(this);
    m_modes->setupUi(modes);
    addSearchPart(modes);
    connectGuarded(m_modes->rbAT, &QRadioButton::clicked, this, [this] { rbATClick(SearchCue::ArtistAndTitle); });
    connectGuarded(m_modes->rbLyr, &QRadioButton::clicked, this, [this] { rbATClick(SearchCue::Lyric); });
    m_worker.setCompletionHandler([this](bool cancelled) { SBLWorkComplete(cancelled); });
    m_worker.setErrorHandler([this](const QString& message) { showError(this, message); });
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
    if (!input.titles.isEmpty() && catalogue().archiveExists())
        input.archive = &lists().archive();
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
    // needs no lock of its own.
    quint64 seen = aborts; // the ABORT count at the last look before a title
    qsizetype begun = 0;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    const auto stop = [&] {
        seen = m_aborts.load();
        if (seen != aborts || worker.cancellationPending()) {
            worker.acceptCancellation();
            return true;
        }
        ++begun;
        if (sinceProgress.hasExpired(progressEveryMs)) {
            sinceProgress.restart();
            worker.post([this, begun, aborts] {
                if (aborts == m_aborts.load())
                    showProgress(begun);
            });
        }
        return false;
    };
    search.run(stop, [this, &worker, &search, &seen](qsizetype title) {
        worker.post([this, titles = search.titles(), title, sent = seen] { addFind(titles, title, sent); });
    });
}

void LyricPage::addFind(const TitleList& titles, qsizetype title, quint64 aborts)
{
    if (aborts != m_aborts.load())
        return;
    titleModel().addTitle(titles, title);
    if (m_abortRequested)
        setCountText();
    else
        showProgress(m_searched);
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
    CataloguePage::releaseLists();
}

} // namespace melodrix
