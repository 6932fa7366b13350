/*
 * Checks the support page inside a real main window by clicking its controls and comparing the
 * addresses collected in p.desktop.urls, the clipboard text and the boxes recorded by Dialogs. A
 * test first presets the settings it needs, then constructs Window, which opens the main window
 * and switches to the page, and only then clicks. Stored settings outlive a test, so init() clears
 * them before each one. The number box IntEdit is also tested on its own, without a window.
 */
#include "core/online/DonationLinks.h"
#include "gui/common/ClickLabel.h"
#include "gui/common/Dialogs.h"
#include "gui/online/IntEdit.h"
#include "gui/shell/TMyLibFrm.h"
#include "platform/AppSettings.h"
#include "support/Controls.h"
#include "support/GuiFixture.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>

#include <melodrix/BuildConfig.h>

using namespace melodrix;
using namespace melodrix::test;

class SupportPageTest : public QObject {
    Q_OBJECT

    struct Window : TestWindow {
        QWidget* page = nullptr;

        // openWindow() has to come first because find() searches below w. The click on the side
        // button makes the support page current, and only then does currentWidget() return it.
        Window()
        {
            openWindow();
            QTest::mouseClick(find<QWidget>("spdSU"), Qt::LeftButton);
            page = w->pages()->currentWidget();
        }
        template <class T> T* find(const char* name) const { return child<T>(w.get(), name); }
        void click(const char* name) const { clickOn(w.get(), name); }
        // Gives a null string when nothing has been opened, as last() must not be called on an
        // empty list.
        QString lastUrl() const { return p.desktop.urls.isEmpty() ? QString() : p.desktop.urls.last(); }
    };

    // Returns the built-in default and not the stored value, so it is the right expectation only
    // for a key that the test has not preset.
    static QString setting(AppSettings::Key key) { return AppSettings::defaultValue(key); }

private Q_SLOTS:
    void init()
    {
        Dialogs::setTestMode(true);
        presetSetting(QStringLiteral("Support/10"), QStringLiteral("0"));
        // Removing a group name also removes the keys beneath it, so one call drops whatever an
        // earlier test stored there. The temporary QSettings writes the change out when it is
        // destroyed.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zentaro"))
            .remove(QStringLiteral("Config"));
    }

    void pageShowsTheSevenWaysAndThePayeerTab()
    {
        Window f;
        QCOMPARE(f.page->objectName(), QStringLiteral("shtSU"));
        const std::pair<const char*, const char*> texts[] = {
            { "Label7", "HOW TO SUPPORT US?" },
            { "Label8", "1. Promote Our Software on \"Facebook\" or \"Twitter\"" },
            { "Label9", "2. Like Our Software on \"AlternativeTo\"" },
            { "Label10", "3. Review Our Software on your \"Blog or Website\"" },
            { "Label11", "4. Make a Donation" },
            { "Label12", "5. Subscribe to Our \"Facebook Fanpage\"" },
            { "Label13", "6. Share Our Software to Your Friends" },
            { "Label14", "7. Keep using Our Software" },
            { "Label25", "If you like Our Software & find it useful, Please consider" },
            { "Label26", "Making a Donation to \"Keep Our Software Development going\"" },
            { "Label19", "Don't have Bitcoin, Litecoin or Dogecoin Wallet? Click Here!" },
            { "Label23", "Donation Amount ($) :" },
            { "Label24", "Don't have CoinPayments Account? Click Here!" },
            { "Label15", "Don't have Payeer Account? Click Here!" },
            { "Label28", "Donation Amount ($) :" },
            { "Label29", "Don't have Skrill Account? Click Here!" },
        };
        for (const auto& [name, text] : texts)
            QCOMPARE(f.find<QLabel>(name)->text(), QString::fromUtf8(text));

        auto* tabs = f.find<QTabWidget>("PageControl2");
        const QStringList captions = { "Bitcoin, Litecoin, Dogecoin", "CoinPayments", "Payeer", "Skrill", "Other" };
        QCOMPARE(tabs->count(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(tabs->tabText(i), captions[i]);
            QVERIFY(!tabs->tabIcon(i).isNull());
        }
        QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("Payeer"));

        // Both amount boxes start at 5, the same amount that amountDonationsCarryTheBoxText()
        // expects in place of an unusable entry.
        for (const char* box : { "amCP", "amSkrill" }) {
            QCOMPARE(f.find<QLineEdit>(box)->text(), QStringLiteral("5"));
            QCOMPARE(f.find<QLineEdit>(box)->toolTip(),
                QStringLiteral("You may change this Value into \"Larger\" or \"Smaller\" amount"));
        }
        QCOMPARE(f.find<QAbstractButton>("sBitBtn3")->text(), QStringLiteral("Contributor List"));
        QVERIFY(f.find<QWidget>("btnDInfo")->toolTip().isEmpty());
        QVERIFY(!f.find<QWidget>("btnDInfo")->accessibleName().isEmpty());
    }

    void fixedLinksOpenTheirAddresses()
    {
        presetSetting(AppSettings::keyName(AppSettings::PayeerPartner), QStringLiteral("7654321"));
        Window f;
        const QString program = QString::fromLatin1(build::programUrl);
        const std::pair<const char*, QString> links[] = {
            { "Image1", QString::fromLatin1(build::facebookUrl) + "/sharer.php?u=http%3A%2F%2F" },
            { "Image4",
                QString::fromLatin1(build::twitterUrl)
                    + "/home?status=Download%20FREE%20Software%20at%20http%3A%2F%2F" },
            { "Image3", QString::fromLatin1(build::alternativeToUrl) + "/browse/search/?p=1&q=zentaro" },
            { "Image2", QString::fromLatin1(build::fanpageUrl) },
            { "Label19",
                QString::fromLatin1(build::cryptoWalletUrl) + "?r=" + setting(AppSettings::CryptoWalletReferral) },
            { "Label24",
                QString::fromLatin1(build::coinPaymentsUrl)
                    + "/index.php?ref=" + setting(AppSettings::CoinPaymentsId) },
            { "Label15", QString::fromLatin1(build::payeerUrl) + "/?partner=7654321" },
            { "Label29",
                QString::fromLatin1(build::skrillSignupUrl) + "/signup?rid=" + setting(AppSettings::SkrillReferral) },
        };
        for (const auto& [name, start] : links) {
            f.click(name);
            QVERIFY2(f.lastUrl().startsWith(start), qPrintable(f.lastUrl()));
        }
        // Together with the check after each click this shows that a click opens one address:
        // eight rows, eight addresses.
        QCOMPARE(f.p.desktop.urls.size(), int(std::size(links)));

        // The seven Payeer buttons, left to right (in reading order, where a narrow window
        // wraps them).
        f.p.desktop.urls.clear();
        // These two arrays and build::payeerDonateUrls share one index, and the object names do
        // not follow the amounts. For i = 3 the button sBitBtn1 must show $20 and open
        // payeerDonateUrls[3].
        const char* amounts[] = { "sBitBtn2", "don5", "don10", "sBitBtn1", "sBitBtn4", "sBitBtn5", "sBitBtn6" };
        const char* captions[] = { "$1", "$5", "$10", "$20", "$30", "$50", "$100" };
        QStringList expected;
        QPoint last(-1, -1);
        for (int i = 0; i < 7; ++i) {
            auto* b = f.find<QAbstractButton>(amounts[i]);
            QCOMPARE(b->text(), QString::fromLatin1(captions[i]));
            // A button counts as later when it is lower, or at the same height further right. The
            // first button of a wrapped row has a smaller x than the one before it but passes on
            // its larger y.
            QVERIFY(b->y() > last.y() || (b->y() == last.y() && b->x() > last.x()));
            last = b->pos();
            QTest::mouseClick(b, Qt::LeftButton);
            expected << QString::fromLatin1(build::payeerDonateUrls[i]);
        }
        QCOMPARE(f.p.desktop.urls, expected);
        // removeDuplicates() returns how many entries it dropped, so 0 means the seven addresses
        // all differ.
        QCOMPARE(f.p.desktop.urls.removeDuplicates(), 0);

        // The Payeer picture does nothing.
        f.click("Image5");
        QCOMPARE(f.p.desktop.urls.size(), 7);
    }

    // Each row names the picture to click, the box to fill, the text put in and the text expected
    // both in the box and in the address. A text that is no 32-bit integer, or is zero, becomes 5;
    // other integers go out exactly as written.
    void amountDonationsCarryTheBoxText_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sent");
        QTest::newRow("emptied") << "btnSkrill"
                                 << "amSkrill"
                                 << ""
                                 << "5";
        QTest::newRow("zero") << "imgCP"
                              << "amCP"
                              << "0"
                              << "5";
        QTest::newRow("negative") << "btnSkrill"
                                  << "amSkrill"
                                  << "-3"
                                  << "-3";
        // The text itself is sent, not the number read from it: +007 stays +007 and does not
        // become 7.
        QTest::newRow("leading zeros and sign") << "imgCP"
                                                << "amCP"
                                                << "+007"
                                                << "+007";
        // One more than 2147483647, the largest signed 32-bit value, which the last row shows is
        // still accepted.
        QTest::newRow("past 32 bits") << "btnSkrill"
                                      << "amSkrill"
                                      << "2147483648"
                                      << "5";
        QTest::newRow("pasted text") << "imgCP"
                                     << "amCP"
                                     << "12&x=1"
                                     << "5";
        QTest::newRow("largest") << "imgCP"
                                 << "amCP"
                                 << "2147483647"
                                 << "2147483647";
    }

    void amountDonationsCarryTheBoxText()
    {
        QFETCH(QString, picture);
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, sent);
        Window f;
        f.find<QLineEdit>(qPrintable(box))->setText(text); // as pasted: not filtered
        f.click(qPrintable(picture));
        QCOMPARE(f.find<QLineEdit>(qPrintable(box))->text(), sent);
        QCOMPARE(f.p.desktop.urls.size(), 1);
        // The address is the builder's (its form is DonationLinksTest's), with the box's amount.
        if (picture == u"btnSkrill") {
            QCOMPARE(f.lastUrl(),
                skrillDonationUrl(QString::fromLatin1(build::skrillPayUrl), setting(AppSettings::SkrillEmail), sent));
        } else {
            QCOMPARE(f.lastUrl(),
                coinPaymentsDonationUrl(QString::fromLatin1(build::coinPaymentsUrl),
                    setting(AppSettings::CoinPaymentsId), sent));
        }
    }

    void accountValuesFromTheSettingsAreEscaped()
    {
        // The characters +, &, = and # have meanings of their own in an address, so they must
        // arrive as %2B, %26, %3D and %23; the @ stays. The value is used twice, for pay_to_email
        // and at the start of status_url.
        presetSetting(AppSettings::keyName(AppSettings::SkrillEmail), QStringLiteral("me+x&y=1#z@mail.example.com"));
        presetSetting(AppSettings::keyName(AppSettings::PayeerPartner), QStringLiteral("12 34%"));
        Window f;
        f.click("btnSkrill");
        QVERIFY2(f.lastUrl().contains(
                     QStringLiteral("?pay_to_email=me%2Bx%26y%3D1%23z@mail.example.com&status_url=me%2Bx%26y")),
            qPrintable(f.lastUrl()));
        f.click("Label15");
        QCOMPARE(f.lastUrl(), QString::fromLatin1(build::payeerUrl) + "/?partner=12%2034%25");
        // Leaves no preset accounts in the store afterwards. A failed check returns from the
        // function before this point, and then init() clears them ahead of the next test.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zentaro"))
            .remove(QStringLiteral("Config"));
    }

    void amountBoxesTakeDigitsAndSignsOnly()
    {
        IntEdit box;
        box.show();
        // The letters, the blank and the dot are dropped while digits and signs are kept in any
        // position, so these nine keys leave 12+-3.
        QTest::keyClicks(&box, "1a2 +-x.3");
        QCOMPARE(box.text(), QStringLiteral("12+-3"));
        QTest::keyClick(&box, Qt::Key_Backspace);
        QTest::keyClick(&box, Qt::Key_Home);
        QTest::keyClick(&box, Qt::Key_Delete);
        QCOMPARE(box.text(), QStringLiteral("2+-"));
        // The key filter does not promise a number: 2+- can be typed but not read, and value() is
        // then 0.
        QCOMPARE(box.value(), 0);
        // -2147483648 is the smallest signed 32-bit value and is read; one below it no longer fits
        // and gives 0, as do an empty text and one with a blank inside.
        const std::pair<const char*, int> values[] = { { "42", 42 }, { "-42", -42 }, { "+0042", 42 }, { "", 0 },
            { "-2147483648", -2147483648 }, { "-2147483649", 0 }, { "4 2", 0 } };
        for (const auto& [text, value] : values) {
            box.setText(QString::fromLatin1(text));
            QCOMPARE(box.value(), value);
        }
        box.setValue(-7);
        QCOMPARE(box.text(), QStringLiteral("-7"));
    }

    void copyButtonsCopyTheWholeAddress()
    {
        presetSetting(AppSettings::keyName(AppSettings::LitecoinAddress),
            QStringLiteral("LOverrideAddressOverrideAddress123"));
        Window f;
        const std::tuple<const char*, const char*, QString, QChar> coins[] = {
            { "suBTC", "subBTC", setting(AppSettings::BitcoinAddress), u'1' },
            { "suLTC", "subLTC", QStringLiteral("LOverrideAddressOverrideAddress123"), u'L' },
            { "suDOGE", "subDOGE", setting(AppSettings::DogecoinAddress), u'D' },
        };
        for (const auto& [boxName, buttonName, address, first] : coins) {
            auto* box = f.find<QLineEdit>(boxName);
            QCOMPARE(box->text(), address);
            QCOMPARE(box->text().size(), 34);
            QCOMPARE(box->text().front(), first);
            QVERIFY(box->isReadOnly());
            // Selects characters 3 to 7 first, so a button that copied only the selection would
            // fail.
            box->setSelection(3, 5);
            f.click(buttonName);
            QCOMPARE(QGuiApplication::clipboard()->text(), address);
        }
        // The boxes select nothing when they take the focus.
        auto* btc = f.find<QLineEdit>("suBTC");
        // Clears the selection made in the loop. The focus then goes to another box and back with
        // the Tab reason, for which a plain QLineEdit would select its whole text.
        btc->deselect();
        f.find<QWidget>("suLTC")->setFocus(Qt::TabFocusReason);
        btc->setFocus(Qt::TabFocusReason);
        QVERIFY(!btc->hasSelectedText());
    }

    void informationAndPhoneBoxes()
    {
        Window f;
        // Supplies a text for the next input box. What is checked below is the preset that the box
        // offered, which is the default phone number and not this text.
        Dialogs::setNextText(QStringLiteral("edited"));
        f.click("Image7");
        f.click("btnDInfo");
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].title, QStringLiteral("Support Us"));
        QCOMPARE(shown[0].text,
            QStringLiteral("If you live in \"Indonesia\" and want to support our Software Development.\n\n"
                           "You can send a Donation to Our \"Tri\" Modem Number :"));
        QCOMPARE(shown[0].preset, setting(AppSettings::DonationPhone));
        QCOMPARE(shown[0].preset.size(), 12);
        QCOMPARE(shown[1].icon, QMessageBox::Information);
        QCOMPARE(shown[1].text,
            QStringLiteral(
                "Your Donation will be used to :\n\n1. Keep our Software Development going\n\n2. Buy our own Domain & "
                "Web Hosting\n( Currently We still using Subdomain & Free Webhosting\nwhich can be Suspended anytime "
                ")\n\n3. Save our Company from Collapsed\n( Our funds was limited, and our Company will be "
                "Collapsed\nwhen We run out of Money, Sooner or Later )"));
        QVERIFY(f.p.desktop.urls.isEmpty());
    }

    void donationCaptionFollowsTheMouse()
    {
        Window f;
        auto* label = f.find<QLabel>("Label11");
        QTest::mouseMove(label, QPoint(10, 5));
        QTRY_COMPARE(label->text(), QStringLiteral("4. Make a Donation & \"Save us from Collapse\""));
        // The offscreen platform has no pointer to leave with; the window system's event stands in.
        QEvent leave(QEvent::Leave);
        // sendEvent() delivers at once, so a plain comparison follows; the mouse move above may
        // need the event loop, hence the retrying one there.
        QApplication::sendEvent(label, &leave);
        QCOMPARE(label->text(), QStringLiteral("4. Make a Donation"));
    }

    void buttonsLeadBetweenSupportAndContributorPages()
    {
        Window f;
        f.click("sBitBtn3");
        QCOMPARE(f.w->pages()->currentWidget()->objectName(), QStringLiteral("shtContrib"));
        QVERIFY(f.find<QAbstractButton>("spdSU")->isChecked());
        f.click("BitBtn9");
        QCOMPARE(f.w->pages()->currentWidget()->objectName(), QStringLiteral("shtSU"));
        QVERIFY(f.find<QAbstractButton>("spdSU")->isChecked());
        // From another page the side button stays where it was too.
        f.click("spdOLS");
        // Calls the slot directly because the support page with its button is not current now.
        // BitBtn9 leads to the support page from here too, and spdOLS, the side button clicked
        // last, stays checked.
        f.w->sBitBtn3Click();
        f.click("BitBtn9");
        QCOMPARE(f.w->pages()->currentWidget()->objectName(), QStringLiteral("shtSU"));
        QVERIFY(f.find<QAbstractButton>("spdOLS")->isChecked());
    }
};

// The class is defined in a .cpp file, so its moc output must be included after it; without that
// the program does not link.
MELODRIX_GUI_TEST_MAIN(SupportPageTest)
#include "SupportPageTest.moc"
