#pragma once

#include "TextMatch.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace melodrix {

class ArchiveReader;

// The search through every lyric of one language. Its inputs are fixed when it is made,
// so it can run on a worker thread while the page goes on: it reads no list the page
// may change, only the archive (whose reader serialises access) and the user's files.
class FullTextSearch final
{
public:
    struct Input
    {
        QString query;
        bool exact = true; // catalogue lyrics: the whole query as a phrase, else every word
        QString languageName; // names the archive folder of the texts
        QStringList titles; // in search order
        QStringList userTitles; // the titles (encoded) that are the user's own files
        QString userFolder; // the language's user folder
        const ArchiveReader* archive = nullptr; // null when there is no catalogue
    };

    explicit FullTextSearch(Input input);

    // Goes through the titles in order. Before each title `stop` is asked; when it says
    // yes the run ends and returns false. Every title whose lyric matches is handed to
    // `found` at once. A user's lyric is always matched word by word. Throws Error when a
    // lyric cannot be read; titles reported before stay reported.
    bool run(const std::function<bool()>& stop, const std::function<void(const QString&)>& found) const;

    // Whether one lyric, as stored, matches.
    bool matches(QByteArrayView lyric, bool userFile) const;

private:
    QByteArray read(const QString& title, bool& userFile) const;

    Input m_input;
    QSet<QString> m_userKeys;
    TextQuery m_words;
    TextQuery m_phrase;
};

} // namespace melodrix
