#pragma once

#include <QStringView>

namespace melodrix {

// Whether a file name is that of a copy that a file-sync tool writes beside a file that
// was changed on two computers at once: Syncthing's "Gig.sync-conflict-20240101-101010-ABCDEFG.set",
// a cloud folder's "Gig (conflicted copy 2024-01-01).set" or "Gig (Ann's conflicted copy).set".
// Such a copy is no song or set of its own: it waits for the user to pick one of the two.
bool isConflictCopy(QStringView fileName);

} // namespace melodrix
