#include "core/search/TextMatch.h"

#include "core/text/CodePage.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>
#include <random>

using namespace melodrix;
using namespace Qt::StringLiterals;

namespace {

struct Case {
    const char16_t* query;
    QString text;
    bool expected;
};

QString withZero(const char16_t* before, const char16_t* after)
{
    return QString::fromUtf16(before) + QChar(0) + QString::fromUtf16(after);
}

} // namespace

TEST(MatchAllWords, FindsEveryWordAnywhereComparingOnlyAToZWithoutCase)
{
    const Case cases[] = {
        { u"love", u"Love Story"_s, true },
        { u"love", u"Glove"_s, true },
        { u"love", u"Slow"_s, false },
        { u"LOVE story", u"love STORY"_s, true },
        { u"love you", u"You Love Me"_s, true },
        { u"love you", u"glove your"_s, true },
        { u"ana nan", u"banana"_s, true }, // words may overlap
        { u"love hate", u"Love Story"_s, false },
        { u"  love story \t", u"Love Story"_s, true }, // trimmed at both ends
        { u"love  story", u"Love Story"_s, false }, // two blanks make an empty word
        { u"love\r\nstory", u"Love Story"_s, true }, // a line break splits too
        { u"a\tb", u"A\tB"_s, true }, // a tab inside a word is part of it
        { u"a\tb", u"a b"_s, false },
        { u"élan", u"Élan"_s, false }, // accented letters keep their case
        { u"élan", u"élan"_s, true },
        { u"ÉLAN", u"élan"_s, false },
        { u"[love]", u"{LOVE}"_s, false }, // only letters fold
        { u"", u"anything"_s, false },
        { u"   ", u"anything"_s, false },
        { u"x", u""_s, false },
        { u"a much longer query word", u"short"_s, false },
        { u"lo", withZero(u"lo", u"ve"), true }, // a text ends at its first zero
        { u"love", withZero(u"lo", u"love"), false },
        { u"lo ve", withZero(u"lo", u"ve"), false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchAllWords(QStringView(c.query), c.text), c.expected)
            << QString::fromUtf16(c.query).toStdString() << " in " << c.text.toStdString();
    }
}

TEST(matchPhrase, FindsTheWholeUntrimmedQuery)
{
    const Case cases[] = {
        { u"i love you", u"Oh I LOVE YOU so"_s, true },
        { u"i love you", u"you, I love"_s, false },
        { u"you love", u"you, I love"_s, false },
        { u" love", u"line\r\nlove me"_s, false }, // the leading blank counts
        { u" love", u"so love me"_s, true },
        { u"love  me", u"love  me"_s, true },
        { u"", u"anything"_s, false },
        { u"love", u""_s, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matchPhrase(QStringView(c.query), c.text), c.expected)
            << QString::fromUtf16(c.query).toStdString() << " in " << c.text.toStdString();
    }
}

TEST(TextQuery, EightBitTextsGiveTheAnswerOfTheirDecodedText)
{
    // Random texts over letters, blanks, line breaks, zeros and the upper half of the
    // code page; queries cut from them with their case changed, or holding characters
    // the code page lacks.
    QRandomGenerator random(20160801);
    const QByteArray alphabet = QByteArray("aAbBlLoOvVeE yY\r\n\x00", 18) + QByteArray("\x80\x81\x8D\xC9\xE9\xFF\xA0");
    const QString foreign[] = { u"さ"_s, u"\u20AC"_s, u"\u00E9"_s, u"\u00C9"_s, u"\uFFFD"_s };
    int checked = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray bytes;
        const int size = random.bounded(0, 100);
        for (int i = 0; i < size; ++i)
            bytes.append(alphabet.at(random.bounded(alphabet.size())));
        const QString decoded = CodePage::decode(untilFirstZero(bytes));

        QString query;
        if (!decoded.isEmpty() && random.bounded(4) != 0) {
            const int from = random.bounded(decoded.size());
            query = decoded.mid(from, random.bounded(1, 6));
            for (QChar& c : query) {
                if (random.bounded(2))
                    c = c.isLower() ? c.toUpper() : c.toLower();
            }
        } else {
            query = foreign[random.bounded(5)] + QStringLiteral("e");
        }
        for (auto mode : { TextQuery::Mode::AllWords, TextQuery::Mode::Phrase }) {
            const TextQuery q(query, mode);
            ASSERT_EQ(q.matchesCodePage(bytes), q.matches(decoded))
                << "query " << query.toStdString() << " bytes " << bytes.toHex().toStdString();
            checked += q.matches(decoded);
        }
    }
    EXPECT_GT(checked, 1000); // the cases found something, not only nothing
}

TEST(FilterTitles, KeepsTheMatchingTitlesInTheirOrder)
{
    const QStringList titles { u"Slow"_s, u"Love Story"_s, u"Glove"_s, u"Story of Love"_s };
    EXPECT_EQ(filterTitles(titles, u"love"), (QStringList { u"Love Story"_s, u"Glove"_s, u"Story of Love"_s }));
    EXPECT_EQ(filterTitles(titles, u"story love"), (QStringList { u"Love Story"_s, u"Story of Love"_s }));
    EXPECT_TRUE(filterTitles(titles, u" ").isEmpty());
}

// A title list is searched in its arenas' text at once; it finds what the title by title
// search finds, in the list's order, whether the list holds all of its arenas or a few.
TEST(FilterTitleList, FindsWhatTheTitleByTitleSearchFinds)
{
    const QStringList catalogue { u"Love Story"_s, u"Glove"_s, u"Slow"_s, u"Story of Love"_s, u"LOVE\0hidden"_s,
        u"ÉLAN love"_s, u"élan"_s, u"love"_s };
    TitleList all(std::make_shared<const TitleArena>(catalogue));
    mergeUserTitles(all, std::make_shared<const TitleArena>(QStringList { u"love"_s, u"My Love Story"_s }));
    const QStringList titles = all.toStringList();
    const QString queries[]
        = { u"love"_s, u"story love"_s, u"LOVE  story"_s, u"élan"_s, u"hidden"_s, u" "_s, u"e"_s, u"ove sto"_s };
    for (const QString& query : queries) {
        EXPECT_EQ(filterTitles(all, query).toStringList(), filterTitles(titles, query)) << query.toStdString();
        const TitleList some = all.withRefs({ all.ref(0), all.ref(5) });
        EXPECT_EQ(filterTitles(some, query).toStringList(), filterTitles(some.toStringList(), query));
        EXPECT_EQ(filterTitles(all, query, Folding::IgnoreAccents).toStringList(),
            filterTitles(titles, query, Folding::IgnoreAccents));
    }
}

// Ignoring accents, the titles that need folding are searched in a folded copy kept
// beside their arena, the others in the arena's own text: together they find what
// folding each title finds.
TEST(FilterTitleList, IgnoringAccentsFindsWhatFoldingEachTitleFinds)
{
    std::mt19937 random(3);
    const QStringList parts { u"Love"_s, u"LOVE"_s, u"glove"_s, u"Frère"_s, u"frere"_s, u"FRE\u0300RE"_s, u"été"_s,
        u"ÉTÉ"_s, u"Straße"_s, u"STRASSE"_s, u"ﬁre"_s, u"Ａ"_s, u"한국"_s, u"さくら"_s, u"\U0001F3B5"_s, u"x\0y"_s,
        u"Noël"_s, u"noel"_s, u"ǅ"_s, u"İ"_s, u"ı"_s, u"ς"_s, u"Σ"_s, u"-"_s };
    QStringList catalogue;
    for (int i = 0; i < 400; ++i) {
        QString title;
        for (int w = 0, n = 1 + int(random() % 5); w < n; ++w)
            title += parts.at(qsizetype(random() % parts.size())) + (random() % 3 ? u" "_s : QString());
        catalogue.append(title);
    }
    TitleList all(std::make_shared<const TitleArena>(catalogue));
    mergeUserTitles(all, std::make_shared<const TitleArena>(QStringList { u"MY FRÈRE"_s, u"été love"_s }));
    const QStringList titles = all.toStringList();
    QStringList queries = parts;
    queries << u"love frere"_s << u"e"_s << u"re "_s << u"ss"_s << u"ß"_s << u"fi"_s << QString() << u" "_s
            << u"love  frere"_s << u"\u0301"_s << u"a"_s;
    for (int i = 0; i < 80; ++i) {
        const QString& title = titles.at(qsizetype(random() % titles.size()));
        queries << title.mid(qsizetype(random() % std::max<qsizetype>(1, title.size())), 1 + qsizetype(random() % 8));
    }
    for (const QString& query : std::as_const(queries)) {
        EXPECT_EQ(filterTitles(all, query, Folding::IgnoreAccents).toStringList(),
            filterTitles(titles, query, Folding::IgnoreAccents))
            << query.toStdString();
    }
}

// The search through a whole arena's text takes thirty-two bytes at a time where the
// processor has AVX2 and sixteen with SSE2 (the test runs once more with MELODRIX_NO_AVX2
// set, for the second). On large random arenas, with words long and short, at the ends of
// titles and of the text, both find what the word matcher finds title by title.
TEST(FilterTitleList, TheWideSearchFindsWhatTheWordMatcherFinds)
{
    QRandomGenerator random(20160803);
    const QString alphabet = u"aAbBeElLoOsSvVtT  0\u00E9\u00C9\u20AC"_s;
    const auto pick = [&](int size) {
        QString text;
        for (int i = 0; i < size; ++i)
            text.append(alphabet.at(random.bounded(alphabet.size())));
        return text;
    };
    int found = 0;
    for (int round = 0; round < 2; ++round) {
        QStringList titles;
        for (int i = 0; i < 20000; ++i) {
            const int size = random.bounded(40) == 0 ? random.bounded(200, 400) : random.bounded(0, 60);
            QString title = pick(size);
            if (random.bounded(200) == 0)
                title.insert(random.bounded(title.size() + 1), QChar(0));
            titles.append(title);
        }
        const TitleList list(std::make_shared<const TitleArena>(titles));
        for (int q = 0; q < 60; ++q) {
            // One to three words cut from a title, their case changed, now and then longer
            // than a vector, or words that are nowhere.
            QStringList words;
            const QString& from = titles.at(random.bounded(titles.size()));
            for (int w = random.bounded(1, 4); w > 0; --w) {
                QString word = random.bounded(8) == 0 || from.isEmpty()
                    ? pick(random.bounded(1, 6))
                    : from.mid(random.bounded(from.size()), random.bounded(1, 45)).simplified().section(u' ', 0, 0);
                for (QChar& c : word) {
                    if (random.bounded(2))
                        c = c.isLower() ? c.toUpper() : c.toLower();
                }
                if (!word.isEmpty() && !word.contains(QChar(0)))
                    words.append(word);
            }
            const QString query = words.join(u' ');
            const TextQuery scalar(query, TextQuery::Mode::AllWords);
            QStringList expected;
            for (const QString& title : titles) {
                if (scalar.matches(title))
                    expected.append(title);
            }
            ASSERT_EQ(filterTitles(list, query).toStringList(), expected) << "query " << query.toStdString();
            found += int(expected.size());
        }
    }
    EXPECT_GT(found, 1000); // the queries found something, not only nothing
}
