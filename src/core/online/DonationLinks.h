#pragma once

#include <QString>

namespace melodrix {

// The addresses of the donation and sign-up links. Base addresses are scheme and host
// (with a path where the provider wants one); the account values come from the settings
// and are escaped as query values or path segments, so any text reads back on the
// provider's side exactly as it was set.

// The amount a donation link carries: the box's text, or "5" when that text reads as
// no whole number other than 0 (a signed 32-bit decimal). A non-zero amount goes as
// typed, sign and leading zeros included.
QString donationAmount(const QString& typed);

QString skrillDonationUrl(const QString& payBase, const QString& email, const QString& amount);
QString coinPaymentsDonationUrl(const QString& base, const QString& merchant, const QString& amount);

QString coinPaymentsSignupUrl(const QString& base, const QString& id);
QString cryptoWalletSignupUrl(const QString& base, const QString& referral);
QString payeerSignupUrl(const QString& base, const QString& partner);
QString skrillSignupUrl(const QString& base, const QString& referral);
// The sign-up page of the Bitcoin wallet: `addressTemplate` holds "%s" where the
// referral id goes in its path.
QString bitcoinWalletSignupUrl(const QString& addressTemplate, const QString& referral);

// The program's page on AlternativeTo.
QString alternativeToUrl(const QString& base);

} // namespace melodrix
