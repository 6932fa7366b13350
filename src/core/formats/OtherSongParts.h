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
};

// The song in the program's forms: its verses in their order, a verse labelled as a chorus
// ("c", "Chorus", "Refrain") marked as one, its authors once each. Throws Error when the
// song holds no words, or comes to more than a file of `fileSize` bytes can mean.
ImportedSong finishSong(SongDraft draft, SongFormat format, qsizetype fileSize, const QString& fallbackTitle);

// The text of a file of these formats that keeps no byte order mark or declaration of its
// own: as decodeSongText() reads it.
QString otherSongText(QByteArrayView bytes);

// "A and B", "A; B", "A / B", "A | B" as the people they name.
QStringList splitAuthors(const QString& authors);

SongDraft readSongSelectText(const QString& text);
SongDraft readSongSelectUsr(const QString& text);
SongDraft readSongPro(const QString& text);
SongDraft readLyrix(const QString& text);
SongDraft readSingingTheFaith(const QString& text);
SongDraft readSundayPlus(const QString& text);

SongDraft readProPresenter(QByteArrayView bytes);

SongDraft readVideoPsalm(const QString& text);

SongDraft readSongShowPlus(QByteArrayView bytes);
SongDraft readWordsOfWorship(QByteArrayView bytes);

} // namespace melodrix
