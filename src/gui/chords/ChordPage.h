#pragma once

#include "gui/common/CataloguePage.h"

namespace melodrix {

// The chord page: English and Indonesian, Chord.db and MyChord, title search only.
class ChordPage final : public CataloguePage
{
    Q_OBJECT

public:
    ChordPage(const QString& programFolder, Desktop& desktop, QWidget* parent = nullptr);

    static CataloguePageSpec pageSpec();

    void ChoCatChange(QObject* origin) { languageChange(origin); }
    void LoadChord(const QString& code) { loadTitles(code); }
    void LoadMyChord(const QString& languageName, qsizetype userList) { loadUserTitles(languageName, userList); }

    // Operations the song page drives (bodies come with the viewer and the search).
    void btnChoSearchClick(QObject* origin);
    void ChoListClick(QObject* origin);
};

} // namespace melodrix
