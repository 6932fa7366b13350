/*
 * Compares whole donation and sign-up links with literal strings, and checks how account values
 * and amounts reach them. The first test passes account values that come out unchanged, so it
 * fixes the parameter names, their order and the punctuation around them. The second passes values
 * full of URL punctuation and parses two of the links back to see that nothing is lost. The last
 * covers the rule for typed amounts by itself, since the link builders are handed their amounts
 * directly.
 */
#include "core/online/DonationLinks.h"

#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace melodrix;

namespace {

const QString email = QStringLiteral("donate@zentaro.example.com");
const QString merchant = QStringLiteral("0a1b2c3d4e5f60718293a4b5c6d7e8f9");
// A value that would split, cut or change the query if it went in unescaped.
const QString awkward = QString::fromUtf8("a&b=c #d+e 100% caf\u00e9");
// Letters and digits stay as they are; "é" takes two escapes, C3 and A9, because its UTF-8 form is
// two bytes.
const QString awkwardEncoded = QStringLiteral("a%26b%3Dc%20%23d%2Be%20100%25%20caf%C3%A9");

} // namespace

TEST(DonationLinks, PlainAccountValuesGiveTheProvidersAddresses)
{
    // The account value goes in twice, and its "@" stays unescaped. The amount keeps its sign and
    // leading zeros.
    EXPECT_EQ(skrillDonationUrl(QStringLiteral("https://pay.example.org"), email, QStringLiteral("+007")),
        QStringLiteral("https://pay.example.org/app/payment.pl?pay_to_email=donate@zentaro.example.com"
                       "&status_url=donate@zentaro.example.com&language=EN&amount=+007&currency=USD"
                       "&detail1_description=Donation for Zentaro&detail1_text=Your%20donation%20are%20greatly%20"
                       "appreciated%20%26%20It%20will%20Keep%20our%20Software%20Development%20going%2C%20Help%20Our%20"
                       "Company%20to%20Grow%20%26%20Save%20it%20from%20Collapse%21"));
    EXPECT_EQ(coinPaymentsDonationUrl(QStringLiteral("https://cp.example.org"), merchant, QStringLiteral("-3")),
        QStringLiteral("https://cp.example.org/index.php?cmd=_donate&reset=1&merchant=0a1b2c3d4e5f60718293a4b5c6d7e8f9"
                       "&item_name=Donation%20for%20%22Zentaro%20Software%22%20Development&currency=USD&amountf=-3"
                       "&allow_amount=1&want_shipping=0&allow_extra=1"));
    EXPECT_EQ(coinPaymentsSignupUrl(QStringLiteral("https://cp.example.org"), merchant),
        QStringLiteral("https://cp.example.org/index.php?ref=0a1b2c3d4e5f60718293a4b5c6d7e8f9"));
    EXPECT_EQ(cryptoWalletSignupUrl(QStringLiteral("https://w.example.org/join"), QStringLiteral("ff00")),
        QStringLiteral("https://w.example.org/join?r=ff00"));
    EXPECT_EQ(payeerSignupUrl(QStringLiteral("https://p.example.org"), QStringLiteral("1234567")),
        QStringLiteral("https://p.example.org/?partner=1234567"));
    EXPECT_EQ(skrillSignupUrl(QStringLiteral("https://s.example.org"), QStringLiteral("12345678")),
        QStringLiteral("https://s.example.org/signup?rid=12345678"));
    // Here the value takes the place of "%s" inside the path, where the other sign-up links append
    // it as a query parameter.
    EXPECT_EQ(bitcoinWalletSignupUrl(QStringLiteral("https://b.example.org/signup/%s"), QStringLiteral("00aabb")),
        QStringLiteral("https://b.example.org/signup/00aabb"));
    EXPECT_EQ(alternativeToUrl(QStringLiteral("https://alt.example.com")),
        QStringLiteral("https://alt.example.com/browse/search/?p=1&q=zentaro"));
}

TEST(DonationLinks, AccountValuesAreEscapedAndReadBackWhole)
{
    const QString skrill = skrillDonationUrl(QStringLiteral("https://pay.example.org"), awkward, QStringLiteral("5"));
    EXPECT_TRUE(skrill.contains(QStringLiteral("pay_to_email=") + awkwardEncoded + QStringLiteral("&status_url=")))
        << skrill.toStdString();
    // The query is taken still encoded, so that QUrlQuery splits it at the real separators.
    // Decoded first, the "&" inside the value would start another parameter.
    const QUrlQuery skrillQuery(QUrl(skrill).query(QUrl::FullyEncoded));
    EXPECT_EQ(skrillQuery.queryItemValue(QStringLiteral("status_url"), QUrl::FullyDecoded), awkward);
    // The amount comes after the awkward value, so finding it shows that no bare "#" cut the query
    // short before it.
    EXPECT_EQ(skrillQuery.queryItemValue(QStringLiteral("amount")), QStringLiteral("5"));

    const QString cp = coinPaymentsDonationUrl(QStringLiteral("https://cp.example.org"), awkward, QStringLiteral("10"));
    const QUrlQuery cpQuery(QUrl(cp).query(QUrl::FullyEncoded));
    EXPECT_EQ(cpQuery.queryItemValue(QStringLiteral("merchant"), QUrl::FullyDecoded), awkward);
    EXPECT_EQ(cpQuery.queryItemValue(QStringLiteral("amountf")), QStringLiteral("10"));

    EXPECT_EQ(payeerSignupUrl(QStringLiteral("https://p.example.org"), awkward),
        QStringLiteral("https://p.example.org/?partner=") + awkwardEncoded);
    EXPECT_EQ(skrillSignupUrl(QStringLiteral("https://s.example.org"), awkward),
        QStringLiteral("https://s.example.org/signup?rid=") + awkwardEncoded);
    // A value that already looks escaped must have its percent sign escaped, or it would be read
    // back as "A".
    EXPECT_EQ(cryptoWalletSignupUrl(QStringLiteral("https://w.example.org/join"), QStringLiteral("%41")),
        QStringLiteral("https://w.example.org/join?r=%2541"));
    EXPECT_EQ(coinPaymentsSignupUrl(QStringLiteral("https://cp.example.org"), QStringLiteral("a+b")),
        QStringLiteral("https://cp.example.org/index.php?ref=a%2Bb"));
    // In a path, "/" and "?" are escaped too.
    EXPECT_EQ(bitcoinWalletSignupUrl(QStringLiteral("https://b.example.org/signup/%s"), QStringLiteral("../x?y")),
        QStringLiteral("https://b.example.org/signup/..%2Fx%3Fy"));
}

TEST(DonationLinks, AZeroOrUnreadableAmountBecomesFive)
{
    // Zero counts as no amount even with a sign, and 2147483648 is one more than a signed 32-bit
    // integer holds, while 2147483647 still passes. An accepted amount keeps its spelling: "+007"
    // is not shortened to "7".
    const std::pair<const char*, const char*> cases[]
        = { { "", "5" }, { "0", "5" }, { "-0", "5" }, { "2147483648", "5" }, { "12&x=1", "5" }, { "4 2", "5" },
              { "-3", "-3" }, { "+007", "+007" }, { "2147483647", "2147483647" } };
    for (const auto& [typed, sent] : cases)
        EXPECT_EQ(donationAmount(QString::fromLatin1(typed)), QString::fromLatin1(sent)) << typed;
}
