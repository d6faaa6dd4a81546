<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>korbix::AccessibleNames</name>
    <message>
        <source>Mixes audio CDs played in two CD drives.</source>
        <translation>Mischt Audio-CDs aus zwei CD-Laufwerken.</translation>
    </message>
    <message>
        <source>Don&apos;t worry, be happy</source>
        <translation>Keine Sorgen, sei glücklich</translation>
    </message>
    <message>
        <source>The banner. A click on it shows the About box.</source>
        <translation>Das Banner. Ein Klick darauf zeigt das Info-Fenster.</translation>
    </message>
    <message>
        <source>The track CD1 plays.</source>
        <translation>Der Titel, den CD1 spielt.</translation>
    </message>
    <message>
        <source>The disc in CD1. A click on it shows the disc&apos;s identity.</source>
        <translation>Die CD in CD1. Ein Klick zeigt ihre Kennung.</translation>
    </message>
    <message>
        <source>CD1 position strip</source>
        <translation>Positionsleiste CD1</translation>
    </message>
    <message>
        <source>Where CD1 plays in its track.</source>
        <translation>Wo CD1 im Titel spielt.</translation>
    </message>
    <message>
        <source>CD1 position</source>
        <translation>Position CD1</translation>
    </message>
    <message>
        <source>How far CD1 has played into its track, in minutes, seconds and frames.</source>
        <translation>Wie weit CD1 im Titel ist, in Minuten, Sekunden und Frames.</translation>
    </message>
    <message>
        <source>CD1 track line</source>
        <translation>Titellinie CD1</translation>
    </message>
    <message>
        <source>The track from its start on the left to its end on the right.</source>
        <translation>Der Titel vom Anfang links bis zum Ende rechts.</translation>
    </message>
    <message>
        <source>CD1 thumb</source>
        <translation>Regler CD1</translation>
    </message>
    <message>
        <source>Stands where CD1 plays: drag it along the line to seek; a right click stops CD1.</source>
        <translation>Steht, wo CD1 spielt: entlang der Linie ziehen zum Spulen; ein Rechtsklick stoppt CD1.</translation>
    </message>
    <message>
        <source>The track CD2 plays.</source>
        <translation>Der Titel, den CD2 spielt.</translation>
    </message>
    <message>
        <source>The disc in CD2. A click on it shows the disc&apos;s identity.</source>
        <translation>Die CD in CD2. Ein Klick zeigt ihre Kennung.</translation>
    </message>
    <message>
        <source>CD2 position strip</source>
        <translation>Positionsleiste CD2</translation>
    </message>
    <message>
        <source>Where CD2 plays in its track.</source>
        <translation>Wo CD2 im Titel spielt.</translation>
    </message>
    <message>
        <source>CD2 position</source>
        <translation>Position CD2</translation>
    </message>
    <message>
        <source>How far CD2 has played into its track, in minutes, seconds and frames.</source>
        <translation>Wie weit CD2 im Titel ist, in Minuten, Sekunden und Frames.</translation>
    </message>
    <message>
        <source>CD2 track line</source>
        <translation>Titellinie CD2</translation>
    </message>
    <message>
        <source>CD2 thumb</source>
        <translation>Regler CD2</translation>
    </message>
    <message>
        <source>Stands where CD2 plays: drag it along the line to seek; a right click stops CD2.</source>
        <translation>Steht, wo CD2 spielt: entlang der Linie ziehen zum Spulen; ein Rechtsklick stoppt CD2.</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Seiten</translation>
    </message>
    <message>
        <source>The CDPlayer, MixUp and CDLib pages.</source>
        <translation>Die Seiten Player, Mix und Archiv.</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>MIDI learn</source>
        <translation>MIDI-Lernen</translation>
    </message>
    <message>
        <source>MIDI controllers</source>
        <translation>MIDI-Controller</translation>
    </message>
    <message>
        <source>Learn the crossfader, and each controller&apos;s bindings and crossfader curve.</source>
        <translation>Crossfader anlernen, Belegungen und Crossfader-Kurve jedes Controllers.</translation>
    </message>
    <message>
        <source>CDPlayer</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>The two decks: their discs&apos; tracks and their buttons.</source>
        <translation>Die zwei Decks: die Titel ihrer CDs und ihre Tasten.</translation>
    </message>
    <message>
        <source>MixUp</source>
        <translation>Mix</translation>
    </message>
    <message>
        <source>The set&apos;s timeline and the marks of the selected entry.</source>
        <translation>Die Zeitleiste des Sets und die Marken des gewählten Eintrags.</translation>
    </message>
    <message>
        <source>CDLib</source>
        <translation>Archiv</translation>
    </message>
    <message>
        <source>The library: the discs it knows and their tracks, with their names.</source>
        <translation>Das Archiv: die bekannten CDs und ihre Titel, mit Namen.</translation>
    </message>
    <message>
        <source>The disc in CD1.</source>
        <translation>Die CD in CD1.</translation>
    </message>
    <message>
        <source>CD1 tracks</source>
        <translation>Titel CD1</translation>
    </message>
    <message>
        <source>The tracks of the disc in CD1. A double-click plays one; drag one onto the set list to add it to the set.</source>
        <translation>Die Titel der CD in CD1. Doppelklick spielt einen; in die Setliste ziehen fügt ihn dem Set hinzu.</translation>
    </message>
    <message>
        <source>CD1 buttons</source>
        <translation>Tasten CD1</translation>
    </message>
    <message>
        <source>CD1&apos;s selected track and the buttons that play it.</source>
        <translation>Der gewählte Titel von CD1 und die Tasten, die ihn spielen.</translation>
    </message>
    <message>
        <source>CD1&apos;s selected track: its number and length.</source>
        <translation>Der gewählte Titel von CD1: Nummer und Länge.</translation>
    </message>
    <message>
        <source>CD1 play</source>
        <translation>CD1 Wiedergabe</translation>
    </message>
    <message>
        <source>CD1 pause</source>
        <translation>CD1 Pause</translation>
    </message>
    <message>
        <source>CD1 stop</source>
        <translation>CD1 Stopp</translation>
    </message>
    <message>
        <source>CD1 tray</source>
        <translation>CD1 Schublade</translation>
    </message>
    <message>
        <source>CD1 cue</source>
        <translation>CD1 Vorhören</translation>
    </message>
    <message>
        <source>The disc in CD2.</source>
        <translation>Die CD in CD2.</translation>
    </message>
    <message>
        <source>CD2 tracks</source>
        <translation>Titel CD2</translation>
    </message>
    <message>
        <source>The tracks of the disc in CD2. A double-click plays one; drag one onto the set list to add it to the set.</source>
        <translation>Die Titel der CD in CD2. Doppelklick spielt einen; in die Setliste ziehen fügt ihn dem Set hinzu.</translation>
    </message>
    <message>
        <source>CD2 buttons</source>
        <translation>Tasten CD2</translation>
    </message>
    <message>
        <source>CD2&apos;s selected track and the buttons that play it.</source>
        <translation>Der gewählte Titel von CD2 und die Tasten, die ihn spielen.</translation>
    </message>
    <message>
        <source>CD2&apos;s selected track: its number and length.</source>
        <translation>Der gewählte Titel von CD2: Nummer und Länge.</translation>
    </message>
    <message>
        <source>CD2 play</source>
        <translation>CD2 Wiedergabe</translation>
    </message>
    <message>
        <source>CD2 pause</source>
        <translation>CD2 Pause</translation>
    </message>
    <message>
        <source>CD2 stop</source>
        <translation>CD2 Stopp</translation>
    </message>
    <message>
        <source>CD2 tray</source>
        <translation>CD2 Schublade</translation>
    </message>
    <message>
        <source>CD2 cue</source>
        <translation>CD2 Vorhören</translation>
    </message>
    <message>
        <source>The tempo and key of the track CD1 plays.</source>
        <translation>Tempo und Tonart des Titels, den CD1 spielt.</translation>
    </message>
    <message>
        <source>The tempo and key of the track CD2 plays.</source>
        <translation>Tempo und Tonart des Titels, den CD2 spielt.</translation>
    </message>
    <message>
        <source>Start mark</source>
        <translation>Startmarke</translation>
    </message>
    <message>
        <source>Where the selected entry starts playing in its track, in minutes, seconds and frames. Type a time and press Enter.</source>
        <translation>Wo der gewählte Eintrag im Titel zu spielen beginnt, in Minuten, Sekunden und Frames. Zeit eingeben und Enter drücken.</translation>
    </message>
    <message>
        <source>Mix mark</source>
        <translation>Mixmarke</translation>
    </message>
    <message>
        <source>Where in the selected entry&apos;s track the next entry starts. Type a time and press Enter to hear the transition.</source>
        <translation>Wo im Titel des gewählten Eintrags der nächste Eintrag einsetzt. Zeit eingeben und Enter drücken, um den Übergang zu hören.</translation>
    </message>
    <message>
        <source>End mark</source>
        <translation>Endmarke</translation>
    </message>
    <message>
        <source>Where the selected entry stops playing in its track. Type a time and press Enter.</source>
        <translation>Wo der gewählte Eintrag im Titel aufhört. Zeit eingeben und Enter drücken.</translation>
    </message>
    <message>
        <source>The selected entry&apos;s track.</source>
        <translation>Der Titel des gewählten Eintrags.</translation>
    </message>
    <message>
        <source>Stop the set</source>
        <translation>Set stoppen</translation>
    </message>
    <message>
        <source>Drive timing</source>
        <translation>Laufwerks-Timing</translation>
    </message>
    <message>
        <source>Measures how smoothly CD1 reports its position (a right click: CD2); the status bar shows each step. Press it again to stop.</source>
        <translation>Misst, wie gleichmäßig CD1 seine Position meldet (Rechtsklick: CD2); die Statusleiste zeigt jeden Schritt. Erneut drücken zum Beenden.</translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation>Zeitleiste</translation>
    </message>
    <message>
        <source>The set&apos;s entries at one pixel per second, CD1&apos;s above and CD2&apos;s below, each starting under the previous entry&apos;s mix point.</source>
        <translation>Die Einträge des Sets, ein Pixel pro Sekunde, CD1 oben und CD2 unten, jeder unter der Mixmarke des vorigen beginnend.</translation>
    </message>
    <message>
        <source>Playing entry marker</source>
        <translation>Zeiger auf den laufenden Eintrag</translation>
    </message>
    <message>
        <source>Points at the entry the set plays: up for CD1, down for CD2.</source>
        <translation>Zeigt auf den Eintrag, den das Set spielt: nach oben für CD1, nach unten für CD2.</translation>
    </message>
    <message>
        <source>Shows the selected entry&apos;s whole track.</source>
        <translation>Zeigt den ganzen Titel des gewählten Eintrags.</translation>
    </message>
    <message>
        <source>Library discs</source>
        <translation>CDs im Archiv</translation>
    </message>
    <message>
        <source>The discs in the library. A right click adds the disc in CD1 or CD2, deletes one or looks up its names.</source>
        <translation>Die CDs im Archiv. Ein Rechtsklick fügt die CD aus CD1 oder CD2 hinzu, löscht eine oder sucht ihre Namen.</translation>
    </message>
    <message>
        <source>Library tracks</source>
        <translation>Titel im Archiv</translation>
    </message>
    <message>
        <source>The tracks of the selected disc. A right click plays one.</source>
        <translation>Die Titel der gewählten CD. Ein Rechtsklick spielt einen.</translation>
    </message>
    <message>
        <source>Disc name</source>
        <translation>CD-Name</translation>
    </message>
    <message>
        <source>The selected disc&apos;s name: type a new one and press Enter.</source>
        <translation>Der Name der gewählten CD: neuen eingeben und Enter drücken.</translation>
    </message>
    <message>
        <source>Track name</source>
        <translation>Titelname</translation>
    </message>
    <message>
        <source>The selected track&apos;s name: type a new one and press Enter.</source>
        <translation>Der Name des gewählten Titels: neuen eingeben und Enter drücken.</translation>
    </message>
    <message>
        <source>The selected disc&apos;s identity.</source>
        <translation>Die Kennung der gewählten CD.</translation>
    </message>
    <message>
        <source>The selected track&apos;s length.</source>
        <translation>Die Länge des gewählten Titels.</translation>
    </message>
    <message>
        <source>Volumes</source>
        <translation>Lautstärken</translation>
    </message>
    <message>
        <source>The volumes of CD1, CD2 and the master.</source>
        <translation>Die Lautstärken von CD1, CD2 und Master.</translation>
    </message>
    <message>
        <source>CD1 volume</source>
        <translation>Lautstärke CD1</translation>
    </message>
    <message>
        <source>In decibels: 0 dB at the top is full volume.</source>
        <translation>In Dezibel: 0 dB oben ist volle Lautstärke.</translation>
    </message>
    <message>
        <source>CD2 volume</source>
        <translation>Lautstärke CD2</translation>
    </message>
    <message>
        <source>Master volume</source>
        <translation>Master-Lautstärke</translation>
    </message>
    <message>
        <source>Names the CD1 volume above it.</source>
        <translation>Beschriftet die Lautstärke CD1 darüber.</translation>
    </message>
    <message>
        <source>Names the CD2 volume above it.</source>
        <translation>Beschriftet die Lautstärke CD2 darüber.</translation>
    </message>
    <message>
        <source>Names the master volume above it.</source>
        <translation>Beschriftet die Master-Lautstärke darüber.</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Aufnahme</translation>
    </message>
    <message>
        <source>Names the set&apos;s name box below it.</source>
        <translation>Beschriftet das Feld für den Set-Namen darunter.</translation>
    </message>
    <message>
        <source>On air</source>
        <translation>Auf Sendung</translation>
    </message>
    <message>
        <source>Names the headphone controls beside it.</source>
        <translation>Beschriftet die Kopfhörer-Regler daneben.</translation>
    </message>
    <message>
        <source>Headphone blend</source>
        <translation>Kopfhörer-Mischung</translation>
    </message>
    <message>
        <source>Headphone level</source>
        <translation>Kopfhörer-Pegel</translation>
    </message>
    <message>
        <source>Set name</source>
        <translation>Set-Name</translation>
    </message>
    <message>
        <source>The name the set is saved under and loaded from.</source>
        <translation>Der Name, unter dem das Set gespeichert und geladen wird.</translation>
    </message>
    <message>
        <source>How long the set plays, in minutes and seconds.</source>
        <translation>Wie lange das Set spielt, in Minuten und Sekunden.</translation>
    </message>
    <message>
        <source>Set list</source>
        <translation>Setliste</translation>
    </message>
    <message>
        <source>The set&apos;s entries in playing order. A double-click plays the set from one; a right click moves one up or down or deletes it.</source>
        <translation>Die Einträge des Sets in Spielreihenfolge. Doppelklick spielt das Set ab einem Eintrag; ein Rechtsklick verschiebt ihn nach oben oder unten oder löscht ihn.</translation>
    </message>
    <message>
        <source>Load set</source>
        <translation>Set laden</translation>
    </message>
    <message>
        <source>Loads the set named in the set name box.</source>
        <translation>Lädt das Set mit dem Namen aus dem Namensfeld.</translation>
    </message>
    <message>
        <source>Save set</source>
        <translation>Set speichern</translation>
    </message>
    <message>
        <source>Saves the set under the name in the set name box.</source>
        <translation>Speichert das Set unter dem Namen aus dem Namensfeld.</translation>
    </message>
    <message>
        <source>Clear set</source>
        <translation>Set leeren</translation>
    </message>
    <message>
        <source>Takes every entry out of the set.</source>
        <translation>Nimmt alle Einträge aus dem Set.</translation>
    </message>
    <message>
        <source>Where the timeline is scrolled to, in minutes and seconds.</source>
        <translation>Wohin die Zeitleiste gerollt ist, in Minuten und Sekunden.</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>The set&apos;s remaining time, and what the set player and the drive timing report.</source>
        <translation>Die Restzeit des Sets und die Meldungen des Set-Players und der Laufwerksmessung.</translation>
    </message>
    <message>
        <source>%1 view</source>
        <translation>%1: Ansicht</translation>
    </message>
    <message>
        <source>%1 content</source>
        <translation>%1: Inhalt</translation>
    </message>
    <message>
        <source>%1 scroll bar</source>
        <translation>%1: Bildlaufleiste</translation>
    </message>
    <message>
        <source>%1 scrolling</source>
        <translation>%1: Bildlauf</translation>
    </message>
    <message>
        <source>%1: the page shown</source>
        <translation>%1: die gezeigte Seite</translation>
    </message>
    <message>
        <source>CD1 tempo</source>
        <translation>Tempo CD1</translation>
    </message>
    <message>
        <source>How fast CD1 plays its disc, and whether it keeps the key.</source>
        <translation>Wie schnell CD1 seine CD spielt und ob die Tonart bleibt.</translation>
    </message>
    <message>
        <source>CD1&apos;s tempo fader: faster to the right, the disc&apos;s own tempo in the middle.</source>
        <translation>Tempofader von CD1: nach rechts schneller, in der Mitte das eigene Tempo der CD.</translation>
    </message>
    <message>
        <source>CD1&apos;s tempo, in % of the disc&apos;s own.</source>
        <translation>Das Tempo von CD1, in % des eigenen der CD.</translation>
    </message>
    <message>
        <source>CD1 tempo range</source>
        <translation>Tempobereich CD1</translation>
    </message>
    <message>
        <source>CD1 key lock</source>
        <translation>Key Lock CD1</translation>
    </message>
    <message>
        <source>CD1 tempo reset</source>
        <translation>Tempo zurücksetzen CD1</translation>
    </message>
    <message>
        <source>CD2 tempo</source>
        <translation>Tempo CD2</translation>
    </message>
    <message>
        <source>How fast CD2 plays its disc, and whether it keeps the key.</source>
        <translation>Wie schnell CD2 seine CD spielt und ob die Tonart bleibt.</translation>
    </message>
    <message>
        <source>CD2&apos;s tempo fader: faster to the right, the disc&apos;s own tempo in the middle.</source>
        <translation>Tempofader von CD2: nach rechts schneller, in der Mitte das eigene Tempo der CD.</translation>
    </message>
    <message>
        <source>CD2&apos;s tempo, in % of the disc&apos;s own.</source>
        <translation>Das Tempo von CD2, in % des eigenen der CD.</translation>
    </message>
    <message>
        <source>CD2 tempo range</source>
        <translation>Tempobereich CD2</translation>
    </message>
    <message>
        <source>CD2 key lock</source>
        <translation>Key Lock CD2</translation>
    </message>
    <message>
        <source>CD2 tempo reset</source>
        <translation>Tempo zurücksetzen CD2</translation>
    </message>
</context>
<context>
    <name>korbix::AirControl</name>
    <message>
        <source>AIR</source>
        <translation>LIVE</translation>
    </message>
    <message>
        <source>Broadcast what the master plays to a streaming server</source>
        <translation>Den Master an einen Streaming-Server senden</translation>
    </message>
    <message>
        <source>cannot broadcast</source>
        <translation>Senden unmöglich</translation>
    </message>
    <message>
        <source>No broadcast address: start Korbix with --broadcast icecast://user@host:port/mount, or set broadcast/url in %1</source>
        <translation>Keine Sendeadresse: Korbix mit --broadcast icecast://user@host:port/mount starten oder broadcast/url in %1 setzen</translation>
    </message>
    <message>
        <source>No broadcast password: set broadcast/password in %1 (readable by you alone) or the environment variable %2</source>
        <translation>Kein Sendepasswort: broadcast/password in %1 setzen (nur für Sie lesbar) oder die Umgebungsvariable %2</translation>
    </message>
    <message>
        <source>%1 holds the broadcast password but others may read it: chmod 600 %1</source>
        <translation>%1 enthält das Sendepasswort, aber andere können es lesen: chmod 600 %1</translation>
    </message>
</context>
<context>
    <name>korbix::ControllerPanel</name>
    <message>
        <source>it is too large to be a bindings file</source>
        <translation>sie ist zu groß für eine Belegungsdatei</translation>
    </message>
    <message>
        <source>it cannot be read</source>
        <translation>sie kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>MIDI</source>
        <translation>MIDI</translation>
    </message>
    <message>
        <source>MIDI controllers: press to learn (then click a control here and move one on the controller); the arrow for each controller&apos;s bindings</source>
        <translation>MIDI-Controller: drücken zum Anlernen (dann hier ein Element anklicken und eines am Controller bewegen); der Pfeil für die Belegungen jedes Controllers</translation>
    </message>
    <message>
        <source>Learn the crossfader</source>
        <translation>Crossfader anlernen</translation>
    </message>
    <message>
        <source>No controller plugged in</source>
        <translation>Kein Controller angeschlossen</translation>
    </message>
    <message>
        <source>Export bindings...</source>
        <translation>Belegungen exportieren...</translation>
    </message>
    <message>
        <source>Import bindings...</source>
        <translation>Belegungen importieren...</translation>
    </message>
    <message>
        <source>Clear bindings</source>
        <translation>Belegungen löschen</translation>
    </message>
    <message>
        <source>Crossfader curve</source>
        <translation>Crossfader-Kurve</translation>
    </message>
    <message>
        <source>Export the bindings of %1</source>
        <translation>Belegungen von %1 exportieren</translation>
    </message>
    <message>
        <source>The bindings cannot be written to %1: %2</source>
        <translation>Die Belegungen können nicht nach %1 geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Controller &quot;%1&quot;: bindings written to %2</source>
        <translation>Controller „%1“: Belegungen nach %2 geschrieben</translation>
    </message>
    <message>
        <source>Import bindings for %1</source>
        <translation>Belegungen für %1 importieren</translation>
    </message>
    <message>
        <source>%1 holds no bindings that can be read: %2</source>
        <translation>%1 enthält keine lesbaren Belegungen: %2</translation>
    </message>
    <message>
        <source>Controller &quot;%1&quot;: %2 bindings imported</source>
        <translation>Controller „%1“: %2 Belegungen importiert</translation>
    </message>
    <message>
        <source>Forget every binding of %1?</source>
        <translation>Alle Belegungen von %1 vergessen?</translation>
    </message>
    <message>
        <source>smooth</source>
        <translation>weich</translation>
    </message>
    <message>
        <source>linear</source>
        <translation>linear</translation>
    </message>
    <message>
        <source>cut</source>
        <translation>hart</translation>
    </message>
</context>
<context>
    <name>korbix::Controllers</name>
    <message>
        <source>Controller &quot;%1&quot; was unplugged</source>
        <translation>Controller „%1“ wurde getrennt</translation>
    </message>
    <message>
        <source>%1: %2 of &quot;%3&quot;</source>
        <translation>%1: %2 von „%3“</translation>
    </message>
    <message>
        <source>Learn: click a control of the window, then move or press one on the controller</source>
        <translation>Anlernen: ein Element im Fenster anklicken, dann eines am Controller bewegen oder drücken</translation>
    </message>
    <message>
        <source>Learn mode off</source>
        <translation>Anlernmodus aus</translation>
    </message>
    <message>
        <source>Learn %1: move or press its control on the controller</source>
        <translation>%1 anlernen: das Element am Controller bewegen oder drücken</translation>
    </message>
    <message>
        <source>Controller &quot;%1&quot;: bindings cleared</source>
        <translation>Controller „%1“: Belegungen gelöscht</translation>
    </message>
    <message>
        <source>The bindings of &quot;%1&quot; cannot be kept: %2</source>
        <translation>Die Belegungen von „%1“ können nicht gespeichert werden: %2</translation>
    </message>
    <message>
        <source>%1 needs a button</source>
        <translation>%1 braucht eine Taste</translation>
    </message>
    <message>
        <source>%1 needs a fader, a knob or a wheel</source>
        <translation>%1 braucht einen Fader, Drehregler oder ein Rad</translation>
    </message>
    <message>
        <source>the set: play</source>
        <translation>Set: Wiedergabe</translation>
    </message>
    <message>
        <source>the set: stop</source>
        <translation>Set: Stopp</translation>
    </message>
    <message>
        <source>REC</source>
        <translation>REC</translation>
    </message>
    <message>
        <source>pre-listen</source>
        <translation>Vorhören</translation>
    </message>
    <message>
        <source>crossfader</source>
        <translation>Crossfader</translation>
    </message>
    <message>
        <source>page %1</source>
        <translation>Seite %1</translation>
    </message>
    <message>
        <source>CD%1 CUE</source>
        <translation>CD%1 CUE</translation>
    </message>
    <message>
        <source>Controller &quot;%1&quot; plugged in: %2 binding</source>
        <translation>Controller „%1“ angeschlossen: %2 Belegung</translation>
    </message>
    <message>
        <source>Controller &quot;%1&quot; plugged in: %2 bindings</source>
        <translation>Controller „%1“ angeschlossen: %2 Belegungen</translation>
    </message>
    <message>
        <source>play</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>eject</source>
        <translation>Auswurf</translation>
    </message>
    <message>
        <source>close-tray</source>
        <translation>Schublade-schließen</translation>
    </message>
    <message>
        <source>louder</source>
        <translation>lauter</translation>
    </message>
    <message>
        <source>softer</source>
        <translation>leiser</translation>
    </message>
    <message>
        <source>volume</source>
        <translation>Lautstärke</translation>
    </message>
    <message>
        <source>tempo-up</source>
        <translation>Tempo-schneller</translation>
    </message>
    <message>
        <source>tempo-down</source>
        <translation>Tempo-langsamer</translation>
    </message>
    <message>
        <source>tempo-reset</source>
        <translation>Tempo-zurücksetzen</translation>
    </message>
    <message>
        <source>tempo-range</source>
        <translation>Tempobereich</translation>
    </message>
    <message>
        <source>key-lock</source>
        <translation>Key-Lock</translation>
    </message>
    <message>
        <source>bend-up</source>
        <translation>Pitch-Bend-schneller</translation>
    </message>
    <message>
        <source>bend-down</source>
        <translation>Pitch-Bend-langsamer</translation>
    </message>
    <message>
        <source>tempo</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>Master</source>
        <translation>Master</translation>
    </message>
    <message>
        <source>CDPlayer</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>MixUp</source>
        <translation>Mix</translation>
    </message>
    <message>
        <source>CDLib</source>
        <translation>Archiv</translation>
    </message>
</context>
<context>
    <name>korbix::CueControls</name>
    <message>
        <source>CUE</source>
        <translation>CUE</translation>
    </message>
    <message>
        <source>CD%1 in the headphones, whatever its volume</source>
        <translation>CD%1 im Kopfhörer, unabhängig von seiner Lautstärke</translation>
    </message>
    <message>
        <source>Cue</source>
        <translation>Cue</translation>
    </message>
    <message>
        <source>Headphones: the cued decks (left) or the master (right)</source>
        <translation>Kopfhörer: die vorgehörten Decks (links) oder der Master (rechts)</translation>
    </message>
    <message>
        <source>Headphones: level</source>
        <translation>Kopfhörer: Pegel</translation>
    </message>
</context>
<context>
    <name>korbix::DeckControls</name>
    <message>
        <source>NOT READY</source>
        <translation>NICHT BEREIT</translation>
    </message>
</context>
<context>
    <name>korbix::DeckRefresh</name>
    <message>
        <source>No disk</source>
        <translation>Keine CD</translation>
    </message>
    <message>
        <source>&lt;no disk&gt;</source>
        <translation>&lt;keine CD&gt;</translation>
    </message>
    <message>
        <source>Track %1</source>
        <translation>Titel %1</translation>
    </message>
</context>
<context>
    <name>korbix::DiscImageExport</name>
    <message>
        <source>Export disc image…</source>
        <translation>CD-Abbild exportieren…</translation>
    </message>
    <message>
        <source>Render the set into a BIN/TOC image to burn onto a CD</source>
        <translation>Das Set in ein BIN/TOC-Abbild zum Brennen auf CD rendern</translation>
    </message>
    <message>
        <source>%1 cannot be started: %2</source>
        <translation>%1 kann nicht gestartet werden: %2</translation>
    </message>
    <message>
        <source>Export the set as a disc image</source>
        <translation>Das Set als CD-Abbild exportieren</translation>
    </message>
    <message>
        <source>Disc images to burn (*.toc)</source>
        <translation>CD-Abbilder zum Brennen (*.toc)</translation>
    </message>
    <message>
        <source>The set is empty: there is nothing to put on a disc.</source>
        <translation>Das Set ist leer: es gibt nichts für eine CD.</translation>
    </message>
    <message>
        <source>Export disc image</source>
        <translation>CD-Abbild exportieren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Rendering the set into %1…</source>
        <translation>Das Set wird in %1 gerendert…</translation>
    </message>
    <message>
        <source>The disc image could not be made.
%1</source>
        <translation>Das CD-Abbild konnte nicht erstellt werden.
%1</translation>
    </message>
    <message>
        <source>The disc image %1 is written, but not all of it is what the discs hold:
%2</source>
        <translation>Das CD-Abbild %1 ist geschrieben, aber nicht alles darin entspricht den CDs:
%2</translation>
    </message>
    <message>
        <source>The disc image is written: %1 with its audio in %2, ready to burn.</source>
        <translation>Das CD-Abbild ist geschrieben: %1 mit dem Ton in %2, bereit zum Brennen.</translation>
    </message>
</context>
<context>
    <name>korbix::DiscNotesDisplay</name>
    <message>
        <source>CD%1&apos;s disc:
%2</source>
        <translation>Disc in CD%1:
%2</translation>
    </message>
    <message>
        <source> (%1 more in the track list&apos;s tool tip)</source>
        <translation> (%1 weitere im Tooltip der Titelliste)</translation>
    </message>
    <message>
        <source>CD%1: %2</source>
        <translation>CD%1: %2</translation>
    </message>
</context>
<context>
    <name>korbix::FolderLock</name>
    <message>
        <source>process %1</source>
        <translation>Prozess %1</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <translation>%1 auf %2</translation>
    </message>
</context>
<context>
    <name>korbix::HeadphonePreListen</name>
    <message>
        <source>Pre-listening on the headphones</source>
        <translation>Vorhören im Kopfhörer</translation>
    </message>
</context>
<context>
    <name>korbix::KeyboardShortcuts</name>
    <message>
        <source>Play the selected track</source>
        <translation>Gewählten Titel spielen</translation>
    </message>
    <message>
        <source>Pause / resume</source>
        <translation>Pause / weiter</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Open the tray</source>
        <translation>Schublade öffnen</translation>
    </message>
    <message>
        <source>Close the tray</source>
        <translation>Schublade schließen</translation>
    </message>
    <message>
        <source>Play the set from the selected line</source>
        <translation>Set ab der gewählten Zeile spielen</translation>
    </message>
    <message>
        <source>Pre-listen the selected line&apos;s transition</source>
        <translation>Übergang der gewählten Zeile vorhören</translation>
    </message>
    <message>
        <source>Stop the set</source>
        <translation>Set stoppen</translation>
    </message>
    <message>
        <source>Louder</source>
        <translation>Lauter</translation>
    </message>
    <message>
        <source>Softer</source>
        <translation>Leiser</translation>
    </message>
    <message>
        <source>Show this page</source>
        <translation>Diese Seite zeigen</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>Schneller</translation>
    </message>
    <message>
        <source>Slower</source>
        <translation>Langsamer</translation>
    </message>
    <message>
        <source>Back to the disc&apos;s own tempo</source>
        <translation>Zurück zum eigenen Tempo der CD</translation>
    </message>
    <message>
        <source>Slower while held</source>
        <translation>Langsamer, solange gedrückt</translation>
    </message>
    <message>
        <source>Faster while held</source>
        <translation>Schneller, solange gedrückt</translation>
    </message>
    <message>
        <source>Key lock on / off</source>
        <translation>Key Lock an / aus</translation>
    </message>
    <message>
        <source>The next range</source>
        <translation>Der nächste Bereich</translation>
    </message>
</context>
<context>
    <name>korbix::LibraryTab</name>
    <message>
        <source>CDLib error</source>
        <translation>Archivfehler</translation>
    </message>
    <message>
        <source>Already in CDLib</source>
        <translation>Schon im Archiv</translation>
    </message>
    <message>
        <source>Sure of deleting selected CD?</source>
        <translation>Gewählte CD wirklich löschen?</translation>
    </message>
    <message>
        <source>CDLib</source>
        <translation>Archiv</translation>
    </message>
    <message>
        <source>Error writing CD-Lib file!</source>
        <translation>Fehler beim Schreiben der Archivdatei!</translation>
    </message>
    <message>
        <source>Oops...</source>
        <translation>Hoppla...</translation>
    </message>
    <message>
        <source>Look up names</source>
        <translation>Namen suchen</translation>
    </message>
    <message>
        <source>Put the disc of this disk into CD1 or CD2 to look up its names.</source>
        <translation>Legen Sie diese CD in CD1 oder CD2 ein, um ihre Namen zu suchen.</translation>
    </message>
    <message>
        <source>The table of contents of this disc gives no MusicBrainz disc ID.</source>
        <translation>Das Inhaltsverzeichnis dieser CD ergibt keine MusicBrainz-Disc-ID.</translation>
    </message>
    <message>
        <source>The names MusicBrainz gives hold characters that cannot be kept in %2: %1
The names were left as they were; start Korbix with --codepage UTF-8 to keep them.</source>
        <translation>Die Namen von MusicBrainz enthalten Zeichen, die in %2 nicht gespeichert werden können: %1
Die Namen blieben unverändert; starten Sie Korbix mit --codepage UTF-8, um sie zu speichern.</translation>
    </message>
    <message>
        <source>Some of the disc&apos;s names hold characters that cannot be kept in %1; they were stored with &quot;?&quot; in their place:
%2
Start Korbix with --codepage UTF-8 to keep names in every script.</source>
        <translation>Einige Namen der CD enthalten Zeichen, die in %1 nicht gespeichert werden können; sie wurden durch „?“ ersetzt:
%2
Starten Sie Korbix mit --codepage UTF-8, um Namen in jeder Schrift zu speichern.</translation>
    </message>
    <message>
        <source>These characters cannot be kept in %2: %1
Spell the name another way, or start Korbix with --codepage UTF-8.</source>
        <translation>Diese Zeichen können in %2 nicht gespeichert werden: %1
Schreiben Sie den Namen anders oder starten Sie Korbix mit --codepage UTF-8.</translation>
    </message>
    <message>
        <source>Cannot open file %1: %2</source>
        <translation>Datei %1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>%1 is a folder, not a file: the library cannot be saved there. Rename or move the folder %2 before Korbix closes, or the library of this session is kept in a rescue copy.</source>
        <translation>%1 ist ein Ordner, keine Datei: das Archiv kann dort nicht gespeichert werden. Benennen Sie den Ordner %2 um oder verschieben Sie ihn, bevor Korbix schließt, sonst wird das Archiv dieser Sitzung in einer Rettungskopie aufbewahrt.</translation>
    </message>
    <message>
        <source>

The library file %1 was kept unchanged as %2.</source>
        <translation>

Die Archivdatei %1 wurde unverändert als %2 aufbewahrt.</translation>
    </message>
    <message>
        <source>

The library file %1 could not be set aside (%2); it will not be written over.</source>
        <translation>

Die Archivdatei %1 konnte nicht beiseitegelegt werden (%2); sie wird nicht überschrieben.</translation>
    </message>
    <message>
        <source>Cannot move %1 out of the way: %2</source>
        <translation>%1 kann nicht beiseitegeschoben werden: %2</translation>
    </message>
    <message>
        <source>and %1 more names</source>
        <translation>und %1 weitere Namen</translation>
    </message>
    <message>
        <source>the library</source>
        <translation>das Archiv</translation>
    </message>
    <message>
        <source>Wrong file format</source>
        <translation>Falsches Dateiformat</translation>
    </message>
    <message>
        <source>Stream read error</source>
        <translation>Lesefehler</translation>
    </message>
</context>
<context>
    <name>korbix::LookupBox</name>
    <message>
        <source>Look up names</source>
        <translation>Namen suchen</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>Interpret</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>Tracks</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Asking MusicBrainz for the names of this disc…</source>
        <translation>MusicBrainz wird nach den Namen dieser CD gefragt…</translation>
    </message>
    <message>
        <source>MusicBrainz knows this disc as:</source>
        <translation>MusicBrainz kennt diese CD als:</translation>
    </message>
</context>
<context>
    <name>korbix::NamesLookup</name>
    <message>
        <source>MusicBrainz did not answer within %1 seconds. Try again later.</source>
        <translation>MusicBrainz hat nicht innerhalb von %1 Sekunden geantwortet. Später erneut versuchen.</translation>
    </message>
    <message>
        <source>The answer of MusicBrainz could not be read: it is larger than %1 MB.</source>
        <translation>Die Antwort von MusicBrainz konnte nicht gelesen werden: sie ist größer als %1 MB.</translation>
    </message>
    <message>
        <source>MusicBrainz sent the look-up to another server (%1); it was not followed.</source>
        <translation>MusicBrainz hat die Anfrage an einen anderen Server umgeleitet (%1); ihr wurde nicht gefolgt.</translation>
    </message>
    <message>
        <source>MusicBrainz sent the look-up from %1 to %2; it was not followed.</source>
        <translation>MusicBrainz hat die Anfrage von %1 nach %2 umgeleitet; ihr wurde nicht gefolgt.</translation>
    </message>
    <message>
        <source>MusicBrainz sent the look-up on more than %1 times; it was given up.</source>
        <translation>MusicBrainz hat die Anfrage mehr als %1-mal umgeleitet; sie wurde aufgegeben.</translation>
    </message>
    <message>
        <source>Cannot reach MusicBrainz at %1: %2</source>
        <translation>MusicBrainz unter %1 nicht erreichbar: %2</translation>
    </message>
    <message>
        <source>MusicBrainz does not know this disc (disc ID %1).</source>
        <translation>MusicBrainz kennt diese CD nicht (Disc-ID %1).</translation>
    </message>
    <message>
        <source>MusicBrainz is busy and asks to wait (HTTP 503). Try again in a moment.</source>
        <translation>MusicBrainz ist ausgelastet und bittet zu warten (HTTP 503). Gleich noch einmal versuchen.</translation>
    </message>
    <message>
        <source>MusicBrainz answered with an error (HTTP %1).</source>
        <translation>MusicBrainz hat mit einem Fehler geantwortet (HTTP %1).</translation>
    </message>
    <message>
        <source>The answer of MusicBrainz could not be read.</source>
        <translation>Die Antwort von MusicBrainz konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>MusicBrainz knows no release with this disc (disc ID %1).</source>
        <translation>MusicBrainz kennt keine Veröffentlichung mit dieser CD (Disc-ID %1).</translation>
    </message>
</context>
<context>
    <name>korbix::PreferencesBox</name>
    <message>
        <source>%1 frames (%2 ms)</source>
        <translation>%1 Frames (%2 ms)</translation>
    </message>
    <message>
        <source>Default: %1</source>
        <translation>Standard: %1</translation>
    </message>
    <message>
        <source>no channel pair</source>
        <translation>kein Kanalpaar</translation>
    </message>
    <message>
        <source>channels %1</source>
        <translation>Kanäle %1</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Ton</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>A short tone on the master output</source>
        <translation>Ein kurzer Ton am Master-Ausgang</translation>
    </message>
    <message>
        <source>Master:</source>
        <translation>Master:</translation>
    </message>
    <message>
        <source>A short tone in the headphones</source>
        <translation>Ein kurzer Ton im Kopfhörer</translation>
    </message>
    <message>
        <source>Headphones:</source>
        <translation>Kopfhörer:</translation>
    </message>
    <message>
        <source>Smaller answers faster; larger plays safely on a busy machine</source>
        <translation>Kleiner reagiert schneller; größer spielt sicher auf einem ausgelasteten Rechner</translation>
    </message>
    <message>
        <source>Audio buffer:</source>
        <translation>Audiopuffer:</translation>
    </message>
    <message>
        <source>Names</source>
        <translation>Namen</translation>
    </message>
    <message>
        <source>The code page the library and the sets keep their names in. Read at the next start; to move a library to another, use --convert-library.</source>
        <translation>Die Codepage, in der Archiv und Sets ihre Namen speichern. Gilt ab dem nächsten Start; um ein Archiv umzustellen, --convert-library verwenden.</translation>
    </message>
    <message>
        <source>Code page:</source>
        <translation>Codepage:</translation>
    </message>
    <message>
        <source>your e-mail address or web page</source>
        <translation>Ihre E-Mail-Adresse oder Webseite</translation>
    </message>
    <message>
        <source>Sent with each look-up of names, so that the service can reach you</source>
        <translation>Wird bei jeder Namenssuche mitgesendet, damit der Dienst Sie erreichen kann</translation>
    </message>
    <message>
        <source>Look-up contact:</source>
        <translation>Kontakt für Suche:</translation>
    </message>
    <message>
        <source>The system&apos;s</source>
        <translation>Wie das System</translation>
    </message>
    <message>
        <source>The language of the window, from the next start on</source>
        <translation>Die Sprache des Fensters, ab dem nächsten Start</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Sprache:</translation>
    </message>
    <message>
        <source>This run was started with %1, which go over these settings until Korbix starts without them.</source>
        <translation>Dieser Lauf wurde mit %1 gestartet; das gilt vor diesen Einstellungen, bis Korbix ohne startet.</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>Systemstandard (%1)</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>Systemstandard</translation>
    </message>
    <message>
        <source>PortAudio finds no sound device</source>
        <translation>PortAudio findet kein Audiogerät</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Channels 3+4 of the master&apos;s device</source>
        <translation>Kanäle 3+4 des Master-Geräts</translation>
    </message>
    <message>
        <source>%1 (%2): channels 1+2</source>
        <translation>%1 (%2): Kanäle 1+2</translation>
    </message>
    <message>
        <source>%1 (not found now)</source>
        <translation>%1 (derzeit nicht gefunden)</translation>
    </message>
    <message>
        <source>Channels 3+4 of the master&apos;s device (it has fewer)</source>
        <translation>Kanäle 3+4 des Master-Geräts (es hat weniger)</translation>
    </message>
    <message>
        <source>Korbix is playing: a tone on the master would be heard by everyone.</source>
        <translation>Korbix spielt: einen Ton am Master würden alle hören.</translation>
    </message>
    <message>
        <source>A tone plays on the headphones.</source>
        <translation>Im Kopfhörer spielt ein Ton.</translation>
    </message>
    <message>
        <source>No tone on the headphones: %1.</source>
        <translation>Kein Ton im Kopfhörer: %1.</translation>
    </message>
    <message>
        <source>A tone plays on the master.</source>
        <translation>Am Master spielt ein Ton.</translation>
    </message>
    <message>
        <source>No tone on the master: %1.</source>
        <translation>Kein Ton am Master: %1.</translation>
    </message>
    <message>
        <source>There is no code page %1.</source>
        <translation>Es gibt keine Codepage %1.</translation>
    </message>
    <message>
        <source>Decks</source>
        <translation>Decks</translation>
    </message>
    <message>
        <source>Finer (Rubber Band R3)</source>
        <translation>Feiner (Rubber Band R3)</translation>
    </message>
    <message>
        <source>Faster (Rubber Band R2)</source>
        <translation>Schneller (Rubber Band R2)</translation>
    </message>
    <message>
        <source>How key lock keeps a deck&apos;s key at another tempo. Finer sounds better and costs more: two key-locked decks at +8 % take about 12 % of a processor core with finer, about 4 % with faster. A deck that plays with key lock takes up a change when it is next cued, started or key-locked.</source>
        <translation>Wie Key Lock die Tonart eines Decks bei anderem Tempo hält. „Feiner“ klingt besser und kostet mehr: zwei Decks mit Key Lock bei +8 % brauchen mit „Feiner“ etwa 12 % eines Prozessorkerns, mit „Schneller“ etwa 4 %. Ein Deck, das mit Key Lock spielt, übernimmt eine Änderung, sobald es wieder angesetzt, gestartet oder Key Lock eingeschaltet wird.</translation>
    </message>
    <message>
        <source>Key lock quality:</source>
        <translation>Key-Lock-Qualität:</translation>
    </message>
</context>
<context>
    <name>korbix::PreferencesControl</name>
    <message>
        <source>Preferences…</source>
        <translation>Einstellungen…</translation>
    </message>
    <message>
        <source>Sound devices, headphones and names (%1)</source>
        <translation>Audiogeräte, Kopfhörer und Namen (%1)</translation>
    </message>
    <message>
        <source>The preferences cannot be kept: %1.</source>
        <translation>Die Einstellungen können nicht gespeichert werden: %1.</translation>
    </message>
    <message>
        <source>The headphones change at the next start of Korbix: the window&apos;s headphone controls are made at start.</source>
        <translation>Die Kopfhörer wechseln beim nächsten Start von Korbix: die Kopfhörer-Regler entstehen beim Start.</translation>
    </message>
    <message>
        <source>The new sound output cannot be opened (%1); the one before plays on. The choice is kept for the next start.</source>
        <translation>Der neue Audioausgang lässt sich nicht öffnen (%1); der bisherige spielt weiter. Die Wahl gilt ab dem nächsten Start.</translation>
    </message>
    <message>
        <source>The code page is read at the next start.</source>
        <translation>Die Codepage gilt ab dem nächsten Start.</translation>
    </message>
    <message>
        <source>The look-up contact is sent from the next start on.</source>
        <translation>Der Kontakt wird ab dem nächsten Start mitgesendet.</translation>
    </message>
    <message>
        <source>The window speaks its new language from the next start on.</source>
        <translation>Das Fenster spricht ab dem nächsten Start die neue Sprache.</translation>
    </message>
    <message>
        <source>A deck playing with key lock keeps the key lock quality it began with until it is cued, started or key-locked again.</source>
        <translation>Ein Deck, das mit Key Lock spielt, behält seine bisherige Key-Lock-Qualität, bis es wieder angesetzt, gestartet oder Key Lock neu eingeschaltet wird.</translation>
    </message>
</context>
<context>
    <name>korbix::ReadErrorDisplay</name>
    <message>
        <source>CD%1: %2 unreadable sectors played as silence</source>
        <translation>CD%1: %2 unlesbare Sektoren als Stille gespielt</translation>
    </message>
    <message>
        <source>%1 sectors unreadable</source>
        <translation>%1 Sektoren unlesbar</translation>
    </message>
</context>
<context>
    <name>korbix::RecordControl</name>
    <message>
        <source>REC</source>
        <translation>REC</translation>
    </message>
    <message>
        <source>Record what the master plays</source>
        <translation>Aufnehmen, was der Master spielt</translation>
    </message>
    <message>
        <source>cannot record</source>
        <translation>Aufnahme unmöglich</translation>
    </message>
    <message>
        <source>%1:%2  %3 MB</source>
        <translation>%1:%2  %3 MB</translation>
    </message>
    <message>
        <source>  %1 dropouts</source>
        <translation>  %1 Aussetzer</translation>
    </message>
    <message>
        <source>disk full — not recording</source>
        <translation>Platte voll — keine Aufnahme</translation>
    </message>
    <message>
        <source>write failed — not recording</source>
        <translation>Schreibfehler — keine Aufnahme</translation>
    </message>
</context>
<context>
    <name>korbix::RescueCopy</name>
    <message>
        <source>Cannot write %1</source>
        <translation>%1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Cannot create a file beside %1</source>
        <translation>Neben %1 kann keine Datei angelegt werden</translation>
    </message>
    <message>
        <source>Cannot flush %1</source>
        <translation>%1 kann nicht auf die Platte geschrieben werden</translation>
    </message>
    <message>
        <source>Nothing to write to %1</source>
        <translation>Nichts nach %1 zu schreiben</translation>
    </message>
    <message>
        <source>Cannot replace %1</source>
        <translation>%1 kann nicht ersetzt werden</translation>
    </message>
    <message>
        <source>there is no folder for rescue copies</source>
        <translation>es gibt keinen Ordner für Rettungskopien</translation>
    </message>
    <message>
        <source>Cannot create the folder %1: %2</source>
        <translation>Der Ordner %1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>
A copy of %1 was kept as %2.</source>
        <translation>
Eine Kopie (%1) wurde als %2 aufbewahrt.</translation>
    </message>
    <message>
        <source>
%1 could not be kept: %2.</source>
        <translation>
%1 konnte nicht aufbewahrt werden: %2.</translation>
    </message>
</context>
<context>
    <name>korbix::SecondStart</name>
    <message>
        <source>Close it first, or start this one with --dir on another folder.</source>
        <translation>Schließen Sie es zuerst oder starten Sie dieses mit --dir auf einem anderen Ordner.</translation>
    </message>
    <message>
        <source>Korbix already runs on the folder %1 (%2).</source>
        <translation>Korbix läuft bereits auf dem Ordner %1 (%2).</translation>
    </message>
    <message>
        <source>
A second Korbix on it would write its library and sets over the first one&apos;s.

Bring that window to the front? (No quits this start.)</source>
        <translation>
Ein zweites Korbix darauf würde sein Archiv und seine Sets über die des ersten schreiben.

Das Fenster nach vorn holen? („Nein“ beendet diesen Start.)</translation>
    </message>
    <message>
        <source>%1 Its window does not answer (%2). %3</source>
        <translation>%1 Sein Fenster antwortet nicht (%2). %3</translation>
    </message>
</context>
<context>
    <name>korbix::SetEditor</name>
    <message>
        <source>Sure of clear your set?</source>
        <translation>Set wirklich leeren?</translation>
    </message>
    <message>
        <source>Set CLEAR</source>
        <translation>Set LEEREN</translation>
    </message>
    <message>
        <source>Sure of save your set?</source>
        <translation>Set wirklich speichern?</translation>
    </message>
    <message>
        <source>Set Save</source>
        <translation>Set speichern</translation>
    </message>
    <message>
        <source>Sure of load saved set?</source>
        <translation>Gespeichertes Set wirklich laden?</translation>
    </message>
    <message>
        <source>Set Load</source>
        <translation>Set laden</translation>
    </message>
</context>
<context>
    <name>korbix::SetPlayer</name>
    <message>
        <source>Seeking CD...</source>
        <translation>CD sucht...</translation>
    </message>
    <message>
        <source>Transiting come...</source>
        <translation>Übergang kommt...</translation>
    </message>
    <message>
        <source>playStart accuracy=</source>
        <translation>Startgenauigkeit=</translation>
    </message>
    <message>
        <source>Breaked...</source>
        <translation>Abgebrochen...</translation>
    </message>
    <message>
        <source>PlaySet done.</source>
        <translation>Set fertig gespielt.</translation>
    </message>
    <message>
        <source>TOO LATE! PlaySet breaked.</source>
        <translation>ZU SPÄT! Set abgebrochen.</translation>
    </message>
    <message>
        <source>Playing entry left the set. PlaySet breaked.</source>
        <translation>Der laufende Eintrag hat das Set verlassen. Set abgebrochen.</translation>
    </message>
    <message>
        <source>Insert disk &quot;%1&quot;</source>
        <translation>CD „%1“ einlegen</translation>
    </message>
    <message>
        <source>Thanx.</source>
        <translation>Danke.</translation>
    </message>
</context>
<context>
    <name>korbix::StepMarks</name>
    <message>
        <source>1 hour round the wheel</source>
        <translation>1 Stunde auf dem Quintenzirkel</translation>
    </message>
    <message>
        <source>%1 hours round the wheel</source>
        <translation>%1 Stunden auf dem Quintenzirkel</translation>
    </message>
    <message>
        <source>, minor to major</source>
        <translation>, Moll nach Dur</translation>
    </message>
    <message>
        <source>, major to minor</source>
        <translation>, Dur nach Moll</translation>
    </message>
    <message>
        <source>Keys clash with the entry before: %1 %2 to %3 %4 (%5)</source>
        <translation>Tonart passt nicht zum vorigen Eintrag: %1 %2 zu %3 %4 (%5)</translation>
    </message>
    <message>
        <source>%1 LU against the entry before</source>
        <translation>%1 LU gegenüber dem vorigen Eintrag</translation>
    </message>
    <message>
        <source>%1 % in tempo against the entry before (%2 to %3 BPM)</source>
        <translation>%1 % Tempo gegenüber dem vorigen Eintrag (%2 auf %3 BPM)</translation>
    </message>
</context>
<context>
    <name>korbix::SyncMenu</name>
    <message>
        <source>Sync</source>
        <translation>Sync</translation>
    </message>
    <message>
        <source>Plays the entry to the beat of the one before it</source>
        <translation>Spielt den Eintrag im Takt des vorigen</translation>
    </message>
    <message>
        <source>Sync settings</source>
        <translation>Sync-Einstellungen</translation>
    </message>
    <message>
        <source>Back over %1 bar</source>
        <translation>Zurück über %1 Takt</translation>
    </message>
    <message>
        <source>Back over %1 bars</source>
        <translation>Zurück über %1 Takte</translation>
    </message>
    <message>
        <source>Hold tempo</source>
        <translation>Tempo halten</translation>
    </message>
    <message>
        <source>Key lock CD%1</source>
        <translation>Key Lock CD%1</translation>
    </message>
</context>
<context>
    <name>korbix::TfAbout</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Hello, DJ! Mix your CDs.</source>
        <translation>Hallo, DJ! Misch deine CDs.</translation>
    </message>
    <message>
        <source>Korbix developers</source>
        <translation>Die Korbix-Entwickler</translation>
    </message>
    <message>
        <source>Esc to close</source>
        <translation>Esc schließt</translation>
    </message>
</context>
<context>
    <name>korbix::TimeValues</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>„%1“ ist keine gültige ganze Zahl</translation>
    </message>
</context>
<context>
    <name>korbix::TmainForm</name>
    <message>
        <source>Pre-listen transition</source>
        <translation>Übergang vorhören</translation>
    </message>
    <message>
        <source>D O N &apos; T   W O R R Y,    B E    H A P P Y </source>
        <translation>K E I N E  S O R G E N,  S E I  G L Ü C K L I C H </translation>
    </message>
    <message>
        <source>TrackName</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>DiskName</source>
        <translation>CD</translation>
    </message>
    <message>
        <source>CDPlayer</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>MixUp</source>
        <translation>Mix</translation>
    </message>
    <message>
        <source>CDLib</source>
        <translation>Archiv</translation>
    </message>
    <message>
        <source>TrackNoLen</source>
        <translation>Nr. / Länge</translation>
    </message>
    <message>
        <source>PL</source>
        <translation>PL</translation>
    </message>
    <message>
        <source>ST</source>
        <translation>ST</translation>
    </message>
    <message>
        <source>II</source>
        <translation>II</translation>
    </message>
    <message>
        <source>EJ</source>
        <translation>EJ</translation>
    </message>
    <message>
        <source>||-||</source>
        <translation>||-||</translation>
    </message>
    <message>
        <source>CD-t</source>
        <translation>CD-t</translation>
    </message>
    <message>
        <source>&lt;place for WAV&apos;s&gt;</source>
        <translation>&lt;Platz für Wellen&gt;</translation>
    </message>
    <message>
        <source>lLDisk</source>
        <translation>CD-ID</translation>
    </message>
    <message>
        <source>lLTrack</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source> Volumes </source>
        <translation> Lautstärke </translation>
    </message>
    <message>
        <source>CD1</source>
        <translation>CD1</translation>
    </message>
    <message>
        <source>CD2</source>
        <translation>CD2</translation>
    </message>
    <message>
        <source>Master</source>
        <translation>Master</translation>
    </message>
    <message>
        <source>SetName</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>C</source>
        <translation>C</translation>
    </message>
    <message>
        <source>--:--</source>
        <translation>--:--</translation>
    </message>
    <message>
        <source>remTime</source>
        <translation>Rest</translation>
    </message>
    <message>
        <source>deltaTicks</source>
        <translation>Ticks</translation>
    </message>
    <message>
        <source>Add from CD1</source>
        <translation>Aus CD1 hinzufügen</translation>
    </message>
    <message>
        <source>Add from CD2</source>
        <translation>Aus CD2 hinzufügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Look up names…</source>
        <translation>Namen suchen…</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Spielen</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>KL</source>
        <translation>KL</translation>
    </message>
    <message>
        <source>Tempo</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>The tempo fader&apos;s range, in % either way</source>
        <translation>Der Bereich des Tempofaders, in % nach beiden Seiten</translation>
    </message>
    <message>
        <source>Key lock: the key stays at any tempo</source>
        <translation>Key Lock: die Tonart bleibt bei jedem Tempo</translation>
    </message>
    <message>
        <source>Back to the disc&apos;s own tempo</source>
        <translation>Zurück zum eigenen Tempo der CD</translation>
    </message>
</context>
<context>
    <name>korbix::TransitionPreview</name>
    <message>
        <source>No entry is selected to pre-listen</source>
        <translation>Kein Eintrag zum Vorhören gewählt</translation>
    </message>
    <message>
        <source>The selected entry plays nothing from there</source>
        <translation>Der gewählte Eintrag spielt ab dort nichts</translation>
    </message>
    <message>
        <source>The next entry&apos;s disc did not answer in time</source>
        <translation>Die CD des nächsten Eintrags hat nicht rechtzeitig geantwortet</translation>
    </message>
    <message>
        <source>The next entry cannot be started on the mix point</source>
        <translation>Der nächste Eintrag kann nicht an der Mixmarke starten</translation>
    </message>
</context>
<context>
    <name>korbix::VirtualDiscLoading</name>
    <message>
        <source>Put a disc image into CD%1</source>
        <translation>Ein CD-Abbild in CD%1 einlegen</translation>
    </message>
    <message>
        <source>Korbix plays the machine&apos;s CD drives; start it with --virtual to play disc images.</source>
        <translation>Korbix spielt die CD-Laufwerke des Rechners; mit --virtual starten, um CD-Abbilder zu spielen.</translation>
    </message>
    <message>
        <source>The set is playing on both drives.</source>
        <translation>Das Set spielt auf beiden Laufwerken.</translation>
    </message>
    <message>
        <source>No drive is idle: both are playing.</source>
        <translation>Kein Laufwerk ist frei: beide spielen.</translation>
    </message>
    <message>
        <source>%1
%2 was not opened.</source>
        <translation>%1
%2 wurde nicht geöffnet.</translation>
    </message>
</context>
<context>
    <name>korbix::VolumeDecibels</name>
    <message>
        <source>silent</source>
        <translation>stumm</translation>
    </message>
    <message>
        <source>%1 dB</source>
        <translation>%1 dB</translation>
    </message>
</context>
<context>
    <name>korbix::WaveStrip</name>
    <message>
        <source>Selected entry&apos;s track</source>
        <translation>Titel des gewählten Eintrags</translation>
    </message>
    <message>
        <source>The whole track of the entry selected on the timeline: its waveform, its start, mix and end marks and where it plays. A double-click plays the set from there.</source>
        <translation>Der ganze Titel des auf der Zeitleiste gewählten Eintrags: seine Wellenform, Start-, Mix- und Endmarke und wo er spielt. Doppelklick spielt das Set ab dort.</translation>
    </message>
</context>
<context>
    <name>korbix::WaveformSources</name>
    <message>
        <source>An entry&apos;s disc is in no drive and on no shelf: nothing to pre-listen</source>
        <translation>Die CD eines Eintrags ist in keinem Laufwerk und in keinem Regal: nichts zum Vorhören</translation>
    </message>
    <message>
        <source>CD%1 is playing: its disc can be pre-listened only while the drive is idle</source>
        <translation>CD%1 spielt: seine CD lässt sich nur vorhören, solange das Laufwerk frei ist</translation>
    </message>
    <message>
        <source>An entry&apos;s disc cannot be read for the pre-listen</source>
        <translation>Die CD eines Eintrags kann zum Vorhören nicht gelesen werden</translation>
    </message>
</context>
<context>
    <name>korbix::tSetMix</name>
    <message>
        <source>Set load error</source>
        <translation>Fehler beim Laden des Sets</translation>
    </message>
    <message>
        <source>Error writing CD-Set file!</source>
        <translation>Fehler beim Schreiben der Set-Datei!</translation>
    </message>
    <message>
        <source>Oops...</source>
        <translation>Hoppla...</translation>
    </message>
    <message>
        <source>point %1 at (%2, %3) is now at (%4, %5)</source>
        <translation>Punkt %1 bei (%2, %3) liegt jetzt bei (%4, %5)</translation>
    </message>
    <message>
        <source>%1 was not replaced: it could not be read when it was loaded, and could not be kept aside</source>
        <translation>%1 wurde nicht ersetzt: es war beim Laden unlesbar und konnte nicht beiseitegelegt werden</translation>
    </message>
    <message>
        <source>Cannot put the set together for %1</source>
        <translation>Das Set für %1 kann nicht zusammengestellt werden</translation>
    </message>
    <message>
        <source>Cannot open file %1</source>
        <translation>Datei %1 kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>%1 could not be read.</source>
        <translation>%1 konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>  entry %1 &quot;%2&quot;: %3</source>
        <translation>  Eintrag %1 „%2“: %3</translation>
    </message>
    <message>
        <source>%1 holds marks no track can have; they were corrected:
%2
</source>
        <translation>%1 enthält Marken, die kein Titel haben kann; sie wurden korrigiert:
%2
</translation>
    </message>
    <message>
        <source>Saving the set writes the corrected marks.</source>
        <translation>Beim Speichern des Sets werden die korrigierten Marken geschrieben.</translation>
    </message>
    <message>
        <source>%1%2It has been kept as %3, so that the set saved when Korbix closes does not replace it.</source>
        <translation>%1%2Es wurde als %3 aufbewahrt, damit das beim Schließen von Korbix gespeicherte Set es nicht ersetzt.</translation>
    </message>
    <message>
        <source>%1%2It could not be kept aside either: it will not be replaced when Korbix closes.</source>
        <translation>%1%2Es konnte auch nicht beiseitegelegt werden: es wird beim Schließen von Korbix nicht ersetzt.</translation>
    </message>
    <message>
        <source>the set</source>
        <translation>das Set</translation>
    </message>
    <message>
        <source>Cannot remove the old sync file %1</source>
        <translation>Die alte Sync-Datei %1 kann nicht entfernt werden</translation>
    </message>
    <message>
        <source>it cannot be opened</source>
        <translation>sie lässt sich nicht öffnen</translation>
    </message>
    <message>
        <source>it was written for a set of another length</source>
        <translation>sie wurde für ein Set anderer Länge geschrieben</translation>
    </message>
    <message>
        <source>its Sync marks are on other tracks than the set&apos;s</source>
        <translation>ihre Sync-Marken liegen auf anderen Titeln als die des Sets</translation>
    </message>
    <message>
        <source>%1 was ignored: %2. The set plays without its Sync marks.</source>
        <translation>%1 wurde übergangen: %2. Das Set spielt ohne seine Sync-Marken.</translation>
    </message>
</context>
<context>
    <name>korbix::tSongShape</name>
    <message>
        <source>Entry %1: %2, %3</source>
        <translation>Eintrag %1: %2, %3</translation>
    </message>
    <message>
        <source>Plays from %1 of its track; the next entry starts at %2; it ends at %3. Shift-drag moves the marks, a double-click plays the set from here.</source>
        <translation>Spielt ab %1 seines Titels; der nächste Eintrag setzt bei %2 ein; er endet bei %3. Ziehen mit Umschalt verschiebt die Marken, Doppelklick spielt das Set ab hier.</translation>
    </message>
    <message>
        <source> It plays to the beat of the entry before it, its start moved by %1.</source>
        <translation> Spielt im Takt des vorigen Eintrags, sein Start um %1 verschoben.</translation>
    </message>
    <message>
        <source>%1%2 s</source>
        <translation>%1%2 s</translation>
    </message>
    <message>
        <source> Sync</source>
        <translation> Sync</translation>
    </message>
</context>
<context>
    <name>korbix::tVolumesDots</name>
    <message>
        <source>level %1, above full volume</source>
        <translation>Pegel %1, über voller Lautstärke</translation>
    </message>
    <message>
        <source>Volume point %1</source>
        <translation>Lautstärkepunkt %1</translation>
    </message>
    <message>
        <source>At %1 of the track, %2. Drag it to shape the fade.</source>
        <translation>Bei %1 des Titels, %2. Ziehen formt die Blende.</translation>
    </message>
</context>
</TS>
