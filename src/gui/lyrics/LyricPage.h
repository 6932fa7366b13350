#pragma once

#include "core/search/BackgroundWorker.h"
#include "core/search/FullTextSearch.h"
#include "core/search/LyricIndex.h"
#include "gui/catalogue/CataloguePage.h"

#include <QSet>

#include <atomic>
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
    // On the worker's thread: runs the search and hands each find to the page, and now
    // and then how far it has got. `aborts` is the ABORT count when it started.
    void SBLWork(BackgroundWorker& worker, const FullTextSearch& search, quint64 aborts);
    void SBLWorkComplete(bool cancelled);
    // Finds, sent when the ABORT count was `aborts`: finds sent before the latest ABORT
    // are dropped, so that an aborted search adds at most the titles it had in hand.
    void addFinds(const TitleList& titles, const QList<qsizetype>& found, quint64 aborts);
    // The index that narrows searches of the language, when it can be used; builds it in
    // the background when there is none for the catalogue as it is.
    void useIndex(FullTextSearch::Input& input, const Language& language);
    void buildIndex(const LyricIndex::Source& source, std::shared_ptr<const TitleArena> titles, quint64 generation);
    void showIndexProgress(qsizetype done, qsizetype total);
    // The count label while a search runs: titles searched of all, and finds so far.
    void showProgress(qsizetype searched);
    // The language box, SHOW ALL, the list, E and R: off while a search runs.
    void setSearchControlsEnabled(bool enabled);
    void endSearch();

    std::unique_ptr<Ui::SearchModes> m_modes;
    BackgroundWorker m_worker { QStringLiteral("SBL") };
    LyricIndex m_index;
    BackgroundWorker m_indexer { QStringLiteral("LyricIndex") };
    QSet<QString> m_indexesLookedAt; // language and archive digest, once per run
    std::atomic<quint64> m_aborts { 0 }; // ABORT presses; read by the work
    bool m_abortRequested = false; // since the running search started
    qsizetype m_searched = 0;
    qsizetype m_searchTotal = 0;
};

} // namespace melodrix
