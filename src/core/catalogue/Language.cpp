/*
 * Builds the fixed language lists afresh on each call, translating only the shown names.
 */
#include "Language.h"

#include <QCoreApplication>

namespace melodrix {

namespace {

    Language language(const char* code, const char* name)
    {
        // The folder name stays untranslated, since it names folders and archive entries.
        return { QString::fromLatin1(code), QString::fromLatin1(name), QCoreApplication::translate("Language", name) };
    }

} // namespace

QList<Language> lyricLanguages()
{
    // The macro lets lupdate find literals that reach translate() only as a variable.
    return {
        language("ENG", QT_TRANSLATE_NOOP("Language", "English")),
        language("IND", QT_TRANSLATE_NOOP("Language", "Indian")),
        language("INA", QT_TRANSLATE_NOOP("Language", "Indonesian")),
        language("JAP", QT_TRANSLATE_NOOP("Language", "Japanese")),
        language("KOR", QT_TRANSLATE_NOOP("Language", "Korean")),
    };
}

QList<Language> chordLanguages()
{
    // Codes match the lyric list's; catalogues find a language by code.
    return {
        language("ENG", QT_TRANSLATE_NOOP("Language", "English")),
        language("INA", QT_TRANSLATE_NOOP("Language", "Indonesian")),
    };
}

} // namespace melodrix
