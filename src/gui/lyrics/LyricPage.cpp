#include "LyricPage.h"

#include "core/FullTextSearch.h"
#include "core/Identity.h"
#include "gui/common/Dialogs.h"
#include "gui/common/TitleListModel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace melodrix {

CataloguePageSpec LyricPage::pageSpec()
{
    CataloguePageSpec spec;
    spec.archiveFile = QStringLiteral("Lyric.db");
    spec.userFolder = QStringLiteral("MyLyric");
    spec.languages = lyricLanguages();
    spec.countSuffix = QStringLiteral(" Lyric(s)");
    spec.lazyText = QStringLiteral("Don't load Lyric(s) until I Search It");
    spec.lazyDefault = true;
    spec.listCaption = QStringLiteral("Lyric List :");
    spec.deleteQuestion = QStringLiteral("Are you sure you want to Delete this Lyric?");
    spec.lyricSearch = true;
    spec.utf16 = true;
    spec.batchViewerUpdate = true;
    spec.names = { QStringLiteral("CmbCat"), QStringLiteral("chkDS"), QStringLiteral("Judul"), QStringLiteral("JJ"),
        QStringLiteral("Info"), QStringLiteral("WW"), QStringLiteral("BitBtn1"), QStringLiteral("BitBtn2"),
        QStringLiteral("btnWatch"), QStringLiteral("txtSearch"), QStringLiteral("btnSearch"), QStringLiteral("Button2"),
        QStringLiteral("btnAdd"), QStringLiteral("btnDel"), QStringLiteral("btnEdit"), QStringLiteral("btnSave"),
        QStringLiteral("btnCancel") };
    return spec;
}

LyricPage::LyricPage(const QString& programFolder, Desktop& desktop, QWidget* parent)
    : CataloguePage(pageSpec(), programFolder, desktop, parent)
{
    setObjectName(QStringLiteral("shtLL"));
    m_worker.setCompletionHandler([this](bool cancelled) { SBLWorkComplete(cancelled); });
    m_worker.setErrorHandler([this](const QString& message) { showError(this, message); });
    for (QRadioButton* mode : { titleModeButton(), lyricModeButton() }) {
        connect(mode, &QRadioButton::clicked, this, [this, mode] { rbATClick(mode); });
    }
}

// The worker stops before the lists it reads go.
LyricPage::~LyricPage() = default;

void LyricPage::rbATClick(QObject* origin)
{
    const bool lyricMode = lyricModeButton()->isChecked();
    exactButton()->setEnabled(lyricMode);
    randomButton()->setEnabled(lyricMode);
    const QVariant tag = origin ? origin->property("tag") : QVariant();
    if (!tag.isValid())
        return;
    if (tag.toInt() == 0)
        searchBox()->setPlaceholderText(QStringLiteral("Type artist name or song title here!"));
    else if (tag.toInt() == 1)
        searchBox()->setPlaceholderText(QStringLiteral("Type song lyric here!"));
}

void LyricPage::btnSearchClick(QObject*)
{
    if (titleModeButton()->isChecked()) {
        titleSearch();
        return;
    }
    viewer()->clear();
    titleModel().clear();
    if (m_worker.isWorking()) {
        searchButton()->setText(QStringLiteral("SEARCH"));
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
    input.query = searchBox()->text();
    input.exact = exactButton()->isChecked();
    input.titles = catalogue().all();
    const int language = languageBox()->currentIndex();
    if (language >= 0 && language < spec().languages.size()) {
        input.languageName = spec().languages.at(language).name;
        input.userTitles = catalogue().userTitles(language);
        input.userFolder = catalogue().userFolderOf(input.languageName);
    }
    if (!input.titles.isEmpty() && catalogue().archiveExists())
        input.archive = &catalogue().archive();
    auto search = std::make_shared<const FullTextSearch>(std::move(input));

    searchButton()->setText(QStringLiteral("ABORT"));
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
    search.run(stop, [this, &worker](const QString& title) {
        worker.post([this, title] { titleModel().addTitle(title); });
    });
}

void LyricPage::endSearch()
{
    searchButton()->setText(QStringLiteral("SEARCH"));
    setCountText();
}

void LyricPage::SBLWorkComplete(bool cancelled)
{
    endSearch();
    Dialogs::message(this, QMessageBox::NoIcon, QString::fromLatin1(productName),
        cancelled ? QStringLiteral("Searching process ABORTED!") : QStringLiteral("Searching process Completed!"));
    setSearchControlsEnabled(true);
}

void LyricPage::setSearchControlsEnabled(bool enabled)
{
    for (QWidget* control : std::initializer_list<QWidget*> { languageBox(), showAllButton(), titleList(), exactButton(),
             randomButton() })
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

} // namespace melodrix
