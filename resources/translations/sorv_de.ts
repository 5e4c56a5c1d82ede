<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>ErrorReport</name>
    <message>
        <source>An unexpected error occurred.</source>
        <translation>Ein unerwarteter Fehler ist aufgetreten.</translation>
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
        <translation>Master-Lautstärke einstellen</translation>
    </message>
    <message>
        <source>Set Volume</source>
        <translation>Lautstärke setzen</translation>
    </message>
    <message>
        <source>Set wave sound volume</source>
        <translation>Wave-Lautstärke einstellen</translation>
    </message>
    <message>
        <source>Set synth sound volume</source>
        <translation>Synth-Lautstärke einstellen</translation>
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
        <source>File does not exist : %s</source>
        <translation>Die Datei existiert nicht: %s</translation>
    </message>
    <message>
        <source>Media file volume level may not work correctly with WAV/MID files.</source>
        <translation>Die Lautstärke der Mediendatei wirkt bei WAV- und MID-Dateien möglicherweise nicht richtig.</translation>
    </message>
    <message>
        <source>Please select MP3 files or set &quot;master&quot;, &quot;wave&quot; or &quot;synth&quot; volume for all WAV/MID files.</source>
        <translation>Bitte wählen Sie MP3-Dateien, oder stellen Sie für WAV- und MID-Dateien die Lautstärke „Master“, „Wave“ oder „Synth“ ein.</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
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
        <source>Master Volume : %d</source>
        <translation>Master-Lautstärke: %d</translation>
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
        <source>Wave Volume : %d</source>
        <translation>Wave-Lautstärke: %d</translation>
    </message>
    <message>
        <source>Synth Volume : %d</source>
        <translation>Synth-Lautstärke: %d</translation>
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
        <source>&amp;Edit..</source>
        <translation>&amp;Ändern …</translation>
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
        <source>Run at Windows Startup</source>
        <translation>Beim Systemstart ausführen</translation>
    </message>
    <message>
        <source>Start Minimized</source>
        <translation>Minimiert starten</translation>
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
</context>
</TS>
