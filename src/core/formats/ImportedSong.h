#pragma once

#include <QString>
#include <QStringList>

namespace melodrix {

// Song files from other programs, read into the forms the program keeps.

enum class SongFormat {
    PlainText, // a lyric or a chord sheet as text, as the program's own files are
    ChordPro,
    OpenLyrics, // the XML lyric format of the free worship and song-projection programs
    OpenSong, // the song files of the OpenSong projection program (XML, often without extension)
    SongBeamer, // the text song files (.sng) of the SongBeamer projection program
    EasySlides, // the XML song files of the EasySlides projection program
    PowerPraise, // the XML song files (.ppl) of the PowerPraise projection program
    Datasoul, // the XML song files (.song) of the Datasoul projection program
    WorshipAssistant, // the CSV exports of the Worship Assistant projection program
    PresentationManager, // the XML song files (.sng) of the Presentation Manager projection program
    ZionWorx, // the CSV exports of the Zion Worx projection program
    // more of the field's programs (OtherSongs.h)
    SongSelect, // CCLI SongSelect's text and .usr downloads
    SongPro,
    Lyrix,
    SingingTheFaith, // the text files of the Singing the Faith hymn book's words edition
    ProPresenter, // versions 4 to 6, XML with each slide's words in RTF
    VideoPsalm, // its song books (.json, a script's object rather than JSON)
    SongShowPlus, // binary blocks of key, length and data (.sbsong)
    WordsOfWorship, // MFC-serialised blocks of lines (.wsg, .wow-song)
    SundayPlus, // Lingo property lists with each slide's words in RTF (.ptf)
    // told by name, not read: binary files whose layout is not written down
    LiveWorship,
};

QString formatName(SongFormat format);

// A song read from a file.
struct ImportedSong {
    SongFormat format = SongFormat::PlainText;
    QString title;
    bool hasChords = false;
    // The song as a text sheet: the program's header (a line of equals signs, the title,
    // another), then the song with its chords, if it has any, on lines above their words.
    QString text;
    // ChordPro source, for a song that is best kept as ChordPro (a ChordPro file, or an
    // OpenLyrics song with chords); empty otherwise.
    QString chordPro;
    // The people who wrote words or music, as the file names them; empty when it names none.
    QStringList authors;
};

} // namespace melodrix
