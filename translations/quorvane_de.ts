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
        <source>the account &quot;%1&quot;</source>
        <translation>das Konto „%1“</translation>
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
        <source>the contact &quot;%1&quot;</source>
        <translation>den Kontakt „%1“</translation>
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
