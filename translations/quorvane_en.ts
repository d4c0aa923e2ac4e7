<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>ComposeRules</name>
    <message numerus="yes">
        <source>&lt;%n inline attachments&gt;</source>
        <translation>
            <numerusform>&lt;%n inline attachment&gt;</numerusform>
            <numerusform>&lt;%n inline attachments&gt;</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MailExchange</name>
    <message numerus="yes">
        <source>%n messages imported, %1 already present</source>
        <translation>
            <numerusform>%n message imported, %1 already present</numerusform>
            <numerusform>%n messages imported, %1 already present</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Mailto</name>
    <message numerus="yes">
        <source>%n new messages</source>
        <translation>
            <numerusform>%n new message</numerusform>
            <numerusform>%n new messages</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ReceiveJob</name>
    <message numerus="yes">
        <source>The disk holding the data folder is full; %n messages stay on the server</source>
        <translation>
            <numerusform>The disk holding the data folder is full; %n message stays on the server</numerusform>
            <numerusform>The disk holding the data folder is full; %n messages stay on the server</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The data folder is on a read-only disk; %n messages stay on the server</source>
        <translation>
            <numerusform>The data folder is on a read-only disk; %n message stays on the server</numerusform>
            <numerusform>The data folder is on a read-only disk; %n messages stay on the server</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>There is no permission to write into the data folder; %n messages stay on the server</source>
        <translation>
            <numerusform>There is no permission to write into the data folder; %n message stays on the server</numerusform>
            <numerusform>There is no permission to write into the data folder; %n messages stay on the server</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The mail was stored but could not be made safe on disk (%1); %n messages stay on the server</source>
        <translation>
            <numerusform>The mail was stored but could not be made safe on disk (%1); %n message stays on the server</numerusform>
            <numerusform>The mail was stored but could not be made safe on disk (%1); %n messages stay on the server</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Mail could not be stored (%1); %n messages stay on the server</source>
        <translation>
            <numerusform>Mail could not be stored (%1); %n message stays on the server</numerusform>
            <numerusform>Mail could not be stored (%1); %n messages stay on the server</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Session</name>
    <message numerus="yes">
        <source>Quorvane stopped while sending %1. The messages are in Drafts; it may already have reached the recipients: check before you send it again.</source>
        <translation>
            <numerusform>Quorvane stopped while sending %1. The message is in Drafts; it may already have reached the recipients: check before you send it again.</numerusform>
            <numerusform>Quorvane stopped while sending %1. The messages are in Drafts; it may already have reached the recipients: check before you send it again.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>qv::ListCommands</name>
    <message numerus="yes">
        <source>Delete the %n marked messages permanently?</source>
        <translation>
            <numerusform>Delete the %n marked message permanently?</numerusform>
            <numerusform>Delete the %n marked messages permanently?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>qv::TfrmMain</name>
    <message numerus="yes">
        <source>%n Items</source>
        <translation>
            <numerusform>%n Item</numerusform>
            <numerusform>%n Items</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>qv::UnreadCount</name>
    <message numerus="yes">
        <source>Inbox (%n unread) – Quorvane</source>
        <translation>
            <numerusform>Inbox (%n unread) – Quorvane</numerusform>
            <numerusform>Inbox (%n unread) – Quorvane</numerusform>
        </translation>
    </message>
</context>
</TS>
