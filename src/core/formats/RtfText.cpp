/*
 * Takes the plain words out of RTF in one pass over its characters. A stack of groups holds the
 * state that braces open and close, and visible text is appended to one string. Bytes written as
 * \'hh are collected first and decoded together, so whatever else writes to the output must flush
 * them before, or the text would come out of order.
 */
#include "RtfText.h"

#include "core/text/CodePage.h"

#include <QList>

namespace melodrix {

namespace {

    // Groups whose text is no part of the document's words.
    bool isHiddenDestination(QStringView word)
    {
        // The whole word must match, in lower case. Of a field, fldinst hides the instruction,
        // while its result remains as text.
        static const char* const hidden[] = { "fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "footer",
            "headerl", "headerr", "footerl", "footerr", "footnote", "object", "themedata", "colorschememapping",
            "latentstyles", "datastore", "xmlnstbl", "listtable", "listoverridetable", "rsidtbl", "generator",
            "filetbl", "revtbl", "fldinst", "bkmkstart", "bkmkend", "shp", "nonshppict" };
        return std::any_of(std::begin(hidden), std::end(hidden),
            [word](const char* h) { return word == QLatin1String(h); });
    }

    // An inner group starts with a copy of the outer one's state, and the closing brace drops it.
    // Hiding a group therefore hides the groups inside it and ends with it.
    struct Group {
        bool hidden = false;
        int skipAfterUnicode = 1; // \ucN: characters that stand in for each \u character
    };

} // namespace

QString rtfToText(const QString& rtf)
{
    // Text that is not RTF comes back unchanged, so callers may pass either kind.
    if (!rtf.trimmed().startsWith(QLatin1String("{\\rtf")))
        return rtf;
    QString out;
    // This base group stays in the list even when there are too many closing braces, so
    // groups.last() is valid throughout.
    QList<Group> groups { Group {} };
    // Some code pages write one character as two bytes, which would be lost if each byte were
    // decoded alone.
    QByteArray pendingBytes; // \'hh bytes, read in the code page together
    int skip = 0; // stand-in characters still to skip after a \u
    const auto flushBytes = [&] {
        if (!pendingBytes.isEmpty()) {
            out += CodePage::decode(pendingBytes);
            pendingBytes.clear();
        }
    };
    const qsizetype n = rtf.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = rtf[i];
        Group& group = groups.last();
        if (c == u'{') {
            flushBytes();
            // Copied first, because append may move the list's storage and leave the reference
            // group dangling.
            const Group inner = group;
            groups.append(inner);
            ++i;
            // "{\*\dest ...}": a destination a reader that does not know it must skip
            if (i + 1 < n && rtf[i] == u'\\' && rtf[i + 1] == u'*')
                groups.last().hidden = true;
            continue;
        }
        if (c == u'}') {
            flushBytes();
            if (groups.size() > 1)
                groups.removeLast();
            ++i;
            continue;
        }
        // Line breaks in the RTF source are not text; \par and \line make those. Pending bytes are
        // not flushed here, so a character split across source lines still decodes whole.
        if (c == u'\r' || c == u'\n') {
            ++i;
            continue;
        }
        if (c != u'\\') {
            if (skip > 0) {
                --skip;
            } else if (!group.hidden) {
                flushBytes();
                out += c;
            }
            ++i;
            continue;
        }
        // a control word or symbol
        ++i;
        if (i >= n)
            break;
        const QChar s = rtf[i];
        if (s == u'\'') {
            bool hex = false;
            // i stands on the quote and the two digits follow: \'e4 gives the byte 228, and i += 3
            // passes all three characters. Digits that are not hex add nothing.
            const uint value = i + 2 < n ? QStringView(rtf).sliced(i + 1, 2).toUInt(&hex, 16) : 0;
            i += 3;
            if (skip > 0) {
                --skip;
            } else if (hex && !group.hidden) {
                pendingBytes.append(char(value));
            }
            continue;
        }
        if (!s.isLetter()) {
            // \\ \{ \} literal; \~ a non-breaking space; \- \_ soft and hard hyphens
            if (!group.hidden) {
                flushBytes();
                if (s == u'\\' || s == u'{' || s == u'}')
                    out += s;
                else if (s == u'~')
                    out += u' ';
                else if (s == u'_')
                    out += u'-';
            }
            if (s == u'*')
                group.hidden = true;
            ++i;
            continue;
        }
        const qsizetype wordStart = i;
        while (i < n && rtf[i].isLetter() && i - wordStart < 32)
            ++i;
        const QStringView word = QStringView(rtf).sliced(wordStart, i - wordStart);
        const qsizetype numberStart = i;
        if (i < n && rtf[i] == u'-')
            ++i;
        while (i < n && rtf[i].isDigit() && i - numberStart < 10)
            ++i;
        bool hasNumber = false;
        const int number = QStringView(rtf).sliced(numberStart, i - numberStart).toInt(&hasNumber);
        if (i < n && rtf[i] == u' ')
            ++i; // the delimiter belongs to the word
        if (isHiddenDestination(word)) {
            group.hidden = true;
            continue;
        }
        // Handled before the hidden test, so the count is kept up to date in hidden groups too.
        if (word == u"uc" && hasNumber) {
            group.skipAfterUnicode = std::max(0, number);
            continue;
        }
        if (group.hidden)
            continue;
        if (word == u"u" && hasNumber) {
            flushBytes();
            out += QChar(char16_t(number < 0 ? number + 65536 : number));
            skip = group.skipAfterUnicode;
            continue;
        }
        flushBytes();
        static const std::pair<const char*, char16_t> symbols[] = { { "par", u'\n' }, { "line", u'\n' },
            { "sect", u'\n' }, { "row", u'\n' }, { "tab", u'\t' }, { "emdash", u'—' }, { "endash", u'–' },
            { "lquote", u'‘' }, { "rquote", u'’' }, { "ldblquote", u'“' }, { "rdblquote", u'”' }, { "bullet", u'•' } };
        // Words not in this table, such as \b0, leave no text.
        for (const auto& [name, symbol] : symbols) {
            if (word == QLatin1String(name)) {
                out += QChar(symbol);
                break;
            }
        }
    }
    // Bytes at the very end have no later character or brace to flush them.
    flushBytes();
    return out;
}

} // namespace melodrix
