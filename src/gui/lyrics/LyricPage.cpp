#include "LyricPage.h"

#include "core/FullTextSearch.h"
#include "core/Identity.h"
#include "gui/common/Dialogs.h"
#include "gui/common/GuardedConnect.h"
#include "gui/common/TitleListModel.h"
#include "gui/common/ViewerTools.h"
#include "ui_CataloguePage.h"

namespace melodrix {

namespace {

// The tags of the search mode buttons, which pick the search box's hint.
enum class SearchModeTag { ArtistAndTitle = 0, Lyric = 1 };

} // namespace

CataloguePageTraits LyricPage::pageTraits()
{
    CataloguePageTraits traits;
    traits.archiveFile = QStringLiteral("Lyric.db");
    traits.userFolder = QStringLiteral("MyLyric");
    traits.languages = lyricLanguages();
    traits.countSuffix = QStringLiteral(" Lyric(s)");
    traits.lazyText = QStringLiteral("Don't load Lyric(s) until I Search It");
    traits.lazyDefault = true;
    traits.listCaption = QStringLiteral("Lyric List :");
    traits.deleteQuestion = QStringLiteral("Are you sure you want to Delete this Lyric?");
    traits.lyricSearch = true;
    traits.utf16 = true;
    traits.batchViewerUpdate = true;
    traits.settingsGroup = QStringLiteral("LyricPage");
    traits.names = { QStringLiteral("CmbCat"), QStringLiteral("chkDS"), QStringLiteral("Judul"),
        QStringLiteral("JJ"), QStringLiteral("Info"), QStringLiteral("WW"), QStringLiteral("BitBtn1"),
        QStringLiteral("BitBtn2"), QStringLiteral("btnWatch"), QStringLiteral("txtSearch"),
        QStringLiteral("btnSearch"), QStringLiteral("Button2"), QStringLiteral("btnAdd"),
        QStringLiteral("btnDel"), QStringLiteral("btnEdit"), QStringLiteral("btnSave"),
        QStringLiteral("btnCancel") };
    return traits;
}

LyricPage::LyricPage(const QString& programFolder, Desktop& desktop, QWidget* parent)
    : CataloguePage(pageTraits(), programFolder, desktop, parent)
{
    setObjectName(QStringLiteral("shtLL"));
    m_worker.setCompletionHandler([this](bool cancelled) { SBLWorkComplete(cancelled); });
    m_worker.setErrorHandler([this](const QString& message) { showError(this, message); });
    bindHandlers();
}

// The worker stops before the lists it reads go.
LyricPage::~LyricPage() = default;

void LyricPage::bindHandlers()
{
    bind(Control::Language, &LyricPage::CmbCatChange);
    bind(Control::List, &LyricPage::JudulClick);
    bind(Control::WordWrap, &LyricPage::WWClick);
    bind(Control::Export, &LyricPage::BitBtn1Click);
    bind(Control::Copy, &LyricPage::BitBtn2Click);
    bind(Control::Watch, &LyricPage::btnWatchClick);
    bind(Control::Search, &LyricPage::btnSearchClick);
    bind(Control::ShowAll, &LyricPage::Button2Click);
    bind(Control::Add, &LyricPage::btnAddClick);
    bind(Control::Edit, &LyricPage::btnEditClick);
    bind(Control::Accept, &LyricPage::btnSaveClick);
    bind(Control::Cancel, &LyricPage::btnCancelClick);
    bind(Control::Delete, &LyricPage::btnDelClick);
    bindSearchKeys(&LyricPage::txtSearchKeyPress);
    for (QRadioButton* mode : { ui().rbAT, ui().rbLyr })
        connectGuarded(mode, &QRadioButton::clicked, this, [this, mode] { rbATClick(mode); });
}

void LyricPage::searchRequested()
{
    btnSearchClick(ui().searchButton);
}

void LyricPage::lookUpSearch(QObject* origin)
{
    ui().rbAT->setChecked(true);
    rbATClick(origin);
    btnSearchClick(origin);
}

void LyricPage::showTitle(const Request& request)
{
    if (isSearching())
        abortSearchAndWait();
    CataloguePage::showTitle(request);
}

void LyricPage::rbATClick(QObject* origin)
{
    const bool lyricMode = ui().rbLyr->isChecked();
    ui().lrcE->setEnabled(lyricMode);
    ui().lrcR->setEnabled(lyricMode);
    const QVariant tag = origin ? origin->property("tag") : QVariant();
    if (!tag.isValid())
        return;
    switch (SearchModeTag(tag.toInt())) {
    case SearchModeTag::ArtistAndTitle:
        ui().searchBox->setPlaceholderText(QStringLiteral("Type artist name or song title here!"));
        break;
    case SearchModeTag::Lyric:
        ui().searchBox->setPlaceholderText(QStringLiteral("Type song lyric here!"));
        break;
    }
}

void LyricPage::btnSearchClick(QObject*)
{
    if (ui().rbAT->isChecked()) {
        titleSearch();
        return;
    }
    ui().viewer->clear();
    titleModel().clear();
    if (m_worker.isWorking()) {
        ui().searchButton->setText(QStringLiteral("SEARCH"));
        m_worker.cancel();
    } else {
        startLyricSearch();
    }
    setCountText();
}

void LyricPage::startLyricSearch()
{
    // Everything the work needs is taken here, on this thread: it reads no control and
    // no list that the page may change while it runs.
    FullTextSearch::Input input;
    input.query = ui().searchBox->text();
    input.exact = ui().lrcE->isChecked();
    input.folding = viewerTools().folding();
    viewerTools().searched(input.query, input.exact ? TextQuery::Mode::Phrase : TextQuery::Mode::AllWords);
    input.titles = catalogue().all();
    const int language = ui().languageBox->currentIndex();
    if (language >= 0 && language < traits().languages.size()) {
        input.languageName = traits().languages.at(language).name;
        input.userTitles = catalogue().sharedUserTitles(language);
        input.userFolder = catalogue().userFolderOf(input.languageName);
    }
    if (!input.titles.isEmpty() && catalogue().archiveExists())
        input.archive = &lists().archive();
    auto search = std::make_shared<const FullTextSearch>(std::move(input));

    ui().searchButton->setText(QStringLiteral("ABORT"));
    setSearchControlsEnabled(false);
    m_worker.start([this, search](BackgroundWorker& worker) { SBLWork(worker, *search); });
}

void LyricPage::SBLWork(BackgroundWorker& worker, const FullTextSearch& search)
{
    const auto stop = [&worker] {
        if (!worker.cancellationPending())
            return false;
        worker.acceptCancellation();
        return true;
    };
    search.run(stop, [this, &worker, &search](qsizetype title) {
        worker.post([this, titles = search.titles(), title] { titleModel().addTitle(titles, title); });
    });
}

void LyricPage::endSearch()
{
    ui().searchButton->setText(QStringLiteral("SEARCH"));
    setCountText();
}

void LyricPage::SBLWorkComplete(bool cancelled)
{
    endSearch();
    Dialogs::message(this, QMessageBox::NoIcon, QString::fromLatin1(productName),
        cancelled ? QStringLiteral("Searching process ABORTED!")
                  : QStringLiteral("Searching process Completed!"));
    setSearchControlsEnabled(true);
}

void LyricPage::setSearchControlsEnabled(bool enabled)
{
    for (QWidget* control : std::initializer_list<QWidget*> {
             ui().languageBox, ui().showAllButton, ui().titleList, ui().lrcE, ui().lrcR })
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
    rbATClick(nullptr); // E and R follow the mode
}

void LyricPage::releaseLists()
{
    abortSearchAndWait();
    CataloguePage::releaseLists();
}

} // namespace melodrix
