#pragma once

#include "gui/common/CataloguePage.h"

namespace melodrix {

// The chord page: English and Indonesian, Chord.db and MyChord, title search only, and
// chord sheets shown as 8-bit text.
class ChordPage final : public CataloguePage
{
    Q_OBJECT

public:
    ChordPage(const QString& programFolder, Desktop& desktop, QWidget* parent = nullptr);

    static CataloguePageSpec pageSpec();

    void ChoCatChange(QObject* origin) { languageChange(origin); }
    void LoadChord(const QString& code) { loadTitles(code); }
    void LoadMyChord(const QString& languageName, qsizetype userList) { loadUserTitles(languageName, userList); }

    void ChoListClick(QObject* origin);
    void btnChoSearchClick(QObject* origin);
    void txtChoSearchKeyPress(int key) { searchKeyPress(key); }
    void ChoSAClick(QObject* = nullptr) { showAll(); }

    // The viewer's buttons and the editing buttons are those of the lyric page.
    void ChoWWClick(QObject* = nullptr) { wordWrapClick(); }
    void ChoTextClick(QObject* = nullptr) { exportClick(); }
    void ChoClipboardClick(QObject* = nullptr) { copyClick(); }
    void ChoWatchClick(QObject* = nullptr) { watchClick(); }
    void ChoAddClick(QObject* = nullptr) { addClick(); }
    void ChoEditClick(QObject* = nullptr) { editClick(); }
    void ChoSaveClick(QObject* = nullptr) { saveClick(); }
    void ChoCancelClick(QObject* = nullptr) { cancelClick(); }
    void ChoDelClick(QObject* = nullptr) { deleteClick(); }
};

} // namespace melodrix
