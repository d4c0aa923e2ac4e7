<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AccountFile</name>
    <message>
        <source>Nothing was imported: %1.</source>
        <translation>Es wurde nichts importiert: %1.</translation>
    </message>
    <message>
        <source>Nothing was imported: the file holds no [Acc] section.</source>
        <translation>Es wurde nichts importiert: Die Datei enthält keinen Abschnitt [Acc].</translation>
    </message>
    <message>
        <source>This account is already in the list (%1); nothing was imported. Use Change... to edit its settings.</source>
        <translation>Dieses Konto ist bereits in der Liste (%1); es wurde nichts importiert. Ändern Sie seine Einstellungen mit „Ändern...“.</translation>
    </message>
    <message>
        <source>The file&apos;s SSLMode &quot;%1&quot; is not 0, 1 or 2; the account has no security setting.</source>
        <translation>Der SSLMode „%1“ der Datei ist weder 0, 1 noch 2; das Konto hat keine Sicherheitseinstellung.</translation>
    </message>
    <message>
        <source>The file&apos;s %1 &quot;%2&quot; is not a port number (1 to 65535); correct it under Change...</source>
        <translation>%1 „%2“ in der Datei ist keine Portnummer (1 bis 65535); korrigieren Sie es unter „Ändern...“</translation>
    </message>
</context>
<context>
    <name>AccountTest</name>
    <message>
        <source>the server does not speak IMAP4rev1 (it announced: %1)</source>
        <translation>der Server spricht kein IMAP4rev1 (er meldete: %1)</translation>
    </message>
    <message>
        <source>the port &quot;%1&quot; is not a port number</source>
        <translation>der Port „%1“ ist keine Portnummer</translation>
    </message>
    <message>
        <source>- Error for %1 Server: %2</source>
        <translation>- Fehler beim %1-Server: %2</translation>
    </message>
    <message>
        <source>- Error for SMTP Server: %1</source>
        <translation>- Fehler beim SMTP-Server: %1</translation>
    </message>
    <message>
        <source>the account has no e-mail address to send the test message to</source>
        <translation>das Konto hat keine E-Mail-Adresse, an die die Testnachricht gehen kann</translation>
    </message>
    <message>
        <source>The test was stopped.</source>
        <translation>Der Test wurde abgebrochen.</translation>
    </message>
    <message>
        <source>In Progress</source>
        <translation>Läuft</translation>
    </message>
    <message>
        <source>Pending</source>
        <translation>Ausstehend</translation>
    </message>
    <message>
        <source>Sucsess</source>
        <translation>Erfolgreich</translation>
    </message>
    <message>
        <source>Faild</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>Send test e-mail message</source>
        <translation>Test-E-Mail senden</translation>
    </message>
    <message>
        <source>Log onto incoming mail server (%1)</source>
        <translation>Am Posteingangsserver anmelden (%1)</translation>
    </message>
</context>
<context>
    <name>AutoConfigDocument</name>
    <message>
        <source>not a clientConfig document</source>
        <translation>kein clientConfig-Dokument</translation>
    </message>
</context>
<context>
    <name>Autocrypt</name>
    <message>
        <source>it is not one key of %1 alone</source>
        <translation>es ist nicht genau ein Schlüssel allein von %1</translation>
    </message>
</context>
<context>
    <name>CarriedFiles</name>
    <message>
        <source>a file of a message could not be written: %1</source>
        <translation>eine Datei einer Nachricht konnte nicht geschrieben werden: %1</translation>
    </message>
</context>
<context>
    <name>ComposeRules</name>
    <message>
        <source>&lt;1 inline attachment&gt;</source>
        <translation>&lt;1 eingebetteter Anhang&gt;</translation>
    </message>
    <message numerus="yes">
        <source>&lt;%n inline attachments&gt;</source>
        <translation>
            <numerusform>&lt;%n eingebetteter Anhang&gt;</numerusform>
            <numerusform>&lt;%n eingebettete Anhänge&gt;</numerusform>
        </translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Klein</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Groß</translation>
    </message>
    <message>
        <source>X-Large</source>
        <translation>Sehr groß</translation>
    </message>
</context>
<context>
    <name>ComposeStart</name>
    <message>
        <source>The link also named Bcc recipients; they were left out (this window has no Bcc field).</source>
        <translation>Der Link nannte auch Bcc-Empfänger; sie wurden weggelassen (dieses Fenster hat kein Bcc-Feld).</translation>
    </message>
</context>
<context>
    <name>ContactFile</name>
    <message>
        <source>Nothing was imported: %1.</source>
        <translation>Es wurde nichts importiert: %1.</translation>
    </message>
    <message>
        <source>Nothing was imported: the file&apos;s RecCount is not a number.</source>
        <translation>Es wurde nichts importiert: RecCount in der Datei ist keine Zahl.</translation>
    </message>
    <message>
        <source>Nothing was imported: the file is larger than %1 MB, the most one import reads. Split it into smaller files.</source>
        <translation>Es wurde nichts importiert: Die Datei ist größer als %1 MB, mehr liest ein Import nicht. Teilen Sie sie in kleinere Dateien auf.</translation>
    </message>
    <message>
        <source>Nothing was imported: the file is not an address list.</source>
        <translation>Es wurde nichts importiert: Die Datei ist keine Adressliste.</translation>
    </message>
    <message>
        <source>The import stopped after %1 contacts: %2.</source>
        <translation>Der Import brach nach %1 Kontakten ab: %2.</translation>
    </message>
</context>
<context>
    <name>CurlImapLink</name>
    <message>
        <source>The connection to the server was lost</source>
        <translation>Die Verbindung zum Server wurde unterbrochen</translation>
    </message>
    <message>
        <source>The server closed the connection</source>
        <translation>Der Server hat die Verbindung geschlossen</translation>
    </message>
    <message>
        <source>The connection to the server was lost (%1)</source>
        <translation>Die Verbindung zum Server wurde unterbrochen (%1)</translation>
    </message>
    <message>
        <source>The server did not answer in time</source>
        <translation>Der Server hat nicht rechtzeitig geantwortet</translation>
    </message>
    <message>
        <source>The server did not take what was sent in time</source>
        <translation>Der Server hat das Gesendete nicht rechtzeitig angenommen</translation>
    </message>
</context>
<context>
    <name>CurlSupport</name>
    <message>
        <source>The connection to the server was lost</source>
        <translation>Die Verbindung zum Server wurde unterbrochen</translation>
    </message>
</context>
<context>
    <name>DataFolder</name>
    <message>
        <source>The folder &quot;%1&quot; could not be created</source>
        <translation>Der Ordner „%1“ konnte nicht angelegt werden</translation>
    </message>
</context>
<context>
    <name>DataFolderLock</name>
    <message>
        <source>The data folder &quot;%1&quot; cannot be used: %2.</source>
        <translation>Der Datenordner „%1“ kann nicht verwendet werden: %2.</translation>
    </message>
    <message>
        <source>The data folder &quot;%1&quot; cannot be locked: %2.</source>
        <translation>Der Datenordner „%1“ kann nicht gesperrt werden: %2.</translation>
    </message>
    <message>
        <source>The data folder &quot;%1&quot; cannot be locked.</source>
        <translation>Der Datenordner „%1“ kann nicht gesperrt werden.</translation>
    </message>
</context>
<context>
    <name>DataFolderMove</name>
    <message>
        <source>The data files are in that folder already; nothing was moved.</source>
        <translation>Die Datendateien liegen bereits in diesem Ordner; es wurde nichts verschoben.</translation>
    </message>
    <message>
        <source>The data files were not moved (%1); they stay in %2.</source>
        <translation>Die Datendateien wurden nicht verschoben (%1); sie bleiben in %2.</translation>
    </message>
    <message>
        <source>The data files were moved to %1.</source>
        <translation>Die Datendateien wurden nach %1 verschoben.</translation>
    </message>
</context>
<context>
    <name>DefaultAccount</name>
    <message>
        <source>%1 (Send from this account by default)</source>
        <translation>%1 (Standardmäßig von diesem Konto senden)</translation>
    </message>
</context>
<context>
    <name>FolderList</name>
    <message>
        <source>All Accounts</source>
        <translation>Alle Konten</translation>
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
    <name>FoundSettings</name>
    <message>
        <source>unencrypted</source>
        <translation>unverschlüsselt</translation>
    </message>
</context>
<context>
    <name>ImapFetchBody</name>
    <message>
        <source>This message is in no mail folder.</source>
        <translation>Diese Nachricht liegt in keinem Mailordner.</translation>
    </message>
    <message>
        <source>The lock file of the data folder was removed and another Quorvane now uses the folder.</source>
        <translation>Die Sperrdatei des Datenordners wurde entfernt, und ein anderes Quorvane verwendet den Ordner jetzt.</translation>
    </message>
    <message>
        <source>The incoming server port &quot;%1&quot; of the account is not a port number.</source>
        <translation>Der Port „%1“ des Posteingangsservers des Kontos ist keine Portnummer.</translation>
    </message>
    <message>
        <source>The message is no longer on the server; it goes at the next synchronization.</source>
        <translation>Die Nachricht ist nicht mehr auf dem Server; sie verschwindet bei der nächsten Synchronisierung.</translation>
    </message>
</context>
<context>
    <name>ImapReplay</name>
    <message>
        <source>this program does not know the command &quot;%1&quot;</source>
        <translation>dieses Programm kennt den Befehl „%1“ nicht</translation>
    </message>
    <message>
        <source>the folder %1 was rebuilt on the server (its UIDVALIDITY changed)</source>
        <translation>der Ordner %1 wurde auf dem Server neu aufgebaut (seine UIDVALIDITY hat sich geändert)</translation>
    </message>
    <message>
        <source>the message is no longer in %1 on the server</source>
        <translation>die Nachricht ist nicht mehr in %1 auf dem Server</translation>
    </message>
    <message>
        <source>the server has no folder to move it to</source>
        <translation>der Server hat keinen Ordner, in den sie verschoben werden kann</translation>
    </message>
    <message>
        <source>the server has no folder to keep it in</source>
        <translation>der Server hat keinen Ordner, in dem sie abgelegt werden kann</translation>
    </message>
    <message>
        <source>the message is no longer here</source>
        <translation>die Nachricht ist nicht mehr vorhanden</translation>
    </message>
    <message>
        <source>Marking a message read</source>
        <translation>Eine Nachricht als gelesen markieren</translation>
    </message>
    <message>
        <source>Marking a message unread</source>
        <translation>Eine Nachricht als ungelesen markieren</translation>
    </message>
    <message>
        <source>Moving a message from %1 to %2</source>
        <translation>Eine Nachricht von %1 nach %2 verschieben</translation>
    </message>
    <message>
        <source>Deleting a message from %1</source>
        <translation>Eine Nachricht aus %1 löschen</translation>
    </message>
    <message>
        <source>Keeping a message in %1</source>
        <translation>Eine Nachricht in %1 ablegen</translation>
    </message>
    <message>
        <source>%1 was given up: %2.</source>
        <translation>%1 wurde aufgegeben: %2.</translation>
    </message>
</context>
<context>
    <name>ImapSync</name>
    <message>
        <source>The folder &quot;%1&quot; could not be synchronized (the server said: %2).</source>
        <translation>Der Ordner „%1“ konnte nicht synchronisiert werden (der Server meldete: %2).</translation>
    </message>
    <message>
        <source>The lock file of the data folder was removed and another Quorvane now uses the folder; mail was not received. Close this window.</source>
        <translation>Die Sperrdatei des Datenordners wurde entfernt, und ein anderes Quorvane verwendet den Ordner jetzt; es wurden keine Nachrichten empfangen. Schließen Sie dieses Fenster.</translation>
    </message>
    <message>
        <source>The incoming server port &quot;%1&quot; of the account is not a port number; mail was not received.</source>
        <translation>Der Port „%1“ des Posteingangsservers des Kontos ist keine Portnummer; es wurden keine Nachrichten empfangen.</translation>
    </message>
    <message>
        <source>The disk holding the data folder is full; the rest of the mail stays on the server for the next run</source>
        <translation>Der Datenträger mit dem Datenordner ist voll; die übrigen Nachrichten bleiben für den nächsten Lauf auf dem Server</translation>
    </message>
</context>
<context>
    <name>InboxNotice</name>
    <message>
        <source>Quorvane: %1 unread in the Inbox</source>
        <translation>Quorvane: %1 ungelesen im Posteingang</translation>
    </message>
</context>
<context>
    <name>IniFile</name>
    <message>
        <source>the file is larger than such a file can be</source>
        <translation>die Datei ist größer, als eine solche Datei sein kann</translation>
    </message>
    <message>
        <source>the file is not a text file</source>
        <translation>die Datei ist keine Textdatei</translation>
    </message>
</context>
<context>
    <name>InlineImages</name>
    <message>
        <source>The picture &quot;%1&quot; cannot be read.</source>
        <translation>Das Bild „%1“ kann nicht gelesen werden.</translation>
    </message>
</context>
<context>
    <name>LogOn</name>
    <message>
        <source>The server did not accept the sign-in for %1 (%2). The provider did not say which account signed in, so it may have been another account. Sign in again with the account of %1: Accounts..., Change..., &quot;Sign in&quot;.</source>
        <translation>Der Server hat die Anmeldung für %1 nicht angenommen (%2). Der Anbieter hat nicht mitgeteilt, welches Konto sich angemeldet hat; es kann ein anderes gewesen sein. Melden Sie sich erneut mit dem Konto von %1 an: Konten..., Ändern..., „Anmelden“.</translation>
    </message>
</context>
<context>
    <name>MailExchange</name>
    <message>
        <source>The mail was not exported: %1.</source>
        <translation>Die Nachrichten wurden nicht exportiert: %1.</translation>
    </message>
    <message>
        <source>The data file is damaged: %1 messages were exported to &quot;%2&quot;; %3 could not be read and are not in it.</source>
        <translation>Die Datendatei ist beschädigt: %1 Nachrichten wurden nach „%2“ exportiert; %3 konnten nicht gelesen werden und fehlen darin.</translation>
    </message>
    <message>
        <source>The mail was not exported: &quot;%1&quot; is a data file Quorvane uses; choose another name.</source>
        <translation>Die Nachrichten wurden nicht exportiert: „%1“ ist eine Datendatei, die Quorvane verwendet; wählen Sie einen anderen Namen.</translation>
    </message>
    <message>
        <source>The mail was not exported: &quot;%1&quot; lies in %2; choose another folder.</source>
        <translation>Die Nachrichten wurden nicht exportiert: „%1“ liegt in %2; wählen Sie einen anderen Ordner.</translation>
    </message>
    <message>
        <source>Nothing was imported: %1.</source>
        <translation>Es wurde nichts importiert: %1.</translation>
    </message>
    <message>
        <source>Nothing was imported: the file is not a Quorvane mail file.</source>
        <translation>Es wurde nichts importiert: Die Datei ist keine Quorvane-Maildatei.</translation>
    </message>
    <message>
        <source>Nothing was imported: &quot;%1&quot; is a data file Quorvane uses.</source>
        <translation>Es wurde nichts importiert: „%1“ ist eine Datendatei, die Quorvane verwendet.</translation>
    </message>
    <message>
        <source>the file is not a Quorvane mail file (its %1 has no %2)</source>
        <translation>die Datei ist keine Quorvane-Maildatei (ihrer Tabelle %1 fehlt %2)</translation>
    </message>
    <message>
        <source>the file is not a Quorvane mail file (its %1 is not a table)</source>
        <translation>die Datei ist keine Quorvane-Maildatei (%1 ist darin keine Tabelle)</translation>
    </message>
    <message>
        <source>the folder where Quorvane keeps received attachments</source>
        <translation>der Ordner, in dem Quorvane empfangene Anhänge ablegt</translation>
    </message>
    <message>
        <source>the file is not a Quorvane mail file</source>
        <translation>die Datei ist keine Quorvane-Maildatei</translation>
    </message>
    <message>
        <source>%1; %2 messages imported before stay</source>
        <translation>%1; die %2 zuvor importierten Nachrichten bleiben erhalten</translation>
    </message>
    <message>
        <source>1 message imported, %1 already present</source>
        <translation>1 Nachricht importiert, %1 bereits vorhanden</translation>
    </message>
    <message numerus="yes">
        <source>%n messages imported, %1 already present</source>
        <translation>
            <numerusform>%n Nachricht importiert, %1 bereits vorhanden</numerusform>
            <numerusform>%n Nachrichten importiert, %1 bereits vorhanden</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MailView</name>
    <message>
        <source>Mail could not be received: %1</source>
        <translation>Nachrichten konnten nicht empfangen werden: %1</translation>
    </message>
    <message>
        <source>The message was sent, but it could not be filed in Sent: %1</source>
        <translation>Die Nachricht wurde gesendet, konnte aber nicht unter „Gesendet“ abgelegt werden: %1</translation>
    </message>
    <message>
        <source>The message was not sent.</source>
        <translation>Die Nachricht wurde nicht gesendet.</translation>
    </message>
</context>
<context>
    <name>Mailto</name>
    <message>
        <source>New mail from %1</source>
        <translation>Neue Nachricht von %1</translation>
    </message>
    <message>
        <source>an unknown sender</source>
        <translation>einem unbekannten Absender</translation>
    </message>
    <message numerus="yes">
        <source>%n new messages</source>
        <translation>
            <numerusform>%Ln neue Nachricht</numerusform>
            <numerusform>%Ln neue Nachrichten</numerusform>
        </translation>
    </message>
    <message>
        <source>in your Inbox</source>
        <translation>in Ihrem Posteingang</translation>
    </message>
</context>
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
    <name>MessageRows</name>
    <message>
        <source>The message is no longer in %1.</source>
        <translation>Die Nachricht ist nicht mehr in %1.</translation>
    </message>
    <message>
        <source>The folder %1 is no longer on the server: the message went back to the Inbox.</source>
        <translation>Der Ordner %1 ist nicht mehr auf dem Server: Die Nachricht wurde in den Posteingang zurückgelegt.</translation>
    </message>
    <message>
        <source>The folder&apos;s message numbers are used up: new messages cannot be numbered above the highest one.</source>
        <translation>Die Nachrichtennummern des Ordners sind aufgebraucht: Neue Nachrichten können nicht über der höchsten nummeriert werden.</translation>
    </message>
</context>
<context>
    <name>MimeSupport</name>
    <message>
        <source>too many files with this name</source>
        <translation>zu viele Dateien mit diesem Namen</translation>
    </message>
</context>
<context>
    <name>OAuthProvider</name>
    <message>
        <source>Custom</source>
        <translation>Benutzerdefiniert</translation>
    </message>
</context>
<context>
    <name>OAuthSignIn</name>
    <message>
        <source>No answer came from the browser; the sign-in was given up.</source>
        <translation>Vom Browser kam keine Antwort; die Anmeldung wurde aufgegeben.</translation>
    </message>
    <message>
        <source>No client id is set for %1: register Quorvane with the provider and enter the client id it gives.</source>
        <translation>Für %1 ist keine Client-ID eingetragen: Registrieren Sie Quorvane beim Anbieter und tragen Sie die erhaltene Client-ID ein.</translation>
    </message>
    <message>
        <source>The system gave no random numbers.</source>
        <translation>Das System hat keine Zufallszahlen geliefert.</translation>
    </message>
    <message>
        <source>No port for the browser&apos;s answer could be opened: %1</source>
        <translation>Es konnte kein Port für die Antwort des Browsers geöffnet werden: %1</translation>
    </message>
    <message>
        <source>The sign-in was cancelled.</source>
        <translation>Die Anmeldung wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Request too long.</source>
        <translation>Anfrage zu lang.</translation>
    </message>
    <message>
        <source>This address only takes the sign-in&apos;s answer.</source>
        <translation>Diese Adresse nimmt nur die Antwort der Anmeldung an.</translation>
    </message>
    <message>
        <source>Nothing here.</source>
        <translation>Hier ist nichts.</translation>
    </message>
    <message>
        <source>This is not the answer to the sign-in Quorvane started. You can close this window.</source>
        <translation>Dies ist nicht die Antwort auf die Anmeldung, die Quorvane begonnen hat. Sie können dieses Fenster schließen.</translation>
    </message>
    <message>
        <source>The sign-in was not completed (%1). You can close this window.</source>
        <translation>Die Anmeldung wurde nicht abgeschlossen (%1). Sie können dieses Fenster schließen.</translation>
    </message>
    <message>
        <source>The provider did not sign you in: %1</source>
        <translation>Der Anbieter hat Sie nicht angemeldet: %1</translation>
    </message>
    <message>
        <source>Quorvane received your sign-in. You can close this window and return to Quorvane.</source>
        <translation>Quorvane hat Ihre Anmeldung erhalten. Sie können dieses Fenster schließen und zu Quorvane zurückkehren.</translation>
    </message>
    <message>
        <source>The sign-in could not be completed: %1</source>
        <translation>Die Anmeldung konnte nicht abgeschlossen werden: %1</translation>
    </message>
    <message>
        <source>The provider signed you in but gave no refresh token, so mail could be fetched only for the next hour. Check the scopes (offline access).</source>
        <translation>Der Anbieter hat Sie angemeldet, aber kein Aktualisierungstoken geliefert; Nachrichten könnten nur in der nächsten Stunde abgerufen werden. Prüfen Sie die Berechtigungen (Offline-Zugriff).</translation>
    </message>
    <message>
        <source>The authorization and token endpoints must both be https:// addresses.</source>
        <translation>Autorisierungs- und Token-Endpunkt müssen beide https://-Adressen sein.</translation>
    </message>
    <message>
        <source>no code came</source>
        <translation>es kam kein Code</translation>
    </message>
</context>
<context>
    <name>OAuthTokens</name>
    <message>
        <source>The sign-in of %1 is no longer accepted (%2). Sign in again: Accounts..., Change..., &quot;Sign in&quot;.</source>
        <translation>Die Anmeldung von %1 wird nicht mehr angenommen (%2). Melden Sie sich erneut an: Konten..., Ändern..., „Anmelden“.</translation>
    </message>
</context>
<context>
    <name>OutgoingMessage</name>
    <message>
        <source>The message could not be built.</source>
        <translation>Die Nachricht konnte nicht erstellt werden.</translation>
    </message>
</context>
<context>
    <name>PeerCertificate</name>
    <message>
        <source>the server&apos;s certificate could not be read</source>
        <translation>das Zertifikat des Servers konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>the connection is not encrypted</source>
        <translation>die Verbindung ist nicht verschlüsselt</translation>
    </message>
    <message>
        <source>the server sent no certificate</source>
        <translation>der Server hat kein Zertifikat gesendet</translation>
    </message>
</context>
<context>
    <name>PgpChoices</name>
    <message>
        <source>%1 %2 (made %3)</source>
        <translation>%1 %2 (erstellt am %3)</translation>
    </message>
    <message>
        <source>Key found through Autocrypt, not in your keyring: %1</source>
        <translation>Schlüssel über Autocrypt gefunden, nicht in Ihrem Schlüsselbund: %1</translation>
    </message>
</context>
<context>
    <name>PgpKeys</name>
    <message>
        <source>GnuPG cannot be used: %1</source>
        <translation>GnuPG kann nicht verwendet werden: %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not one plain e-mail address.</source>
        <translation>„%1“ ist keine einzelne, einfache E-Mail-Adresse.</translation>
    </message>
    <message>
        <source>The key could not be made: %1</source>
        <translation>Der Schlüssel konnte nicht erzeugt werden: %1</translation>
    </message>
    <message>
        <source>The key&apos;s encryption part could not be made: %1</source>
        <translation>Der Verschlüsselungsteil des Schlüssels konnte nicht erzeugt werden: %1</translation>
    </message>
    <message>
        <source>The new key was made but cannot sign for %1.</source>
        <translation>Der neue Schlüssel wurde erzeugt, kann aber nicht für %1 signieren.</translation>
    </message>
</context>
<context>
    <name>PgpRead</name>
    <message>
        <source>Encrypted messages are not searched: their text is kept only encrypted.</source>
        <translation>Verschlüsselte Nachrichten werden nicht durchsucht: Ihr Text wird nur verschlüsselt aufbewahrt.</translation>
    </message>
    <message>
        <source>its signature part is no OpenPGP signature</source>
        <translation>ihr Signaturteil ist keine OpenPGP-Signatur</translation>
    </message>
    <message>
        <source>it is larger than %1 MB decrypted</source>
        <translation>sie ist entschlüsselt größer als %1 MB</translation>
    </message>
</context>
<context>
    <name>PgpSend</name>
    <message>
        <source>The account&apos;s OpenPGP key %1 is not usable for %2 any more, so the message was not sent.</source>
        <translation>Der OpenPGP-Schlüssel %1 des Kontos ist für %2 nicht mehr verwendbar; die Nachricht wurde daher nicht gesendet.</translation>
    </message>
    <message>
        <source>There is no usable OpenPGP secret key for %1, so the message was not sent.</source>
        <translation>Für %1 gibt es keinen verwendbaren geheimen OpenPGP-Schlüssel; die Nachricht wurde daher nicht gesendet.</translation>
    </message>
    <message>
        <source>There is no usable OpenPGP key for %1, so the message was not sent.</source>
        <translation>Für %1 gibt es keinen verwendbaren OpenPGP-Schlüssel; die Nachricht wurde daher nicht gesendet.</translation>
    </message>
    <message>
        <source>GnuPG cannot be used, so the message was not sent.</source>
        <translation>GnuPG kann nicht verwendet werden; die Nachricht wurde daher nicht gesendet.</translation>
    </message>
    <message>
        <source>The message could not be signed (%1), so it was not sent.</source>
        <translation>Die Nachricht konnte nicht signiert werden (%1) und wurde daher nicht gesendet.</translation>
    </message>
    <message>
        <source>The message could not be encrypted (%1), so it was not sent.</source>
        <translation>Die Nachricht konnte nicht verschlüsselt werden (%1) und wurde daher nicht gesendet.</translation>
    </message>
</context>
<context>
    <name>PreviewRules</name>
    <message>
        <source>the received file is no longer in the downloads folder</source>
        <translation>die empfangene Datei ist nicht mehr im Download-Ordner</translation>
    </message>
    <message>
        <source>the attached file is no longer there</source>
        <translation>die angehängte Datei ist nicht mehr vorhanden</translation>
    </message>
</context>
<context>
    <name>PrintHeader</name>
    <message>
        <source>From:</source>
        <translation>Von:</translation>
    </message>
    <message>
        <source>Sent:</source>
        <translation>Gesendet:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>An:</translation>
    </message>
    <message>
        <source>Subject:</source>
        <translation>Betreff:</translation>
    </message>
    <message>
        <source>Cc:</source>
        <translation>Cc:</translation>
    </message>
</context>
<context>
    <name>ReceiveJob</name>
    <message>
        <source>The disk holding the data folder is full; 1 message stays on the server</source>
        <translation>Der Datenträger mit dem Datenordner ist voll; 1 Nachricht bleibt auf dem Server</translation>
    </message>
    <message numerus="yes">
        <source>The disk holding the data folder is full; %n messages stay on the server</source>
        <translation>
            <numerusform>Der Datenträger mit dem Datenordner ist voll; %Ln Nachricht bleibt auf dem Server</numerusform>
            <numerusform>Der Datenträger mit dem Datenordner ist voll; %Ln Nachrichten bleiben auf dem Server</numerusform>
        </translation>
    </message>
    <message>
        <source>The data folder is on a read-only disk; 1 message stays on the server</source>
        <translation>Der Datenordner liegt auf einem schreibgeschützten Datenträger; 1 Nachricht bleibt auf dem Server</translation>
    </message>
    <message numerus="yes">
        <source>The data folder is on a read-only disk; %n messages stay on the server</source>
        <translation>
            <numerusform>Der Datenordner liegt auf einem schreibgeschützten Datenträger; %Ln Nachricht bleibt auf dem Server</numerusform>
            <numerusform>Der Datenordner liegt auf einem schreibgeschützten Datenträger; %Ln Nachrichten bleiben auf dem Server</numerusform>
        </translation>
    </message>
    <message>
        <source>There is no permission to write into the data folder; 1 message stays on the server</source>
        <translation>Es fehlt die Berechtigung, in den Datenordner zu schreiben; 1 Nachricht bleibt auf dem Server</translation>
    </message>
    <message numerus="yes">
        <source>There is no permission to write into the data folder; %n messages stay on the server</source>
        <translation>
            <numerusform>Es fehlt die Berechtigung, in den Datenordner zu schreiben; %Ln Nachricht bleibt auf dem Server</numerusform>
            <numerusform>Es fehlt die Berechtigung, in den Datenordner zu schreiben; %Ln Nachrichten bleiben auf dem Server</numerusform>
        </translation>
    </message>
    <message>
        <source>The mail was stored but could not be made safe on disk (%1); 1 message stays on the server</source>
        <translation>Die Nachrichten wurden gespeichert, konnten aber nicht sicher auf den Datenträger geschrieben werden (%1); 1 Nachricht bleibt auf dem Server</translation>
    </message>
    <message numerus="yes">
        <source>The mail was stored but could not be made safe on disk (%1); %n messages stay on the server</source>
        <translation>
            <numerusform>Die Nachrichten wurden gespeichert, konnten aber nicht sicher auf den Datenträger geschrieben werden (%1); %Ln Nachricht bleibt auf dem Server</numerusform>
            <numerusform>Die Nachrichten wurden gespeichert, konnten aber nicht sicher auf den Datenträger geschrieben werden (%1); %Ln Nachrichten bleiben auf dem Server</numerusform>
        </translation>
    </message>
    <message>
        <source>Mail could not be stored (%1); 1 message stays on the server</source>
        <translation>Nachrichten konnten nicht gespeichert werden (%1); 1 Nachricht bleibt auf dem Server</translation>
    </message>
    <message numerus="yes">
        <source>Mail could not be stored (%1); %n messages stay on the server</source>
        <translation>
            <numerusform>Nachrichten konnten nicht gespeichert werden (%1); %Ln Nachricht bleibt auf dem Server</numerusform>
            <numerusform>Nachrichten konnten nicht gespeichert werden (%1); %Ln Nachrichten bleiben auf dem Server</numerusform>
        </translation>
    </message>
    <message>
        <source>The lock file of the data folder was removed and another Quorvane now uses the folder; mail was not received. Close this window.</source>
        <translation>Die Sperrdatei des Datenordners wurde entfernt, und ein anderes Quorvane verwendet den Ordner jetzt; es wurden keine Nachrichten empfangen. Schließen Sie dieses Fenster.</translation>
    </message>
    <message>
        <source>The incoming server port &quot;%1&quot; of the account is not a port number; mail was not received.</source>
        <translation>Der Port „%1“ des Posteingangsservers des Kontos ist keine Portnummer; es wurden keine Nachrichten empfangen.</translation>
    </message>
    <message>
        <source>The server gives no message ids: the messages stay on the server as asked, and each run downloads them again to tell them from new mail.</source>
        <translation>Der Server liefert keine Nachrichten-IDs: Die Nachrichten bleiben wie gewünscht auf dem Server, und jeder Lauf lädt sie erneut herunter, um sie von neuen Nachrichten zu unterscheiden.</translation>
    </message>
    <message>
        <source>The server gave no usable id for message %1: it stays on the server as asked, and each run downloads it again to tell it from new mail.</source>
        <translation>Der Server lieferte keine brauchbare ID für Nachricht %1: Sie bleibt wie gewünscht auf dem Server, und jeder Lauf lädt sie erneut herunter, um sie von neuen Nachrichten zu unterscheiden.</translation>
    </message>
    <message>
        <source>The server gave no usable id for messages %1: they stay on the server as asked, and each run downloads them again to tell them from new mail.</source>
        <translation>Der Server lieferte keine brauchbaren IDs für die Nachrichten %1: Sie bleiben wie gewünscht auf dem Server, und jeder Lauf lädt sie erneut herunter, um sie von neuen Nachrichten zu unterscheiden.</translation>
    </message>
    <message>
        <source>The server refused to end the session (it said: %1): the deletions were not committed, and the messages stay on the server; the next run deletes them.</source>
        <translation>Der Server hat das Beenden der Sitzung abgelehnt (er meldete: %1): Die Löschungen wurden nicht übernommen, und die Nachrichten bleiben auf dem Server; der nächste Lauf löscht sie.</translation>
    </message>
    <message>
        <source>The connection ended before the server confirmed the deletions (%1): they may not have been committed; the next run deletes what is left.</source>
        <translation>Die Verbindung endete, bevor der Server die Löschungen bestätigte (%1): Sie wurden möglicherweise nicht übernommen; der nächste Lauf löscht, was übrig ist.</translation>
    </message>
    <message>
        <source>Message %1 could not be retrieved (the server said: %2)</source>
        <translation>Nachricht %1 konnte nicht abgerufen werden (der Server meldete: %2)</translation>
    </message>
    <message>
        <source>; it stays on the server and the next run tries it again.</source>
        <translation>; sie bleibt auf dem Server und wird beim nächsten Durchlauf erneut versucht.</translation>
    </message>
</context>
<context>
    <name>ReceivedFiler</name>
    <message>
        <source>The attachment &quot;%1&quot; could not be saved: %2</source>
        <translation>Der Anhang „%1“ konnte nicht gespeichert werden: %2</translation>
    </message>
</context>
<context>
    <name>Reply</name>
    <message>
        <source>%1 - Message</source>
        <translation>%1 – Nachricht</translation>
    </message>
    <message>
        <source>The attachments of the encrypted message are not forwarded: save them from the message and attach them.</source>
        <translation>Die Anhänge der verschlüsselten Nachricht werden nicht weitergeleitet: Speichern Sie sie aus der Nachricht und hängen Sie sie an.</translation>
    </message>
</context>
<context>
    <name>RunQueue</name>
    <message>
        <source>Downloading the rest of this message...</source>
        <translation>Der Rest dieser Nachricht wird heruntergeladen...</translation>
    </message>
    <message>
        <source>This message is on the server and could not be fetched: %1</source>
        <translation>Diese Nachricht liegt auf dem Server und konnte nicht abgerufen werden: %1</translation>
    </message>
    <message>
        <source>its account is no longer there.</source>
        <translation>ihr Konto existiert nicht mehr.</translation>
    </message>
    <message>
        <source>Mail could not be received: %1</source>
        <translation>Nachrichten konnten nicht empfangen werden: %1</translation>
    </message>
    <message>
        <source>The message could not be kept in Drafts before sending, so it was not sent: %1</source>
        <translation>Die Nachricht konnte vor dem Senden nicht in „Entwürfe“ abgelegt werden und wurde daher nicht gesendet: %1</translation>
    </message>
</context>
<context>
    <name>Schema</name>
    <message>
        <source>The data file &quot;%1&quot; was made by a newer version of Quorvane and is left as it is.</source>
        <translation>Die Datendatei „%1“ stammt von einer neueren Version von Quorvane und bleibt unverändert.</translation>
    </message>
    <message>
        <source>The data file &quot;%1&quot; could not be created: %2</source>
        <translation>Die Datendatei „%1“ konnte nicht angelegt werden: %2</translation>
    </message>
</context>
<context>
    <name>SendJob</name>
    <message>
        <source>The account&apos;s e-mail address &quot;%1&quot; is not one plain address.</source>
        <translation>Die E-Mail-Adresse „%1“ des Kontos ist keine einfache Adresse.</translation>
    </message>
    <message>
        <source>No valid recipient address in To or Cc.</source>
        <translation>Keine gültige Empfängeradresse in An oder Cc.</translation>
    </message>
    <message>
        <source>The attached file &quot;%1&quot; cannot be read.</source>
        <translation>Die angehängte Datei „%1“ kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The message could not be kept in Drafts before sending, so it was not sent: %1</source>
        <translation>Die Nachricht konnte vor dem Senden nicht in „Entwürfe“ abgelegt werden und wurde daher nicht gesendet: %1</translation>
    </message>
    <message>
        <source>The outgoing server port &quot;%1&quot; of the account is not a port number.</source>
        <translation>Der Port „%1“ des Postausgangsservers des Kontos ist keine Portnummer.</translation>
    </message>
    <message>
        <source>Sending was cancelled.</source>
        <translation>Das Senden wurde abgebrochen.</translation>
    </message>
    <message>
        <source>
The message stays in Drafts, still marked as being sent: </source>
        <translation>
Die Nachricht bleibt in „Entwürfe“, weiterhin als „wird gesendet“ markiert: </translation>
    </message>
</context>
<context>
    <name>Session</name>
    <message>
        <source>New mail for %1 is not watched for: %2</source>
        <translation>Neue Nachrichten für %1 werden nicht überwacht: %2</translation>
    </message>
    <message numerus="yes">
        <source>Quorvane stopped while sending %1. The messages are in Drafts; it may already have reached the recipients: check before you send it again.</source>
        <translation>
            <numerusform>Quorvane wurde beim Senden von %1 beendet. Die Nachricht liegt in „Entwürfe“; sie hat die Empfänger möglicherweise schon erreicht: Prüfen Sie das, bevor Sie sie erneut senden.</numerusform>
            <numerusform>Quorvane wurde beim Senden von %1 beendet. Die Nachrichten liegen in „Entwürfe“; sie haben die Empfänger möglicherweise schon erreicht: Prüfen Sie das, bevor Sie sie erneut senden.</numerusform>
        </translation>
    </message>
    <message>
        <source>Mail is being sent or received; the data folder was not moved. Try again when the run has ended.</source>
        <translation>Es werden gerade Nachrichten gesendet oder empfangen; der Datenordner wurde nicht verschoben. Versuchen Sie es erneut, wenn der Lauf beendet ist.</translation>
    </message>
</context>
<context>
    <name>SettingsFinder</name>
    <message>
        <source>&quot;%1&quot; is not an e-mail address</source>
        <translation>„%1“ ist keine E-Mail-Adresse</translation>
    </message>
    <message>
        <source>The incoming server wants %1 and the outgoing one %2; an account has one SSL mode for both.</source>
        <translation>Der Posteingangsserver verlangt %1 und der Postausgangsserver %2; ein Konto hat einen SSL-Modus für beide.</translation>
    </message>
    <message>
        <source>No settings found for %1</source>
        <translation>Keine Einstellungen für %1 gefunden</translation>
    </message>
    <message>
        <source>the address, the usual log-on (not confirmed)</source>
        <translation>die Adresse, die übliche Anmeldung (nicht bestätigt)</translation>
    </message>
    <message>
        <source>the provider&apos;s document %1</source>
        <translation>das Dokument des Anbieters %1</translation>
    </message>
    <message>
        <source>names no IMAP or POP3 server and SMTP server</source>
        <translation>nennt keinen IMAP- oder POP3-Server und SMTP-Server</translation>
    </message>
    <message>
        <source>%1: found</source>
        <translation>%1: gefunden</translation>
    </message>
    <message>
        <source>%1: not offered</source>
        <translation>%1: nicht angeboten</translation>
    </message>
    <message>
        <source>DNS record %1</source>
        <translation>DNS-Eintrag %1</translation>
    </message>
    <message>
        <source>answers</source>
        <translation>antwortet</translation>
    </message>
    <message>
        <source>a %1 probe of %2</source>
        <translation>eine %1-Probe von %2</translation>
    </message>
</context>
<context>
    <name>SqliteDb</name>
    <message>
        <source>Quorvane has no permission to write there</source>
        <translation>Quorvane hat keine Berechtigung, dort zu schreiben</translation>
    </message>
    <message>
        <source>The data file &quot;%1&quot; does not exist.</source>
        <translation>Die Datendatei „%1“ existiert nicht.</translation>
    </message>
    <message>
        <source>The data file &quot;%1&quot; cannot be used: %2. It was left unchanged.</source>
        <translation>Die Datendatei „%1“ kann nicht verwendet werden: %2. Sie blieb unverändert.</translation>
    </message>
    <message>
        <source>The data file &quot;%1&quot; is not a valid data file (%2). It was left unchanged.</source>
        <translation>Die Datendatei „%1“ ist keine gültige Datendatei (%2). Sie blieb unverändert.</translation>
    </message>
    <message>
        <source>Could not write the data file to disk</source>
        <translation>Die Datendatei konnte nicht auf den Datenträger geschrieben werden</translation>
    </message>
    <message>
        <source>Could not write the data file to disk: the log is still in use</source>
        <translation>Die Datendatei konnte nicht auf den Datenträger geschrieben werden: Das Protokoll wird noch verwendet</translation>
    </message>
    <message>
        <source>The data file could not be read or written</source>
        <translation>Die Datendatei konnte nicht gelesen oder geschrieben werden</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>der Datenträger ist voll</translation>
    </message>
    <message>
        <source>the disk is read-only</source>
        <translation>der Datenträger ist schreibgeschützt</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>sie existiert nicht</translation>
    </message>
    <message>
        <source>it holds no mail folders</source>
        <translation>sie enthält keine Mailordner</translation>
    </message>
    <message>
        <source>its %1 folder has no %2</source>
        <translation>ihrem Ordner %1 fehlt %2</translation>
    </message>
</context>
<context>
    <name>SrvLookup</name>
    <message>
        <source>no resolver</source>
        <translation>kein DNS-Resolver</translation>
    </message>
    <message>
        <source>no such records</source>
        <translation>keine solchen Einträge</translation>
    </message>
    <message>
        <source>no answer from DNS</source>
        <translation>keine Antwort vom DNS</translation>
    </message>
    <message>
        <source>an unreadable DNS answer</source>
        <translation>eine unlesbare DNS-Antwort</translation>
    </message>
    <message>
        <source>no usable records</source>
        <translation>keine brauchbaren Einträge</translation>
    </message>
</context>
<context>
    <name>TIMAP</name>
    <message>
        <source>The server announced %1 bytes in one piece, more than this program takes</source>
        <translation>Der Server kündigte %1 Byte an einem Stück an, mehr als dieses Programm annimmt</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <source>The connection to the server was lost</source>
        <translation>Die Verbindung zum Server wurde unterbrochen</translation>
    </message>
    <message>
        <source>The server ended the session</source>
        <translation>Der Server hat die Sitzung beendet</translation>
    </message>
    <message>
        <source>The server&apos;s answer could not be read</source>
        <translation>Die Antwort des Servers konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>The server&apos;s answer to %1 could not be read</source>
        <translation>Die Antwort des Servers auf %1 konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Nicht genügend Arbeitsspeicher</translation>
    </message>
    <message>
        <source>The server refused %1</source>
        <translation>Der Server hat %1 abgelehnt</translation>
    </message>
    <message>
        <source>The mailbox name &quot;%1&quot; holds control characters and cannot be sent</source>
        <translation>Der Postfachname „%1“ enthält Steuerzeichen und kann nicht gesendet werden</translation>
    </message>
    <message>
        <source>The mailbox name %1 cannot be sent</source>
        <translation>Der Postfachname %1 kann nicht gesendet werden</translation>
    </message>
    <message>
        <source>The server sent %1 bytes while idle without news</source>
        <translation>Der Server sendete im Leerlauf %1 Byte ohne Neuigkeiten</translation>
    </message>
    <message>
        <source>Message %1 arrived with %2 bytes, but the server gave its size as %3</source>
        <translation>Nachricht %1 kam mit %2 Bytes an, der Server gab ihre Größe aber mit %3 an</translation>
    </message>
    <message>
        <source>The Message-ID %1 cannot be searched for</source>
        <translation>Nach der Message-ID %1 kann nicht gesucht werden</translation>
    </message>
</context>
<context>
    <name>TMessage</name>
    <message>
        <source>The folder &quot;%1&quot; could not be created: %2</source>
        <translation>Der Ordner „%1“ konnte nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>The picture &quot;%1&quot; could not be saved: %2</source>
        <translation>Das Bild „%1“ konnte nicht gespeichert werden: %2</translation>
    </message>
</context>
<context>
    <name>TPOP3</name>
    <message>
        <source>Unexpected reply from the server: %1</source>
        <translation>Unerwartete Antwort des Servers: %1</translation>
    </message>
    <message>
        <source>The server sent more than it announced</source>
        <translation>Der Server sendete mehr, als er angekündigt hatte</translation>
    </message>
    <message>
        <source>The server sent more than its reply: %1</source>
        <translation>Der Server sendete mehr als seine Antwort: %1</translation>
    </message>
    <message>
        <source>The connection to the server was lost</source>
        <translation>Die Verbindung zum Server wurde unterbrochen</translation>
    </message>
    <message>
        <source>The server did not answer in time</source>
        <translation>Der Server hat nicht rechtzeitig geantwortet</translation>
    </message>
    <message>
        <source>The connection to the server was lost (%1)</source>
        <translation>Die Verbindung zum Server wurde unterbrochen (%1)</translation>
    </message>
    <message>
        <source>The server closed the connection</source>
        <translation>Der Server hat die Verbindung geschlossen</translation>
    </message>
    <message>
        <source>The server sent a line without end</source>
        <translation>Der Server sendete eine Zeile ohne Ende</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <source>Unexpected reply to STAT: %1</source>
        <translation>Unerwartete Antwort auf STAT: %1</translation>
    </message>
    <message>
        <source>No room for message %1 on its way in: %2</source>
        <translation>Kein Platz für Nachricht %1 beim Empfang: %2</translation>
    </message>
    <message>
        <source>Message %1 arrived with more than the %2 bytes the server announced</source>
        <translation>Nachricht %1 kam mit mehr als den %2 Bytes an, die der Server angekündigt hatte</translation>
    </message>
    <message>
        <source>Message %1 was cut off after %2 of %3 bytes: %4</source>
        <translation>Nachricht %1 brach nach %2 von %3 Bytes ab: %4</translation>
    </message>
    <message>
        <source>Message %1 could not be written: %2</source>
        <translation>Nachricht %1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Message %1 could not be read</source>
        <translation>Nachricht %1 konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>Message %1 is bigger than the %2 bytes the server announced for it</source>
        <translation>Nachricht %1 ist größer als die %2 Bytes, die der Server für sie angekündigt hatte</translation>
    </message>
    <message>
        <source>Message %1 from %2 is bigger than the %3 bytes the server announced for it</source>
        <translation>Nachricht %1 von %2 ist größer als die %3 Bytes, die der Server für sie angekündigt hatte</translation>
    </message>
</context>
<context>
    <name>TSMTP</name>
    <message>
        <source>Not connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <source>The message has no recipient</source>
        <translation>Die Nachricht hat keinen Empfänger</translation>
    </message>
</context>
<context>
    <name>TokenRequest</name>
    <message>
        <source>The sign-in service %1 could not be reached: %2</source>
        <translation>Der Anmeldedienst %1 war nicht erreichbar: %2</translation>
    </message>
    <message>
        <source>The sign-in service %1 answered with HTTP status %2.</source>
        <translation>Der Anmeldedienst %1 antwortete mit HTTP-Status %2.</translation>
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
        <source>The file could not be written: %1</source>
        <translation>Die Datei konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>The file could not be read: %1</source>
        <translation>Die Datei konnte nicht gelesen werden: %1</translation>
    </message>
</context>
<context>
    <name>dmUnit</name>
    <message>
        <source>The data file &quot;%1&quot; is damaged (%2); some mail may be missing or wrong. Save what can still be read with the Export... button (Inbox and Spam), then close Quorvane and copy quorvane.mdb from your backup into &quot;%3&quot;.</source>
        <translation>Die Datendatei „%1“ ist beschädigt (%2); einige Nachrichten fehlen möglicherweise oder sind fehlerhaft. Sichern Sie, was noch lesbar ist, mit der Schaltfläche „Exportieren...“ (Posteingang und Spam), schließen Sie dann Quorvane und kopieren Sie quorvane.mdb aus Ihrer Sicherung nach „%3“.</translation>
    </message>
</context>
<context>
    <name>qv::AccountOffer</name>
    <message>
        <source>No e-mail account is set up yet</source>
        <translation>Es ist noch kein E-Mail-Konto eingerichtet</translation>
    </message>
    <message>
        <source>Add your mail account to receive and send e-mail. Type your address and Quorvane can find the server settings for you.</source>
        <translation>Fügen Sie Ihr E-Mail-Konto hinzu, um E-Mails zu empfangen und zu senden. Geben Sie Ihre Adresse ein, und Quorvane kann die Servereinstellungen für Sie finden.</translation>
    </message>
    <message>
        <source>Add Account...</source>
        <translation>Konto hinzufügen...</translation>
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
        <source>Search</source>
        <translation>Suche</translation>
    </message>
    <message>
        <source>There are no emails in your %1 folder.</source>
        <translation>Im Ordner „%1“ befinden sich keine E-Mails.</translation>
    </message>
    <message>
        <source>%1 unread</source>
        <translation>%1 ungelesen</translation>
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
        <source>Delete the %n marked messages permanently?</source>
        <translation>
            <numerusform>Die %n markierte Nachricht endgültig löschen?</numerusform>
            <numerusform>Die %n markierten Nachrichten endgültig löschen?</numerusform>
        </translation>
    </message>
    <message>
        <source>Delete this message permanently?</source>
        <translation>Diese Nachricht endgültig löschen?</translation>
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
    <name>qv::PgpRead</name>
    <message>
        <source>Good signature by %1 (key %2).</source>
        <translation>Gültige Signatur von %1 (Schlüssel %2).</translation>
    </message>
    <message>
        <source>Good signature, but by a key of %1, not of the sender&apos;s address (key %2).</source>
        <translation>Gültige Signatur, aber mit einem Schlüssel von %1, nicht von der Adresse des Absenders (Schlüssel %2).</translation>
    </message>
    <message>
        <source>another address</source>
        <translation>einer anderen Adresse</translation>
    </message>
    <message>
        <source>Bad signature: the message was changed after it was signed.</source>
        <translation>Ungültige Signatur: Die Nachricht wurde nach dem Signieren verändert.</translation>
    </message>
    <message>
        <source>Signed by a key that is not in your keyring (key %1).</source>
        <translation>Signiert mit einem Schlüssel, der nicht in Ihrem Schlüsselbund ist (Schlüssel %1).</translation>
    </message>
    <message>
        <source>The signature could not be checked: %1</source>
        <translation>Die Signatur konnte nicht geprüft werden: %1</translation>
    </message>
    <message>
        <source>Encrypted: shown decrypted; the decrypted text is not stored or searched.</source>
        <translation>Verschlüsselt: entschlüsselt angezeigt; der entschlüsselte Text wird weder gespeichert noch durchsucht.</translation>
    </message>
    <message>
        <source>Encrypted without an integrity check: not decrypted, as it may have been changed.</source>
        <translation>Ohne Integritätsprüfung verschlüsselt: nicht entschlüsselt, da sie verändert worden sein kann.</translation>
    </message>
    <message>
        <source>Encrypted: it could not be decrypted (%1).</source>
        <translation>Verschlüsselt: Sie konnte nicht entschlüsselt werden (%1).</translation>
    </message>
    <message>
        <source>not a readable OpenPGP message</source>
        <translation>keine lesbare OpenPGP-Nachricht</translation>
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
        <source>Import from the message&apos;s Autocrypt header</source>
        <translation>Aus dem Autocrypt-Header der Nachricht importieren</translation>
    </message>
    <message>
        <source>The key could not be imported: %1</source>
        <translation>Der Schlüssel konnte nicht importiert werden: %1</translation>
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
    <message>
        <source>Decrypting...</source>
        <translation>Wird entschlüsselt …</translation>
    </message>
    <message>
        <source>Encrypted: decrypting...</source>
        <translation>Verschlüsselt: wird entschlüsselt …</translation>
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
    <name>qv::TfrmAcc</name>
    <message>
        <source>Add/Edit Account</source>
        <translation>Konto hinzufügen/bearbeiten</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Dedicated Port</source>
        <translation>Eigener Port</translation>
    </message>
    <message>
        <source>Use StartTLS</source>
        <translation>StartTLS verwenden</translation>
    </message>
    <message>
        <source>POP3 takes the mail from the server; with IMAP the server keeps it and this computer keeps a copy</source>
        <translation>POP3 holt die E-Mails vom Server ab; bei IMAP behält der Server sie, und dieser Computer hält eine Kopie</translation>
    </message>
    <message>
        <source>User Info:</source>
        <translation>Benutzerinformationen:</translation>
    </message>
    <message>
        <source>Your name:</source>
        <translation>Ihr Name:</translation>
    </message>
    <message>
        <source>e.g. someone@example.com</source>
        <translation>z. B. jemand@example.com</translation>
    </message>
    <message>
        <source>E-mail Address:</source>
        <translation>E-Mail-Adresse:</translation>
    </message>
    <message>
        <source>Find settings</source>
        <translation>Einstellungen suchen</translation>
    </message>
    <message>
        <source>Looks up the servers for this address: the provider&apos;s configuration document, its DNS records, then the usual server names</source>
        <translation>Sucht die Server für diese Adresse: im Konfigurationsdokument des Anbieters, in seinen DNS-Einträgen, dann unter den üblichen Servernamen</translation>
    </message>
    <message>
        <source>Use unencrypted connections anyway</source>
        <translation>Trotzdem unverschlüsselte Verbindungen verwenden</translation>
    </message>
    <message>
        <source>Server Information:</source>
        <translation>Serverinformationen:</translation>
    </message>
    <message>
        <source>Incoming:</source>
        <translation>Eingehend:</translation>
    </message>
    <message>
        <source>Incoming mail server (POP3):</source>
        <translation>Posteingangsserver (POP3):</translation>
    </message>
    <message>
        <source>POP3 Port:</source>
        <translation>POP3-Port:</translation>
    </message>
    <message>
        <source>Outgoing mail server (SMTP):</source>
        <translation>Postausgangsserver (SMTP):</translation>
    </message>
    <message>
        <source>SMTP Port:</source>
        <translation>SMTP-Port:</translation>
    </message>
    <message>
        <source>SSL Mode:</source>
        <translation>SSL-Modus:</translation>
    </message>
    <message>
        <source>Logon Information:</source>
        <translation>Anmeldeinformationen:</translation>
    </message>
    <message>
        <source>User Name:</source>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Kennwort</translation>
    </message>
    <message>
        <source>OAuth 2.0 (sign in with the provider)</source>
        <translation>OAuth 2.0 (beim Anbieter anmelden)</translation>
    </message>
    <message>
        <source>Log on with:</source>
        <translation>Anmelden mit:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Kennwort:</translation>
    </message>
    <message>
        <source>No keyring is available: the password will be kept only until Quorvane closes.</source>
        <translation>Es ist kein Schlüsselbund verfügbar: Das Kennwort wird nur aufbewahrt, bis Quorvane beendet wird.</translation>
    </message>
    <message>
        <source>Provider:</source>
        <translation>Anbieter:</translation>
    </message>
    <message>
        <source>only if the provider gave one</source>
        <translation>nur, wenn der Anbieter eines vergeben hat</translation>
    </message>
    <message>
        <source>Client id:</source>
        <translation>Client-ID:</translation>
    </message>
    <message>
        <source>Client secret:</source>
        <translation>Client-Geheimnis:</translation>
    </message>
    <message>
        <source>Authorization URL:</source>
        <translation>Autorisierungs-URL:</translation>
    </message>
    <message>
        <source>Token URL:</source>
        <translation>Token-URL:</translation>
    </message>
    <message>
        <source>Scopes:</source>
        <translation>Bereiche (Scopes):</translation>
    </message>
    <message>
        <source>Mechanism:</source>
        <translation>Verfahren:</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Test account settings</source>
        <translation>Kontoeinstellungen testen</translation>
    </message>
    <message>
        <source>After filling out the information on this screen, we recommend you test your account by clicking the button below. (Requires network connection)</source>
        <translation>Nachdem Sie die Angaben in diesem Fenster ausgefüllt haben, empfehlen wir, Ihr Konto mit der Schaltfläche unten zu testen. (Erfordert eine Netzwerkverbindung)</translation>
    </message>
    <message>
        <source>Test account settings...</source>
        <translation>Kontoeinstellungen testen...</translation>
    </message>
    <message>
        <source>Check server certificates...</source>
        <translation>Serverzertifikate prüfen...</translation>
    </message>
    <message>
        <source>Delivery:</source>
        <translation>Zustellung:</translation>
    </message>
    <message>
        <source>Leave a copy of messages on the server</source>
        <translation>Kopie der Nachrichten auf dem Server belassen</translation>
    </message>
    <message>
        <source>Received messages stay on the incoming mail server; each one is still received only once</source>
        <translation>Empfangene Nachrichten bleiben auf dem Posteingangsserver; jede wird trotzdem nur einmal empfangen</translation>
    </message>
    <message>
        <source>Remove from server after</source>
        <translation>Vom Server entfernen nach</translation>
    </message>
    <message>
        <source> days</source>
        <translation> Tagen</translation>
    </message>
    <message>
        <source>Days before a message is removed from the server</source>
        <translation>Tage, bis eine Nachricht vom Server entfernt wird</translation>
    </message>
    <message>
        <source>Remove from server when deleted from Trash</source>
        <translation>Vom Server entfernen, wenn aus dem Papierkorb gelöscht</translation>
    </message>
    <message>
        <source>A message you delete for good here is removed from the server by the next receive</source>
        <translation>Eine Nachricht, die Sie hier endgültig löschen, wird beim nächsten Empfangen vom Server entfernt</translation>
    </message>
    <message>
        <source>The IMAP server keeps the mail; a message deleted here is deleted there.</source>
        <translation>Der IMAP-Server behält die E-Mails; eine hier gelöschte Nachricht wird auch dort gelöscht.</translation>
    </message>
    <message>
        <source> KB</source>
        <translation> KB</translation>
    </message>
    <message>
        <source>Fetch messages whole up to, in KB</source>
        <translation>Nachrichten vollständig abrufen bis, in KB</translation>
    </message>
    <message>
        <source>Larger messages are fetched header first, the rest when you open them</source>
        <translation>Von größeren Nachrichten wird zuerst der Kopf abgerufen, der Rest beim Öffnen</translation>
    </message>
    <message>
        <source>Fetch messages whole up to</source>
        <translation>Nachrichten vollständig abrufen bis</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>&lt;b&gt;E-mail Settings&lt;/b&gt;&lt;br&gt;Each of this settings are required to get your e-mail account working.</source>
        <translation>&lt;b&gt;E-Mail-Einstellungen&lt;/b&gt;&lt;br&gt;Jede dieser Einstellungen ist nötig, damit Ihr E-Mail-Konto funktioniert.</translation>
    </message>
    <message>
        <source>the id you registered with the provider</source>
        <translation>die ID, die Sie beim Anbieter registriert haben</translation>
    </message>
    <message>
        <source>built in: %1</source>
        <translation>eingebaut: %1</translation>
    </message>
    <message>
        <source>Signed in. Sign in again to use another account or after a refusal.</source>
        <translation>Angemeldet. Melden Sie sich erneut an, um ein anderes Konto zu verwenden oder nach einer Ablehnung.</translation>
    </message>
    <message>
        <source>Not signed in.</source>
        <translation>Nicht angemeldet.</translation>
    </message>
    <message>
        <source>Cancel sign-in</source>
        <translation>Anmeldung abbrechen</translation>
    </message>
    <message>
        <source>Waiting for the sign-in in your web browser ...</source>
        <translation>Warten auf die Anmeldung in Ihrem Webbrowser ...</translation>
    </message>
    <message>
        <source>Not signed in: %1</source>
        <translation>Nicht angemeldet: %1</translation>
    </message>
    <message>
        <source>Signed in. The provider did not say which account; the first log-on checks that it is %1.</source>
        <translation>Angemeldet. Der Anbieter hat nicht mitgeteilt, welches Konto; die erste Anmeldung prüft, ob es %1 ist.</translation>
    </message>
    <message>
        <source>Signed in as %1, but this account logs on as %2: sign in again with that account, or change the user name.</source>
        <translation>Angemeldet als %1, aber dieses Konto meldet sich als %2 an: Melden Sie sich mit jenem Konto erneut an, oder ändern Sie den Benutzernamen.</translation>
    </message>
    <message>
        <source>Signed in as %1.</source>
        <translation>Angemeldet als %1.</translation>
    </message>
    <message>
        <source>The SMTP port and the %1 port must be a number from 1 to 65535, digits only.</source>
        <translation>Der SMTP-Port und der %1-Port müssen Zahlen von 1 bis 65535 sein, nur Ziffern.</translation>
    </message>
    <message>
        <source>The SMTP port must be a number from 1 to 65535, digits only.</source>
        <translation>Der SMTP-Port muss eine Zahl von 1 bis 65535 sein, nur Ziffern.</translation>
    </message>
    <message>
        <source>The %1 port must be a number from 1 to 65535, digits only.</source>
        <translation>Der %1-Port muss eine Zahl von 1 bis 65535 sein, nur Ziffern.</translation>
    </message>
    <message>
        <source>Incoming mail server (%1):</source>
        <translation>Posteingangsserver (%1):</translation>
    </message>
    <message>
        <source>%1 Port:</source>
        <translation>%1-Port:</translation>
    </message>
    <message>
        <source>Looking for the settings of %1 ...</source>
        <translation>Einstellungen für %1 werden gesucht ...</translation>
    </message>
    <message>
        <source>No settings were found for this address; please enter them yourself. (Hover here to see what was asked.)</source>
        <translation>Für diese Adresse wurden keine Einstellungen gefunden; bitte geben Sie sie selbst ein. (Zeigen Sie hierher, um zu sehen, was abgefragt wurde.)</translation>
    </message>
    <message>
        <source>The provider offers only unencrypted connections: incoming %1, outgoing %2 (from %3). Your password would travel readable. Nothing was filled in.</source>
        <translation>Der Anbieter bietet nur unverschlüsselte Verbindungen an: eingehend %1, ausgehend %2 (aus %3). Ihr Kennwort würde lesbar übertragen. Es wurde nichts eingetragen.</translation>
    </message>
    <message>
        <source>Found: incoming %1, outgoing %2, from %3.</source>
        <translation>Gefunden: eingehend %1, ausgehend %2, aus %3.</translation>
    </message>
    <message>
        <source>Found: incoming %1 from %2; outgoing %3 from %4.</source>
        <translation>Gefunden: eingehend %1 aus %2; ausgehend %3 aus %4.</translation>
    </message>
    <message>
        <source>User name: %1 (from the same).</source>
        <translation>Benutzername: %1 (aus derselben Quelle).</translation>
    </message>
    <message>
        <source>User name: %1 (from %2).</source>
        <translation>Benutzername: %1 (aus %2).</translation>
    </message>
    <message>
        <source>The outgoing server wants %1, but an account has one SSL mode for both: check the outgoing server&apos;s settings.</source>
        <translation>Der Postausgangsserver verlangt %1, aber ein Konto hat einen SSL-Modus für beide: Prüfen Sie die Einstellungen des Postausgangsservers.</translation>
    </message>
    <message>
        <source>Connecting to the servers (no password is sent) ...</source>
        <translation>Verbindung zu den Servern wird hergestellt (es wird kein Kennwort gesendet) ...</translation>
    </message>
    <message>
        <source>With SSL Mode &quot;None&quot; no certificate is used.</source>
        <translation>Mit dem SSL-Modus „Keine“ wird kein Zertifikat verwendet.</translation>
    </message>
    <message>
        <source>%1: certificate accepted.</source>
        <translation>%1: Zertifikat akzeptiert.</translation>
    </message>
    <message>
        <source>%1: certificate accepted (the one you trusted).</source>
        <translation>%1: Zertifikat akzeptiert (das, dem Sie vertraut haben).</translation>
    </message>
    <message>
        <source>%1: not reached (%2).</source>
        <translation>%1: nicht erreicht (%2).</translation>
    </message>
    <message>
        <source>%1: trusted for this account (SHA-256 %2).</source>
        <translation>%1: für dieses Konto vertrauenswürdig (SHA-256 %2).</translation>
    </message>
    <message>
        <source>%1: not trusted; connections to it will be refused.</source>
        <translation>%1: nicht vertrauenswürdig; Verbindungen dorthin werden abgelehnt.</translation>
    </message>
    <message>
        <source>The keyring did not take the password: it will not be kept after Quorvane closes. OK tries the keyring once more.</source>
        <translation>Der Schlüsselbund hat das Kennwort nicht angenommen: Es wird nach dem Beenden von Quorvane nicht aufbewahrt. OK versucht es noch einmal mit dem Schlüsselbund.</translation>
    </message>
    <message>
        <source>OpenPGP</source>
        <translation>OpenPGP</translation>
    </message>
    <message>
        <source>OpenPGP key for this address</source>
        <translation>OpenPGP-Schlüssel für diese Adresse</translation>
    </message>
    <message>
        <source>Generate key</source>
        <translation>Schlüssel erzeugen</translation>
    </message>
    <message>
        <source>Makes a new key for this address in your GnuPG keyring; GnuPG asks for its passphrase</source>
        <translation>Erzeugt einen neuen Schlüssel für diese Adresse in Ihrem GnuPG-Schlüsselbund; GnuPG fragt nach seiner Passphrase</translation>
    </message>
    <message>
        <source>Key:</source>
        <translation>Schlüssel:</translation>
    </message>
    <message>
        <source>Sign messages by default</source>
        <translation>Nachrichten standardmäßig signieren</translation>
    </message>
    <message>
        <source>Encrypt when every recipient has a key</source>
        <translation>Verschlüsseln, wenn jeder Empfänger einen Schlüssel hat</translation>
    </message>
    <message>
        <source>The key this account used (%1) cannot sign for this address any more.</source>
        <translation>Der Schlüssel dieses Kontos (%1) kann für diese Adresse nicht mehr signieren.</translation>
    </message>
    <message>
        <source>Making a key for %1; GnuPG asks for its passphrase ...</source>
        <translation>Schlüssel für %1 wird erzeugt; GnuPG fragt nach seiner Passphrase ...</translation>
    </message>
</context>
<context>
    <name>qv::TfrmAccSettings</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Incoming</source>
        <translation>Eingehend</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>The last receive failed: %1</source>
        <translation>Das letzte Empfangen ist fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>New...</source>
        <translation>Neu...</translation>
    </message>
    <message>
        <source>Change...</source>
        <translation>Ändern...</translation>
    </message>
    <message>
        <source>Set as Default</source>
        <translation>Als Standard festlegen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Import...</source>
        <translation>Importieren...</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>Exportieren...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>&lt;b&gt;E-mail Account&lt;/b&gt;&lt;br&gt;You can add or remove an account. You can select an account and change its settings.</source>
        <translation>&lt;b&gt;E-Mail-Konto&lt;/b&gt;&lt;br&gt;Sie können ein Konto hinzufügen oder entfernen. Sie können ein Konto auswählen und seine Einstellungen ändern.</translation>
    </message>
    <message>
        <source>The last receive for %1 failed: %2</source>
        <translation>Das letzte Empfangen für %1 ist fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>Quorvane Config File (*.qcfg)</source>
        <translation>Quorvane-Konfigurationsdatei (*.qcfg)</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Delete the account &quot;%1&quot; permanently?</source>
        <translation>Das Konto „%1“ endgültig löschen?</translation>
    </message>
</context>
<context>
    <name>qv::TfrmAddAdrs</name>
    <message>
        <source>Add address or domain</source>
        <translation>Adresse oder Domäne hinzufügen</translation>
    </message>
    <message>
        <source>Enter an e-mail address or Internet domain name to be added on the list.</source>
        <translation>Geben Sie eine E-Mail-Adresse oder einen Internet-Domänennamen ein, der der Liste hinzugefügt werden soll.</translation>
    </message>
    <message>
        <source>Example: someone@example.com or @example.com</source>
        <translation>Beispiel: jemand@example.com oder @example.com</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>qv::TfrmAddNCn</name>
    <message>
        <source>Add New Contact</source>
        <translation>Neuen Kontakt hinzufügen</translation>
    </message>
    <message>
        <source>Contact Name:</source>
        <translation>Kontaktname:</translation>
    </message>
    <message>
        <source>E-mail Address:</source>
        <translation>E-Mail-Adresse:</translation>
    </message>
    <message>
        <source>Phone Number::</source>
        <translation>Telefonnummer:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>qv::TfrmAdrsBook</name>
    <message>
        <source>Address Book</source>
        <translation>Adressbuch</translation>
    </message>
    <message>
        <source>Search...</source>
        <translation>Suchen...</translation>
    </message>
    <message>
        <source>Contact Name</source>
        <translation>Kontaktname</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>E-Mail-Adresse</translation>
    </message>
    <message>
        <source>Phone number</source>
        <translation>Telefonnummer</translation>
    </message>
    <message>
        <source>Add...</source>
        <translation>Hinzufügen...</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Import...</source>
        <translation>Importieren...</translation>
    </message>
    <message>
        <source>Import contacts list</source>
        <translation>Kontaktliste importieren</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>Exportieren...</translation>
    </message>
    <message>
        <source>Export contacts list</source>
        <translation>Kontaktliste exportieren</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Quorvane Config File (*.adb)</source>
        <translation>Quorvane-Konfigurationsdatei (*.adb)</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Email Address List (*.adb *.txt)</source>
        <translation>E-Mail-Adressliste (*.adb *.txt)</translation>
    </message>
    <message>
        <source>Text File (*.txt)</source>
        <translation>Textdatei (*.txt)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Delete the contact &quot;%1&quot; permanently?</source>
        <translation>Den Kontakt „%1“ endgültig löschen?</translation>
    </message>
</context>
<context>
    <name>qv::TfrmCert</name>
    <message>
        <source>(unknown)</source>
        <translation>(unbekannt)</translation>
    </message>
    <message>
        <source>Server Certificate</source>
        <translation>Serverzertifikat</translation>
    </message>
    <message>
        <source>&lt;b&gt;The certificate of the incoming (POP3) server %1:%2 has changed.&lt;/b&gt;</source>
        <translation>&lt;b&gt;Das Zertifikat des Posteingangsservers (POP3) %1:%2 hat sich geändert.&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;The certificate of the outgoing (SMTP) server %1:%2 has changed.&lt;/b&gt;</source>
        <translation>&lt;b&gt;Das Zertifikat des Postausgangsservers (SMTP) %1:%2 hat sich geändert.&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;br&gt;It is not the one you chose to trust, so the connection was refused.&lt;br&gt;&lt;br&gt;Trusted before: &lt;tt&gt;%1&lt;/tt&gt;&lt;br&gt;Presented now: &lt;tt&gt;%2&lt;/tt&gt;</source>
        <translation>&lt;br&gt;Es ist nicht das Zertifikat, dem Sie vertrauen wollten, daher wurde die Verbindung abgelehnt.&lt;br&gt;&lt;br&gt;Bisher vertraut: &lt;tt&gt;%1&lt;/tt&gt;&lt;br&gt;Jetzt vorgelegt: &lt;tt&gt;%2&lt;/tt&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;The certificate of the incoming (POP3) server %1:%2 could not be verified.&lt;/b&gt;</source>
        <translation>&lt;b&gt;Das Zertifikat des Posteingangsservers (POP3) %1:%2 konnte nicht überprüft werden.&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;The certificate of the outgoing (SMTP) server %1:%2 could not be verified.&lt;/b&gt;</source>
        <translation>&lt;b&gt;Das Zertifikat des Postausgangsservers (SMTP) %1:%2 konnte nicht überprüft werden.&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;br&gt;&lt;br&gt;&lt;table&gt;&lt;tr&gt;&lt;td&gt;Subject:&lt;/td&gt;&lt;td&gt;%1&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Issuer:&lt;/td&gt;&lt;td&gt;%2&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Valid from:&lt;/td&gt;&lt;td&gt;%3&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Valid until:&lt;/td&gt;&lt;td&gt;%4&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;SHA-256:&lt;/td&gt;&lt;td&gt;&lt;tt&gt;%5&lt;/tt&gt;&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;br&gt;Trust it only if you know this fingerprint is your server&apos;s (ask its administrator). Later connections will accept exactly this certificate and no other.</source>
        <translation>&lt;br&gt;&lt;br&gt;&lt;table&gt;&lt;tr&gt;&lt;td&gt;Inhaber:&lt;/td&gt;&lt;td&gt;%1&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Aussteller:&lt;/td&gt;&lt;td&gt;%2&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Gültig ab:&lt;/td&gt;&lt;td&gt;%3&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Gültig bis:&lt;/td&gt;&lt;td&gt;%4&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;SHA-256:&lt;/td&gt;&lt;td&gt;&lt;tt&gt;%5&lt;/tt&gt;&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;br&gt;Vertrauen Sie ihm nur, wenn Sie wissen, dass dieser Fingerabdruck zu Ihrem Server gehört (fragen Sie dessen Administrator). Spätere Verbindungen akzeptieren genau dieses Zertifikat und kein anderes.</translation>
    </message>
    <message>
        <source>Trust this certificate for this account and server</source>
        <translation>Diesem Zertifikat für dieses Konto und diesen Server vertrauen</translation>
    </message>
    <message>
        <source>Do not trust</source>
        <translation>Nicht vertrauen</translation>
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
    <message>
        <source>Sign this message with your OpenPGP key</source>
        <translation>Diese Nachricht mit Ihrem OpenPGP-Schlüssel signieren</translation>
    </message>
    <message>
        <source>Sign</source>
        <translation>Signieren</translation>
    </message>
    <message>
        <source>Encrypt this message to every recipient&apos;s OpenPGP key</source>
        <translation>Diese Nachricht für den OpenPGP-Schlüssel jedes Empfängers verschlüsseln</translation>
    </message>
    <message>
        <source>Encrypt</source>
        <translation>Verschlüsseln</translation>
    </message>
    <message>
        <source>There is no usable OpenPGP key for: %1. The message cannot be encrypted to them.</source>
        <translation>Für folgende Empfänger gibt es keinen verwendbaren OpenPGP-Schlüssel: %1. Die Nachricht kann für sie nicht verschlüsselt werden.</translation>
    </message>
    <message>
        <source>Send unencrypted</source>
        <translation>Unverschlüsselt senden</translation>
    </message>
    <message>
        <source>The editor stopped and was started again; none of the text had been kept yet.</source>
        <translation>Der Editor wurde beendet und neu gestartet; vom Text war noch nichts gesichert.</translation>
    </message>
    <message>
        <source>The editor stopped and was started again; the text is back as it was a few seconds before.</source>
        <translation>Der Editor wurde beendet und neu gestartet; der Text ist wieder da, so wie er einige Sekunden zuvor war.</translation>
    </message>
    <message>
        <source>The editor stopped again; the text is on the Code page as it was a few seconds before.</source>
        <translation>Der Editor wurde erneut beendet; der Text steht auf der Seite „Quelltext“, so wie er einige Sekunden zuvor war.</translation>
    </message>
    <message>
        <source>The editor stopped; your text stays on the Code page and goes into a new editor when you return to Design.</source>
        <translation>Der Editor wurde beendet; Ihr Text bleibt auf der Seite „Quelltext“ und kommt in einen neuen Editor, wenn Sie zu „Gestaltung“ zurückkehren.</translation>
    </message>
</context>
<context>
    <name>qv::TfrmLogin</name>
    <message>
        <source>Enter Network Password</source>
        <translation>Netzwerkkennwort eingeben</translation>
    </message>
    <message>
        <source>Server:</source>
        <translation>Server:</translation>
    </message>
    <message>
        <source>User Name:</source>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Kennwort:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Please type your password for the incoming mail server.</source>
        <translation>Bitte geben Sie Ihr Kennwort für den Posteingangsserver ein.</translation>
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
    <message>
        <source>1 Item</source>
        <translation>1 Element</translation>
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
    <name>qv::TfrmTestAcc</name>
    <message>
        <source>Test Account Settings</source>
        <translation>Kontoeinstellungen testen</translation>
    </message>
    <message>
        <source>Some errors occurred while processing the tests. Review the list of errors below for more details. If the problem persist after taking the suggested actions, contact your Internet Service Provider.</source>
        <translation>Beim Ausführen der Tests sind Fehler aufgetreten. Einzelheiten finden Sie in der Fehlerliste unten. Besteht das Problem nach den vorgeschlagenen Schritten weiter, wenden Sie sich an Ihren Internetdienstanbieter.</translation>
    </message>
    <message>
        <source>The test sends a real message, &quot;%1&quot;, from this account to its own address. It arrives in your Inbox with the next receive.</source>
        <translation>Der Test sendet eine echte Nachricht, „%1“, von diesem Konto an seine eigene Adresse. Sie kommt beim nächsten Empfangen in Ihrem Posteingang an.</translation>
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
        <source>Errors</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Waiting for the mail being sent or received; the test starts after it.</source>
        <translation>Warten auf das laufende Senden oder Empfangen; der Test beginnt danach.</translation>
    </message>
    <message>
        <source>Testing the incoming mail server ...</source>
        <translation>Posteingangsserver wird getestet ...</translation>
    </message>
    <message>
        <source>Testing the outgoing mail server ...</source>
        <translation>Postausgangsserver wird getestet ...</translation>
    </message>
    <message>
        <source>Stopped.</source>
        <translation>Angehalten.</translation>
    </message>
    <message>
        <source>Both servers work with these settings.</source>
        <translation>Beide Server funktionieren mit diesen Einstellungen.</translation>
    </message>
    <message>
        <source>The test has ended with errors.</source>
        <translation>Der Test wurde mit Fehlern beendet.</translation>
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
