<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>Alerts</name>
    <message>
        <source>now</source>
        <translation>jetzt</translation>
    </message>
    <message>
        <source>in %1 min</source>
        <translation>in %1 Min.</translation>
    </message>
    <message>
        <source>in %1 h %2 min</source>
        <translation>in %1 Std. %2 Min.</translation>
    </message>
    <message>
        <source>in %1 h</source>
        <translation>in %1 Std.</translation>
    </message>
    <message>
        <source>%1, channel %2</source>
        <translation>%1, Kanal %2</translation>
    </message>
    <message>
        <source>Stop playing, all channels</source>
        <translation>Wiedergabe stoppen, alle Kanäle</translation>
    </message>
    <message>
        <source>Stop playing, channel %1</source>
        <translation>Wiedergabe stoppen, Kanal %1</translation>
    </message>
    <message>
        <source>Close this application</source>
        <translation>Dieses Programm beenden</translation>
    </message>
    <message>
        <source>Shutdown computer</source>
        <translation>Computer herunterfahren</translation>
    </message>
    <message>
        <source>%1 missed</source>
        <translation>%1 verpasst</translation>
    </message>
    <message>
        <source>%1 failed</source>
        <translation>%1 fehlgeschlagen</translation>
    </message>
    <message>
        <source>%1 failed: %2</source>
        <translation>%1 fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>No more events today</source>
        <translation>Heute keine Ereignisse mehr</translation>
    </message>
    <message>
        <source>next: %1 %2 (%3)</source>
        <translation>als Nächstes: %1 %2 (%3)</translation>
    </message>
    <message>
        <source>Master Volume: %1%</source>
        <translation>Master-Lautstärke: %1%</translation>
    </message>
    <message>
        <source>Wave Volume: %1%</source>
        <translation>Wave-Lautstärke: %1%</translation>
    </message>
    <message>
        <source>Synth Volume: %1%</source>
        <translation>Synth-Lautstärke: %1%</translation>
    </message>
</context>
<context>
    <name>AudioDecoder</name>
    <message>
        <source>the audio stream cannot be converted</source>
        <translation>der Audiostrom kann nicht umgewandelt werden</translation>
    </message>
    <message>
        <source>the file does not exist</source>
        <translation>die Datei existiert nicht</translation>
    </message>
    <message>
        <source>it is a folder, not a file</source>
        <translation>das ist ein Ordner, keine Datei</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>das ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>die Datei ist leer</translation>
    </message>
    <message>
        <source>GStreamer&apos;s basic plugins are missing</source>
        <translation>die Grundmodule von GStreamer fehlen</translation>
    </message>
    <message>
        <source>the file cannot be opened</source>
        <translation>die Datei kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>it contains no sound</source>
        <translation>die Datei enthält keinen Ton</translation>
    </message>
    <message>
        <source>no decoder is installed for its sound (%1)</source>
        <translation>für den Ton der Datei ist kein Decoder installiert (%1)</translation>
    </message>
    <message>
        <source>it did not become ready within %1 seconds</source>
        <translation>die Datei war nicht innerhalb von %1 Sekunden bereit</translation>
    </message>
    <message>
        <source>it is not a sound file that Sorv can play</source>
        <translation>es ist keine Tondatei, die Sorv abspielen kann</translation>
    </message>
    <message>
        <source>no decoder for its format is installed on this computer</source>
        <translation>für ihr Format ist auf diesem Computer kein Decoder installiert</translation>
    </message>
    <message>
        <source>the file is damaged</source>
        <translation>die Datei ist beschädigt</translation>
    </message>
    <message>
        <source>the file cannot be read</source>
        <translation>die Datei kann nicht gelesen werden</translation>
    </message>
</context>
<context>
    <name>AudioOutput</name>
    <message>
        <source>%1 is not installed</source>
        <translation>%1 ist nicht installiert</translation>
    </message>
    <message>
        <source>%1 cannot be opened</source>
        <translation>%1 kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>the sound server does not answer</source>
        <translation>der Soundserver antwortet nicht</translation>
    </message>
    <message>
        <source>the sound server stopped taking sound</source>
        <translation>der Soundserver nimmt keinen Ton mehr an</translation>
    </message>
    <message>
        <source>no sound output can be opened</source>
        <translation>keine Tonausgabe lässt sich öffnen</translation>
    </message>
</context>
<context>
    <name>CalendarImport</name>
    <message>
        <source>This is not a complete iCalendar file.</source>
        <translation>Dies ist keine vollständige iCalendar-Datei.</translation>
    </message>
    <message>
        <source>The calendar file is damaged: the date in &quot;%1&quot; does not read.</source>
        <translation>Die Kalenderdatei ist beschädigt: Das Datum in „%1“ ist nicht lesbar.</translation>
    </message>
    <message>
        <source>The calendar file is damaged: %1</source>
        <translation>Die Kalenderdatei ist beschädigt: %1</translation>
    </message>
    <message>
        <source>The calendar file has an event without a start date.</source>
        <translation>Die Kalenderdatei enthält einen Termin ohne Startdatum.</translation>
    </message>
    <message>
        <source>The calendar file has more than %1 days to import.</source>
        <translation>Die Kalenderdatei enthält mehr als %1 Tage zum Importieren.</translation>
    </message>
</context>
<context>
    <name>ChecksAhead</name>
    <message>
        <source>File not found: %1</source>
        <translation>Datei nicht gefunden: %1</translation>
    </message>
    <message>
        <source>Cannot read: %1</source>
        <translation>Nicht lesbar: %1</translation>
    </message>
    <message>
        <source>Cannot open: %1</source>
        <translation>Kann nicht geöffnet werden: %1</translation>
    </message>
    <message>
        <source>Never falls due: %1:%2 is not a time of day</source>
        <translation>Wird nie fällig: %1:%2 ist keine Uhrzeit</translation>
    </message>
    <message>
        <source>Plays at volume 0: nothing will be heard</source>
        <translation>Spielt mit Lautstärke 0: Es wird nichts zu hören sein</translation>
    </message>
    <message>
        <source>Stops channel %1, which no earlier event plays on</source>
        <translation>Stoppt Kanal %1, auf dem kein früheres Ereignis spielt</translation>
    </message>
    <message>
        <source>Channel %1 is out of range (%2 to 5)</source>
        <translation>Kanal %1 liegt außerhalb des Bereichs (%2 bis 5)</translation>
    </message>
    <message>
        <source>Volume %1% is out of range (0 to 100)</source>
        <translation>Lautstärke %1% liegt außerhalb des Bereichs (0 bis 100)</translation>
    </message>
</context>
<context>
    <name>DayReport</name>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Master volume</source>
        <translation>Master-Lautstärke</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Shutdown</source>
        <translation>Herunterfahren</translation>
    </message>
    <message>
        <source>Wave volume</source>
        <translation>Wave-Lautstärke</translation>
    </message>
    <message>
        <source>Synth volume</source>
        <translation>Synth-Lautstärke</translation>
    </message>
    <message>
        <source>all</source>
        <translation>alle</translation>
    </message>
    <message>
        <source>%1: %2: no events</source>
        <translation>%1: %2: keine Ereignisse</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>An unexpected error occurred.</source>
        <translation>Ein unerwarteter Fehler ist aufgetreten.</translation>
    </message>
</context>
<context>
    <name>GstSupport</name>
    <message>
        <source>unknown error</source>
        <translation>unbekannter Fehler</translation>
    </message>
</context>
<context>
    <name>InfoCommands</name>
    <message>
        <source>Usage: sorv [--day DATE | --help | --version]
Runs a schedule of sound events (bells, music) from the tray.

  --day DATE   print the events that run on DATE (2026-12-24), one a line, and end
  --help, -h   print this help and end
  --version    print the version and end
  --service    run the schedule with no display, tray or window; log to standard error
  --status     print the state of the running Sorv (exit code 3: none runs)
  --mute, --unmute, --disable, --enable, --stop-all
               switch the running Sorv, then print its state

Without an option Sorv starts in the tray; a second copy tells the running one.
</source>
        <translation>Aufruf: sorv [--day DATUM | --help | --version]
Führt einen Plan von Klangereignissen (Klingeln, Musik) im Infobereich aus.

  --day DATUM  gibt die Ereignisse am DATUM (2026-12-24) zeilenweise aus und endet
  --help, -h   gibt diese Hilfe aus und endet
  --version    gibt die Version aus und endet
  --service    führt den Plan ohne Anzeige, Infobereich und Fenster aus; schreibt das Protokoll in die Standardfehlerausgabe
  --status     gibt den Zustand des laufenden Sorv aus (Rückgabewert 3: keines läuft)
  --mute, --unmute, --disable, --enable, --stop-all
               schaltet das laufende Sorv um und gibt dann seinen Zustand aus

Ohne Option startet Sorv im Infobereich; eine zweite Kopie meldet sich bei der laufenden.
</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Sorv runs as a service for this user: stop it first (systemctl --user stop sorv)</source>
        <translation>Sorv läuft für diesen Benutzer als Dienst: zuerst beenden (systemctl --user stop sorv)</translation>
    </message>
</context>
<context>
    <name>Logind</name>
    <message>
        <source>the system bus cannot be reached</source>
        <translation>der Systembus ist nicht erreichbar</translation>
    </message>
    <message>
        <source>logind does not answer (%1)</source>
        <translation>logind antwortet nicht (%1)</translation>
    </message>
    <message>
        <source>this user may not do it (logind answers %1 with &quot;%2&quot;)</source>
        <translation>dieser Benutzer darf das nicht (logind beantwortet %1 mit „%2“)</translation>
    </message>
    <message>
        <source>logind refused (%1)</source>
        <translation>logind hat abgelehnt (%1)</translation>
    </message>
    <message>
        <source>this system has no logind to switch the computer off (%1)</source>
        <translation>dieses System hat kein logind, das den Computer ausschalten könnte (%1)</translation>
    </message>
</context>
<context>
    <name>MediaCopy</name>
    <message>
        <source>the file does not exist</source>
        <translation>die Datei existiert nicht</translation>
    </message>
    <message>
        <source>it is a folder, not a file</source>
        <translation>das ist ein Ordner, keine Datei</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>das ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>cannot write the copy %1: %2</source>
        <translation>die Kopie %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>reading the file stalled</source>
        <translation>das Lesen der Datei stockt</translation>
    </message>
</context>
<context>
    <name>SleepInhibitor</name>
    <message>
        <source>logind gave no inhibitor</source>
        <translation>logind hat keine Sperre vergeben</translation>
    </message>
</context>
<context>
    <name>TCalendarDialog</name>
    <message>
        <source>Calendar</source>
        <translation>Kalender</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Plan</source>
        <translation>Plan</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>Ereignis</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Lautstärke</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>First day</source>
        <translation>Erster Tag</translation>
    </message>
    <message>
        <source>Last day</source>
        <translation>Letzter Tag</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>&amp;Add...</source>
        <translation>&amp;Hinzufügen …</translation>
    </message>
    <message>
        <source>&amp;Edit...</source>
        <translation>&amp;Ändern …</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>&amp;Import...</source>
        <translation>&amp;Importieren …</translation>
    </message>
    <message>
        <source> - no events</source>
        <translation> - keine Ereignisse</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Nothing was imported from %1.
%2</source>
        <translation>Aus %1 wurde nichts importiert.
%2</translation>
    </message>
    <message numerus="yes">
        <source>%n calendar entries imported for the plan &quot;%1&quot;.</source>
        <translation>
            <numerusform>%n Kalendereintrag für den Plan „%1“ importiert.</numerusform>
            <numerusform>%n Kalendereinträge für den Plan „%1“ importiert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n events with a time of day were left out.</source>
        <translation>
            <numerusform>%n Termin mit Uhrzeit wurde ausgelassen.</numerusform>
            <numerusform>%n Termine mit Uhrzeit wurden ausgelassen.</numerusform>
        </translation>
    </message>
    <message>
        <source>Import calendar</source>
        <translation>Kalender importieren</translation>
    </message>
    <message>
        <source>iCalendar files (*.ics);;All files (*)</source>
        <translation>iCalendar-Dateien (*.ics);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>The plan the imported days run:</source>
        <translation>Plan für die importierten Tage:</translation>
    </message>
    <message>
        <source>New plan...</source>
        <translation>Neuer Plan …</translation>
    </message>
    <message>
        <source>New plan</source>
        <translation>Neuer Plan</translation>
    </message>
    <message>
        <source>Plan name:</source>
        <translation>Name des Plans:</translation>
    </message>
    <message>
        <source>Holidays</source>
        <translation>Ferien</translation>
    </message>
    <message>
        <source>%1 has no whole-day events to import.</source>
        <translation>%1 enthält keine ganztägigen Termine zum Importieren.</translation>
    </message>
    <message>
        <source>Nothing was imported: every calendar entry of %1 is already there.</source>
        <translation>Nichts wurde importiert: Alle Kalendereinträge aus %1 sind schon vorhanden.</translation>
    </message>
    <message>
        <source>1 calendar entry imported for the plan &quot;%1&quot;.</source>
        <translation>1 Kalendereintrag für den Plan „%1“ importiert.</translation>
    </message>
    <message>
        <source>1 event with a time of day was left out.</source>
        <translation>1 Termin mit Uhrzeit wurde ausgelassen.</translation>
    </message>
</context>
<context>
    <name>TCalendarEntryDialog</name>
    <message>
        <source>Calendar entry</source>
        <translation>Kalendereintrag</translation>
    </message>
    <message>
        <source>Christmas holidays</source>
        <translation>Weihnachtsferien</translation>
    </message>
    <message>
        <source>&amp;First day:</source>
        <translation>&amp;Erster Tag:</translation>
    </message>
    <message>
        <source>&amp;Last day:</source>
        <translation>&amp;Letzter Tag:</translation>
    </message>
    <message>
        <source>&amp;Plan:</source>
        <translation>&amp;Plan:</translation>
    </message>
    <message>
        <source>&amp;Description:</source>
        <translation>&amp;Beschreibung:</translation>
    </message>
    <message>
        <source>The first day &quot;%1&quot; is not a date; write it as 2026-12-24.</source>
        <translation>Der erste Tag „%1“ ist kein Datum; schreiben Sie es als 2026-12-24.</translation>
    </message>
    <message>
        <source>The last day &quot;%1&quot; is not a date; write it as 2026-12-24.</source>
        <translation>Der letzte Tag „%1“ ist kein Datum; schreiben Sie es als 2026-12-24.</translation>
    </message>
    <message>
        <source>The last day (%1) comes before the first day (%2).</source>
        <translation>Der letzte Tag (%1) liegt vor dem ersten Tag (%2).</translation>
    </message>
</context>
<context>
    <name>TChecksRunner</name>
    <message>
        <source>1 event will fail: see History</source>
        <translation>1 Ereignis wird fehlschlagen: siehe Verlauf</translation>
    </message>
    <message numerus="yes">
        <source>%n events will fail: see History</source>
        <translation>
            <numerusform>%n Ereignis wird fehlschlagen: siehe Verlauf</numerusform>
            <numerusform>%n Ereignisse werden fehlschlagen: siehe Verlauf</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TDateField</name>
    <message>
        <source>Pick the date from a calendar</source>
        <translation>Das Datum aus einem Kalender wählen</translation>
    </message>
</context>
<context>
    <name>TDayPlans</name>
    <message>
        <source>A plan needs a name.</source>
        <translation>Ein Plan braucht einen Namen.</translation>
    </message>
    <message>
        <source>There is already a plan &quot;%1&quot;.</source>
        <translation>Es gibt bereits einen Plan „%1“.</translation>
    </message>
    <message>
        <source>The plan &quot;%1&quot; cannot be renamed.</source>
        <translation>Der Plan „%1“ kann nicht umbenannt werden.</translation>
    </message>
</context>
<context>
    <name>TEventItemForm</name>
    <message>
        <source>Event properties</source>
        <translation>Ereigniseigenschaften</translation>
    </message>
    <message>
        <source>Start time:</source>
        <translation>Startzeit:</translation>
    </message>
    <message>
        <source>HH:mm</source>
        <translation>HH:mm</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Aktiv</translation>
    </message>
    <message>
        <source>Play media file</source>
        <translation>Mediendatei abspielen</translation>
    </message>
    <message>
        <source>Sound Channel</source>
        <translation>Wiedergabekanal</translation>
    </message>
    <message>
        <source>Channel 1</source>
        <translation>Kanal 1</translation>
    </message>
    <message>
        <source>Channel 2</source>
        <translation>Kanal 2</translation>
    </message>
    <message>
        <source>Channel 3</source>
        <translation>Kanal 3</translation>
    </message>
    <message>
        <source>Channel 4</source>
        <translation>Kanal 4</translation>
    </message>
    <message>
        <source>Channel 5</source>
        <translation>Kanal 5</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Lautstärke</translation>
    </message>
    <message>
        <source>?</source>
        <translation>?</translation>
    </message>
    <message>
        <source>Filename</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>Open file...</source>
        <translation>Datei öffnen …</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Set master sound volume</source>
        <translation>Master-Lautstärke setzen</translation>
    </message>
    <message>
        <source>Set Volume</source>
        <translation>Lautstärke setzen</translation>
    </message>
    <message>
        <source>Set wave sound volume</source>
        <translation>Wave-Lautstärke setzen</translation>
    </message>
    <message>
        <source>Set synth sound volume</source>
        <translation>Synth-Lautstärke setzen</translation>
    </message>
    <message>
        <source>Stop playing </source>
        <translation>Wiedergabe stoppen </translation>
    </message>
    <message>
        <source>All Channels</source>
        <translation>Alle Kanäle</translation>
    </message>
    <message>
        <source>Close this application</source>
        <translation>Dieses Programm beenden</translation>
    </message>
    <message>
        <source>Shutdown computer</source>
        <translation>Computer herunterfahren</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Store the event and close</source>
        <translation>Ereignis speichern und schließen</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Close without storing the event</source>
        <translation>Schließen, ohne das Ereignis zu speichern</translation>
    </message>
    <message>
        <source>File does not exist !</source>
        <translation>Die Datei existiert nicht!</translation>
    </message>
    <message>
        <source>Wave files (*.wav)</source>
        <translation>Wave-Dateien (*.wav)</translation>
    </message>
    <message>
        <source>Midi files (*.mid)</source>
        <translation>MIDI-Dateien (*.mid)</translation>
    </message>
    <message>
        <source>MP3 files (*.mp3)</source>
        <translation>MP3-Dateien (*.mp3)</translation>
    </message>
    <message>
        <source>Video for windows (*.avi *.wmv)</source>
        <translation>Video für Windows (*.avi *.wmv)</translation>
    </message>
    <message>
        <source>Windows Media (*.asf *.wma *.wmv *.wmd)</source>
        <translation>Windows Media (*.asf *.wma *.wmv *.wmd)</translation>
    </message>
    <message>
        <source>All audio files (*.wav *.mid *.midi *.kar *.mp3 *.mp2 *.ogg *.oga *.opus *.flac *.m4a *.m4b *.aac *.wma *.asf *.wmv *.wmd *.avi *.mp4 *.mka *.webm *.aif *.aiff *.au *.snd *.ac3 *.wv *.spx)</source>
        <translation>Alle Audiodateien (*.wav *.mid *.midi *.kar *.mp3 *.mp2 *.ogg *.oga *.opus *.flac *.m4a *.m4b *.aac *.wma *.asf *.wmv *.wmd *.avi *.mp4 *.mka *.webm *.aif *.aiff *.au *.snd *.ac3 *.wv *.spx)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Choose at least one day of the week.</source>
        <translation>Wählen Sie mindestens einen Wochentag.</translation>
    </message>
    <message>
        <source>&amp;Plan:</source>
        <translation>&amp;Plan:</translation>
    </message>
    <message>
        <source>Days:</source>
        <translation>Tage:</translation>
    </message>
    <message>
        <source>Every day</source>
        <translation>Jeden Tag</translation>
    </message>
    <message>
        <source>Mon-Fri</source>
        <translation>Mo-Fr</translation>
    </message>
    <message>
        <source>Run on every day of the week</source>
        <translation>An jedem Wochentag ausführen</translation>
    </message>
    <message>
        <source>Run from Monday to Friday</source>
        <translation>Von Montag bis Freitag ausführen</translation>
    </message>
    <message>
        <source>File does not exist: %s. Store the event anyway?</source>
        <translation>Die Datei existiert nicht: %s. Das Ereignis trotzdem speichern?</translation>
    </message>
    <message>
        <source>OK stores the values shown.</source>
        <translation>OK speichert die angezeigten Werte.</translation>
    </message>
    <message>
        <source>The stored time %1:%2 is out of range: %3 is shown.</source>
        <translation>Die gespeicherte Zeit %1:%2 liegt außerhalb des Bereichs: %3 wird angezeigt.</translation>
    </message>
    <message>
        <source>The stored channel %1 is out of range: &quot;%2&quot; is shown.</source>
        <translation>Der gespeicherte Kanal %1 liegt außerhalb des Bereichs: „%2“ wird angezeigt.</translation>
    </message>
    <message>
        <source>The stored volume %1% is out of range: %2% is shown.</source>
        <translation>Die gespeicherte Lautstärke %1% liegt außerhalb des Bereichs: %2% wird angezeigt.</translation>
    </message>
</context>
<context>
    <name>THelpOpener</name>
    <message>
        <source>The help was not found. It belongs here:
%1</source>
        <translation>Die Hilfe wurde nicht gefunden. Sie gehört hierher:
%1</translation>
    </message>
    <message>
        <source>The help cannot be opened: this computer has no program for CHM files and no web browser.

The help is here:
%1</source>
        <translation>Die Hilfe kann nicht geöffnet werden: Auf diesem Computer gibt es weder ein Programm für CHM-Dateien noch einen Webbrowser.

Die Hilfe liegt hier:
%1</translation>
    </message>
</context>
<context>
    <name>THistory</name>
    <message>
        <source>the SQLite driver is missing</source>
        <translation>der SQLite-Treiber fehlt</translation>
    </message>
    <message>
        <source>the file cannot be written</source>
        <translation>die Datei kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>History cannot be kept: %1</source>
        <translation>Der Verlauf kann nicht geführt werden: %1</translation>
    </message>
</context>
<context>
    <name>THistoryPage</name>
    <message>
        <source>Played</source>
        <translation>Abgespielt</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Eingestellt</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Gestoppt</translation>
    </message>
    <message>
        <source>Skipped (disabled)</source>
        <translation>Übersprungen (gesperrt)</translation>
    </message>
    <message>
        <source>Missed</source>
        <translation>Verpasst</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>Will fail</source>
        <translation>Wird fehlschlagen</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1 (late)</source>
        <translation>%1 (verspätet)</translation>
    </message>
    <message>
        <source>%1 (by hand)</source>
        <translation>%1 (von Hand)</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Due</source>
        <translation>Fällig</translation>
    </message>
    <message>
        <source>Ran</source>
        <translation>Ausgeführt</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>Ereignis</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Problems only</source>
        <translation>Nur Probleme</translation>
    </message>
    <message>
        <source>On the day</source>
        <translation>Am Tag</translation>
    </message>
    <message>
        <source>Ex&amp;port...</source>
        <translation>Ex&amp;portieren …</translation>
    </message>
    <message>
        <source>Save these records as a CSV file</source>
        <translation>Diese Einträge als CSV-Datei speichern</translation>
    </message>
    <message>
        <source>Export History</source>
        <translation>Verlauf exportieren</translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files (*)</source>
        <translation>CSV-Dateien (*.csv);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Cannot export to %1: %2</source>
        <translation>Export nach %1 nicht möglich: %2</translation>
    </message>
    <message>
        <source>Played muted</source>
        <translation>Stumm abgespielt</translation>
    </message>
    <message>
        <source>Output lost</source>
        <translation>Ausgabe verloren</translation>
    </message>
</context>
<context>
    <name>TIniFileExt</name>
    <message>
        <source>Unable to write to %1</source>
        <translation>%1 kann nicht geschrieben werden</translation>
    </message>
</context>
<context>
    <name>TMainEventsForm</name>
    <message>
        <source>Version </source>
        <translation>Version </translation>
    </message>
    <message>
        <source>Delete selected event ?</source>
        <translation>Ausgewähltes Ereignis löschen?</translation>
    </message>
    <message>
        <source>Stop playing</source>
        <translation>Wiedergabe stoppen</translation>
    </message>
    <message>
        <source>Close this application</source>
        <translation>Dieses Programm beenden</translation>
    </message>
    <message>
        <source>Shutdown computer</source>
        <translation>Computer herunterfahren</translation>
    </message>
    <message>
        <source>Programmable Events</source>
        <translation>Programmierbare Ereignisse</translation>
    </message>
    <message>
        <source>Move &amp;Up</source>
        <translation>Nach &amp;oben</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Nach oben verschieben</translation>
    </message>
    <message>
        <source>Move Do&amp;wn</source>
        <translation>Nach &amp;unten</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Nach unten verschieben</translation>
    </message>
    <message>
        <source>E&amp;xecute</source>
        <translation>Aus&amp;führen</translation>
    </message>
    <message>
        <source>Run an event</source>
        <translation>Ein Ereignis ausführen</translation>
    </message>
    <message>
        <source>&amp;Stop ALL</source>
        <translation>Alle &amp;stoppen</translation>
    </message>
    <message>
        <source>Stop all events running</source>
        <translation>Alle laufenden Ereignisse stoppen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation>&amp;Neu …</translation>
    </message>
    <message>
        <source>Add a new event</source>
        <translation>Ein neues Ereignis hinzufügen</translation>
    </message>
    <message>
        <source>Modify an event</source>
        <translation>Ein Ereignis ändern</translation>
    </message>
    <message>
        <source>&amp;Delete...</source>
        <translation>&amp;Löschen …</translation>
    </message>
    <message>
        <source>Delete an event</source>
        <translation>Ein Ereignis löschen</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Sperren</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Stumm</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Donate</source>
        <translation>Spenden</translation>
    </message>
    <message>
        <source>EULA</source>
        <translation>Lizenz</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Secure Donations</source>
        <translation>Sichere Spenden</translation>
    </message>
    <message>
        <source>Support :</source>
        <translation>Support:</translation>
    </message>
    <message>
        <source>Homepage :</source>
        <translation>Homepage:</translation>
    </message>
    <message>
        <source>Please make a donation. Thank You !</source>
        <translation>Bitte unterstützen Sie uns mit einer Spende. Vielen Dank!</translation>
    </message>
    <message>
        <source>Donate Euros</source>
        <translation>In Euro spenden</translation>
    </message>
    <message>
        <source>Donate US Dollars</source>
        <translation>In US-Dollar spenden</translation>
    </message>
    <message>
        <source>End User License Agreement</source>
        <translation>Endbenutzer-Lizenzvertrag</translation>
    </message>
    <message>
        <source>Start Minimized</source>
        <translation>Minimiert starten</translation>
    </message>
    <message>
        <source>Shut down the computer now?</source>
        <translation>Den Computer jetzt herunterfahren?</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Plan name:</source>
        <translation>Name des Plans:</translation>
    </message>
    <message>
        <source>&amp;Plan:</source>
        <translation>&amp;Plan:</translation>
    </message>
    <message>
        <source>The plan the list shows; a date runs one plan</source>
        <translation>Der Plan, den die Liste zeigt; an einem Datum läuft ein Plan</translation>
    </message>
    <message>
        <source>Plans</source>
        <translation>Pläne</translation>
    </message>
    <message>
        <source>New plan...</source>
        <translation>Neuer Plan …</translation>
    </message>
    <message>
        <source>Rename plan...</source>
        <translation>Plan umbenennen …</translation>
    </message>
    <message>
        <source>Delete plan...</source>
        <translation>Plan löschen …</translation>
    </message>
    <message>
        <source>&amp;Calendar...</source>
        <translation>&amp;Kalender …</translation>
    </message>
    <message>
        <source>Which plan runs on which date</source>
        <translation>Welcher Plan an welchem Datum läuft</translation>
    </message>
    <message>
        <source>Today, %1: %2</source>
        <translation>Heute, %1: %2</translation>
    </message>
    <message>
        <source>New plan</source>
        <translation>Neuer Plan</translation>
    </message>
    <message>
        <source>Rename plan</source>
        <translation>Plan umbenennen</translation>
    </message>
    <message>
        <source>The plan &quot;%1&quot; cannot be deleted.</source>
        <translation>Der Plan „%1“ kann nicht gelöscht werden.</translation>
    </message>
    <message>
        <source>Delete plan</source>
        <translation>Plan löschen</translation>
    </message>
    <message>
        <source>Sorv cannot be set to start at log-on: the folder %1 cannot be written.</source>
        <translation>Sorv kann nicht beim Anmelden gestartet werden: Der Ordner %1 ist nicht beschreibbar.</translation>
    </message>
    <message>
        <source>Clock not synchronised</source>
        <translation>Uhr nicht synchronisiert</translation>
    </message>
    <message>
        <source>Run events missed by up to</source>
        <translation>Verpasste Ereignisse bis zu</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>Minuten später ausführen</translation>
    </message>
    <message>
        <source>Keep the computer awake while events are due</source>
        <translation>Computer wach halten, solange Ereignisse anstehen</translation>
    </message>
    <message>
        <source>Set by wave and synth volume events where the sound card has no Wave or Synth control; they apply to Sorv&apos;s sound only.</source>
        <translation>Von Wave- und Synth-Lautstärke-Ereignissen gesetzt, wo die Soundkarte keinen Wave- oder Synth-Regler hat; sie gelten nur für Sorvs Klang.</translation>
    </message>
    <message>
        <source>Sorv&apos;s own sound levels: wave %1%, synth %2%</source>
        <translation>Sorvs eigene Pegel: Wave %1%, Synth %2%</translation>
    </message>
    <message>
        <source>Delete the plan &quot;%1&quot;? Its events (%2) and calendar entries (%3) go with it.</source>
        <translation>Den Plan „%1“ löschen? Seine Ereignisse (%2) und Kalendereinträge (%3) werden mitgelöscht.</translation>
    </message>
    <message>
        <source>The settings could not be saved: %1</source>
        <translation>Die Einstellungen konnten nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>The computer may suspend: it cannot be kept awake</source>
        <translation>Der Computer kann in den Ruhezustand gehen: Er kann nicht wach gehalten werden</translation>
    </message>
    <message>
        <source>The system did not let Sorv keep the computer awake: %1</source>
        <translation>Das System lässt Sorv den Computer nicht wach halten: %1</translation>
    </message>
    <message>
        <source>Not possible here</source>
        <translation>Hier nicht möglich</translation>
    </message>
    <message>
        <source>all channels</source>
        <translation>alle Kanäle</translation>
    </message>
    <message>
        <source>Ch %1</source>
        <translation>Kanal %1</translation>
    </message>
    <message>
        <source>Master Volume: %d</source>
        <translation>Master-Lautstärke: %d</translation>
    </message>
    <message>
        <source>Wave Volume: %d</source>
        <translation>Wave-Lautstärke: %d</translation>
    </message>
    <message>
        <source>Synth Volume: %d</source>
        <translation>Synth-Lautstärke: %d</translation>
    </message>
    <message>
        <source>&amp;Edit...</source>
        <translation>&amp;Ändern …</translation>
    </message>
    <message>
        <source>D&amp;uplicate</source>
        <translation>&amp;Duplizieren</translation>
    </message>
    <message>
        <source>Add a copy of the event after it</source>
        <translation>Eine Kopie des Ereignisses dahinter einfügen</translation>
    </message>
    <message>
        <source>Run at Startup</source>
        <translation>Beim Systemstart ausführen</translation>
    </message>
</context>
<context>
    <name>TMediaPlayer</name>
    <message>
        <source>Cannot play &quot;%1&quot;: %2.</source>
        <translation>„%1“ kann nicht abgespielt werden: %2.</translation>
    </message>
    <message>
        <source>there is no sound output (%1)</source>
        <translation>es gibt keine Tonausgabe (%1)</translation>
    </message>
    <message>
        <source>File not found: %1</source>
        <translation>Datei nicht gefunden: %1</translation>
    </message>
    <message>
        <source>Output &quot;%1&quot; is missing: playing on the default output</source>
        <translation>Ausgabe „%1“ fehlt: Wiedergabe auf der Standardausgabe</translation>
    </message>
    <message>
        <source>Output muted</source>
        <translation>Ausgabe stummgeschaltet</translation>
    </message>
</context>
<context>
    <name>TOutputOptions</name>
    <message>
        <source>Sound output</source>
        <translation>Tonausgabe</translation>
    </message>
    <message>
        <source>Channel %1</source>
        <translation>Kanal %1</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Testen</translation>
    </message>
    <message>
        <source>Play a chime on this channel&apos;s output</source>
        <translation>Einen Gong auf der Ausgabe dieses Kanals spielen</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>%1 (not connected)</source>
        <translation>%1 (nicht verbunden)</translation>
    </message>
</context>
<context>
    <name>TOutputWatch</name>
    <message>
        <source>Channel %1 plays on the default output: &quot;%2&quot; is missing</source>
        <translation>Kanal %1 spielt auf der Standardausgabe: „%2“ fehlt</translation>
    </message>
</context>
<context>
    <name>TScheduler</name>
    <message>
        <source>DISABLED</source>
        <translation>GESPERRT</translation>
    </message>
    <message>
        <source>NO SOUNDS</source>
        <translation>KEIN TON</translation>
    </message>
    <message>
        <source>The computer was not shut down: %1. Sorv goes on running.</source>
        <translation>Der Computer wurde nicht heruntergefahren: %1. Sorv läuft weiter.</translation>
    </message>
    <message>
        <source>Sorv was given no way to power the computer off</source>
        <translation>Sorv hat keinen Weg bekommen, den Computer auszuschalten</translation>
    </message>
    <message>
        <source>Mute on</source>
        <translation>Stumm ein</translation>
    </message>
    <message>
        <source>Mute off</source>
        <translation>Stumm aus</translation>
    </message>
    <message>
        <source>Disable on</source>
        <translation>Sperren ein</translation>
    </message>
    <message>
        <source>Disable off</source>
        <translation>Sperren aus</translation>
    </message>
    <message>
        <source>Stop playing</source>
        <translation>Wiedergabe stoppen</translation>
    </message>
    <message>
        <source>Close this application</source>
        <translation>Dieses Programm beenden</translation>
    </message>
    <message>
        <source>Shutdown computer</source>
        <translation>Computer herunterfahren</translation>
    </message>
    <message>
        <source>An unexpected error occurred.</source>
        <translation>Ein unerwarteter Fehler ist aufgetreten.</translation>
    </message>
    <message>
        <source>Next event at %1: %2</source>
        <translation>Nächstes Ereignis um %1: %2</translation>
    </message>
    <message>
        <source>Channel %1 is playing</source>
        <translation>Kanal %1 spielt</translation>
    </message>
    <message>
        <source>Stop ALL</source>
        <translation>Alle stoppen</translation>
    </message>
    <message>
        <source>File not found: %1</source>
        <translation>Datei nicht gefunden: %1</translation>
    </message>
    <message>
        <source>NO DEVICE</source>
        <translation>KEIN GERÄT</translation>
    </message>
    <message>
        <source>No sound server</source>
        <translation>Kein Soundserver</translation>
    </message>
    <message>
        <source>%1 min late</source>
        <translation>%1 Min. zu spät</translation>
    </message>
    <message>
        <source>Master Volume: %1</source>
        <translation>Master-Lautstärke: %1</translation>
    </message>
    <message>
        <source>Wave Volume: %1</source>
        <translation>Wave-Lautstärke: %1</translation>
    </message>
    <message>
        <source>Synth Volume: %1</source>
        <translation>Synth-Lautstärke: %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was disconnected; channel %2 plays on the default output</source>
        <translation>„%1“ wurde getrennt; Kanal %2 spielt auf der Standardausgabe</translation>
    </message>
</context>
<context>
    <name>TSorvMainForm</name>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Sperren</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Stumm</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Already Running</source>
        <translation>Läuft bereits</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Gesperrt</translation>
    </message>
    <message>
        <source>Muted</source>
        <translation>Stumm</translation>
    </message>
    <message>
        <source>Sorv started</source>
        <translation>Sorv gestartet</translation>
    </message>
    <message>
        <source>Sorv ended</source>
        <translation>Sorv beendet</translation>
    </message>
    <message>
        <source>Sorv&apos;s last run ended abnormally, after %1</source>
        <translation>Der letzte Lauf von Sorv endete unerwartet, nach %1</translation>
    </message>
    <message>
        <source>The settings could not be saved: %1</source>
        <translation>Die Einstellungen konnten nicht gespeichert werden: %1</translation>
    </message>
</context>
<context>
    <name>Translations</name>
    <message>
        <source>LOWER_CASE_CLAUSE</source>
        <comment>Translate as &quot;no&quot; where a reason after a colon keeps its capital letter</comment>
        <translation>no</translation>
    </message>
</context>
<context>
    <name>Volume</name>
    <message>
        <source>no sound card mixer could be opened (%1)</source>
        <translation>kein Mixer der Soundkarte ließ sich öffnen (%1)</translation>
    </message>
    <message>
        <source>the sound card has no Wave control</source>
        <translation>die Soundkarte hat keinen Wave-Regler</translation>
    </message>
    <message>
        <source>the sound card has no Synth control</source>
        <translation>die Soundkarte hat keinen Synth-Regler</translation>
    </message>
    <message>
        <source>No sound card mixer could be opened: %1</source>
        <translation>Kein Mixer der Soundkarte ließ sich öffnen: %1</translation>
    </message>
    <message>
        <source>The sound card has no Master control</source>
        <translation>Die Soundkarte hat keinen Master-Regler</translation>
    </message>
    <message>
        <source>The sound server did not answer</source>
        <translation>Der Soundserver hat nicht geantwortet</translation>
    </message>
    <message>
        <source>The sound card did not take the level: %1</source>
        <translation>Die Soundkarte hat den Pegel nicht übernommen: %1</translation>
    </message>
    <message>
        <source>Set Sorv&apos;s own wave level: %1</source>
        <translation>Sorvs eigenen Wave-Pegel gesetzt: %1</translation>
    </message>
    <message>
        <source>Set Sorv&apos;s own synth level: %1</source>
        <translation>Sorvs eigenen Synth-Pegel gesetzt: %1</translation>
    </message>
</context>
<context>
    <name>Weekdays</name>
    <message>
        <source>Every day</source>
        <translation>Jeden Tag</translation>
    </message>
</context>
</TS>
