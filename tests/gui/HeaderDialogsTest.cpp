/*
 * Drives the donation and About dialogs through real widgets and checks what they show, which
 * addresses they open and what they leave in the settings. A dialog opened by the main window is
 * handled by a callback registered beforehand, which runs while the dialog is up; other tests
 * build the donation dialog directly and call it themselves. Opened addresses are collected in the
 * test platform's desktop object and message or input boxes are recorded by Dialogs, so both are
 * inspected afterwards. The tests share one per-user settings store, which is why the prompt's
 * stored value is reset before each run.
 */
#include "gui/common/Dialogs.h"
#include "gui/dialogs/TfrmDonate.h"
#include "gui/dialogs/TfrmMelodrixAbout.h"
#include "gui/shell/TMyLibFrm.h"
#include "platform/AppSettings.h"
#include "support/Controls.h"
#include "support/DialogDriver.h"
#include "support/Fixtures.h"
#include "support/GuiFixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QSettings>
#include <QTabWidget>

using namespace melodrix;
using namespace melodrix::test;

namespace {

// Returning by value works although QSettings cannot be copied, because the object is constructed
// directly in the caller. Each call opens the store afresh, with an organization name and no
// application name.
QSettings store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zentaro"));
}

// A missing key gives an invalid QVariant, whose toString() is empty, so a comparison with "0" or
// "1" fails for it.
QVariant stored(const QString& key)
{
    return store().value(key);
}

// QSettings::remove() also drops the keys below the given one, so a group name clears the whole
// group. The temporary is destroyed at the end of the statement, which writes the removal out.
void forget(const QString& key)
{
    store().remove(key);
}

} // namespace

class HeaderDialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row. Storing "0"
    // keeps the start-up prompt from appearing in tests that merely need a main window.
    void init()
    {
        Dialogs::setTestMode(true);
        presetSetting(QStringLiteral("Support/10"), QStringLiteral("0"));
        forget(QStringLiteral("Config"));
    }

    // The prompt comes for a missing value, an empty one and "1"; any other text, such as "2" or
    // "yes", counts as a refusal.
    void startUpPromptFollowsTheStoredChoice_data()
    {
        QTest::addColumn<QVariant>("choice"); // invalid: no value at all
        QTest::addColumn<bool>("prompt");
        QTest::newRow("missing") << QVariant() << true;
        // A QVariant holding an empty QString is still valid, so this row stores an empty value,
        // whereas the "missing" row removes the key.
        QTest::newRow("empty") << QVariant(QString()) << true;
        QTest::newRow("1") << QVariant(QStringLiteral("1")) << true;
        QTest::newRow("0") << QVariant(QStringLiteral("0")) << false;
        QTest::newRow("2") << QVariant(QStringLiteral("2")) << false;
        QTest::newRow("yes") << QVariant(QStringLiteral("yes")) << false;
    }

    void startUpPromptFollowsTheStoredChoice()
    {
        QFETCH(QVariant, choice);
        QFETCH(bool, prompt);
        if (choice.isValid())
            presetSetting(QStringLiteral("Support/10"), choice.toString());
        else
            forget(QStringLiteral("Support/10"));

        // Both flags start at the value that fails the checks below, so they pass only if the
        // callback really ran and set them.
        bool windowVisibleDuringPrompt = true;
        bool ticked = false;
        // The driver has to exist before the window, since the prompt runs inside the window's
        // constructor.
        DialogDriver driver([&](QDialog* d) {
            windowVisibleDuringPrompt = d->parentWidget()->isVisible();
            ticked = child<QCheckBox>(d, "chkShow")->isChecked();
        });
        TestPlatform p;
        ProgramFolder folder;
        TMyLibFrm w(p.platform, folder.paths());
        QCOMPARE(driver.runs, prompt ? 1 : 0);
        if (prompt) {
            QVERIFY(!windowVisibleDuringPrompt);
            QVERIFY(ticked);
            // Closing it unchanged keeps it coming at every start.
            QCOMPARE(stored(QStringLiteral("Support/10")).toString(), QStringLiteral("1"));
        }
    }

    // Opens the dialog three times from one window, each time starting from what is stored: "1"
    // shows a ticked box and ends as "0", "0" shows a cleared box and ends as "1", and "2" shows a
    // cleared box and ends as "0".
    void donationDialogShowsItsTextsAndStoresTheChoice()
    {
        TestPlatform p;
        ProgramFolder folder;
        TMyLibFrm w(p.platform, folder.paths());
        w.show();

        // Set only after the window is built, so that the constructor saw the "0" from init() and
        // did not prompt.
        presetSetting(QStringLiteral("Support/10"), QStringLiteral("1"));
        // A failing QCOMPARE or QVERIFY in here returns from the lambda alone: the failure is
        // recorded, the remaining steps of the body are skipped and the test function carries on.
        DialogDriver driver([&](QDialog* d) {
            QCOMPARE(d->objectName(), QStringLiteral("frmDonate"));
            QCOMPARE(d->windowTitle(), QStringLiteral("Support \"Melodrix\""));
            QCOMPARE(child<QLabel>(d, "Label4")->text(),
                QStringLiteral("Your support & contributions are greatly appreciated!"));
            QCOMPARE(child<QLabel>(d, "Label2")->text(), QStringLiteral("Thanks!"));
            QVERIFY(child<QLabel>(d, "Label11")->text().contains(QStringLiteral("Melodrix")));
            QCOMPARE(child<QAbstractButton>(d, "chkShow")->text(),
                QStringLiteral("Show this dialog when \"Melodrix\" starts"));
            QCOMPARE(child<QAbstractButton>(d, "Button2")->text(), QStringLiteral("Donate"));
            QVERIFY(child<QWidget>(d, "Button2")->hasFocus());
            QVERIFY(child<QCheckBox>(d, "chkShow")->isChecked());
            // Cleared and closed through the close box, not the button.
            child<QCheckBox>(d, "chkShow")->setChecked(false);
            d->close();
        });
        // The dialog runs within this click, so the run count and the stored value can be checked
        // on the next lines without waiting.
        QTest::mouseClick(child<QWidget>(&w, "btnDonate"), Qt::LeftButton);
        QCOMPARE(driver.runs, 1);
        QCOMPARE(stored(QStringLiteral("Support/10")).toString(), QStringLiteral("0"));

        // Opened again from the header, the box is cleared; ticking it and pressing Close stores "1".
        driver.setBody([&](QDialog* d) {
            QVERIFY(!child<QCheckBox>(d, "chkShow")->isChecked());
            QTest::mouseClick(child<QCheckBox>(d, "chkShow"), Qt::LeftButton);
            clickOn(d, "Button1");
            QVERIFY(!d->isVisible());
        });
        QTest::mouseClick(child<QWidget>(&w, "btnDonate"), Qt::LeftButton);
        QCOMPARE(stored(QStringLiteral("Support/10")).toString(), QStringLiteral("1"));
        QVERIFY(w.findChildren<TfrmDonate*>().isEmpty()); // destroyed once closed

        // Another stored value counts as "0" and is replaced when the dialog closes.
        presetSetting(QStringLiteral("Support/10"), QStringLiteral("2"));
        // This body changes nothing, so the "0" found afterwards comes from closing the dialog
        // with its box cleared.
        driver.setBody([&](QDialog* d) { QVERIFY(!child<QCheckBox>(d, "chkShow")->isChecked()); });
        QTest::mouseClick(child<QWidget>(&w, "btnDonate"), Qt::LeftButton);
        QCOMPARE(stored(QStringLiteral("Support/10")).toString(), QStringLiteral("0"));
    }

    void donationDialogLinksOpenAndKeepItOpen()
    {
        TestPlatform p;
        // Stored before the dialog is built, so that the address box further down can be told
        // apart from one offering the default address.
        presetSetting(AppSettings::keyName(AppSettings::BitcoinAddress),
            QStringLiteral("1OverrideAddressOverrideAddress123"));
        TfrmDonate d(p.platform);
        d.setHelpKeyword(QStringLiteral("Melodrix"));
        d.setTag(10);
        d.show();
        // The order fixes the indexes used below: FB28 gives urls[0], Image2 urls[1], Image3
        // urls[2], Label3 urls[3] and Button2 urls[4].
        for (const char* name : { "FB28", "Image2", "Image3", "Label3", "Button2" })
            clickOn(&d, name);
        QVERIFY(d.isVisible());
        QCOMPARE(p.desktop.urls.size(), 5);
        // The shared address travels as a query value, so its "://" must arrive encoded as
        // %3A%2F%2F; likewise the spaces of the title become %20.
        QVERIFY(p.desktop.urls[1].contains(QStringLiteral("/sharer.php?u=http%3A%2F%2F")));
        QVERIFY(p.desktop.urls[1].endsWith(QStringLiteral("&t=Download%20FREE%20Software")));
        QVERIFY(
            p.desktop.urls[2].contains(QStringLiteral("/home?status=Download%20FREE%20Software%20at%20http%3A%2F%2F")));
        QVERIFY(p.desktop.urls[3].contains(AppSettings::defaultValue(AppSettings::BitcoinWalletReferral)));
        for (const QString& url : p.desktop.urls)
            QVERIFY2(url.startsWith(QStringLiteral("http")), qPrintable(url));

        // The address box offers the Bitcoin address from the settings; its answer is not used.
        Dialogs::setNextText(QStringLiteral("edited"));
        clickOn(&d, "Image4");
        // Exactly one box must have been recorded, and its preset must be the stored address
        // rather than the "edited" answer.
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("Support Us"));
        QCOMPARE(shown[0].text,
            QStringLiteral("If you want to Support Our Software Development, you can Send a Donation to "
                           "Our BitCoin Address\n\nThanks!"));
        QCOMPARE(shown[0].preset, QStringLiteral("1OverrideAddressOverrideAddress123"));
        QVERIFY(d.isVisible());
        d.close();
    }

    void donationDialogShowsAmpersandsAndTagZeroStoresNothing()
    {
        TestPlatform p;
        // Tag 0 maps to the key "Support/00". With "0" there the box starts cleared, so ticking it
        // would show up as "1" if closing wrote anything.
        presetSetting(QStringLiteral("Support/00"), QStringLiteral("0"));
        TfrmDonate d(p.platform);
        d.setHelpKeyword(QStringLiteral("A&B"));
        d.setTag(0);
        d.show();
        // Window titles do not treat "&" as a shortcut mark, so the keyword appears here
        // undoubled, unlike in the check box text.
        QCOMPARE(d.windowTitle(), QStringLiteral("Support \"A&B\""));
        QVERIFY(child<QLabel>(&d, "Label11")->text().contains(QStringLiteral("A&B")));
        // A check box shows "&&" as one ampersand.
        QCOMPARE(child<QCheckBox>(&d, "chkShow")->text(), QStringLiteral("Show this dialog when \"A&&B\" starts"));
        QVERIFY(!child<QCheckBox>(&d, "chkShow")->isChecked()); // follows the value named 00
        child<QCheckBox>(&d, "chkShow")->setChecked(true);
        d.close();
        QCOMPARE(stored(QStringLiteral("Support/00")).toString(), QStringLiteral("0"));
        // The tag is padded to two digits: 7 gives "07", while 10 stays "10".
        QCOMPARE(TfrmDonate::choiceKey(7), QStringLiteral("Support/07"));
    }

    void donationDialogClosesWhenTheChoiceCannotBeStored()
    {
        // A folder where the settings file should be makes every write fail, also as root.
        const QString file = store().fileName();
        // A folder cannot be created where a file of that name exists, so the file goes first. The
        // result is ignored because there may be no file yet.
        QFile::remove(file);
        QVERIFY(QDir().mkpath(file));

        TestPlatform p;
        TfrmDonate d(p.platform);
        d.setHelpKeyword(QStringLiteral("Melodrix"));
        d.setTag(10);
        d.show();
        // The failed write must not trap the user: the dialog closes anyway and reports the
        // failure in one critical message.
        clickOn(&d, "Button1");
        QVERIFY(!d.isVisible());
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].icon, QMessageBox::Critical);
        QVERIFY2(shown[0].text.startsWith(QStringLiteral("Your choice could not be saved")), qPrintable(shown[0].text));

        // Frees the settings file's place again, as the next init() works on this same store.
        QDir(file).removeRecursively();
    }

    void aboutBoxLinksOpenWhatTheyShow()
    {
        TestPlatform p;
        ProgramFolder folder;
        TMyLibFrm w(p.platform, folder.paths());
        w.show();
        DialogDriver driver([&](QDialog* d) {
            QCOMPARE(d->objectName(), QStringLiteral("frmMelodrixAbout"));
            QCOMPARE(d->windowTitle(), QStringLiteral("About"));
            QCOMPARE(child<QLabel>(d, "Label1")->text(), QStringLiteral("Melodrix"));
            QCOMPARE(child<QLabel>(d, "Label2")->text(), QStringLiteral("Last Updated : August 2016"));
            auto* tabs = child<QTabWidget>(d, "PageControl1");
            QCOMPARE(tabs->currentIndex(), 0);
            QCOMPARE(tabs->tabText(0), QStringLiteral("Developed By"));
            QCOMPARE(tabs->tabText(1), QStringLiteral("Special Thanks To"));

            // Ten links in all: these four labels and lnkThanks1 to lnkThanks6.
            QStringList names = { "Label12", "Label16", "Label3", "Label15" };
            for (int i = 1; i <= 6; ++i)
                names << QStringLiteral("lnkThanks%1").arg(i);
            QStringList shownTexts;
            for (const QString& name : names) {
                auto* link = child<QLabel>(d, qPrintable(name));
                // A label on a hidden tab cannot be clicked, so its page is brought up first. The
                // page is the label's grandparent, so moving a label to another nesting depth
                // breaks this line.
                tabs->setCurrentWidget(link->parentWidget()->parentWidget());
                shownTexts << link->text();
                QTest::mouseClick(link, Qt::LeftButton);
            }
            // Compares whole lists, so each label must open exactly the address it displays, once
            // and in click order.
            QCOMPARE(p.desktop.urls, shownTexts);
            for (const QString& text : shownTexts)
                QVERIFY(text.startsWith(QStringLiteral("http")));

            // Emptied so that the indexes below start again at 0: FB28, then Image3, then Image4.
            p.desktop.urls.clear();
            for (const char* name : { "FB28", "Image3", "Image4" })
                clickOn(d, name);
            QCOMPARE(p.desktop.urls.size(), 3);
            QVERIFY(p.desktop.urls[1].contains(QStringLiteral("/sharer.php?u=")));
            QVERIFY(p.desktop.urls[2].contains(QStringLiteral("/home?status=")));

            tabs->setCurrentIndex(0);
            Dialogs::setNextText(QStringLiteral("changed"));
            clickOn(d, "Image1");
            const auto shown = Dialogs::takeShown();
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].text,
                QStringLiteral("If you want to support our Software Development, you can send a Donation "
                               "to Our BitCoin Address\n\nThanks!"));
            // Expects the default, so the address override stored by the donation link test must
            // be gone by now.
            QCOMPARE(shown[0].preset, AppSettings::defaultValue(AppSettings::BitcoinAddress));

            // Esc leaves it open; Alt+C, the shortcut of "&Close", closes it.
            d->activateWindow();
            // Key shortcuts work only in the active window, so the key presses must wait for
            // activation.
            QVERIFY(QTest::qWaitForWindowActive(d));
            QTest::keyClick(d, Qt::Key_Escape);
            QVERIFY(d->isVisible());
            QTest::keyClick(d, Qt::Key_C, Qt::AltModifier);
            QTRY_VERIFY(!d->isVisible()); // a shortcut presses the button visibly first
        });
        QTest::mouseClick(child<QWidget>(&w, "btnAbout"), Qt::LeftButton);
        QCOMPARE(driver.runs, 1);
        QVERIFY(w.findChildren<TfrmMelodrixAbout*>().isEmpty());
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in this source
// file and not in a header.
MELODRIX_GUI_TEST_MAIN(HeaderDialogsTest)
#include "HeaderDialogsTest.moc"
