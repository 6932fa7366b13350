#pragma once

#include "gui/catalogue/CataloguePage.h"

namespace melodrix {

class ChordStrip;

// The chord page: English and Indonesian, Chord.db and MyChord, title search only,
// chord sheets shown as 8-bit text, and a transpose bar beside the viewer.
class ChordPage final : public CataloguePage {
    Q_OBJECT

public:
    ChordPage(const DataPaths& paths, Desktop& desktop, QWidget* parent = nullptr);

    static CataloguePageTraits pageTraits();

    // The chord diagrams under the viewer.
    ChordStrip& chordStrip() const { return *m_strip; }

    // The handlers that the window and the song page's look-up call by name; the page's
    // controls run the catalogue page's handlers, which are the lyric page's.
    void ChoCatChange(SwitchOrigin origin) { languageChange(origin); }
    void ChoListClick() { showSelected(); }
    void btnChoSearchClick() { titleSearch(); }

private:
    void addChordStrip();
    void showDiagrams();

    ChordStrip* m_strip = nullptr;
};

} // namespace melodrix
