#pragma once

#include "gui/catalogue/CataloguePage.h"

namespace melodrix {

class ChordStrip;

// The chord page: English and Indonesian, Chord.db and MyChord, title search only, and
// chord sheets shown as 8-bit text.
class ChordPage final : public CataloguePage {
    Q_OBJECT

public:
    ChordPage(const DataPaths& paths, Desktop& desktop, QWidget* parent = nullptr);

    static CataloguePageTraits pageTraits();

    // The chord diagrams under the viewer.
    ChordStrip& chordStrip() const { return *m_strip; }

    // Handlers, named as the page's controls are; they are the lyric page's.
    void ChoCatChange(QObject* origin) { languageChange(origin); }
    void ChoListClick(QObject*) { showSelected(); }
    void btnChoSearchClick(QObject*) { titleSearch(); }
    void txtChoSearchKeyPress(Qt::Key key) { searchKeyPress(key); }
    void ChoSAClick(QObject*) { showAll(); }
    void ChoWWClick(QObject*) { wordWrapClick(); }
    void ChoTextClick(QObject*) { exportClick(); }
    void ChoClipboardClick(QObject*) { copyClick(); }
    void ChoWatchClick(QObject*) { watchClick(); }
    void ChoAddClick(QObject*) { addClick(); }
    void ChoEditClick(QObject*) { editClick(); }
    void ChoSaveClick(QObject*) { saveClick(); }
    void ChoCancelClick(QObject*) { cancelClick(); }
    void ChoDelClick(QObject*) { deleteClick(); }

protected:
    void searchRequested() override;
    void lookUpSearch(QObject* origin) override { btnChoSearchClick(origin); }

private:
    void bindHandlers();
    void addChordStrip();
    void showDiagrams();

    ChordStrip* m_strip = nullptr;
};

} // namespace melodrix
