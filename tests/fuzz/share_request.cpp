// What the band view's server reads from followers: request heads. Whatever the bytes,
// - a request that reaches anything names the share's token as its first path segment,
//   is a GET, and asks for a page file, a song of the set or the live channel;
// - a song request's numbers lie in their ranges, and the song's text it gets (for a set
//   of a chord sheet and a lyric) is JSON with a line for every line shown;
// - the token compare says equal exactly when the bytes are equal;
// - what a following program reads from a leader, taken as a live message or a song's
//   text, is dropped or has its numbers in range and its text in whole lines.
#include "core/share/ShareFollower.h"
#include "core/share/ShareProtocol.h"
#include "FuzzSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace melodrix;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    static const QByteArray token = "abcdefghijklmnopqrstuvwxyz012345";

    const qsizetype length = requestHeadLength(bytes);
    if (length < 0 || length > bytes.size())
        fuzz::fail(QStringLiteral("a head longer than the bytes"));
    const QByteArrayView head = length > 0 ? QByteArrayView(bytes).first(length) : QByteArrayView(bytes);
    const ShareRequest request = readShareRequest(head, token);
    if (request.what != ShareRequest::What::Refused) {
        if (!head.startsWith("GET /" + token + "/"))
            fuzz::fail(QStringLiteral("a request without the token reached something"));
        if (request.what == ShareRequest::What::Page && !pageFile(request.file))
            fuzz::fail(QStringLiteral("a page file that is not the page's: %1").arg(request.file));
    }
    if (request.what == ShareRequest::What::Song) {
        if (request.song < 0 || request.setVersion < 0 || request.shift < -24 || request.shift > 24)
            fuzz::fail(QStringLiteral("song request numbers out of range"));
        static const ShareSet set { QStringLiteral("Gig"),
            { { { SheetKind::Chord, {}, QStringLiteral("Grace"), 0, 0, 0 },
                  QStringLiteral("Grace\n\nG    C/E  D7\nAmazing grace\n"), {}, false },
                { { SheetKind::Lyric, {}, QStringLiteral("Auld"), 0, 0, 0 }, QStringLiteral("A\nShould auld\n"), {},
                    false } } };
        if (const auto song = songMessage(set, request.song, request.shift, request.spelling)) {
            const QJsonObject object = QJsonDocument::fromJson(*song).object();
            if (object.value(QStringLiteral("lines")).toArray().size() != 2)
                fuzz::fail(QStringLiteral("a song's text lost or gained lines"));
        } else if (request.song < set.songs.size()) {
            fuzz::fail(QStringLiteral("a song of the set was not given"));
        }
    }
    const qsizetype half = bytes.size() / 2;
    const QByteArrayView a = QByteArrayView(bytes).first(half);
    const QByteArrayView b = QByteArrayView(bytes).sliced(half);
    if (sameToken(a, b) != (a == b && !b.isEmpty()))
        fuzz::fail(QStringLiteral("the token compare is wrong"));
    if (const auto message = readShareMessage(bytes)) {
        const SharePosition& at = message->at;
        if (at.song < 0 || at.line < 0 || at.shift < -11 || at.shift > 11 || message->setVersion < 0)
            fuzz::fail(QStringLiteral("a leader's place out of range"));
    }
    if (const auto song = readSongMessage(bytes)) {
        if (!song->text.isEmpty() && !song->text.endsWith(u'\n'))
            fuzz::fail(QStringLiteral("a followed song's text does not end its last line"));
    }
    return 0;
}
