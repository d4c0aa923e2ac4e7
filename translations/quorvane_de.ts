<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>MainToolbar</name>
    <message>
        <source>Export...</source>
        <translation>Exportieren...</translation>
    </message>
    <message>
        <source>Import...</source>
        <translation>Importieren...</translation>
    </message>
    <message>
        <source>Address Book</source>
        <translation>Adressbuch</translation>
    </message>
    <message>
        <source>Accounts...</source>
        <translation>Konten...</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Optionen...</translation>
    </message>
    <message>
        <source>Send/Receive</source>
        <translation>Senden/Empfangen</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Weiterleiten</translation>
    </message>
    <message>
        <source>Ctrl + F</source>
        <translation>Strg + F</translation>
    </message>
    <message>
        <source>Reply</source>
        <translation>Antworten</translation>
    </message>
    <message>
        <source>Ctrl + R</source>
        <translation>Strg + R</translation>
    </message>
    <message>
        <source>Reply to All</source>
        <translation>Allen antworten</translation>
    </message>
    <message>
        <source>Alt + R</source>
        <translation>Alt + R</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Ctrl + D</source>
        <translation>Strg + D</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Back to the folder it was deleted from</source>
        <translation>Zurück in den Ordner, aus dem die Nachricht gelöscht wurde</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Print Preview</source>
        <translation>Druckvorschau</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>New...</source>
        <translation>Neu...</translation>
    </message>
    <message>
        <source>New Mail Message (Ctrl + N)</source>
        <translation>Neue E-Mail-Nachricht (Strg + N)</translation>
    </message>
    <message>
        <source>Not Spam</source>
        <translation>Kein Spam</translation>
    </message>
    <message>
        <source>Spam</source>
        <translation>Spam</translation>
    </message>
    <message>
        <source>Spam Address</source>
        <translation>Spam-Adresse</translation>
    </message>
    <message>
        <source>Trusted Address</source>
        <translation>Vertrauenswürdige Adresse</translation>
    </message>
    <message>
        <source>Zoon In</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Ctrl + +</source>
        <translation>Strg + +</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Werkzeuge</translation>
    </message>
    <message>
        <source>Detect</source>
        <translation>Erkennung</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Aktionen</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
</context>
<context>
    <name>WebEngineLoader</name>
    <message>
        <source>%1 was built for another version of Quorvane</source>
        <translation>%1 wurde für eine andere Version von Quorvane erstellt</translation>
    </message>
    <message>
        <source>%1 is not Quorvane&apos;s browser engine module</source>
        <translation>%1 ist nicht das Browser-Engine-Modul von Quorvane</translation>
    </message>
    <message>
        <source>the browser engine module was not found (looked for %1)</source>
        <translation>das Browser-Engine-Modul wurde nicht gefunden (gesucht: %1)</translation>
    </message>
</context>
<context>
    <name>WindowParts</name>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Delete %1 permanently?</source>
        <translation>%1 endgültig löschen?</translation>
    </message>
    <message>
        <source>The file could not be written: %1</source>
        <translation>Die Datei konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>The file could not be read: %1</source>
        <translation>Die Datei konnte nicht gelesen werden: %1</translation>
    </message>
</context>
<context>
    <name>qv::FolderPager</name>
    <message>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>Select or deselect all messages</source>
        <translation>Alle Nachrichten auswählen oder abwählen</translation>
    </message>
    <message>
        <source>Mark as Unread</source>
        <translation>Als ungelesen markieren</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Newest First (Default Order)</source>
        <translation>Neueste zuerst (Standardreihenfolge)</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suche</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Von</translation>
    </message>
    <message>
        <source>To</source>
        <translation>An</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Betreff</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>From / To</source>
        <translation>Von / An</translation>
    </message>
    <message>
        <source>Inbox</source>
        <translation>Posteingang</translation>
    </message>
    <message>
        <source>Drafts</source>
        <translation>Entwürfe</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>Gesendet</translation>
    </message>
    <message>
        <source>Spam</source>
        <translation>Spam</translation>
    </message>
    <message>
        <source>Trash</source>
        <translation>Papierkorb</translation>
    </message>
    <message>
        <source>There are no emails in your %1 folder.</source>
        <translation>Im Ordner „%1“ befinden sich keine E-Mails.</translation>
    </message>
</context>
<context>
    <name>qv::FolderTree</name>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Search Results</source>
        <translation>Suchergebnisse</translation>
    </message>
    <message>
        <source>%1 - All Accounts</source>
        <translation>%1 - Alle Konten</translation>
    </message>
    <message>
        <source>Inbox</source>
        <translation>Posteingang</translation>
    </message>
    <message>
        <source>Drafts</source>
        <translation>Entwürfe</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>Gesendet</translation>
    </message>
    <message>
        <source>Spam</source>
        <translation>Spam</translation>
    </message>
    <message>
        <source>Trash</source>
        <translation>Papierkorb</translation>
    </message>
</context>
<context>
    <name>qv::HtmlView</name>
    <message>
        <source>Mail cannot be shown here: the browser engine could not be loaded.</source>
        <translation>E-Mails können hier nicht angezeigt werden: Die Browser-Engine konnte nicht geladen werden.</translation>
    </message>
    <message>
        <source>Quorvane cannot show or edit mail: its browser engine could not be loaded (%1).</source>
        <translation>Quorvane kann keine E-Mails anzeigen oder bearbeiten: Die Browser-Engine konnte nicht geladen werden (%1).</translation>
    </message>
</context>
<context>
    <name>qv::ListCommands</name>
    <message numerus="yes">
        <source>the %n marked messages</source>
        <translation>
            <numerusform>die %n markierte Nachricht</numerusform>
            <numerusform>die %n markierten Nachrichten</numerusform>
        </translation>
    </message>
    <message>
        <source>this message</source>
        <translation>diese Nachricht</translation>
    </message>
</context>
<context>
    <name>qv::MailExchangeWindow</name>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Quorvane Emails File (*.eml)</source>
        <translation>Quorvane-E-Mail-Datei (*.eml)</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Quorvane Emails File (*.eml);;All Files (*)</source>
        <translation>Quorvane-E-Mail-Datei (*.eml);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Import Emails:</source>
        <translation>E-Mails importieren:</translation>
    </message>
    <message>
        <source>Export Emails:</source>
        <translation>E-Mails exportieren:</translation>
    </message>
</context>
<context>
    <name>qv::PreviewPane</name>
    <message>
        <source>Subject</source>
        <translation>Betreff</translation>
    </message>
    <message>
        <source>Sent:</source>
        <translation>Gesendet:</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>Von:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>An:</translation>
    </message>
    <message>
        <source>Cc:</source>
        <translation>Cc:</translation>
    </message>
    <message>
        <source>This message have a attachment.</source>
        <translation>Diese Nachricht hat einen Anhang.</translation>
    </message>
    <message>
        <source>Attachments</source>
        <translation>Anhänge</translation>
    </message>
    <message>
        <source>Remote pictures were not loaded.</source>
        <translation>Externe Bilder wurden nicht geladen.</translation>
    </message>
    <message>
        <source>Load for this message</source>
        <translation>Für diese Nachricht laden</translation>
    </message>
    <message>
        <source>Always for this sender</source>
        <translation>Immer für diesen Absender</translation>
    </message>
    <message>
        <source>Stop for this sender</source>
        <translation>Für diesen Absender nicht mehr laden</translation>
    </message>
    <message>
        <source>Remote pictures are shown for this sender.</source>
        <translation>Externe Bilder werden für diesen Absender angezeigt.</translation>
    </message>
    <message>
        <source>Select Directory</source>
        <translation>Ordner auswählen</translation>
    </message>
    <message>
        <source>The attachment &quot;%1&quot; could not be saved: %2.</source>
        <translation>Der Anhang „%1“ konnte nicht gespeichert werden: %2.</translation>
    </message>
    <message>
        <source>Saved as &quot;%1&quot;; no program here opens this kind of file.</source>
        <translation>Gespeichert als „%1“; kein Programm auf diesem Rechner öffnet diese Art von Datei.</translation>
    </message>
    <message>
        <source>Open Link</source>
        <translation>Link öffnen</translation>
    </message>
    <message>
        <source>This link shows &quot;%1&quot;, but it leads somewhere else:

%2

Open it?</source>
        <translation>Dieser Link zeigt „%1“, führt aber woandershin:

%2

Trotzdem öffnen?</translation>
    </message>
    <message>
        <source>No program here opens web links: %1</source>
        <translation>Kein Programm auf diesem Rechner öffnet Weblinks: %1</translation>
    </message>
</context>
<context>
    <name>qv::SearchBox</name>
    <message>
        <source>No results found.</source>
        <translation>Keine Ergebnisse gefunden.</translation>
    </message>
</context>
<context>
    <name>qv::TfrmComposMsg</name>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>To...</source>
        <translation>An...</translation>
    </message>
    <message>
        <source>Cc...</source>
        <translation>Cc...</translation>
    </message>
    <message>
        <source>Send via:</source>
        <translation>Senden über:</translation>
    </message>
    <message>
        <source>Subject:</source>
        <translation>Betreff:</translation>
    </message>
    <message>
        <source>Attachments</source>
        <translation>Anhänge</translation>
    </message>
    <message>
        <source>Attach File</source>
        <translation>Datei anhängen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>HTML source</source>
        <translation>HTML-Quelltext</translation>
    </message>
    <message>
        <source>Design</source>
        <translation>Gestaltung</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Quelltext</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>Fett</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>Kursiv</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>Unterstrichen</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Schriftfarbe</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>More Colors...</source>
        <translation>Weitere Farben...</translation>
    </message>
    <message>
        <source>Align Left</source>
        <translation>Linksbündig</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Zentriert</translation>
    </message>
    <message>
        <source>Align Right</source>
        <translation>Rechtsbündig</translation>
    </message>
    <message>
        <source>Bullets</source>
        <translation>Aufzählungszeichen</translation>
    </message>
    <message>
        <source>Numbering</source>
        <translation>Nummerierung</translation>
    </message>
    <message>
        <source>Horizontal Line</source>
        <translation>Horizontale Linie</translation>
    </message>
    <message>
        <source>Remove Format</source>
        <translation>Formatierung entfernen</translation>
    </message>
    <message>
        <source>Insert Image</source>
        <translation>Bild einfügen</translation>
    </message>
    <message>
        <source>Image...</source>
        <translation>Bild...</translation>
    </message>
    <message>
        <source>Compose Message</source>
        <translation>Nachricht verfassen</translation>
    </message>
    <message>
        <source>No longer attached (the file is gone): %1</source>
        <translation>Nicht mehr angehängt (die Datei ist nicht mehr vorhanden): %1</translation>
    </message>
    <message>
        <source>Not attached again (a hidden or another user&apos;s file; attach it yourself if you mean to): %1</source>
        <translation>Nicht erneut angehängt (eine versteckte Datei oder die eines anderen Benutzers; hängen Sie sie bei Bedarf selbst an): %1</translation>
    </message>
    <message>
        <source>%1 - Message</source>
        <translation>%1 - Nachricht</translation>
    </message>
    <message>
        <source>Pictures (%1);;All Files (*)</source>
        <translation>Bilder (%1);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Select File</source>
        <translation>Datei auswählen</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>The editor did not give its text; the Code page is empty.</source>
        <translation>Der Editor hat seinen Text nicht geliefert; die Seite „Quelltext“ ist leer.</translation>
    </message>
    <message>
        <source>The editor did not give the message&apos;s text: nothing was sent or saved. Try again.</source>
        <translation>Der Editor hat den Text der Nachricht nicht geliefert: Es wurde nichts gesendet oder gespeichert. Versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Send Message</source>
        <translation>Nachricht senden</translation>
    </message>
    <message>
        <source>This message has no text. Send it anyway?</source>
        <translation>Diese Nachricht enthält keinen Text. Trotzdem senden?</translation>
    </message>
</context>
<context>
    <name>qv::TfrmMain</name>
    <message>
        <source>Search</source>
        <translation>Suche</translation>
    </message>
    <message>
        <source>Search %1</source>
        <translation>%1 durchsuchen</translation>
    </message>
    <message>
        <source>1 Item</source>
        <translation>1 Element</translation>
    </message>
    <message numerus="yes">
        <source>%n Items</source>
        <translation>
            <numerusform>%n Element</numerusform>
            <numerusform>%n Elemente</numerusform>
        </translation>
    </message>
    <message>
        <source>Preparing to send/receive...</source>
        <translation>Senden/Empfangen wird vorbereitet...</translation>
    </message>
    <message>
        <source>Send/Receive...</source>
        <translation>Senden/Empfangen...</translation>
    </message>
    <message>
        <source>The link could not be read: it is not a mailto: link.</source>
        <translation>Der Link konnte nicht gelesen werden: Er ist kein mailto:-Link.</translation>
    </message>
</context>
<context>
    <name>qv::TfrmOptions</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Junk/Spam</source>
        <translation>Junk-E-Mail/Spam</translation>
    </message>
    <message>
        <source>Change the appearance messages and the way they are handled.</source>
        <translation>Legen Sie fest, wie Nachrichten angezeigt und behandelt werden.</translation>
    </message>
    <message>
        <source>New...</source>
        <translation>Neu...</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>Bearbeiten...</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Safe Senders</source>
        <translation>Sichere Absender</translation>
    </message>
    <message>
        <source>E-mail from addresses or domain names on your safe Senders List will never be treated as junk e-mail.</source>
        <translation>E-Mails von Adressen oder Domänen in Ihrer Liste sicherer Absender werden nie als Junk-E-Mail behandelt.</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Blocked Senders</source>
        <translation>Blockierte Absender</translation>
    </message>
    <message>
        <source>E-mail from addresses or domain names on your Blocked Senders List will always be treated as junk e-mail.</source>
        <translation>E-Mails von Adressen oder Domänen in Ihrer Liste blockierter Absender werden immer als Junk-E-Mail behandelt.</translation>
    </message>
    <message>
        <source>Mail Setup</source>
        <translation>E-Mail-Einrichtung</translation>
    </message>
    <message>
        <source>Accounts settings</source>
        <translation>Kontoeinstellungen</translation>
    </message>
    <message>
        <source>Email Settings</source>
        <translation>E-Mail-Einstellungen</translation>
    </message>
    <message>
        <source>Set up e-mail accounts.</source>
        <translation>E-Mail-Konten einrichten.</translation>
    </message>
    <message>
        <source>E-mail Accounts</source>
        <translation>E-Mail-Konten</translation>
    </message>
    <message>
        <source>Signature</source>
        <translation>Signatur</translation>
    </message>
    <message>
        <source>Enable Add Signature under messages (HTML)</source>
        <translation>Signatur unter Nachrichten einfügen (HTML)</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Erweitert</translation>
    </message>
    <message>
        <source>Advanced settings</source>
        <translation>Erweiterte Einstellungen</translation>
    </message>
    <message>
        <source>Data Files</source>
        <translation>Datendateien</translation>
    </message>
    <message>
        <source>Email data storage location.</source>
        <translation>Speicherort der E-Mail-Daten.</translation>
    </message>
    <message>
        <source>Current Path:</source>
        <translation>Aktueller Pfad:</translation>
    </message>
    <message>
        <source>Change Path</source>
        <translation>Pfad ändern</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>Systemstandard</translation>
    </message>
    <message>
        <source>The language changes the next time Quorvane starts.</source>
        <translation>Die Sprache wechselt beim nächsten Start von Quorvane.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Select Directory</source>
        <translation>Ordner auswählen</translation>
    </message>
</context>
<context>
    <name>qv::TfrmSendPrgs</name>
    <message>
        <source>There appears to be a problem sending message.</source>
        <translation>Beim Senden der Nachricht ist offenbar ein Problem aufgetreten.</translation>
    </message>
    <message>
        <source>Error:</source>
        <translation>Fehler:</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Back to Email</source>
        <translation>Zurück zur Nachricht</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Error: %1
The message is kept in Drafts.</source>
        <translation>Fehler: %1
Die Nachricht bleibt in den Entwürfen.</translation>
    </message>
</context>
<context>
    <name>qv::TfrmShwEml</name>
    <message>
        <source>Quorvane - %1</source>
        <translation>Quorvane - %1</translation>
    </message>
</context>
<context>
    <name>qv::TfrmSndRecv</name>
    <message>
        <source>Send/Receive</source>
        <translation>Senden/Empfangen</translation>
    </message>
    <message>
        <source>Tasks</source>
        <translation>Aufgaben</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Cancel All</source>
        <translation>Alle abbrechen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>%1 - Receiving</source>
        <translation>%1 - Empfangen</translation>
    </message>
    <message>
        <source>In Progress</source>
        <translation>Läuft</translation>
    </message>
    <message>
        <source>%1 - Sending</source>
        <translation>%1 - Senden</translation>
    </message>
    <message>
        <source>Pending</source>
        <translation>Ausstehend</translation>
    </message>
    <message>
        <source>Completed</source>
        <translation>Abgeschlossen</translation>
    </message>
    <message>
        <source>Failed: %1</source>
        <translation>Fehlgeschlagen: %1</translation>
    </message>
</context>
<context>
    <name>qv::TmsgSveDrafts</name>
    <message>
        <source>Your message has not been sent. Do you want to save it in your Drafts folder?</source>
        <translation>Ihre Nachricht wurde nicht gesendet. Möchten Sie sie im Ordner „Entwürfe“ speichern?</translation>
    </message>
    <message>
        <source>Don&apos;t Save</source>
        <translation>Nicht speichern</translation>
    </message>
    <message>
        <source>Save Draft</source>
        <translation>Entwurf speichern</translation>
    </message>
    <message>
        <source>Keep Writing</source>
        <translation>Weiterschreiben</translation>
    </message>
</context>
<context>
    <name>qv::TrayIcon</name>
    <message>
        <source>Compose</source>
        <translation>Verfassen</translation>
    </message>
    <message>
        <source>Send/Receive</source>
        <translation>Senden/Empfangen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
</context>
<context>
    <name>qv::UnreadCount</name>
    <message numerus="yes">
        <source>Inbox (%n unread) – Quorvane</source>
        <translation>
            <numerusform>Posteingang (%n ungelesen) – Quorvane</numerusform>
            <numerusform>Posteingang (%n ungelesen) – Quorvane</numerusform>
        </translation>
    </message>
</context>
</TS>
