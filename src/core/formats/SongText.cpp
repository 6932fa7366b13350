/*
 * Turns the raw bytes of a song file into QString text and adds, reads or changes the title header
 * of a text sheet. Bytes pass through one chain: the byte order mark picks a decoder, the decoded
 * text is checked for control characters, and line ends are unified last. The header functions
 * work on lines parted by textLines(), which knows only "\n", so text with other line ends has to
 * go through decodeSongText() first. Nothing is kept between calls.
 */
#include "SongText.h"

#include "core/base/Error.h"
#include "core/text/CodePage.h"

#include <QCoreApplication>
#include <QStringDecoder>

namespace melodrix {

namespace {

    constexpr int separatorWidth = 57;

    QString tr(const char* text)
    {
        return QCoreApplication::translate("SongText", text);
    }

    QString withLineFeeds(QString text)
    {
        // a search for a character is fast, a replace of two is not, even of none
        if (!text.contains(u'\r'))
            return text;
        // Pairs go first; the other way round "\r\n" would become "\n\n" and each line would gain
        // an empty one.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(u'\r', u'\n');
        return text;
    }

    // Qt's UTF-16 decoder passes lone surrogates through; a text with one is damaged.
    bool hasLoneSurrogate(QStringView text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.isHighSurrogate()) {
                if (i + 1 >= text.size() || !text[i + 1].isLowSurrogate())
                    return true;
                // Steps over the low half of a whole pair, which the next round would otherwise
                // report as lone.
                ++i;
            } else if (c.isLowSurrogate()) {
                return true;
            }
        }
        return false;
    }

    QString decodeStrict(QStringConverter::Encoding encoding, QByteArrayView bytes, const QString& what)
    {
        // The mark is already cut off here, so UTF-16 has to come in whole pairs of bytes.
        if (encoding != QStringConverter::Utf8 && bytes.size() % 2 != 0)
            throw Error(tr("it is marked as %1 but ends with half a character").arg(what));
        // Stateless makes a sequence cut off at the end an error at once, not a state kept for a
        // next call.
        QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(bytes);
        if (decoder.hasError() || hasLoneSurrogate(text))
            throw Error(tr("it is marked as %1 but is not valid %1").arg(what));
        return text;
    }

    // Text has line breaks and tabs, and hardly any other control character.
    void checkIsText(QStringView text)
    {
        qsizetype controls = 0;
        for (QChar c : text) {
            const char16_t u = c.unicode();
            if (u == 0)
                throw Error(tr("it holds zero bytes, so it is no text file"));
            if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r' && u != u'\f') || u == 0x7F)
                ++controls;
        }
        // Both limits must be passed: eight stray controls are let through at any length, and nine
        // are refused only in a text shorter than 1800 characters.
        if (controls > 8 && controls * 200 > text.size())
            throw Error(tr("it holds control characters, so it is no text file"));
    }

    bool isSeparator(QStringView line)
    {
        const QStringView trimmed = line.trimmed();
        return trimmed.size() >= 3 && std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c == u'='; });
    }

} // namespace

QString decodeSongText(QByteArrayView bytes)
{
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = decodeStrict(QStringConverter::Utf8, bytes.sliced(3), QStringLiteral("UTF-8"));
    } else if (bytes.startsWith("\xFF\xFE")) {
        text = decodeStrict(QStringConverter::Utf16LE, bytes.sliced(2), QStringLiteral("UTF-16"));
    } else if (bytes.startsWith("\xFE\xFF")) {
        text = decodeStrict(QStringConverter::Utf16BE, bytes.sliced(2), QStringLiteral("UTF-16"));
    } else {
        // Plain ASCII is valid UTF-8 and is settled here; only a decoding error leads to the code
        // page.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = utf8.decode(bytes);
        if (utf8.hasError())
            text = CodePage::decode(bytes);
    }
    checkIsText(text);
    return withLineFeeds(std::move(text));
}

QStringList textLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        lines.append(text.sliced(start, end - start).toString());
        // "a\n\nb\n" gives "a", "" and "b"; without a final break this lands past the end, which
        // stops the loop too.
        start = end + 1;
    }
    return lines;
}

QString sheetSeparator()
{
    return QString(separatorWidth, u'=');
}

QString sheetHeaderTitle(const QStringList& lines)
{
    if (lines.size() < 3 || !isSeparator(lines[0]) || !isSeparator(lines[2]))
        return QString();
    return lines[1].trimmed();
}

QString withSheetHeader(const QString& title, const QString& body)
{
    const QString separator = sheetSeparator();
    return separator + u'\n' + title + u'\n' + separator + QStringLiteral("\n\n") + body;
}

QString withSheetTitle(const QString& text, const QString& title)
{
    QStringList lines = textLines(text);
    if (sheetHeaderTitle(lines).isEmpty())
        return withSheetHeader(title, text);
    lines[1] = title;
    QString out = lines.join(u'\n');
    // textLines() drops the final break and join() puts breaks only between lines, so it is put
    // back here.
    if (text.endsWith(u'\n'))
        out += u'\n';
    return out;
}

} // namespace melodrix
