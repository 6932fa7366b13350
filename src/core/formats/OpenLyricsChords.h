#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace melodrix {

// Chords as the OpenLyrics format writes them: a root note, a structure (one of the
// format's short codes, "min7", or a chord formula of the intervals above the root,
// "m3-5-m7") and a bass note.

// The suffix chord programs write for a structure ("m7"); a formula the format does not
// list is kept in parentheses after the root, "(3-5-m7-a9)", so that nothing is lost.
QString openLyricsSuffix(QStringView structure);

// A note as a letter name. The format writes notes in English names, but files written by
// hand in the notation their chordNotation names ("Cisz", "H", "Es", "Sol#") are read too;
// a name that reads as English stays as it is.
QString letterNote(QStringView note);

struct OpenLyricsChord {
    QString root;
    QString structure; // a formula of the format's list; empty for a major chord
    QString bass;
};
// A chord name as the format writes it; nothing when the name is no chord or the format
// has no structure for its suffix.
std::optional<OpenLyricsChord> openLyricsChord(QStringView name);

} // namespace melodrix
