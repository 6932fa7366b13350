# Build-time settings: every outside address and account value of the program.
# Each is a cache variable, so a build can override it with -D<NAME>=<value>.
# The maker's own pages and accounts use reserved example hosts and placeholder values;
# the named public sites (search sites, the video site, the social networks) use their
# real hosts. The account values and the update servers are only the defaults of
# settings that a settings file may override (src/platform/AppSettings.h).

# The maker's notice and pages.
set(MELODRIX_MAKER_NOTICE "(c) 2012-2016 Zentaro Software" CACHE STRING "Maker's notice in the header and the About box")
set(MELODRIX_MAKER_URL "http://www.zentaro.example.com" CACHE STRING "Maker's web address (status bar, About box)")
set(MELODRIX_HOME_URL "http://www.zentaro.example.com/melodrix" CACHE STRING "Home page opened by the header's home button")
set(MELODRIX_PROGRAM_URL "http://www.zentaro.example.com/melodrix" CACHE STRING "The program's web address, shared by the share buttons")
set(MELODRIX_SECOND_SITE_URL "http://zentaro.example.net" CACHE STRING "Maker's second web site (About box)")
set(MELODRIX_FANPAGE_URL "http://fanpage.zentaro.example.com" CACHE STRING "Maker's fan page on the social network")
set(MELODRIX_FORUM_URL "http://forum.zentaro.example.com" CACHE STRING "Maker's forum (About box)")
set(MELODRIX_DONATE_URL "http://www.zentaro.example.com/donate" CACHE STRING "Maker's donation page (donation dialog)")

# The program on a Linux desktop: the maker's name, the reverse-DNS id that names the
# launcher, icon and metainfo files, the licence, the package's contact and the picture
# that software centres show.
set(MELODRIX_MAKER_NAME "Zentaro Software" CACHE STRING "Maker's name (package, metainfo)")
set(MELODRIX_APP_ID "com.example.zentaro.Melodrix" CACHE STRING "Desktop id: launcher, icon and metainfo file names")
set(MELODRIX_LICENSE "LicenseRef-proprietary" CACHE STRING "The program's licence as an SPDX expression (metainfo)")
set(MELODRIX_PACKAGE_CONTACT "packages@zentaro.example.com" CACHE STRING "Maintainer address of the Debian package")
set(MELODRIX_SCREENSHOT_URL "https://www.zentaro.example.com/melodrix/screenshot.png" CACHE STRING "Screenshot named in the metainfo")
set(MELODRIX_RELEASE_DATE "2016-08-01" CACHE STRING "Release date of this version (metainfo)")

# Update servers: scheme and host, no path, no trailing slash. Server 2 is the one in use.
set(MELODRIX_UPDATE_SERVER1 "http://update1.zentaro.example.com" CACHE STRING "Update server 1 (marked dead)")
set(MELODRIX_UPDATE_SERVER2 "http://update2.zentaro.example.com" CACHE STRING "Update server 2")
set(MELODRIX_UPDATE_SERVER3 "http://update3.zentaro.example.com" CACHE STRING "Update server 3 (marked dead)")
set(MELODRIX_UPDATE_TIMEOUT_S "20" CACHE STRING "Seconds an update check may take before it counts as failed")
set(MELODRIX_UPDATE_MAX_KB "64" CACHE STRING "Largest update file accepted, in KiB")

# Public sites.
set(MELODRIX_VIDEO_SEARCH_URL "https://www.youtube.com/results?search_query=%s" CACHE STRING "Video site search template")
set(MELODRIX_FACEBOOK_URL "https://www.facebook.com" CACHE STRING "Facebook's base address (share pages)")
set(MELODRIX_TWITTER_URL "https://twitter.com" CACHE STRING "Twitter's base address (share pages)")
set(MELODRIX_ALTERNATIVETO_URL "https://alternativeto.net" CACHE STRING "AlternativeTo's base address")

# The twelve search sites of the online search page: base addresses (scheme and host).
set(MELODRIX_SEARCH_AZLYRICS "http://search.azlyrics.com" CACHE STRING "")
set(MELODRIX_SEARCH_LETSSINGIT "http://search.letssingit.com" CACHE STRING "")
set(MELODRIX_SEARCH_SITE3_NAME "lyrics.example.org" CACHE STRING "Caption of the third lyric site: its domain")
set(MELODRIX_SEARCH_SITE3 "http://lyrics.example.org" CACHE STRING "")
set(MELODRIX_SEARCH_SITE4_NAME "songtexts.example.net" CACHE STRING "Caption of the fourth lyric site: its domain")
set(MELODRIX_SEARCH_SITE4 "http://songtexts.example.net" CACHE STRING "")
set(MELODRIX_SEARCH_LYRICSBOX "http://www.lyricsbox.com" CACHE STRING "")
set(MELODRIX_SEARCH_LYRICSMODE "http://www.lyricsmode.com" CACHE STRING "")
set(MELODRIX_SEARCH_LYRICWIKIA "http://lyrics.wikia.com" CACHE STRING "")
set(MELODRIX_SEARCH_METROLYRICS "http://www.metrolyrics.com" CACHE STRING "")
set(MELODRIX_SEARCH_MUSIXMATCH "https://www.musixmatch.com" CACHE STRING "")
set(MELODRIX_SEARCH_AZCHORDS "https://www.google.com" CACHE STRING "Web search serving the AZChords custom search engine")
set(MELODRIX_SEARCH_AZCHORDS_CX "partner-pub-0000000000000000:exampleid0" CACHE STRING "Custom search engine id (39 characters)")
set(MELODRIX_SEARCH_CHORDIE "http://www.chordie.com" CACHE STRING "")
set(MELODRIX_SEARCH_GUITARETAB "http://www.guitaretab.com" CACHE STRING "")

# The six sites the About box thanks, as "Name=address".
set(MELODRIX_THANKS_SITES
    "AZLyrics=http://www.azlyrics.com"
    "LyricsMode=http://www.lyricsmode.com"
    "MetroLyrics=http://www.metrolyrics.com"
    "MusixMatch=https://www.musixmatch.com"
    "Chordie=http://www.chordie.com"
    "Guitaretab=http://www.guitaretab.com"
    CACHE STRING "Sites thanked in the About box (Name=address)")

# Payment and wallet providers (the links carry the maker's accounts, so the hosts are
# placeholders).
set(MELODRIX_BTC_WALLET_SIGNUP_URL "https://wallet.example.org/signup/%s" CACHE STRING "Bitcoin wallet sign-up; %s is the referral id")
set(MELODRIX_CRYPTO_WALLET_URL "https://cryptowallet.example.org/join" CACHE STRING "Crypto-currency wallet sign-up base address")
set(MELODRIX_COINPAYMENTS_URL "https://coinpayments.example.org" CACHE STRING "CoinPayments' base address")
set(MELODRIX_PAYEER_URL "https://payeer.example.org" CACHE STRING "Payeer's base address")
set(MELODRIX_PAYEER_DONATE_URLS
    "https://payeer.example.org/donate/zentaro-1"
    "https://payeer.example.org/donate/zentaro-5"
    "https://payeer.example.org/donate/zentaro-10"
    "https://payeer.example.org/donate/zentaro-20"
    "https://payeer.example.org/donate/zentaro-30"
    "https://payeer.example.org/donate/zentaro-50"
    "https://payeer.example.org/donate/zentaro-100"
    CACHE STRING "Payeer donation pages for 1, 5, 10, 20, 30, 50 and 100 US dollars")
set(MELODRIX_SKRILL_PAY_URL "https://pay.skrill.example.org" CACHE STRING "Skrill payment site's base address")
set(MELODRIX_SKRILL_SIGNUP_URL "https://skrill.example.org" CACHE STRING "Skrill sign-up base address")

# Account values: defaults of settings (see src/platform/AppSettings.h). Placeholders of
# the right form; the crypto-currency addresses fail their checksum, so no wallet sends
# anything to them.
set(MELODRIX_BITCOIN_ADDRESS "1ExampLeDonationAddressForMeLodrix" CACHE STRING "Bitcoin receiving address (34 characters, begins with 1)")
set(MELODRIX_LITECOIN_ADDRESS "LExampLeDonationAddressForMeLodrix" CACHE STRING "Litecoin receiving address (34 characters, begins with L)")
set(MELODRIX_DOGECOIN_ADDRESS "DExampLeDonationAddressForMeLodrix" CACHE STRING "Dogecoin receiving address (34 characters, begins with D)")
set(MELODRIX_SKRILL_EMAIL "donate@zentaro.example.com" CACHE STRING "Recipient e-mail address of the Skrill link")
set(MELODRIX_COINPAYMENTS_ID "0a1b2c3d4e5f60718293a4b5c6d7e8f9" CACHE STRING "CoinPayments merchant and referral id (32 lower-case hex)")
set(MELODRIX_BTC_WALLET_REFERRAL "00112233445566778899aabb" CACHE STRING "Bitcoin wallet referral id (24 hex)")
set(MELODRIX_CRYPTO_WALLET_REFERRAL "ffeeddccbbaa99887766554433221100" CACHE STRING "Crypto wallet referral id (32 lower-case hex)")
set(MELODRIX_PAYEER_PARTNER "1234567" CACHE STRING "Payeer partner id (7 digits)")
set(MELODRIX_SKRILL_REFERRAL "12345678" CACHE STRING "Skrill referral id (8 digits)")
set(MELODRIX_DONATION_PHONE "628000000000" CACHE STRING "Donation phone number (12 digits, international, no plus)")

set(MELODRIX_ARCHIVE_ENTRY_CAP_MB "64" CACHE STRING "Largest size one catalogue entry may inflate to, in MiB")

# Lists become C++ initialisers.
set(MELODRIX_THANKS_SITES_INIT "")
foreach(site IN LISTS MELODRIX_THANKS_SITES)
    string(FIND "${site}" "=" eq)
    string(SUBSTRING "${site}" 0 ${eq} name)
    math(EXPR from "${eq} + 1")
    string(SUBSTRING "${site}" ${from} -1 address)
    string(APPEND MELODRIX_THANKS_SITES_INIT "    { \"${name}\", \"${address}\" },\n")
endforeach()
set(MELODRIX_PAYEER_DONATE_URLS_INIT "")
foreach(address IN LISTS MELODRIX_PAYEER_DONATE_URLS)
    string(APPEND MELODRIX_PAYEER_DONATE_URLS_INIT "    \"${address}\",\n")
endforeach()

configure_file(${CMAKE_SOURCE_DIR}/cmake/BuildConfig.h.in ${CMAKE_BINARY_DIR}/generated/melodrix/BuildConfig.h @ONLY)
