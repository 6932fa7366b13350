/*
 * Builds the donation and sign-up addresses by joining a base, a fixed path and a query; nothing
 * here opens an address or checks the base. Account values pass through encodedQuery, or through
 * percent-encoding where they go into a path, while fixed texts are appended as they stand. Both
 * donation links take their amount from donationAmount, so they share one fallback.
 */
#include "DonationLinks.h"

#include "core/online/WebAddress.h"

#include <QUrl>

namespace melodrix {

namespace {

    // The provider's fixed texts, sent exactly so: the blanks of the description go
    // unencoded, the rest of the text is escaped the way the provider documents it.
    constexpr QLatin1StringView skrillTail(
        "&currency=USD&detail1_description=Donation for Zentaro&detail1_text=Your%20donation%20are%20greatly"
        "%20appreciated%20%26%20It%20will%20Keep%20our%20Software%20Development%20going%2C%20Help%20Our"
        "%20Company%20to%20Grow%20%26%20Save%20it%20from%20Collapse%21");
    // Already escaped, so it is joined on after encodedQuery: passed through it, "%20" would
    // become "%2520".
    constexpr QLatin1StringView coinPaymentsItem(
        "&item_name=Donation%20for%20%22Zentaro%20Software%22%20Development&currency=USD");
    constexpr QLatin1StringView coinPaymentsTail("&allow_amount=1&want_shipping=0&allow_extra=1");

} // namespace

QString donationAmount(const QString& typed)
{
    bool ok = false;
    const int value = typed.toInt(&ok);
    // "12" stays "12", while "", "0", "2.50" and "3000000000" (beyond int, so toInt fails) all
    // give "5".
    return ok && value != 0 ? typed : QStringLiteral("5");
}

QString skrillDonationUrl(const QString& payBase, const QString& email, const QString& amount)
{
    // The amount is a whole number as typed (donationAmount): its sign goes as it is.
    return payBase + QStringLiteral("/app/payment.pl?")
        + encodedQuery({ { QStringLiteral("pay_to_email"), email }, { QStringLiteral("status_url"), email },
            { QStringLiteral("language"), QStringLiteral("EN") } })
        + QStringLiteral("&amount=") + donationAmount(amount) + skrillTail;
}

QString coinPaymentsDonationUrl(const QString& base, const QString& merchant, const QString& amount)
{
    // The fixed pieces start with "&", so they must follow the encoded items. The amount is not
    // escaped: donationAmount returns only text that parsed as an integer, or "5", so no "&" or
    // "#" from the box can split the query.
    return base + QStringLiteral("/index.php?")
        + encodedQuery({ { QStringLiteral("cmd"), QStringLiteral("_donate") },
            { QStringLiteral("reset"), QStringLiteral("1") }, { QStringLiteral("merchant"), merchant } })
        + coinPaymentsItem + QStringLiteral("&amountf=") + donationAmount(amount) + coinPaymentsTail;
}

QString coinPaymentsSignupUrl(const QString& base, const QString& id)
{
    return base + QStringLiteral("/index.php?") + encodedQuery({ { QStringLiteral("ref"), id } });
}

QString cryptoWalletSignupUrl(const QString& base, const QString& referral)
{
    // No slash is added before "?", so a path the provider wants must be part of `base`.
    return base + u'?' + encodedQuery({ { QStringLiteral("r"), referral } });
}

QString payeerSignupUrl(const QString& base, const QString& partner)
{
    return base + QStringLiteral("/?") + encodedQuery({ { QStringLiteral("partner"), partner } });
}

QString skrillSignupUrl(const QString& base, const QString& referral)
{
    return base + QStringLiteral("/signup?") + encodedQuery({ { QStringLiteral("rid"), referral } });
}

QString bitcoinWalletSignupUrl(const QString& addressTemplate, const QString& referral)
{
    // Escaping "/" as well keeps the id within one path segment: "a/b" goes in as "a%2Fb". A
    // template without "%s" comes back unchanged, without the referral.
    return fillAddressTemplate(addressTemplate, QString::fromLatin1(QUrl::toPercentEncoding(referral)));
}

QString alternativeToUrl(const QString& base)
{
    return base + QStringLiteral("/browse/search/?p=1&q=zentaro");
}

} // namespace melodrix
