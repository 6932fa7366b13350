/*
 * Tests the two list pages of the main window, the program list and the contributor list, along
 * with the grid model and the star painter beneath them. The first two tests use the model and the
 * delegate alone; the others open a whole window, click their way to a page and compare the grid,
 * the detail panel and the addresses passed to the desktop. Activation matters throughout: the
 * program list is filled when its page is activated and rebuilt when another main window hands the
 * focus back, whereas the contributor list is loaded once and kept.
 */
#include "gui/common/ClickLabel.h"
#include "gui/common/Dialogs.h"
#include "gui/online/ContributorPage.h"
#include "gui/online/MorePage.h"
#include "gui/online/StarRatingDelegate.h"
#include "gui/online/TextGridModel.h"
#include "gui/shell/TMyLibFrm.h"
#include "support/Controls.h"
#include "support/DialogDriver.h"
#include "support/GuiFixture.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>

using namespace melodrix;
using namespace melodrix::test;

namespace {

// Reads the fields in the model's present row order, so the result shows the effect of the last
// sort.
QStringList column(const TextGridModel& model, int c)
{
    QStringList fields;
    for (int r = 0; r < model.rowCount(); ++r)
        fields << model.field(r, c);
    return fields;
}

// Clicks the row of the grid whose first field is `name`, with the given keys held.
void clickRow(QTableView* grid, const QString& name, Qt::KeyboardModifiers keys = {})
{
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        const QModelIndex index = grid->model()->index(r, 0);
        if (index.data().toString() == name) {
            // visualRect() is relative to the visible part of the grid, so a row further down must
            // be scrolled into view or the click would land outside the viewport.
            grid->scrollTo(index);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, keys, grid->visualRect(index).center());
            return;
        }
    }
    // Ends the whole test program, since a misspelt name would otherwise go on as a click that
    // never happened.
    qFatal("no row %s", qPrintable(name));
}

// Asks whether the widget itself was hidden, whatever the state of its parents. isVisible() would
// also be false when just the page around it is not showing.
bool shown(QWidget* w)
{
    return !w->isHidden();
}

} // namespace

class MorePagesTest : public QObject {
    Q_OBJECT

    struct Window : TestWindow {

        // Shows the window and waits until it is active, because the program list depends on
        // activation. A failed wait only warns; the checks of the test then decide. The reference
        // is valid as long as this Window object lives.
        TMyLibFrm& open()
        {
            openWindow();
            w->activateWindow();
            if (!QTest::qWaitForWindowActive(w.get()))
                qWarning("window not active");
            return *w;
        }
    };

private Q_SLOTS:
    void init()
    {
        Dialogs::setTestMode(true);
        presetSetting(QStringLiteral("Support/10"), QStringLiteral("0"));
    }

    void gridModelSortsByEachColumnsRule()
    {
        TextGridModel model({ { "Name", TextGridModel::Order::AsciiCaseless },
            { "Code", TextGridModel::Order::CharacterCodes }, { "Stars", TextGridModel::Order::Number } });
        // Watches the model during all the changes below and reports inconsistent signals or
        // indexes as test failures.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The last two rows are uneven on purpose: "Gamma" is filled up with empty fields to
        // three, and "extra" is dropped because there is no fourth column.
        model.setRows({ { "beta", "b", "10" }, { "Alpha", "B", "9" }, { "alpha", "a", "-1" }, { "Gamma" },
            { "x", "y", "z", "extra" } });
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.row(3), QStringList({ "Gamma", "", "" }));
        QCOMPARE(model.row(4).size(), 3);

        model.sort(0, Qt::AscendingOrder);
        QCOMPARE(column(model, 0), QStringList({ "Alpha", "alpha", "beta", "Gamma", "x" })); // stable among equals
        model.sort(1, Qt::AscendingOrder);
        // By character code the empty text comes first, then "B" (66), "a" (97), "b" (98) and "y"
        // (121), so a capital precedes every small letter.
        QCOMPARE(column(model, 1), QStringList({ "", "B", "a", "b", "y" }));
        model.sort(2, Qt::DescendingOrder);
        // The empty field and "z" both count as 0 and keep the order of the previous sort, so
        // equal rows stay put in descending order too.
        QCOMPARE(column(model, 2), QStringList({ "10", "9", "", "z", "-1" })); // no number counts as 0
        model.removeRowAt(0);
        QCOMPARE(model.rowCount(), 4);
    }

    void starsStandForTheRating()
    {
        // Ratings are held within 0 to 5, so "7" gives 5 and "-1" gives 0. Text that is no number
        // gives 0 as well.
        const std::pair<const char*, int> cases[]
            = { { "0", 0 }, { "3", 3 }, { "5", 5 }, { "7", 5 }, { "-1", 0 }, { "x", 0 }, { "", 0 } };
        for (const auto& [field, stars] : cases)
            QCOMPARE(StarRatingDelegate::starsOf(QString::fromLatin1(field)), stars);

        // Painted: more filled stars, more gold.
        TextGridModel model({ { "Rating", TextGridModel::Order::Number } });
        model.setRows({ { "5" }, { "2" }, { "0" } });
        QTableView view;
        view.setModel(&model);
        // A view does not take ownership of its delegate, so the view is passed as parent to have
        // it deleted.
        view.setItemDelegateForColumn(0, new StarRatingDelegate(&view));
        view.setColumnWidth(0, 120);
        view.resize(200, 150);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QImage image = view.viewport()->grab().toImage();
        // Counts the gold pixels in the cell of a row. Comparing counts avoids depending on the
        // exact shape of the stars.
        auto gold = [&](int row) {
            const QRect cell = view.visualRect(model.index(row, 0));
            int count = 0;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x) {
                    // Cell positions are in logical pixels, but the grabbed image has device
                    // pixels. At a scale factor of 2 the image is twice as wide, so x = 10 reads
                    // column 20.
                    const QColor c = image.pixelColor(x * image.width() / view.viewport()->width(),
                        y * image.height() / view.viewport()->height());
                    // The ranges leave room for the blended edges of a star, and each match adds
                    // 1.
                    count += c.red() > 230 && c.green() > 160 && c.green() < 210 && c.blue() < 80;
                }
            return count;
        };
        QVERIFY(gold(0) > gold(1));
        QVERIFY(gold(1) > gold(2));
        QCOMPARE(gold(2), 0);
    }

    void moreListIsBuiltOnActivationWithoutTheProgramItself()
    {
        Window f;
        TMyLibFrm& w = f.open();
        QTest::mouseClick(child<QWidget>(&w, "sbMore"), Qt::LeftButton);
        auto* grid = child<QTableView>(&w, "nxMore");
        const TextGridModel& model = *static_cast<TextGridModel*>(grid->model());
        // Each line of the built-in text becomes a row, except the one for this program. The check
        // retries because the list is filled by activation and may come after the click.
        QTRY_COMPARE(model.rowCount(), MorePage::builtInText().count(u'\n') - 1);
        QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(!column(model, 0).contains(QStringLiteral("Melodrix")));
        QStringList versions = column(model, 1);
        QStringList newestFirst = versions;
        // Versions are compared as text. With the year first and a two-digit month, as in 2016.06
        // and 2015.11, that is also the order in time.
        std::sort(newestFirst.begin(), newestFirst.end(), std::greater<>());
        QCOMPARE(versions, newestFirst);
        QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(), 1);

        const QStringList headers
            = { "Program Name", "Version", "Description", "Rating", "Download Link", "ID", "Share Link" };
        for (int c = 0; c < 7; ++c) {
            QCOMPARE(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), headers[c]);
            // Columns 0 to 3 are shown; the links and the ID in columns 4 to 6 stay in the model
            // without being displayed.
            QCOMPARE(grid->isColumnHidden(c), c >= 4);
        }
        QVERIFY(qobject_cast<StarRatingDelegate*>(grid->itemDelegateForColumn(3)));
        QVERIFY(!grid->selectionModel()->hasSelection());
        for (const char* name : { "imgPIcon", "lblPName", "lblPDetails", "msDownload", "chkShare" })
            QVERIFY(!shown(child<QWidget>(&w, name)));

        // The program's own row goes only when the name matches exactly.
        MorePage* page = w.findChild<MorePage*>();
        // The small first letter does not match the program's row, so nothing is left out and the
        // count is one higher than before.
        page->rebuild(QStringLiteral("melodrix"));
        QCOMPARE(model.rowCount(), MorePage::builtInText().count(u'\n'));
        page->rebuild(QStringLiteral("Melodrix"));
        QCOMPARE(model.rowCount(), MorePage::builtInText().count(u'\n') - 1);
    }

    void detailsFollowTheSelectionAndDownloadPicksTheLink()
    {
        Window f;
        TMyLibFrm& w = f.open();
        QTest::mouseClick(child<QWidget>(&w, "sbMore"), Qt::LeftButton);
        auto* grid = child<QTableView>(&w, "nxMore");
        QTRY_VERIFY(grid->model()->rowCount() > 0);
        auto* share = child<QCheckBox>(&w, "chkShare");
        auto* icon = child<QLabel>(&w, "imgPIcon");
        auto download = [&] { QTest::mouseClick(child<QWidget>(&w, "msDownload"), Qt::LeftButton); };

        // No share link: the box is hidden and the download link is opened, ticked or not.
        clickRow(grid, QStringLiteral("FolderMate"));
        QCOMPARE(child<QLabel>(&w, "lblPName")->text(), QStringLiteral("FolderMate 2015.11"));
        QCOMPARE(child<QLabel>(&w, "lblPDetails")->text(),
            QStringLiteral("Tidy up folders: finds duplicate files and empty folders"));
        QVERIFY(shown(icon) && !icon->pixmap().isNull());
        QVERIFY(shown(child<QWidget>(&w, "msDownload")));
        QVERIFY(!shown(share));
        // The box is ticked although hidden, so the tick alone must not decide: without a share
        // link the download link is used.
        QVERIFY(share->isChecked());
        download();
        // The desktop keeps all the addresses opened so far, so the latest one is the result of
        // this click.
        QCOMPARE(f.p.desktop.urls.last(), QStringLiteral("http://www.zentaro.example.com/foldermate/download"));
        QCOMPARE(child<QWidget>(&w, "msDownload")->toolTip(), QStringLiteral("Click here to \"Download\""));

        // With a share link: ticked opens it, "Share :(" opens the download link.
        clickRow(grid, QStringLiteral("Notekeep"));
        QVERIFY(shown(share));
        QCOMPARE(share->text(), QStringLiteral("Share :)"));
        download();
        QCOMPARE(f.p.desktop.urls.last(), QStringLiteral("http://share.zentaro.example.net/notekeep"));
        // Each click flips both the tick and the face in the text, and the next download must
        // follow the new state.
        QTest::mouseClick(share, Qt::LeftButton);
        QCOMPARE(share->text(), QStringLiteral("Share :("));
        download();
        QCOMPARE(f.p.desktop.urls.last(), QStringLiteral("http://www.zentaro.example.com/notekeep/download"));
        QTest::mouseClick(share, Qt::LeftButton);
        QCOMPARE(share->text(), QStringLiteral("Share :)"));

        // An ampersand shows as one.
        clickRow(grid, QStringLiteral("Chord & Scale Finder"));
        QCOMPARE(child<QLabel>(&w, "lblPName")->text(), QStringLiteral("Chord & Scale Finder 2016.06"));

        // Ctrl-clicking the only selected row leaves nothing selected: the panel hides and
        // the download does nothing.
        clickRow(grid, QStringLiteral("Chord & Scale Finder"), Qt::ControlModifier);
        QVERIFY(!grid->selectionModel()->hasSelection());
        QVERIFY(!shown(child<QWidget>(&w, "lblPName")));
        const int opened = f.p.desktop.urls.size();
        // Called directly, because the button is hidden with the panel and offers the mouse
        // nothing to click. Without a selected row the handler must not open the previous
        // program's link.
        w.findChild<MorePage*>()->msDownloadClick();
        QCOMPARE(f.p.desktop.urls.size(), opened);
    }

    void moreListIsRebuiltOnlyWhenAnotherMainWindowHandsBackTheFocus()
    {
        Window f;
        TMyLibFrm& w = f.open();
        QTest::mouseClick(child<QWidget>(&w, "sbMore"), Qt::LeftButton);
        auto* grid = child<QTableView>(&w, "nxMore");
        QTRY_VERIFY(grid->model()->rowCount() > 0);
        const auto& model = *static_cast<TextGridModel*>(grid->model());

        // Header clicks are received by the header's viewport. The point lies 20 pixels into the
        // first column, at half the header's height, away from the edge where a drag would resize
        // the column.
        QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
            QPoint(grid->columnViewportPosition(0) + 20, grid->horizontalHeader()->height() / 2));
        // Sorting by name gives an order that differs from the newest-first order of a fresh list,
        // so it serves as the mark for telling whether the list was rebuilt.
        QStringList byName = column(model, 0);
        QCOMPARE(byName.first(), QStringLiteral("Chord & Scale Finder"));
        clickRow(grid, QStringLiteral("SafeNote"));

        // A dialog coming and going changes nothing.
        {
            // The driver is set up before the click that opens the dialog, and its count proves
            // that a dialog really appeared.
            DialogDriver driver;
            QTest::mouseClick(child<QWidget>(&w, "btnAbout"), Qt::LeftButton);
            QCOMPARE(driver.runs, 1);
        }
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(column(model, 0), byName);
        QCOMPARE(model.field(grid->selectionModel()->selectedRows().value(0).row(), 0), QStringLiteral("SafeNote"));

        // Another main window handing the focus back rebuilds the list.
        TMyLibFrm second(f.p.platform, f.folder.paths());
        second.show();
        second.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&second));
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTRY_VERIFY(column(model, 0) != byName);
        QStringList versions = column(model, 1);
        // The rebuild drops the user's sorting by name and returns to the newest version first.
        QVERIFY(std::is_sorted(versions.begin(), versions.end(), std::greater<>()));
        QVERIFY(!grid->selectionModel()->hasSelection());
        // The panel keeps the last program until the grid reports a new selection.
        QCOMPARE(child<QLabel>(&w, "lblPName")->text(), QStringLiteral("SafeNote 2016.02"));
    }

    void contributorListLoadsOnceAndFollowsTheSelection()
    {
        Window f;
        TMyLibFrm& w = f.open();
        QTest::mouseClick(child<QWidget>(&w, "spdSU"), Qt::LeftButton);
        QTest::mouseClick(child<QWidget>(&w, "sBitBtn3"), Qt::LeftButton);
        auto* grid = child<QTableView>(&w, "nxContributor");
        QCOMPARE(w.pages()->currentWidget()->objectName(), QStringLiteral("shtContrib"));
        const auto& model = *static_cast<TextGridModel*>(grid->model());
        QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Every line becomes a row here, while the program list leaves one out.
        QCOMPARE(model.rowCount(), ContributorPage::builtInText().count(u'\n'));
        QCOMPARE(model.field(0, 0), QStringLiteral("Jane Example"));
        QVERIFY(grid->isColumnHidden(5));
        for (int c = 0; c < 5; ++c)
            QVERIFY(!grid->isColumnHidden(c));

        auto* name = child<QLabel>(&w, "lblCName");
        auto* contribution = child<QPlainTextEdit>(&w, "mContribution");
        const char* buttons[] = { "cHome", "cFB", "cTwitter", "cGPlus" };
        // Before the first selection the name is a dash and the four link buttons are disabled.
        QCOMPARE(name->text(), QStringLiteral("-"));
        for (const char* b : buttons)
            QVERIFY(!child<QWidget>(&w, b)->isEnabled());

        clickRow(grid, QStringLiteral("Budi Contoh"));
        QCOMPARE(name->text(), QStringLiteral("Budi Contoh"));
        QVERIFY(contribution->toPlainText().contains(QChar(0x20AC))); // the euro sign survives
        for (const char* b : buttons)
            QVERIFY(child<QWidget>(&w, b)->isEnabled());
        QTest::mouseClick(child<QWidget>(&w, "cGPlus"), Qt::LeftButton);
        QTest::mouseClick(child<QWidget>(&w, "cHome"), Qt::LeftButton);
        // The addresses appear in the order of the clicks, which shows that each button opens its
        // own link.
        QCOMPARE(f.p.desktop.urls, QStringList({ "https://plus.example.com/+BudiContoh", "http://budi.example.net" }));

        clickRow(grid, QStringLiteral("Lee Placeholder"));
        // This contributor has no links, so the buttons enabled for the previous row must be
        // disabled again.
        for (const char* b : buttons)
            QVERIFY(!child<QWidget>(&w, b)->isEnabled());
        QCOMPARE(contribution->toPlainText(), QStringLiteral("Japanese and Korean title lists, 2016"));

        // Leaving and coming back keeps the list and its selection.
        QSignalSpy resets(grid->model(), &QAbstractItemModel::modelReset);
        QTest::mouseClick(child<QWidget>(&w, "BitBtn9"), Qt::LeftButton);
        QCOMPARE(w.pages()->currentWidget()->objectName(), QStringLiteral("shtSU"));
        QTest::mouseClick(child<QWidget>(&w, "sBitBtn3"), Qt::LeftButton);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(name->text(), QStringLiteral("Lee Placeholder"));

        // Ctrl-clicking the only selected contributor empties the panel.
        clickRow(grid, QStringLiteral("Lee Placeholder"), Qt::ControlModifier);
        // Clearing the selection empties the name; it does not bring back the initial dash.
        QVERIFY(name->text().isEmpty());
        QVERIFY(contribution->toPlainText().isEmpty());
        for (const char* b : buttons)
            QVERIFY(!child<QWidget>(&w, b)->isEnabled());
    }
};

MELODRIX_GUI_TEST_MAIN(MorePagesTest)
#include "MorePagesTest.moc"
