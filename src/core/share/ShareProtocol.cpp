/*
 * Turns a share's set and the leader's place into JSON bytes, and a follower's request head into a
 * ShareRequest, without holding a connection or a share's state. A request has its token compared
 * first; what follows the token then picks the live channel, a song or a page file. Refused is the
 * starting value, so each early return refuses. The caller supplies the set version and sequence
 * number, and has to keep them rising.
 */
#include "ShareProtocol.h"

#include "core/text/SheetTitle.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <array>

namespace melodrix {

namespace {

    // Has to stay a multiple of 4, as the token is filled in 32-bit words, and of 3, so that
    // base64 needs no padding: 24 bytes are 6 words and 32 characters.
    constexpr int tokenBytes = 24;
    // A follower's own shift on top of the leader's and its capo: two octaves either way
    // is more than any of them asks.
    constexpr int largestShift = 24;

    QByteArray compact(const QJsonObject& object)
    {
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }

    QJsonObject positionFields(int setVersion, const SharePosition& at, qint64 seq)
    {
        return { { QStringLiteral("seq"), seq }, { QStringLiteral("set"), setVersion },
            { QStringLiteral("song"), at.song }, { QStringLiteral("line"), at.line },
            { QStringLiteral("shift"), at.shift } };
    }

    // The text the performance view shows for the song at this shift.
    QString shownText(const ShareSong& song, int semitones, ChordSpelling spelling)
    {
        if (song.missing)
            return song.text;
        // Shift 0 with Auto spelling skips moveSheet, but asking for sharps or flats goes through
        // it even at shift 0. A lyric sheet ignores both.
        const QString text = song.entry.kind == SheetKind::Chord && (semitones != 0 || spelling != ChordSpelling::Auto)
            ? moveSheet(song.text, semitones, spelling, song.mover)
            : song.text;
        return withoutTitleBlock(text, song.entry.title);
    }

    std::optional<int> number(QByteArrayView text, int lowest, int highest)
    {
        // Four characters hold the widest values asked for, 9999 and -24; 10000 is turned away by
        // its length alone.
        if (text.isEmpty() || text.size() > 4)
            return std::nullopt;
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok || value < lowest || value > highest)
            return std::nullopt;
        return value;
    }

    // Reads n=1&v=3&shift=-2 as song 1, set version 3, shift -2 and Auto spelling. Both n and v
    // must be there; shift and spell keep their defaults when left out. False may leave the
    // request partly filled, so the caller sets `what` only on true.
    bool readSongQuery(QByteArrayView query, ShareRequest& request)
    {
        bool song = false;
        bool version = false;
        for (const QByteArray& pair : query.toByteArray().split('&')) {
            const qsizetype equals = pair.indexOf('=');
            // An empty query splits into one empty piece and fails here, as does a trailing &.
            if (equals < 0)
                return false;
            const QByteArrayView key = QByteArrayView(pair).first(equals);
            const QByteArrayView value = QByteArrayView(pair).sliced(equals + 1);
            std::optional<int> read;
            if (key == "n") {
                read = number(value, 0, 9999);
                song = read.has_value();
                request.song = read.value_or(-1);
            } else if (key == "v") {
                read = number(value, 0, 9999);
                version = read.has_value();
                request.setVersion = read.value_or(-1);
            } else if (key == "shift") {
                read = number(value, -largestShift, largestShift);
                request.shift = read.value_or(0);
            } else if (key == "spell") {
                if (value == "sharps")
                    request.spelling = ChordSpelling::Sharps;
                else if (value == "flats")
                    request.spelling = ChordSpelling::Flats;
                else if (value != "auto")
                    return false;
                // `read` stays empty for a spelling, so the check below has to be passed over.
                continue;
            } else {
                continue; // a cache breaker or the like
            }
            if (!read)
                return false;
        }
        return song && version;
    }

} // namespace

QByteArray makeShareToken()
{
    std::array<quint32, tokenBytes / 4> words {};
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), tokenBytes);
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

bool sameToken(QByteArrayView given, QByteArrayView token)
{
    // Every byte of `given` is looked at, whatever the token's length or content.
    unsigned difference = given.size() == token.size() ? 0U : 1U;
    // The index wraps round, so a shorter token is not read past its end. Bits are only added to
    // `difference`: for abab against ab every XOR gives 0, but the 1 from the unequal lengths
    // remains.
    for (qsizetype i = 0; i < given.size(); ++i) {
        const auto mine = token.isEmpty() ? 0U : unsigned(uchar(token[i % token.size()]));
        difference |= unsigned(uchar(given[i])) ^ mine;
    }
    // An empty token would otherwise match an empty `given`; this way nothing matches while no
    // token is set.
    return difference == 0 && !token.isEmpty();
}

QByteArray stateMessage(const ShareSet& set, int setVersion, const SharePosition& at, qint64 seq)
{
    QJsonArray songs;
    // The shift inside a song is the set entry's own; the leader's stands at the message's top
    // level, from positionFields.
    for (const ShareSong& song : set.songs)
        songs.append(QJsonObject { { QStringLiteral("title"), song.entry.title },
            { QStringLiteral("chords"), song.entry.kind == SheetKind::Chord && !song.missing },
            { QStringLiteral("shift"), song.entry.transpose } });
    QJsonObject message = positionFields(setVersion, at, seq);
    message.insert(QStringLiteral("type"), QStringLiteral("state"));
    message.insert(QStringLiteral("name"), set.name);
    message.insert(QStringLiteral("songs"), songs);
    return compact(message);
}

QByteArray moveMessage(int setVersion, const SharePosition& at, qint64 seq)
{
    QJsonObject message = positionFields(setVersion, at, seq);
    message.insert(QStringLiteral("type"), QStringLiteral("move"));
    return compact(message);
}

std::optional<QByteArray> songMessage(const ShareSet& set, int index, int semitones, ChordSpelling spelling)
{
    if (index < 0 || index >= set.songs.size())
        return std::nullopt;
    const ShareSong& song = set.songs[index];
    const bool chords = song.entry.kind == SheetKind::Chord && !song.missing;
    const QString text = shownText(song, semitones, spelling);
    // A closing newline leaves an empty last piece: two ended lines split into three, and the
    // third is dropped.
    QStringList lines = text.split(u'\n');
    if (text.endsWith(u'\n'))
        lines.removeLast();
    QJsonArray shown;
    QJsonArray chordLines;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        // The number is the line's place in the "lines" array, from 0. The carriage return is
        // already off, so isChordLine does not see it.
        if (chords && isChordLine(line))
            chordLines.append(int(i));
        shown.append(line);
    }
    QJsonObject message { { QStringLiteral("title"), song.entry.title }, { QStringLiteral("chords"), chords },
        { QStringLiteral("lines"), shown }, { QStringLiteral("chordLines"), chordLines } };
    // Read from the shown text, so a moved song reports the key it moved to. The field is left out
    // when no key is found.
    if (const auto key = chords ? sheetKey(text) : std::nullopt)
        message.insert(QStringLiteral("key"),
            QJsonObject { { QStringLiteral("root"), key->root }, { QStringLiteral("minor"), key->minor } });
    return compact(message);
}

qsizetype requestHeadLength(QByteArrayView bytes)
{
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    // The blank line's four bytes count too: a 14-byte request line alone gives 18.
    return end < 0 ? 0 : end + 4;
}

ShareRequest readShareRequest(QByteArrayView head, QByteArrayView token)
{
    ShareRequest request;
    const qsizetype lineEnd = head.indexOf("\r\n");
    if (lineEnd < 0 || head.size() > maxRequestHead)
        return request;
    const QList<QByteArray> parts = head.first(lineEnd).toByteArray().split(' ');
    if (parts.size() != 3 || parts[0] != "GET" || !parts[2].startsWith("HTTP/1.") || !parts[1].startsWith('/'))
        return request;
    const QByteArray& target = parts[1];
    const qsizetype question = target.indexOf('?');
    const QByteArrayView path = QByteArrayView(target).first(question < 0 ? target.size() : question);
    const QByteArrayView query = question < 0 ? QByteArrayView() : QByteArrayView(target).sliced(question + 1);
    // Searched from 1 to pass the leading slash. For /abc/song?n=1&v=3 the path is /abc/song,
    // `slash` is 4, `given` is abc and `rest` is song.
    const qsizetype slash = path.indexOf('/', 1);
    const QByteArrayView given = path.sliced(1, (slash < 0 ? path.size() : slash) - 1);
    // The token is checked before anything else is, and a request without its slash after
    // the token is refused like one with a wrong token.
    if (!sameToken(given, token) || slash < 0)
        return request;
    const QByteArrayView rest = path.sliced(slash + 1);
    if (rest == "live") {
        bool upgrade = false;
        for (const QByteArray& line : head.sliced(lineEnd + 2).toByteArray().split('\n')) {
            // Trimming takes off the carriage return left by the split, and lower case lets the
            // header match however it is written.
            const QByteArray trimmed = line.trimmed().toLower();
            if (trimmed.startsWith("upgrade:") && trimmed.sliced(8).trimmed() == "websocket")
                upgrade = true;
        }
        if (upgrade)
            request.what = ShareRequest::What::Live;
        return request;
    }
    if (rest == "song") {
        if (readSongQuery(query, request))
            request.what = ShareRequest::What::Song;
        return request;
    }
    const QString name = rest.isEmpty() ? QStringLiteral("index.html") : QString::fromLatin1(rest);
    // Whole names are compared with a fixed table, so a path with further slashes finds nothing
    // and stays Refused.
    if (pageFile(name)) {
        request.what = ShareRequest::What::Page;
        request.file = name;
    }
    return request;
}

std::optional<PageFile> pageFile(const QString& name)
{
    static const QList<std::pair<QString, QByteArray>> files {
        { QStringLiteral("index.html"), "text/html; charset=utf-8" },
        { QStringLiteral("page.js"), "text/javascript; charset=utf-8" },
        { QStringLiteral("page.css"), "text/css; charset=utf-8" },
    };
    for (const auto& [file, type] : files)
        if (file == name)
            return PageFile { QStringLiteral(":/share/") + file, type };
    return std::nullopt;
}

} // namespace melodrix
