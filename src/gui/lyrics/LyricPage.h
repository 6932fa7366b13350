#pragma once

#include "core/BackgroundWorker.h"
#include "gui/common/CataloguePage.h"

#include <QPushButton>

namespace melodrix {

class FullTextSearch;

// The lyric page: five languages, Lyric.db and MyLyric, UTF-16 lyrics, and besides the
// title search a search through the lyric texts on a background worker.
class LyricPage final : public CataloguePage
{
    Q_OBJECT

public:
    LyricPage(const QString& programFolder, Desktop& desktop, QWidget* parent = nullptr);
    ~LyricPage() override;

    static CataloguePageSpec pageSpec();

    void CmbCatChange(QObject* origin) { languageChange(origin); }
    void LoadLyric(const QString& code) { loadTitles(code); }
    void LoadMyLyric(const QString& languageName, qsizetype userList) { loadUserTitles(languageName, userList); }

    void JudulClick(QObject*) { showSelected(); }
    void WWClick(QObject* = nullptr) { wordWrapClick(); }
    void BitBtn1Click(QObject* = nullptr) { exportClick(); }
    void BitBtn2Click(QObject* = nullptr) { copyClick(); }
    void btnWatchClick(QObject* = nullptr) { watchClick(); }

    // Artist-and-title mode filters the titles at once; lyric mode starts the search
    // through the texts, or asks a running one to stop.
    void btnSearchClick(QObject* origin);
    void txtSearchKeyPress(int key) { searchKeyPress(key); }
    void Button2Click(QObject* = nullptr) { showAll(); }
    // Enables E and R in lyric mode; the origin's tag picks the search box's hint.
    void rbATClick(QObject* origin);
    // True while a lyric-text search runs; abortSearchAndWait() cancels it and returns
    // once it has ended, leaving the page idle without a message.
    bool isSearching() const;
    void abortSearchAndWait();

    void btnAddClick(QObject* = nullptr) { addClick(); }
    void btnEditClick(QObject* = nullptr) { editClick(); }
    void btnSaveClick(QObject* = nullptr) { saveClick(); }
    void btnCancelClick(QObject* = nullptr) { cancelClick(); }
    void btnDelClick(QObject* = nullptr) { deleteClick(); }

protected:
    void searchRequested() override { btnSearchClick(searchButton()); }

private:
    void startLyricSearch();
    // On the worker's thread: runs the search and hands each find to the page.
    void SBLWork(BackgroundWorker& worker, const FullTextSearch& search);
    void SBLWorkComplete(bool cancelled);
    // The language box, SHOW ALL, the list, E and R: off while a search runs.
    void setSearchControlsEnabled(bool enabled);
    void endSearch();

    BackgroundWorker m_worker { QStringLiteral("SBL") };
};

} // namespace melodrix
