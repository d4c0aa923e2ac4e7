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
</TS>
