#pragma once

#include "core/search/FullTextSearch.h"
#include "core/search/LyricIndex.h"
#include "core/search/LyricSearchJob.h"
#include "gui/catalogue/CataloguePage.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QSet>

#include <memory>

namespace Ui {
class SearchModes;
}

namespace melodrix {

// The lyric page: five languages, Lyric.db and MyLyric, UTF-16 lyrics, and besides the
// title search a search through the lyric texts on a background worker.
class LyricPage final : public CataloguePage {
    Q_OBJECT

public:
    LyricPage(const DataPaths& paths, Desktop& desktop, QWidget* parent = nullptr);
    ~LyricPage() override;

    static CataloguePageTraits pageTraits();

    // The hint that a search mode click gives the search box: rbAT's, rbLyr's, or none,
    // which leaves the hint as it is. A look-up asks for the artist-and-title hint.
    enum class SearchCue { ArtistAndTitle, Lyric, Unchanged };

    // The handlers that the window, the song page's look-up and the page's own controls
    // call by name; the other controls run the catalogue page's handlers.
    void CmbCatChange(SwitchOrigin origin) { languageChange(origin); }
    void JudulClick() { showSelected(); }
    // Artist-and-title mode filters the titles at once; lyric mode starts the search
    // through the texts, or asks a running one to stop.
    void btnSearchClick();
    // Enables E and R in lyric mode, and gives the search box the cue's hint.
    void rbATClick(SearchCue cue);

    // True while a lyric-text search runs.
    bool isSearching() const;

    // A look-up reads the merged list and the archive, which a running search uses from
    // its worker: the search ends first.
    void showTitle(const Request& request) override;
    // The search reads the lists: it ends before they go.
    void releaseLists() override;
    // While a lyric search reads the lists they stay as they are; the next switch lists
    // what came in.
    void userTitlesChanged() override;

protected:
    void searchRequested() override { btnSearchClick(); }
    void lookUpSearch() override;

private:
    // Cancels a running search and returns once it has ended, leaving the page idle
    // without a message.
    void abortSearchAndWait();
    void startLyricSearch();
    // The end of the search that `watcher` watches, on this thread: the error it met, if
    // any, then the message, and the controls back.
    void SBLWorkComplete(QFutureWatcher<LyricSearchBatch>* watcher);
    void addFinds(const TitleList& titles, const QList<qsizetype>& found);
    // The index that narrows searches of the language, when it can be used; builds it in
    // the background when there is none for the catalogue as it is.
    void useIndex(FullTextSearch::Input& input, const Language& language);
    void prepareIndex(const LyricIndex::Source& source, std::shared_ptr<const TitleArena> titles, quint64 generation);
    void showIndexProgress(qsizetype done, qsizetype total);
    // The count label while a search runs: titles searched of all, and finds so far.
    void showProgress(qsizetype searched);
    // The language box, SHOW ALL, the list, E and R: off while a search runs.
    void setSearchControlsEnabled(bool enabled);
    void endSearch();

    std::unique_ptr<Ui::SearchModes> m_modes;
    // The running search's; a search has a watcher of its own, so that what an ended one
    // still has on its way is never taken for the next one's.
    QPointer<QFutureWatcher<LyricSearchBatch>> m_search;
    LyricIndex m_index;
    QFutureWatcher<LyricIndex::State> m_indexJob;
    QSet<QString> m_indexesLookedAt; // language and archive digest, once per run
    bool m_abortRequested = false; // since the running search started
    QString m_searchError; // what ended the running search, shown at its end
    int m_batchesTaken = 0; // of the running search's results
    qsizetype m_searched = 0;
    qsizetype m_searchTotal = 0;
};

} // namespace melodrix
