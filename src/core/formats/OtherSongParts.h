#pragma once

// The readers behind OtherSongs.h, and the song they fill in.

#include "core/formats/ImportedSong.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace melodrix {

// A song as one of those readers found it.
struct SongDraft {
    QString title;
    QStringList authors;
    QList<std::pair<QString, QString>> about; // ("Copyright", "Public Domain"), ...
    QString key;
    struct Verse {
        QString label; // as the file names it ("v1", "Chorus", "Verse 2"); may be empty
        QStringList lines;
    };
    QList<Verse> verses;
    QStringList order; // labels as the file gives its order; empty: the verses as they stand
    bool markedChords = false; // the lines hold chords between chordOpen and chordClose
};

// The marks around a chord in a draft's line: characters no lyric holds (of Unicode's
// private use), so that a lyric's own brackets stay words.
inline constexpr QChar chordOpen { 0xE000 };
inline constexpr QChar chordClose { 0xE001 };

// The song in the program's forms: the verses in the draft's order (labels matched without
// regard to case, then by their letter and number, "V1" for "Verse 1"; the file's order when
// the order names none of them), its authors once each. Throws Error when the song holds no
// words, or when its order would make it longer than a file of `fileSize` bytes can mean.
ImportedSong finishSong(SongDraft draft, SongFormat format, qsizetype fileSize, const QString& fallbackTitle);

// The text of a file of these formats that keeps no byte order mark or declaration of its
// own: as decodeSongText() reads it.
QString otherSongText(QByteArrayView bytes);

// "A and B", "A; B", "A / B", "A | B" as the people they name.
QStringList splitAuthors(const QString& authors);

SongDraft readSongSelectText(const QString& text);
SongDraft readSongSelectUsr(const QString& text);
SongDraft readSongBeamer(const QString& text);
SongDraft readSongPro(const QString& text);
SongDraft readLyrix(const QString& text);
SongDraft readSingingTheFaith(const QString& text);

SongDraft readEasySlides(QByteArrayView bytes);
SongDraft readPowerPraise(QByteArrayView bytes);
SongDraft readPresentationManager(QByteArrayView bytes);
SongDraft readDatasoul(QByteArrayView bytes);
SongDraft readProPresenter(QByteArrayView bytes);

SongDraft readVideoPsalm(const QString& text);
SongDraft readZionWorx(const QString& text);
SongDraft readWorshipAssistant(const QString& text);

} // namespace melodrix
