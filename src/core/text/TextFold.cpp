#include "TextFold.h"

#include "core/text/AsciiCase.h"
#include "core/text/CodePage.h"

#include <algorithm>
#include <vector>

namespace melodrix {

namespace {

    // The blocks of combining diacritical marks: the accents that folding removes. Other
    // marks (Indic vowel signs, kana voicing marks) are parts of letters.
    bool isAccent(char16_t c)
    {
        return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF)
            || (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
    }

    bool isMark(QChar c)
    {
        const auto category = c.category();
        return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing;
    }

    // Decomposes and drops accents; false when a part is a mark that is no accent.
    bool decomposeWithoutAccents(QString& s)
    {
        s = s.normalized(QString::NormalizationForm_KD);
        QString kept;
        kept.reserve(s.size());
        for (QChar c : std::as_const(s)) {
            if (isAccent(c.unicode()))
                continue;
            if (isMark(c))
                return false;
            kept.append(c);
        }
        s = kept;
        return true;
    }

    QString foldCharacter(char16_t c)
    {
        const QString whole(QChar { c });
        if (QChar::isSurrogate(c) || (c >= 0xAC00 && c <= 0xD7A3))
            return whole;
        if (c < 0x80)
            return QString(QChar(foldAscii(c)));
        QString s = whole;
        if (!decomposeWithoutAccents(s))
            return whole.toCaseFolded();
        // Qt folds case one character to one; the only full folding that decomposition does
        // not already give is the sharp s (ẞ folds to ß on the way).
        s = s.toCaseFolded();
        s.replace(QChar(u'ß'), QStringLiteral("ss"));
        if (!decomposeWithoutAccents(s))
            return whole.toCaseFolded();
        return s;
    }

    // Every character of the Basic Multilingual Plane with its fold: one character held in
    // the entry itself, or a run of the pool. Built once, on the first accent-blind search.
    class AccentTable final {
    public:
        AccentTable()
            : m_entries(0x10000)
        {
            for (char32_t c = 0; c < 0x10000; ++c) {
                const QString folded = foldCharacter(char16_t(c));
                if (folded.size() == 1) {
                    m_entries[c] = 1u << 24 | folded[0].unicode();
                } else {
                    m_entries[c] = std::uint32_t(folded.size()) << 24 | std::uint32_t(m_pool.size());
                    m_pool.append(folded);
                }
            }
        }

        // How long the fold of the text is, up to its first zero.
        qsizetype foldedLength(QStringView text) const
        {
            qsizetype n = 0;
            for (const QChar c : text) {
                if (c.unicode() == 0)
                    break;
                n += m_entries[c.unicode()] >> 24;
            }
            return n;
        }

        // Writes the fold of the text, up to its first zero, to `out`, which has room for
        // foldedLength() characters; returns how many were written.
        qsizetype fold(QStringView text, char16_t* out, qsizetype* origins) const
        {
            char16_t* o = out;
            for (qsizetype i = 0; i < text.size(); ++i) {
                const char16_t c = text[i].unicode();
                if (c == 0)
                    break;
                const std::uint32_t e = m_entries[c];
                const std::uint32_t n = e >> 24;
                if (n == 1) {
                    *o++ = char16_t(e);
                } else {
                    std::copy_n(m_pool.utf16() + (e & 0xFFFFFF), n, o);
                    o += n;
                }
                if (origins)
                    std::fill_n(origins + (o - out - n), n, i);
            }
            return o - out;
        }

    private:
        std::vector<std::uint32_t> m_entries; // size << 24 | the character, or its place in the pool
        QString m_pool;
    };

    const AccentTable& accentTable()
    {
        static const AccentTable table;
        return table;
    }

} // namespace

QString foldAccents(QStringView text)
{
    QString out;
    appendFoldedAccents(text, out);
    return out;
}

// Sized by the folded text itself: one pass to count, one to write. Sizing by the text
// times the longest fold of any character would reserve eighteen times the text.
void appendFoldedAccents(QStringView text, QString& out, QList<qsizetype>* origins)
{
    const AccentTable& table = accentTable();
    const qsizetype start = out.size();
    const qsizetype length = table.foldedLength(text);
    // reserve() takes exactly what it is asked for; resize() alone may round up.
    if (out.capacity() < start + length)
        out.reserve(start + length);
    out.resize(start + length);
    if (origins) {
        if (origins->capacity() < start + length)
            origins->reserve(start + length);
        origins->resize(start + length);
    }
    table.fold(text, reinterpret_cast<char16_t*>(out.data()) + start, origins ? origins->data() + start : nullptr);
}

qsizetype foldedAccentLength(QChar c)
{
    return c.unicode() == 0 ? 0 : accentTable().foldedLength(QStringView(&c, 1));
}

const CodePageAccentFold& CodePageAccentFold::instance()
{
    static const CodePageAccentFold fold;
    return fold;
}

CodePageAccentFold::CodePageAccentFold()
{
    std::array<char16_t, 256> characters {};
    std::array<QString, 256> folds;
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const QString s = CodePage::decode(QByteArrayView(&byte, 1));
        if (s.size() != 1)
            return;
        characters[size_t(b)] = s[0].unicode();
        folds[size_t(b)] = b == 0 ? s : foldAccents(s);
    }
    // A character that a byte decodes to and that folds to itself keeps that byte as its
    // code; the others get the free bytes of the upper half, so that no ASCII byte ever
    // stands for a character that is not ASCII.
    std::array<bool, 256> used {};
    for (int b = 0; b < 256; ++b) {
        const QString& f = folds[size_t(b)];
        if (f.size() == 1 && f[0] == QChar(characters[size_t(b)]) && !m_codeOf.contains(f[0].unicode())) {
            m_codeOf.insert(f[0].unicode(), std::uint8_t(b));
            used[size_t(b)] = true;
        }
    }
    int free = 0x80;
    for (const QString& f : folds) {
        for (QChar c : f) {
            if (m_codeOf.contains(c.unicode()))
                continue;
            while (free < 256 && used[size_t(free)])
                ++free;
            if (free == 256)
                return;
            m_codeOf.insert(c.unicode(), std::uint8_t(free));
            used[size_t(free)] = true;
        }
    }
    m_asciiAsAToZ = true;
    for (int b = 0; b < 256; ++b) {
        QByteArray codes;
        encode(folds[size_t(b)], codes);
        m_length[size_t(b)] = std::uint8_t(std::min<qsizetype>(codes.size(), 255));
        m_maxLength = std::max(m_maxLength, codes.size());
        m_hasEmpty = m_hasEmpty || (codes.isEmpty() && b != 0);
        if (codes.size() == 1)
            m_code[size_t(b)] = std::uint8_t(codes[0]);
        else
            m_expansion[size_t(b)] = codes;
        if (b < 0x80)
            m_asciiAsAToZ = m_asciiAsAToZ && codes.size() == 1 && m_code[size_t(b)] == foldAscii(char16_t(b));
    }
    m_usable = true;
}

bool CodePageAccentFold::encode(QStringView folded, QByteArray& codes) const
{
    codes.resize(folded.size());
    for (qsizetype i = 0; i < folded.size(); ++i) {
        const auto it = m_codeOf.constFind(folded[i].unicode());
        if (it == m_codeOf.constEnd())
            return false;
        codes[i] = char(it.value());
    }
    return true;
}

void CodePageAccentFold::fold(QByteArrayView text, QByteArray& out) const
{
    qsizetype length = 0;
    for (const char byte : text) {
        if (byte == 0)
            break;
        length += m_length[std::uint8_t(byte)];
    }
    const qsizetype start = out.size();
    if (out.capacity() < start + length)
        out.reserve(start + length);
    out.resize(start + length);
    fold(text, reinterpret_cast<std::uint8_t*>(out.data()) + start);
}

qsizetype CodePageAccentFold::fold(QByteArrayView text, std::uint8_t* out) const
{
    std::uint8_t* o = out;
    for (const char byte : text) {
        const auto b = std::uint8_t(byte);
        if (b == 0)
            break;
        if (m_length[b] == 1) {
            *o++ = m_code[b];
        } else {
            std::copy_n(reinterpret_cast<const std::uint8_t*>(m_expansion[b].constData()), m_length[b], o);
            o += m_length[b];
        }
    }
    return o - out;
}

void CodePageAccentFold::codesOf(std::uint8_t byte, QByteArray& codes) const
{
    codes = m_length[byte] == 1 ? QByteArray(1, char(m_code[byte])) : m_expansion[byte];
}

} // namespace melodrix
