/*
 * Tells sync conflict copies from other files by searching the name for two patterns, either
 * sufficing.
 */
#include "ConflictCopy.h"

#include <QRegularExpression>

namespace melodrix {

bool isConflictCopy(QStringView fileName)
{
    static const QRegularExpression syncthing(QStringLiteral("\\.sync-conflict-\\d{8}-\\d{6}-[0-9A-Z]{7}(\\.|$)"));
    // The phrase must lie within one pair of parentheses: "(a) conflicted copy (b)" does not
    // match.
    static const QRegularExpression cloud(QStringLiteral("\\([^()]*conflicted copy[^()]*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    return syncthing.match(fileName).hasMatch() || cloud.match(fileName).hasMatch();
}

} // namespace melodrix
