#pragma once

#include <QList>
#include <QString>

namespace melodrix {

// A song language, resolved once where the user picks it and handed on whole: pages,
// look-ups and catalogues take this value, never an index into a box or a bare name.
struct Language {
    QString code; // "ENG": picks the language's catalogue title list
    QString folderName; // "English": user sub-folder, catalogue folder, title-list entry, song list file
    QString shownName; // what the language boxes show

    friend bool operator==(const Language&, const Language&) = default;
};

// The song languages, in the order their boxes list them: all five on the lyric and song
// pages, English and Indonesian on the chord page. Shown names are in the program's
// language at the time of the call.
QList<Language> lyricLanguages();
QList<Language> chordLanguages();

} // namespace melodrix
