<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>ArchiveReader</name>
    <message>
        <source>The archive %1 is damaged: the entry &quot;%2&quot; %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The entry &quot;%1&quot; is encrypted, which this program cannot read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The entry &quot;%1&quot; uses compression method %2, which this program cannot read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Entry &quot;%1&quot; is too large (%2 bytes, at most %3 allowed)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4 GiB or more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>starts outside the file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>has no local header where the directory says</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>claims %1 bytes of compressed data, more than the archive holds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>fails its CRC check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>has a size that does not match its header</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is cut short</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot read &quot;%1&quot;: not enough memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>does not inflate: its compressed data ends too early</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>has a size that does not match its header: it inflates to more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>does not inflate: its compressed data is invalid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the catalogue changed while it was read; pick the language again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Archive is not open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File &quot;%1&quot; not found in archive %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>in memory</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BackgroundWorker</name>
    <message>
        <source>%1 is already working</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot start: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Catalogue</name>
    <message>
        <source>Cannot read the folder %1: the titles in it are not listed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot read the folders %1: the titles in them are not listed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CataloguePage</name>
    <message>
        <source>Song &amp;Language :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEARCH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SHOW ALL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>By :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Artist &amp;&amp; Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lyric</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exact Lyric</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Random Lyric</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>R</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Letters match without their accents and whatever their case: frere finds Frère</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ignore a&amp;ccents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Preview :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transpose down a semitone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>−</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Semitones the sheet is moved by</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transpose up a semitone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>+</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No capo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Where a capo lets the sheet&apos;s own chord shapes sound in the new key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back to the original key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spell moved chords with sharps or flats, or as the key suggests</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chord spelling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>♯</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>♭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Word Wrap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F&amp;ind :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find in the text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous (Shift+F3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next (F3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close the find bar (Escape)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add New Lyric</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Lyric</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Lyric</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Lyric</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel Edit/Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start autoscroll (Space)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scroll slower</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Autoscroll speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scroll faster</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export as PDF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Lyrics to Text File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Lyrics to Clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watch This Song On YouTube</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ContributorPage</name>
    <message>
        <source>Contributor Name :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Web site</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Facebook</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Twitter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Google Plus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contribution : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contributor List :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contributor List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How to Support Us!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DataPaths</name>
    <message>
        <source>Cannot create folder &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Error</name>
    <message>
        <source>There is not enough memory to finish this action</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The system refused this action: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An unexpected error stopped this action</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An unexpected error stopped this action (%1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FullTextSearch</name>
    <message>
        <source>File &quot;%1&quot; not found: there is no catalogue archive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not enough memory to search &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MorePage</name>
    <message>
        <source>Click here to &quot;Download&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share :)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More Software</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NativeSettingsStore</name>
    <message>
        <source>Cannot write the setting %1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OnlineSearchPage</name>
    <message>
        <source> Artist &amp;&amp; Song Title </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Artist &amp; Song Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Find Lyric on ... </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AZLyrics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LetsSingIt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LyricsBox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LyricsMode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LyricWikia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MetroLyrics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MusixMatch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Find Chord on ... </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AZChords</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chordie</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guitaretab</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SheetPrint</name>
    <message>
        <source>&quot;%1&quot; could not be printed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export as PDF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write &quot;%1&quot;: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SongPage</name>
    <message>
        <source>Song Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Song Language :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total Song : -</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Song List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find Target</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Song(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove Song(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove Unexisting Song(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>See Lyric</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>See Chord</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SupportPage</name>
    <message>
        <source>HOW TO SUPPORT US?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1. Promote Our Software on &quot;Facebook&quot; or &quot;Twitter&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share on Facebook</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share on Twitter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2. Like Our Software on &quot;AlternativeTo&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Like us on AlternativeTo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3. Review Our Software on your &quot;Blog or Website&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4. Make a Donation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What donations pay for</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bitcoin, Litecoin, Dogecoin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bitcoin :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bitcoin address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Litecoin :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Litecoin address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dogecoin :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dogecoin address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Don&apos;t have Bitcoin, Litecoin or Dogecoin Wallet? Click Here!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CoinPayments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Donation Amount ($) :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You may change this Value into &quot;Larger&quot; or &quot;Smaller&quot; amount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Donate with CoinPayments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Don&apos;t have CoinPayments Account? Click Here!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Payeer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If you like Our Software &amp; find it useful, Please consider</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Making a Donation to &quot;Keep Our Software Development going&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Don&apos;t have Payeer Account? Click Here!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skrill</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Donate with Skrill</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Don&apos;t have Skrill Account? Click Here!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Donate by phone credit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5. Subscribe to Our &quot;Facebook Fanpage&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Our fan page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>6. Share Our Software to Your Friends</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>7. Keep using Our Software</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contributor List</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SystemText</name>
    <message>
        <source>%1 Day(s) %2 Hour(s) %3 Minute(s) %4 Second(s)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TMyLibFrm</name>
    <message>
        <source>Open another window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Double-click to open the program folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Song Lyrics copyright are NOT Included</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visit Homepage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Checker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Donate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Support Us! </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Melodrix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chord Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Online Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Song Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MORE ....</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TableText</name>
    <message>
        <source>Cannot write file &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TextFile</name>
    <message>
        <source>Cannot open file &quot;%1&quot;: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File &quot;%1&quot; is too large (at most %2 bytes allowed)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot read file &quot;%1&quot;: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot save file &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfrmDonate</name>
    <message>
        <source>Support &quot;%s&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%s&quot; is FREE for Personal Use!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If you like our software and want to say thanks, you can promote our software via Facebook, Twitter, etc or make a donation via Bitcoin.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your support &amp; contributions are greatly appreciated!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thanks!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Our fan page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share on Facebook</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share on Twitter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Our Bitcoin address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Don&apos;t have &quot;Bitcoin Wallet&quot;? Click Here!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Donate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show this dialog when &quot;%s&quot; starts</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfrmMelodrixAbout</name>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Melodrix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last Updated : August 2016</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Developed By</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homepage :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fanpage    :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forum        :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Our Bitcoin address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Special Thanks To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Site   :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Our fan page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share on Facebook</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share on Twitter</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfrmUCheck</name>
    <message>
        <source>Update Checker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CURRENT VERSION</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LATEST VERSION</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Server </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>servers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for Update</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TitleArena</name>
    <message>
        <source>The title list is too large</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZipDirectory</name>
    <message>
        <source>Cannot open archive %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the archive is damaged (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it ends too early</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>archives split over several files are not supported</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the ZIP64 end record lies outside the file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no ZIP64 end record where the locator points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the central directory does not fit the file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a ZIP archive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a ZIP64 field is cut short</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>entry %1 of the central directory is missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>entry %1 of the central directory is cut short</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an entry of the central directory no longer reads as it did</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its central directory is larger than 4 GiB</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>melodrix::CataloguePage</name>
    <message>
        <source>Untitled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save changes to %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing was saved: the second line, the title, is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot save &quot;%1&quot; as a text file: the title cannot name a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot save &quot;%1&quot;: no language is selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot save &quot;%1&quot;: the title cannot name a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot delete file &quot;%1&quot;: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>melodrix::ChordPage</name>
    <message>
        <source> Chord(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Don&apos;t load Chord(s) until I Search It</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chord List :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to Delete this Chord?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No chord catalogue found: Chord.db is missing beside the program</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>melodrix::ContributorPage</name>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Website</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Facebook</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Twitter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Google Plus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contribution</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>melodrix::LyricPage</name>
    <message>
        <source> Lyric(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Don&apos;t load Lyric(s) until I Search It</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lyric List :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to Delete this Lyric?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No lyric catalogue found: Lyric.db is missing beside the program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type artist name or song title here!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type song lyric here!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEARCH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ABORT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Searched %1 of %2: %3 found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Searching process ABORTED!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Searching process Completed!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>melodrix::MorePage</name>
    <message>
        <source>Program Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rating</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share Link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share :)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share :(</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>melodrix::SongListModel</name>
    <message>
        <source>Song Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Location</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>melodrix::SongPage</name>
    <message>
        <source>Total Song : %1 Song(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot create folder &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Song(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MP3 File (*.mp3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This will remove Songs with &quot;Invalid Location&quot; from List, are you sure you want to do this?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1 Song(s)&quot; with Invalid Location deleted from List!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>melodrix::SupportPage</name>
    <message>
        <source>Support Us</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If you live in &quot;Indonesia&quot; and want to support our Software Development.

You can send a Donation to Our &quot;Tri&quot; Modem Number :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your Donation will be used to :

1. Keep our Software Development going

2. Buy our own Domain &amp; Web Hosting
( Currently We still using Subdomain &amp; Free Webhosting
which can be Suspended anytime )

3. Save our Company from Collapsed
( Our funds was limited, and our Company will be Collapsed
when We run out of Money, Sooner or Later )</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4. Make a Donation &amp; &quot;Save us from Collapse&quot;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>melodrix::TMyLibFrm</name>
    <message>
        <source>Chord Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Song Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Support Us!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More Software</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contributor List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Online Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory Usage : 100%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Power : 100%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Uptime : -</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error creating system registry entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type artist name or song title here!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory Usage : %1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Power : %1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Uptime : %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>melodrix::TextFinder</name>
    <message>
        <source>Not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n found</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>melodrix::TfrmDonate</name>
    <message>
        <source>Your choice could not be saved (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Support Us</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If you want to Support Our Software Development, you can Send a Donation to Our BitCoin Address

Thanks!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>melodrix::TfrmMelodrixAbout</name>
    <message>
        <source>%1   :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Support Us</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If you want to support our Software Development, you can send a Donation to Our BitCoin Address

Thanks!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>melodrix::TfrmUCheck</name>
    <message>
        <source>Server %1 : %2 (DEAD)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server %1 : %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Check failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Check failed!

Please check your Internet Connection or Choose another Server!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You&apos;re not Connected to Internet!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NEW Updates Available, Click here to Download!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NO Updates Available</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>melodrix::TransposeBar</name>
    <message>
        <source>No capo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capo %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>melodrix::ViewerTools</name>
    <message>
        <source>Stop autoscroll (Space)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start autoscroll (Space)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
