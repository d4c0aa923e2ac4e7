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
