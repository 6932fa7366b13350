#pragma once

#include "gui/common/CataloguePage.h"

namespace melodrix {

// The lyric page: five languages, Lyric.db and MyLyric, lyric-text search.
class LyricPage final : public CataloguePage
{
    Q_OBJECT

public:
    LyricPage(const QString& programFolder, Desktop& desktop, QWidget* parent = nullptr);

    static CataloguePageSpec pageSpec();

    void CmbCatChange(QObject* origin) { languageChange(origin); }
    void LoadLyric(const QString& code) { loadTitles(code); }
    void LoadMyLyric(const QString& languageName, qsizetype userList) { loadUserTitles(languageName, userList); }

    // Operations the song page drives (bodies come with the viewer and the search).
    void rbATClick(QObject* origin);
    void btnSearchClick(QObject* origin);
    void JudulClick(QObject* origin);
    // True while a lyric-text search runs; abortSearchAndWait() cancels it and returns
    // once it has ended.
    bool isSearching() const;
    void abortSearchAndWait();
};

} // namespace melodrix
