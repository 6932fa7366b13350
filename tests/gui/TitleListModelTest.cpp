/*
 * Runs the match() of TitleListModel and that of QStringListModel over the same titles and fails
 * at the first difference in the rows they return. No expected rows are written down for the
 * queries: Qt's answer is the expectation. A QListView then searches the model by typed letters,
 * which is how match() is reached in use.
 */
#include "gui/catalogue/TitleListModel.h"

#include <QListView>
#include <QStringListModel>
#include <QTest>

using namespace melodrix;

// Typing in a title list jumps through the model's match(), which compares the titles'
// bytes; it must find exactly what Qt's own match() finds on the same titles as strings.
class TitleListModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void prefixMatchFindsWhatQtFinds()
    {
        TitleListModel model;
        model.setTitles(TitleList(QStringList { QStringLiteral("Love Story"), QStringLiteral("glove"),
            QStringLiteral("love me"), QStringLiteral("LOVER"), QStringLiteral("Émilie"), QStringLiteral("émile"),
            QStringLiteral("Ärger"), QStringLiteral("straße"), QStringLiteral("Straight"), QStringLiteral("사랑"),
            QString::fromUtf8("\xF0\x9F\x98\x80 smile"), QStringLiteral("Lo"), QStringLiteral("L") }));
        // The titles are read back from the model instead of reusing the list above, so row
        // numbers mean the same title in both models whatever order the model keeps.
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown.append(model.title(row));
        const QStringListModel strings(shown);

        const QStringList queries { QStringLiteral("lo"), QStringLiteral("LOVE"), QStringLiteral("é"),
            QStringLiteral("É"), QStringLiteral("em"), QStringLiteral("str"), QString(), QStringLiteral("사"),
            QString::fromUtf8("\xF0\x9F\x98\x80"), QStringLiteral("STRASSE"), QStringLiteral("straß"),
            QStringLiteral("lov"), QStringLiteral("x") };
        // With MatchWrap the search goes on from the last row to row 0; the second and fourth
        // kinds leave it out and must stop at the end.
        const Qt::MatchFlags kinds[] = { Qt::MatchStartsWith | Qt::MatchWrap, Qt::MatchStartsWith,
            Qt::MatchContains | Qt::MatchWrap, Qt::MatchStartsWith | Qt::MatchCaseSensitive };
        for (const QString& query : queries) {
            for (const Qt::MatchFlags flags : kinds) {
                // 13 queries, 4 kinds, 3 start rows and 3 limits give 468 comparisons. A limit of
                // -1 asks for all matches.
                for (const int start : { 0, 3, model.rowCount() - 1 }) {
                    for (const int hits : { 1, 2, -1 }) {
                        QList<int> ours;
                        for (const QModelIndex& i :
                            model.match(model.index(start), Qt::DisplayRole, query, hits, flags))
                            ours.append(i.row());
                        QList<int> qts;
                        for (const QModelIndex& i :
                            strings.match(strings.index(start), Qt::DisplayRole, query, hits, flags))
                            qts.append(i.row());
                        if (ours != qts)
                            QFAIL(qPrintable(QStringLiteral("\"%1\" from row %2, %3 hits, flags %4: %5 against %6")
                                                 .arg(query)
                                                 .arg(start)
                                                 .arg(hits)
                                                 .arg(flags.toInt())
                                                 .arg(QTest::toString(ours), QTest::toString(qts))));
                    }
                }
            }
        }

        // The view's own search by typed letters lands on the same title.
        QListView view;
        view.setModel(&model);
        view.setCurrentIndex(model.index(0));
        // Two titles begin with these letters, "Straight" and "straße", so the result also depends
        // on which comes first after row 0.
        view.keyboardSearch(QStringLiteral("st"));
        QCOMPARE(model.title(view.currentIndex().row()), QStringLiteral("Straight"));
    }
};

QTEST_MAIN(TitleListModelTest)
#include "TitleListModelTest.moc"
